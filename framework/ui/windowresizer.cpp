#include "framework/ui/windowresizer.h"

#include "framework/ui/context.h"

namespace fw {

UIWindowResizer::UIWindowResizer(UIContext& context) : UIElement(context, flagRaw) {}

void UIWindowResizer::setIdleColor(RGBA c) {
    idle_ = c;
    setDirtyWhole();
}

void UIWindowResizer::setHoverColor(RGBA c) {
    hover_ = c;
    setDirtyWhole();
}

RGBA UIWindowResizer::currentColor() const {
    if (isDragged()) return kDraggedColor;
    if (!context().isUIResizable()) return kCannotResizeColor;
    if (isMouseOver()) return hover_;
    return idle_;
}

// [window event thread]
Click UIWindowResizer::onMouseClick(int, int, MouseButton button, bool, MouseState) {
    if (button != MouseButton::left || !context().isUIResizable()) return Click::handledKeepFocus;
    return Click::startDrag;
}

// [window event thread]
void UIWindowResizer::onBeginDrag() {
    startW_ = context().getUIWidth();
    startH_ = context().getUIHeight();
    travelX_ = travelY_ = 0;
    setDirtyWhole();
}

// [window event thread] dx, dy are window deltas, so the travel does not
// depend on where the resizer sits after each resize.
void UIWindowResizer::onMouseDrag(int, int, int dx, int dy, MouseState) {
    travelX_ += dx;
    travelY_ += dy;
    int w = startW_ + travelX_, h = startH_ + travelY_;
    context().getUINearestValidSize(&w, &h);
    if (w != context().getUIWidth() || h != context().getUIHeight()) context().requestUIResize(w, h);
}

void UIWindowResizer::onStopDrag() { setDirtyWhole(); }
void UIWindowResizer::onMouseEnter() { setDirtyWhole(); }
void UIWindowResizer::onMouseExit() { setDirtyWhole(); }

// [drawing thread] A right triangle filling the lower-right half of the box,
// inset by a sixth of its size.
void UIWindowResizer::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const box2i p = position();
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    if (w <= 0 || h <= 0) return;
    const float mx = w / 6.0f, my = h / 6.0f;
    const float x0 = static_cast<float>(p.min_x), y0 = static_cast<float>(p.min_y);
    canvas_.initialize(rawMap);
    canvas_.fillStyle(currentColor());
    for (const box2i& r : dirtyRects) {
        canvas_.setClip(r);
        canvas_.beginPath();
        canvas_.moveTo(x0 + w - mx, y0 + my);
        canvas_.lineTo(x0 + w - mx, y0 + h - my);
        canvas_.lineTo(x0 + mx, y0 + h - my);
        canvas_.closePath();
        canvas_.fill();
    }
}

}  // namespace fw
