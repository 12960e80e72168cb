#pragma once
// UIYAXISController: a float parameter dragged vertically (top of the inner
// box 1, bottom 0), shown as a handle dot on the box's vertical centre line
// at the height of the grab point (see AxisController).
#include "editor/widgets/axiscontroller.h"

namespace ovf {

class UIYAXISController : public AxisController {
public:
    static constexpr fw::RGBA kHandleColor{112, 127, 134, 0};

    // The parameter is not owned (must outlive the controller).
    UIYAXISController(fw::UIContext& context, fw::FloatParameter* param);

    fw::RGBA handleColor() const { return kHandleColor; }

private:
    void drawShape(const Target& t) override;
};

}  // namespace ovf
