#pragma once
// stampImage: alpha-blends an image of an element's size over the raw layer
// inside the dirty rectangles (editor pixels). Image pixel (0, 0) lies on the
// box's top-left pixel; each channel, alpha included, becomes
// floor((s * a + d * (255 - a)) / 255) with a the image pixel's alpha.
#include <span>

#include "framework/graphics/blend.h"
#include "framework/graphics/box.h"
#include "framework/graphics/image.h"

namespace fw {

// [drawing thread]
inline void stampImage(ImageRef<RGBA> rawMap, ImageRef<RGBA> image, box2i box, std::span<const box2i> dirtyRects) {
    for (const box2i& r : dirtyRects) {
        for (int y = r.min_y; y < r.max_y; ++y)
            stampRowRGBA(rawMap.scanline(y) + r.min_x, image.scanline(y - box.min_y) + (r.min_x - box.min_x), r.width());
    }
}

}  // namespace fw
