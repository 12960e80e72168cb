#pragma once
// UIXAXISController: a float parameter dragged horizontally (left of the
// inner box 0, right 1), shown as a handle dot on the box's horizontal centre
// line at the grab point's horizontal position (see AxisController).
#include "editor/widgets/axiscontroller.h"

namespace ovf {

class UIXAXISController : public AxisController {
public:
    static constexpr fw::RGBA kHandleColor{112, 127, 134, 0};

    // The parameter is not owned (must outlive the controller).
    UIXAXISController(fw::UIContext& context, fw::FloatParameter* param);

    fw::RGBA handleColor() const { return kHandleColor; }

private:
    void drawShape(const Target& t) override;
};

}  // namespace ovf
