#pragma once
// UIYBARController: a float parameter dragged vertically (top of the inner
// box 1, bottom 0), shown as a bar that rises from the bottom of the box to
// the grab point, across the whole width (see AxisController).
#include "editor/widgets/axiscontroller.h"

namespace ovf {

class UIYBARController : public AxisController {
public:
    static constexpr fw::RGBA kBarColor{112, 127, 134, 0};
    static constexpr fw::RGBA kHoverColor{73, 93, 103, 255};

    // The parameter is not owned (must outlive the controller).
    UIYBARController(fw::UIContext& context, fw::FloatParameter* param);

    fw::RGBA barColor() const { return kBarColor; }
    fw::RGBA hoverColor() const { return kHoverColor; }

private:
    void drawShape(const Target& t) override;
};

}  // namespace ovf
