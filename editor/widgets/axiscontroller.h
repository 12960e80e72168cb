#pragma once
// AxisController: what the three axis controllers share: one float parameter
// dragged along one axis of a small box (the vertical ones: top of the inner
// box 1, bottom 0; the horizontal one: left 0, right 1), with the click and
// drag gestures, the value mapping and the dots of DotControl.
//
// What they draw is the grab point, not the value: the last click, or the
// last drag position taken while the pointer stayed in the box. Leaving the
// box, the grab point takes the first position outside and then stays until
// the pointer has been back inside for one drag event; the value keeps
// following the pointer (saturating at 0 or 1). A value changed elsewhere
// redraws the widget unchanged.
//
// Hover dot: while the pointer is over the widget (and the widget is not
// being dragged), a halo and a ringed dot centred on the pointer.
#include "editor/widgets/dotcontrol.h"

namespace ovf {

class AxisController : public DotControl {
public:
    // [window event thread]
    fw::Click onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick, fw::MouseState mstate) override;
    void onMouseDrag(int x, int y, int dx, int dy, fw::MouseState mstate) override;

    // The value a pointer at (x, y) selects, 0..1 (widget coordinates).
    float pointerValue(int x, int y) const;
    bool isVertical() const { return vertical_; }
    int grabX() const { return grabX_; }
    int grabY() const { return grabY_; }

protected:
    // The hover dot: a soft halo of haloFactor·dotRadius at opacity 0.1, then
    // a ringed dot from dotRadius to dotRadius + ringExtra at 0.5, in colour.
    struct HoverDot {
        float haloFactor;
        float ringExtra;
        fw::RGBA colour;
    };
    AxisController(fw::UIContext& context, fw::FloatParameter* param, bool vertical, HoverDot hover);

    // [drawing thread] What the controller shows at its grab point.
    virtual void drawShape(const Target& t) = 0;
    // [drawing thread] The handle of the two dot controllers: a halo of
    // 5·dotRadius at 0.1, then a ring from dotRadius to dotRadius + 5 at 0.95.
    void drawHandle(const Target& t, float cx, float cy, fw::RGBA colour) const;

    int grabX_ = 0, grabY_ = 0;

private:
    void drawInto(const Target& t) override;

    bool vertical_;
    HoverDot hover_;
};

}  // namespace ovf
