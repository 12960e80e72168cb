#pragma once
// UIImageSwitch: a two-state switch bound to a BoolParameter. It shows
// onImage while the parameter is on and offImage while it is off, each
// resampled to the box (sRGB straight alpha, the framework kernel; an image
// of the box's size is copied), cached per box size and alpha-blended over
// what lies below. A click (any button, double clicks included) toggles the
// parameter in one edit gesture; Alt-click restores the default.
//
// The switch listens to its parameter while it is in the editor
// (UIElement::listenTo); onParameterChanged, on any thread, only marks
// it dirty.
#include <span>

#include "framework/client/params.h"
#include "framework/graphics/image.h"
#include "framework/graphics/resize.h"
#include "framework/ui/element.h"

namespace fw {

class UIImageSwitch : public UIElement, public IParameterListener {
public:
    // The images are not copied (they must outlive the switch).
    UIImageSwitch(UIContext& context, BoolParameter* param, ImageRef<RGBA> onImage, ImageRef<RGBA> offImage);
    UIImageSwitch(UIContext& context, BoolParameter* param, const OwnedImage<RGBA>& onImage,
                  const OwnedImage<RGBA>& offImage)
        : UIImageSwitch(context, param, onImage.toRef(), offImage.toRef()) {}

    bool getState() const { return param_->value(); }
    BoolParameter* parameter() const { return param_; }

    // [window event thread]
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState mstate) override;
    void onMouseEnter() override;
    void onMouseExit() override;
    // [drawing thread]
    void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) override;

    // IParameterListener
    void onParameterChanged(Parameter* sender) override;  // [any thread]

private:
    void rescale(int w, int h);

    BoolParameter* param_;
    ImageRef<RGBA> onImage_, offImage_;
    OwnedImage<RGBA> onScaled_, offScaled_;  // [drawing thread]
    int scaledW_ = 0, scaledH_ = 0;
    Resizer resizer_;
};

}  // namespace fw
