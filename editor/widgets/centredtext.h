#pragma once
// drawCentredText: one line of text centred (both axes) on the centre of an
// element's box, drawn into each dirty rectangle on its own, so a partial
// repaint gives the pixels of a full one.
#include <span>
#include <string_view>

#include "framework/graphics/box.h"
#include "framework/graphics/font.h"
#include "framework/graphics/image.h"

namespace ovf {

// [drawing thread] box and dirty rectangles in editor pixels (the layer's
// coordinates); only pixels inside the rectangles are touched.
void drawCentredText(fw::ImageRef<fw::RGBA> rawMap, fw::box2i box, std::span<const fw::box2i> dirtyRects,
                     fw::Font& font, std::string_view text, float sizePx, float letterSpacingPx, fw::RGBA color);

}  // namespace ovf
