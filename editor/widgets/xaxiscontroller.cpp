/*
 * Selects horizontal dragging by passing false to AxisController and draws the handle at grabX_,
 * on half the box height.
 */
#include "editor/widgets/xaxiscontroller.h"

namespace ovf {

UIXAXISController::UIXAXISController(fw::UIContext& context, fw::FloatParameter* param)
    : AxisController(context, param, false, HoverDot{5.0f, 5.0f, kHandleColor}) {}

// [drawing thread]
void UIXAXISController::drawShape(const Target& t) {
    drawHandle(t, static_cast<float>(grabX_), static_cast<float>(height()) / 2.0f, kHandleColor);
}

}  // namespace ovf
