#pragma once
// UIClippingtopcurve: the top clip level as a hump standing on the box's
// bottom edge; its height follows the parameter's normalized value.
#include "editor/widgets/curvecontrol.h"

namespace ovf {

class UIClippingtopcurve : public ClippingCurve {
public:
    UIClippingtopcurve(fw::UIContext& context, fw::FloatParameter* param);
};

}  // namespace ovf
