#pragma once
// UIImageToggleSwitch: the framework's image switch (UIImageSwitch: two
// bitmaps resampled to the box, alpha-blended, the image of the parameter's
// state shown) whose click holds its edit gesture open until the button is
// released: a click opens the gesture and flips the Boolean parameter (Alt:
// restores its default), the release closes it. A further click arriving
// before that release is not taken and goes on to the widgets beneath.
#include "framework/ui/imageswitch.h"

namespace ovf {

class UIImageToggleSwitch : public fw::UIImageSwitch {
public:
    // The parameter and the images are not owned (they must outlive the switch).
    UIImageToggleSwitch(fw::UIContext& context, fw::BoolParameter* param, const fw::OwnedImage<fw::RGBA>& onImage,
                        const fw::OwnedImage<fw::RGBA>& offImage);

    // [window event thread]
    fw::Click onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick, fw::MouseState mstate) override;
    void onStopDrag() override;

    // False from a taken click until its release.
    bool canBeDragged() const { return canBeDragged_; }
    // True once the first click on the switch has ended.
    bool clickReleased() const { return clickReleased_; }

private:
    bool canBeDragged_ = true;    // [window event thread]
    bool clickReleased_ = false;  // [window event thread]
};

}  // namespace ovf
