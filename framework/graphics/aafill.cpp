#include "framework/graphics/aafill.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/blend.h"

namespace fw {

namespace {

// Coverage of pixel column (or row) i by the interval [lo, hi).
float spanCoverage(int i, float lo, float hi) {
    const float a = std::max(lo, static_cast<float>(i));
    const float b = std::min(hi, static_cast<float>(i) + 1.0f);
    return b > a ? b - a : 0.0f;
}

template <typename T, typename Blend>
void fillRect(ImageRef<T> image, box2i clip, float x1, float y1, float x2, float y2, float opacity,
              float maxValue, Blend blend) {
    if (!(opacity > 0.0f)) return;  // also NaN
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    if (opacity > 1.0f) opacity = 1.0f;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    clip = clip.intersection(image.box());
    if (clip.empty() || x1 == x2 || y1 == y2) return;
    // Pixels touched: those meeting the rectangle, within the clip.
    const float fx0 = std::max(std::floor(x1), static_cast<float>(clip.min_x));
    const float fx1 = std::min(std::ceil(x2), static_cast<float>(clip.max_x));
    const float fy0 = std::max(std::floor(y1), static_cast<float>(clip.min_y));
    const float fy1 = std::min(std::ceil(y2), static_cast<float>(clip.max_y));
    if (fx1 <= fx0 || fy1 <= fy0) return;
    const int px0 = static_cast<int>(fx0), px1 = static_cast<int>(fx1);
    const int py0 = static_cast<int>(fy0), py1 = static_cast<int>(fy1);
    const float scale = opacity * maxValue;
    for (int y = py0; y < py1; ++y) {
        const float cy = spanCoverage(y, y1, y2) * scale;
        T* row = image.scanline(y);
        for (int x = px0; x < px1; ++x) {
            const float cov = spanCoverage(x, x1, x2) * cy;
            const uint32_t a = static_cast<uint32_t>(cov + 0.5f);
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
