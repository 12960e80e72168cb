/*
 * Adds 40 to each colour channel of the pixels on the one-pixel border of the element's box,
 * visiting only the rectangles passed in for drawing.
 */
#include "tools/gallery/boxoutline.h"

namespace gallery {

void BoxOutline::onDrawRaw(fw::ImageRef<fw::RGBA> raw, std::span<const fw::box2i> rects) {
    const fw::box2i p = position();
    for (const fw::box2i& r : rects)
        for (int y = r.min_y; y < r.max_y; ++y)
            for (int x = r.min_x; x < r.max_x; ++x) {
                // The max sides are exclusive, so the last column and row lie at max - 1.
                const bool edge = x == p.min_x || y == p.min_y || x == p.max_x - 1 || y == p.max_y - 1;
                if (!edge) continue;
                fw::RGBA& d = raw.at(x, y);
                d = fw::RGBA{static_cast<uint8_t>(d.r + 40), static_cast<uint8_t>(d.g + 40),
                             static_cast<uint8_t>(d.b + 40), 255};
            }
}

}  // namespace gallery
