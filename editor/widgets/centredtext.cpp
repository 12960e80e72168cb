#include "editor/widgets/centredtext.h"

namespace ovf {

// [drawing thread]
void drawCentredText(fw::ImageRef<fw::RGBA> rawMap, fw::box2i box, std::span<const fw::box2i> dirtyRects,
                     fw::Font& font, std::string_view text, float sizePx, float letterSpacingPx, fw::RGBA color) {
    // The centre of the box, in layer pixels. Drawing each rectangle with the
    // same position and its own clip gives exactly the pixels of one drawing.
    const float x = static_cast<float>(box.min_x) + static_cast<float>(box.width()) * 0.5f;
    const float y = static_cast<float>(box.min_y) + static_cast<float>(box.height()) * 0.5f;
    for (const fw::box2i& r : dirtyRects)
        fw::fillText(rawMap, font, text, sizePx, letterSpacingPx, color, x, y, fw::HorizontalAlignment::center,
                     fw::VerticalAlignment::center, r.intersection(box));
}

}  // namespace ovf
