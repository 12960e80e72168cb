/*
 * Draws a two-picture switch and turns clicks into edits of its parameter. The input and parameter
 * callbacks touch no pixels: they act on the parameter or mark the box dirty. The drawing then
 * reads the parameter's value, picks one of two cached scaled images and stamps it into the dirty
 * rectangles.
 */
#include "framework/ui/imageswitch.h"

#include <cstring>

#include "framework/ui/stamp.h"

namespace fw {

UIImageSwitch::UIImageSwitch(UIContext& context, BoolParameter* param, ImageRef<RGBA> onImage, ImageRef<RGBA> offImage)
    : UIElement(context, flagRaw), param_(param), onImage_(onImage), offImage_(offImage) {
    listenTo(param_, this);
}

// [window event thread]
Click UIImageSwitch::onMouseClick(int, int, MouseButton, bool, MouseState mstate) {
    // The target is worked out before the edit begins: a switch that is on goes to 0.0, one that
    // is off to 1.0.
    const double v = mstate.altPressed ? param_->getNormalizedDefault() : (param_->value() ? 0.0 : 1.0);
    param_->beginParamEdit();
    param_->setFromGUINormalized(v);
    param_->endParamEdit();
    setDirtyWhole();
    return Click::handled;
}

void UIImageSwitch::onMouseEnter() {
    param_->beginParamHover();
    setDirtyWhole();
}

void UIImageSwitch::onMouseExit() {
    param_->endParamHover();
    setDirtyWhole();
}

// [any thread]
void UIImageSwitch::onParameterChanged(Parameter*) { setDirtyWhole(); }

// [drawing thread]
void UIImageSwitch::rescale(int w, int h) {
    auto one = [&](ImageRef<RGBA> src, OwnedImage<RGBA>& dst) {
        dst.size(w, h);
        if (!src.pixels || src.w <= 0 || src.h <= 0) return;  // stays transparent
        if (src.w == w && src.h == h) {
            for (int y = 0; y < h; ++y) std::memcpy(dst.scanline(y), src.scanline(y), sizeof(RGBA) * static_cast<size_t>(w));
        } else {
            resizer_.resize(src, dst.toRef(), ResizeMode::srgbStraightAlpha);
        }
    };
    one(onImage_, onScaled_);
    one(offImage_, offScaled_);
    scaledW_ = w;
    scaledH_ = h;
}

// [drawing thread]
void UIImageSwitch::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const box2i p = position();
    const int w = p.width(), h = p.height();
    if (w <= 0 || h <= 0) return;
    // Both pictures are rescaled together, and only when the box size changes, so a toggle just
    // selects the other cache.
    if (scaledW_ != w || scaledH_ != h) rescale(w, h);
    stampImage(rawMap, (getState() ? onScaled_ : offScaled_).toRef(), p, dirtyRects);
}

}  // namespace fw
