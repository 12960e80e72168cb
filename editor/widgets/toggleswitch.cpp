#include "editor/widgets/toggleswitch.h"

namespace ovf {

UIImageToggleSwitch::UIImageToggleSwitch(fw::UIContext& context, fw::BoolParameter* param,
                                         const fw::OwnedImage<fw::RGBA>& onImage,
                                         const fw::OwnedImage<fw::RGBA>& offImage)
    : fw::UIImageSwitch(context, param, onImage, offImage) {}

// [window event thread] The host and the listeners hear the value even when
// it does not change (Alt on a switch at its default).
fw::Click UIImageToggleSwitch::onMouseClick(int, int, fw::MouseButton, bool, fw::MouseState mstate) {
    if (!canBeDragged_) return fw::Click::unhandled;
    fw::BoolParameter* p = parameter();
    p->beginParamEdit();
    p->setFromGUINormalized(mstate.altPressed ? p->getNormalizedDefault() : (p->value() ? 0.0 : 1.0));
    canBeDragged_ = false;
    return fw::Click::startDrag;
}

// [window event thread] The release of the click.
void UIImageToggleSwitch::onStopDrag() {
    parameter()->endParamEdit();
    canBeDragged_ = true;
    clickReleased_ = true;
    setDirtyWhole();
}

}  // namespace ovf
