/*
 * Passes false to ClippingCurve for the bottom curve; the base does the rest.
 */
#include "editor/widgets/UIClippingcurvebottomcontroller.h"

namespace ovf {

UIClippingbottomcurve::UIClippingbottomcurve(fw::UIContext& context, fw::FloatParameter* param)
    : ClippingCurve(context, param, false) {}

}  // namespace ovf
