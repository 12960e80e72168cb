#include "framework/ui/bufferedelement.h"

#include "framework/graphics/blend.h"

namespace fw {

UIBufferedElementRaw::UIBufferedElementRaw(UIContext& context, unsigned flags)
    : UIElement(context, flags | flagRaw) {}

// [drawing thread]
void UIBufferedElementRaw::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const box2i p = position();
    const int w = p.width(), h = p.height();
    if (w <= 0 || h <= 0) return;
    const uint32_t gen = dirtyGeneration();
    if (!filled_ || gen != filledGeneration_ || diffuse_.width() != w || diffuse_.height() != h) {
        filledGeneration_ = gen;
        filled_ = true;
        diffuse_.size(w, h);  // keeps the allocation at an unchanged size
        opacity_.size(w, h);  // zeroed: transparent
        diffuse_.toRef().fillAll(RGBA{0, 0, 0, 255});
        onDrawBufferedRaw(diffuse_.toRef(), opacity_.toRef());
    }
    for (const box2i& r : dirtyRects) {
        for (int y = r.min_y; y < r.max_y; ++y) {
            RGBA* dst = rawMap.scanline(y);
            const RGBA* src = diffuse_.scanline(y - p.min_y);
            const L8* op = opacity_.scanline(y - p.min_y);
            for (int x = r.min_x; x < r.max_x; ++x) {
                const uint32_t a = op[x - p.min_x].l;
                if (a == 0) continue;
                dst[x] = blendRGBA(src[x - p.min_x], dst[x], a);
            }
        }
    }
}

}  // namespace fw
