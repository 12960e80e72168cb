#pragma once
// BoxOutline: a faint frame along the inside of a box, added to a tile
// before a widget that draws only part of its box (the axis controllers,
// the curves), so that the sheet shows where the widget's box lies.
#include <span>

#include "framework/ui/element.h"

namespace gallery {

class BoxOutline : public fw::UIElement {
public:
    explicit BoxOutline(fw::UIContext& context) : fw::UIElement(context, flagRaw) {}
    void onDrawRaw(fw::ImageRef<fw::RGBA> raw, std::span<const fw::box2i> rects) override;
};

}  // namespace gallery
