#pragma once
// UILED_clippingamt_horizontal: how hard the soft clipper works, as two
// identical rows of circular LEDs lighting from left to right; built like the
// LED level bar with 7 slots, its own colours and no hold marker on screen.
#include "editor/widgets/leddraw.h"

namespace ovf {

class UILED_clippingamt_horizontal : public LedWidget<7, LedAxis::horizontal> {
public:
    using LedWidget::LedWidget;
};

}  // namespace ovf
