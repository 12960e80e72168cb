#include "editor/widgets/ybarcontroller.h"

#include "framework/graphics/aafill.h"

namespace ovf {

UIYBARController::UIYBARController(fw::UIContext& context, fw::FloatParameter* param)
    : AxisController(context, param, true, HoverDot{2.0f, 3.0f, kHoverColor}) {}

// [drawing thread] The part of the box from the grab point down: nothing
// when it lies below the box, the whole box when above; filled twice.
void UIYBARController::drawShape(const Target& t) {
    const int h = height();
    const int top = grabY_ < 0 ? 0 : (grabY_ > h ? h : grabY_);
    if (top >= h) return;
    const float x0 = static_cast<float>(t.originX), x1 = static_cast<float>(t.originX + width());
    const float y0 = static_cast<float>(t.originY + top), y1 = static_cast<float>(t.originY + h);
    fw::aaFillRectFloat(t.raw, t.clip, x0, y0, x1, y1, kBarColor, 0.1f * dotOpacity_);
    fw::aaFillRectFloat(t.raw, t.clip, x0, y0, x1, y1, kBarColor, 0.95f * dotOpacity_);
}

}  // namespace ovf
