#pragma once
// UILEDBargraph_horizontal: the level of one signal as two identical rows of
// 128 LED slots on a dB scale, loud end at the right, four colour zones with
// a one-slot gap between them, unlit slots merging into a dark strip, and a
// falling peak-hold marker per row.
#include "editor/widgets/leddraw.h"

namespace ovf {

class UILEDBargraph_horizontal : public LedWidget<128, LedAxis::horizontal> {
public:
    using LedWidget::LedWidget;
};

}  // namespace ovf
