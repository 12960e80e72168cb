#pragma once
// UIClippingbottomcurve: the bottom clip level as a trough hanging from the
// box's top edge; its depth follows the parameter's normalized value.
#include "editor/widgets/curvecontrol.h"

namespace ovf {

class UIClippingbottomcurve : public ClippingCurve {
public:
    UIClippingbottomcurve(fw::UIContext& context, fw::FloatParameter* param);
};

}  // namespace ovf
