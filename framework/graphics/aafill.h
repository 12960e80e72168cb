#pragma once
// aaFillRectFloat: fills the float rectangle (x1, y1)-(x2, y2) (corners in any
// order) with a colour at a global opacity (0..1), clipped to the image view;
// pixels on fractional edges get partial coverage. The blended opacity of a
// pixel is a = trunc(coverage * opacity * max + 0.5) and each channel, alpha
// included, becomes floor((colour * a + pixel * (max - a)) / max) (max = 255,
// or 65535 for 16-bit images): the colour's own alpha is a channel like the
// others, not a factor of the coverage. Opacity 0 (or below), an empty or
// non-finite rectangle do nothing. Pixel (x, y) covers [x, x+1) x [y, y+1);
// the corners are rounded to 1/256 pixel and coverage counted in those units.
//
// The clip box overloads restrict the touched pixels to a box of the image,
// with the same pixels as an unclipped fill inside it.
#include "framework/graphics/box.h"
#include "framework/graphics/image.h"

namespace fw {

void aaFillRectFloat(ImageRef<RGBA> image, float x1, float y1, float x2, float y2, RGBA color,
                     float opacity = 1.0f);
void aaFillRectFloat(ImageRef<RGBA> image, box2i clip, float x1, float y1, float x2, float y2,
                     RGBA color, float opacity = 1.0f);

void aaFillRectFloat(ImageRef<L16> image, float x1, float y1, float x2, float y2, L16 value,
                     float opacity = 1.0f);
void aaFillRectFloat(ImageRef<L16> image, box2i clip, float x1, float y1, float x2, float y2,
                     L16 value, float opacity = 1.0f);

}  // namespace fw
