#pragma once
// UILED_clippingamt_vertical: the upright clipping-amount LED: two columns of
// discs, slot 0 (the top of the scale) at the top. Everything but the drawing
// is the horizontal LED's; it is built with the same arguments.
#include "editor/widgets/leddraw.h"

namespace ovf {

class UILED_clippingamt_vertical : public LedWidget<7, LedAxis::vertical> {
public:
    using LedWidget::LedWidget;
};

}  // namespace ovf
