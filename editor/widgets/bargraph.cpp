/*
 * Turns two audio-style levels into two columns of bars in the PBR maps. setValues normalizes the
 * levels and stores them under the spin lock; onDraw later reads each channel once through
 * getValue, asks barAlpha how far each bar is lit and fills that bar in all three maps. The bars
 * of one channel therefore agree within a drawing, while the two channels may stem from different
 * setValues calls, because each read takes the lock anew.
 */
#include "editor/widgets/bargraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/graphics/aafill.h"

namespace ovf {

UIBargraph::UIBargraph(fw::UIContext& context, std::span<const fw::RGBA> barColors, float minValue, float maxValue)
    : fw::UIElement(context, flagPBR), barColors_(barColors.begin(), barColors.end()), minValue_(minValue),
      maxValue_(maxValue) {
    values_[0] = values_[1] = std::numeric_limits<float>::quiet_NaN();
}

// [any thread, the audio thread included]
void UIBargraph::setValues(std::span<const float> levels) {
    // Levels beyond the second are ignored; with fewer than two, the other channel keeps its
    // earlier value.
    const size_t n = std::min<size_t>(levels.size(), 2);
    {
        fw::LockGuard<fw::SpinLock> g(valuesLock_);
        for (size_t k = 0; k < n; ++k) {
            // With a range of -60 to 0, a level of -15 gives 45 / 60 = 0.75.
            const float q = (levels[k] - minValue_) / (maxValue_ - minValue_);
            values_[k] = q < 0.0f ? 0.0f : q > 1.0f ? 1.0f : q;  // NaN stays NaN
        }
    }
    // Marked after the lock is released, so the lock covers the stores alone and the redraw that
    // follows finds the new values.
    setDirtyWhole();
}

// [any thread]
float UIBargraph::getValue(int k) const {
    fw::LockGuard<fw::SpinLock> g(valuesLock_);
    // The mask keeps the index inside the array: k = 2 reads channel 0.
    return values_[k & 1];
}

int UIBargraph::barAlpha(int i, int n, float v) {
    // Bar 0 is the top one (t = 1), the last the bottom one (t = 0); a single
    // bar counts as the bottom one.
    const float t = n > 1 ? 1.0f - static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    // The soft edge spans one step below v. With n = 5 and v = 0.6 the step is 0.2: the bars at t
    // = 0 and 0.25 are lit, the one at 0.5 is halfway (alpha 80), those at 0.75 and 1 are dark.
    const float step = 1.0f / static_cast<float>(n);
    float s;
    if (std::isnan(v))
        s = 1.0f;  // no value: unlit
    else if (t <= v - step)
        s = 0.0f;
    else if (t >= v)
        s = 1.0f;
    else {
        const float u = (t - (v - step)) / step;
        s = u * u * (3.0f - 2.0f * u);
    }
    return static_cast<int>((1.0f - s) * 160.0f + 0.5f);
}

// [drawing thread]
void UIBargraph::onDraw(fw::ImageRef<fw::RGBA> diffuse, fw::ImageRef<fw::L16> depth, fw::ImageRef<fw::RGBA> material,
                        std::span<const fw::box2i> dirtyRects) {
    const int n = static_cast<int>(barColors_.size());
    if (n <= 0) {
        (void)getValue(1);
        return;
    }
    const fw::box2i p = position();
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const float m = 0.06f * w;
    const float pitch = (h - 2.0f * m) / static_cast<float>(n);
    const float hw = (w - 2.0f * m) * 0.5f;
    const float bw = 0.7f * hw;
    const float bh = 0.8f * pitch;
    const float ox = static_cast<float>(p.min_x), oy = static_cast<float>(p.min_y);
    for (int channel = 0; channel < 2; ++channel) {
        const float v = getValue(channel);
        // A bar fills 0.7 of its column, so 0.15 on each side centres it; 1.15 is the same place
        // one column further right.
        const float x0 = ox + m + (channel == 0 ? 0.15f : 1.15f) * hw;
        for (int i = 0; i < n; ++i) {
            const float y0 = oy + m + (static_cast<float>(i) + 0.1f) * pitch;
            const int a = barAlpha(i, n, v);
            const fw::RGBA c = barColors_[static_cast<size_t>(i)];
            // Scales by (a + 255) / 510, rounded to nearest by the added 255: a channel of 200
            // becomes 163 at a = 160 and 100 at a = 0.
            auto dim = [a](uint8_t ch) { return static_cast<uint8_t>((ch * (a + 255) + 255) / 510); };
            const fw::RGBA lit{dim(c.r), dim(c.g), dim(c.b), static_cast<uint8_t>(a)};
            for (const fw::box2i& r : dirtyRects) {
                fw::aaFillRectFloat(depth, r, x0, y0, x0 + bw, y0 + bh, fw::L16{16000});
                fw::aaFillRectFloat(diffuse, r, x0, y0, x0 + bw, y0 + bh, lit);
                fw::aaFillRectFloat(material, r, x0, y0, x0 + bw, y0 + bh, fw::RGBA{0, 128, 255, 255});
            }
        }
    }
}

// [drawing thread]
void UIBargraph::onDrawPBR(fw::ImageRef<fw::RGBA> diffuse, fw::ImageRef<fw::L16> depth,
                           fw::ImageRef<fw::RGBA> material, std::span<const fw::box2i> dirtyRects) {
    onDraw(diffuse, depth, material, dirtyRects);
}

}  // namespace ovf
