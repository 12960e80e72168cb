/*
 * Draws the mean and the spread of a sliding window of decibel values as two bars. The tick
 * refills the window from the FIFO and requests a raw repaint; the drawing then recomputes the
 * levels from the window and turns them into pixel heights. The margin those heights depend on is
 * set by reflow, so it has to run before the bars are placed.
 */
#include "editor/widgets/statisticalleveldisplay.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "editor/widgets/decibels.h"

namespace ovf {

UIStatisticalLevelDisplay::UIStatisticalLevelDisplay(fw::UIContext& context, int fifoCapacity, int subsampling,
                                                     const Colors& colors)
    : fw::UIElement(context, flagRaw | flagPBR | flagAnimated), fifo_(fifoCapacity, subsampling), colors_(colors) {
    // NaN marks an entry as having no data; a zero would count as a real level of 0 dB.
    for (float& v : window_) v = std::numeric_limits<float>::quiet_NaN();
}

void UIStatisticalLevelDisplay::reflow() {
    scale_ = static_cast<float>(height()) / 130.0f;
    margin_ = 10.0f * scale_;
}

// [editor's tick]
void UIStatisticalLevelDisplay::onAnimate(double dt, double) {
    // Keeps all but one of the values copied: the window slides by what the
    // elapsed time brought in.
    const int n = fifo_.readOldestDataAndDropSome(window_, kWindowSize, dt, kWindowSize - 1);
    if (n != 0) setDirtyWhole(fw::UILayer::rawOnly);
}

UIStatisticalLevelDisplay::Levels UIStatisticalLevelDisplay::levels() const {
    // The decibels logf gives for the smallest and the largest normal float.
    static const float floorDb = linearToDb(FLT_MIN), ceilingDb = linearToDb(FLT_MAX);
    double sum = 0, sumSquares = 0;
    int count = 0;
    for (float v : window_) {
        if (std::isnan(v)) continue;
        // One infinite entry would make the sums infinite and the variance NaN, so it is clamped
        // to a finite level first.
        const double x = v < floorDb ? floorDb : v > ceilingDb ? ceilingDb : v;
        sum += x;
        sumSquares += x * x;
        ++count;
    }
    if (count == 0) return Levels{false, 0, 0};
    const double mean = sum / count;
    double variance = sumSquares / count - mean * mean;
    // With nearly equal values, rounding can leave the difference slightly below zero, and its
    // square root would be NaN.
    if (variance < 0) variance = 0;
    const float deviation = static_cast<float>(std::sqrt(variance));
    const float high = static_cast<float>(mean + static_cast<double>(deviation));
    const float m = static_cast<float>(mean);
    // Values -20 and -10 give mean -15, variance 250 - 225 = 25 and deviation 5, so high is -10.
    return Levels{true, m < 0.0f ? m : 0.0f, high < 0.0f ? high : 0.0f};
}

float UIStatisticalLevelDisplay::barTop(float level) const {
    // Here r is the empty fraction above the bar: -59.5 dB gives 0.5, which at height 130 and
    // margin 10 puts the top at 65.
    const float r = level < -119.0f ? 1.0f : 1.0f - (level + 119.0f) / 119.0f;
    return r * (static_cast<float>(height()) - 2.0f * margin_) + margin_;
}

// [drawing thread]
void UIStatisticalLevelDisplay::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    const Levels l = levels();
    const fw::box2i p = position();
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const float yMean = barTop(l.mean), yHigh = barTop(l.high);
    for (const fw::box2i& r : dirtyRects) {
        canvas_.initialize(rawMap);
        canvas_.translate(static_cast<float>(p.min_x), static_cast<float>(p.min_y));
        canvas_.setClip(r);
        if (colors_.hasBackground) {
            canvas_.fillStyle(colors_.background);
            canvas_.fillRect(0, 0, w, h);
        }
        // Moves on to the next rectangle instead of returning, so each one still gets its
        // background.
        if (!l.any) continue;
        canvas_.fillStyle(colors_.mean);
        canvas_.fillRect(margin_, yMean, w - 2.0f * margin_, h - margin_ - yMean);
        canvas_.fillStyle(colors_.deviation);
        // This bar also runs down to the bottom margin, so it overlays the mean bar.
        canvas_.fillRect(margin_, yHigh, w - 2.0f * margin_, h - margin_ - yHigh);
    }
}

// [drawing thread]
void UIStatisticalLevelDisplay::onDrawPBR(fw::ImageRef<fw::RGBA>, fw::ImageRef<fw::L16> depth,
                                          fw::ImageRef<fw::RGBA>, std::span<const fw::box2i> dirtyRects) {
    for (const fw::box2i& r : dirtyRects) {
        if (r.height() <= 0 || r.width() == 0) continue;
        depth.cropImageRef(r).fillAll(fw::L16{15000});
    }
}

}  // namespace ovf
