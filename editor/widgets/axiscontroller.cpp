#include "editor/widgets/axiscontroller.h"

#include "framework/ui/context.h"

namespace ovf {

AxisController::AxisController(fw::UIContext& context, fw::FloatParameter* param, bool vertical, HoverDot hover)
    : DotControl(context, param, 3.0f), vertical_(vertical), hover_(hover) {}

float AxisController::pointerValue(int x, int y) const {
    return vertical_ ? clamp01(1.0f - axisFraction(y, height())) : clamp01(axisFraction(x, width()));
}

// [window event thread] One gesture for the click (Alt: the default); the
// click is always the new grab point.
fw::Click AxisController::onMouseClick(int x, int y, fw::MouseButton, bool, fw::MouseState mstate) {
    editOnce(mstate.altPressed ? param_->getNormalizedDefault() : static_cast<double>(pointerValue(x, y)));
    grabX_ = x;
    grabY_ = y;
    setDirtyWhole();  // the grab point shows even when the value stays
    return fw::Click::startDrag;
}

// [window event thread] During its own drag the controller stays the
// hovered element; the grab point moves while the previous pointer position
// lay in the box.
void AxisController::onMouseDrag(int x, int y, int, int, fw::MouseState mstate) {
    const bool follows = context().mouseOver() == this && containsPoint(lastMouseX_, lastMouseY_, 30.0f);
    const bool moved = follows && (grabX_ != x || grabY_ != y);
    if (follows) {
        grabX_ = x;
        grabY_ = y;
    }
    lastMouseX_ = x;
    lastMouseY_ = y;
    if (!mstate.altPressed) param_->setFromGUINormalized(static_cast<double>(pointerValue(x, y)));
    if (moved) setDirtyWhole();
}

// [drawing thread]
void AxisController::drawHandle(const Target& t, float cx, float cy, fw::RGBA colour) const {
    stampSoftDot(t, cx, cy, 5.0f * dotRadius_, 0.1f * dotOpacity_, colour);
    stampRingedDot(t, cx, cy, dotRadius_, 5.0f, 0.95f * dotOpacity_, colour);
}

// [drawing thread] The shape, then the hover dot above it.
void AxisController::drawInto(const Target& t) {
    drawShape(t);
    if (!pointerHovers()) return;
    const float cx = static_cast<float>(lastMouseX_), cy = static_cast<float>(lastMouseY_);
    stampSoftDot(t, cx, cy, hover_.haloFactor * dotRadius_, 0.1f * dotOpacity_, hover_.colour);
    stampRingedDot(t, cx, cy, dotRadius_, hover_.ringExtra, 0.5f * dotOpacity_, hover_.colour);
}

}  // namespace ovf
