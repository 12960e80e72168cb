#pragma once
// UIBendcurve: a bend shown as a dotted curve whose end follows the pointer
// height (top of the inner box 0, bottom 1).
#include "editor/widgets/curvecontrol.h"

namespace ovf {

class UIBendcurve : public CurveControl {
public:
    UIBendcurve(fw::UIContext& context, fw::FloatParameter* param);

    // v = clamp((y - margin) / (h - 1 - 2·margin), 0, 1).
    float pointerValue(int y) const override;

protected:
    void drawInto(const Target& t) override;

private:
    void sweep(const Target& t);
};

}  // namespace ovf
