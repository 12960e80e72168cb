#pragma once
// UILEDBargraph_vertical: the upright LED level bar: the rows become two
// columns and slot 0 (the top of the scale) is at the top. Everything but
// the drawing is the horizontal bar's; it is built with the same arguments.
#include "editor/widgets/leddraw.h"

namespace ovf {

class UILEDBargraph_vertical : public LedWidget<128, LedAxis::vertical> {
public:
    using LedWidget::LedWidget;
};

}  // namespace ovf
