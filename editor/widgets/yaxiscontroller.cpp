/*
 * Selects vertical dragging by passing true to AxisController and draws the handle at grabY_, on
 * half the box width.
 */
#include "editor/widgets/yaxiscontroller.h"

namespace ovf {

UIYAXISController::UIYAXISController(fw::UIContext& context, fw::FloatParameter* param)
    : AxisController(context, param, true, HoverDot{5.0f, 5.0f, kHandleColor}) {}

// [drawing thread]
void UIYAXISController::drawShape(const Target& t) {
    drawHandle(t, static_cast<float>(width()) / 2.0f, static_cast<float>(grabY_), kHandleColor);
}

}  // namespace ovf
