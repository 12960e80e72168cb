/*
 * Keeps an element's painted pixels between drawings, so a repaint with unchanged generation and
 * size costs only the blend.
 */
#include "framework/ui/bufferedelement.h"

#include "framework/graphics/blend.h"

namespace fw {

UIBufferedElementRaw::UIBufferedElementRaw(UIContext& context, unsigned flags)
    : UIElement(context, flags | flagRaw) {}

void UIBufferedElementRaw::releaseBuffers() {
    // Move assignment swaps with the empty temporary, whose destructor then frees the old pixels.
    diffuse_ = {};
    opacity_ = {};
    filled_ = false;
}

// [drawing thread]
void UIBufferedElementRaw::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const box2i p = position();
    const int w = p.width(), h = p.height();
    if (w <= 0 || h <= 0) return;
    const uint32_t gen = dirtyGeneration();
    if (!filled_ || gen != filledGeneration_ || diffuse_.width() != w || diffuse_.height() != h) {
        // Uses the value read before painting, so a generation change during onDrawBufferedRaw
        // causes another refill at the next drawing.
        filledGeneration_ = gen;
        filled_ = true;
        diffuse_.size(w, h);  // keeps the allocation at an unchanged size
        opacity_.size(w, h);  // zeroed: transparent
        diffuse_.toRef().fillAll(RGBA{0, 0, 0, 255});
        onDrawBufferedRaw(diffuse_.toRef(), opacity_.toRef());
    }
    for (const box2i& r : dirtyRects) {
        // Nothing clips here, so each rectangle must lie within position(); with p.min_x 100,
        // r.min_x 130 reads from buffer column 30.
        const int x0 = r.min_x - p.min_x;
        for (int y = r.min_y; y < r.max_y; ++y) {
            blendRowRGBA(rawMap.scanline(y) + r.min_x, diffuse_.scanline(y - p.min_y) + x0,
                         opacity_.scanline(y - p.min_y) + x0, r.width());
        }
    }
}

}  // namespace fw
