/*
 * Passes true to ClippingCurve for the top curve; the base does the rest.
 */
#include "editor/widgets/UIClippingcurvetopcontroller.h"

namespace ovf {

UIClippingtopcurve::UIClippingtopcurve(fw::UIContext& context, fw::FloatParameter* param)
    : ClippingCurve(context, param, true) {}

}  // namespace ovf
