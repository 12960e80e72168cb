#include "framework/graphics/aafill.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/blend.h"

namespace fw {

namespace {

// Edges are rounded to 1/256 pixel first, and coverage is counted in those
// units: the same rectangle gives the same pixels whatever the clip, and
// coordinates shifted by whole pixels give the same pixels shifted.
constexpr int kShift = 8;
constexpr int64_t kOne = 1 << kShift;

int64_t toFixed(float v) {
    constexpr float lim = 2097152.0f;  // 2^21 pixels, far outside any image
    return static_cast<int64_t>(std::nearbyint(std::clamp(v, -lim, lim) * static_cast<float>(kOne)));
}

// Coverage of pixel column (or row) i by [lo, hi), in 1/256 pixel.
int64_t spanCoverage(int64_t i, int64_t lo, int64_t hi) {
    const int64_t a = std::max(lo, i << kShift), b = std::min(hi, (i + 1) << kShift);
    return b > a ? b - a : 0;
}

template <typename T, typename Blend>
void fillRect(ImageRef<T> image, box2i clip, float x1, float y1, float x2, float y2, float opacity,
              float maxValue, Blend blend) {
    if (!(opacity > 0.0f)) return;  // also NaN
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    if (opacity > 1.0f) opacity = 1.0f;
    int64_t X1 = toFixed(x1), X2 = toFixed(x2), Y1 = toFixed(y1), Y2 = toFixed(y2);
    if (X2 < X1) std::swap(X1, X2);
    if (Y2 < Y1) std::swap(Y1, Y2);
    clip = clip.intersection(image.box());
    if (clip.empty() || X1 == X2 || Y1 == Y2) return;
    // Pixels touched: those meeting the rectangle, within the clip.
    const int px0 = static_cast<int>(std::max<int64_t>(X1 >> kShift, clip.min_x));
    const int px1 = static_cast<int>(std::min<int64_t>(((X2 - 1) >> kShift) + 1, clip.max_x));
    const int py0 = static_cast<int>(std::max<int64_t>(Y1 >> kShift, clip.min_y));
    const int py1 = static_cast<int>(std::min<int64_t>(((Y2 - 1) >> kShift) + 1, clip.max_y));
    if (px1 <= px0 || py1 <= py0) return;
    // a = trunc(coverage * opacity * max + 0.5), coverage = cx * cy / 65536.
    const float scale = opacity * maxValue / static_cast<float>(kOne * kOne);
    for (int y = py0; y < py1; ++y) {
        const int64_t cy = spanCoverage(y, Y1, Y2);
        T* row = image.scanline(y);
        for (int x = px0; x < px1; ++x) {
            const float cov = static_cast<float>(spanCoverage(x, X1, X2) * cy);
            const uint32_t a = static_cast<uint32_t>(cov * scale + 0.5f);
            if (a == 0) continue;
            row[x] = blend(row[x], a);
        }
    }
}

}  // namespace

void aaFillRectFloat(ImageRef<RGBA> image, box2i clip, float x1, float y1, float x2, float y2,
                     RGBA color, float opacity) {
    fillRect(image, clip, x1, y1, x2, y2, opacity, 255.0f,
             [color](RGBA d, uint32_t a) { return blendRGBA(color, d, std::min(a, 255u)); });
}

void aaFillRectFloat(ImageRef<RGBA> image, float x1, float y1, float x2, float y2, RGBA color,
                     float opacity) {
    aaFillRectFloat(image, image.box(), x1, y1, x2, y2, color, opacity);
}

void aaFillRectFloat(ImageRef<L16> image, box2i clip, float x1, float y1, float x2, float y2,
                     L16 value, float opacity) {
    fillRect(image, clip, x1, y1, x2, y2, opacity, 65535.0f, [value](L16 d, uint32_t a) {
        return L16{blendChannel16(value.l, d.l, std::min(a, 65535u))};
    });
}

void aaFillRectFloat(ImageRef<L16> image, float x1, float y1, float x2, float y2, L16 value,
                     float opacity) {
    aaFillRectFloat(image, image.box(), x1, y1, x2, y2, value, opacity);
}

}  // namespace fw
