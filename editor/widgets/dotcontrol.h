#pragma once
// DotControl: what the widgets that edit one float parameter by pointing in
// a small box share (the clipping curves, the bend curve, the axis
// controllers): the inner margin and the value mapping along an axis of the
// box, the edit gestures, the stored pointer and the hover test, the
// parameter listener, and the soft dots they draw with.
//
// Edits: a click is one edit gesture (begin, set, end); the drag that follows
// is a second one, opened in onBeginDrag and closed in onStopDrag, with one
// value per drag event.
//
// Threads: mouse callbacks on the window event thread, drawing on a drawing
// thread (the window serialises the two, so the stored pointer position
// needs no lock).
//
// Hand-over, changing thread -> drawing: onParameterChanged runs on whichever
// thread changed the value, the audio thread included, and only marks the
// widget dirty through the editor's locked dirty list; the drawing reads what
// it shows from the parameter itself (under the parameter's own lock) or from
// fields only the event thread writes.
#include <span>

#include "framework/client/params.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace ovf {

class DotControl : public fw::UIElement, private fw::IParameterListener {
public:
    // [window event thread]
    void onMouseMove(int x, int y, int dx, int dy, fw::MouseState mstate) override;
    void onMouseExit() override;
    void onBeginDrag() override;
    void onStopDrag() override;
    // [drawing thread]
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;

    // 0 <= x <= width and 0 <= y <= height (upper bounds included); the float is not used.
    bool containsPoint(int x, int y, float unused) const;

    fw::FloatParameter* parameter() const { return param_; }
    float margin() const { return margin_; }
    float dotRadius() const { return dotRadius_; }
    float dotOpacity() const { return dotOpacity_; }
    int lastMouseX() const { return lastMouseX_; }
    int lastMouseY() const { return lastMouseY_; }

protected:
    DotControl(fw::UIContext& context, fw::FloatParameter* param, float dotRadius);

    // The value mapping along an axis of `extent` pixels: the inner box runs
    // from margin to extent - 1 - margin. mappingRange is its length, or 1
    // when the box is too small for the margins (every position then maps
    // to one end or the other); axisFraction the position's fraction of it,
    // not clamped.
    float mappingRange(int extent) const;
    float axisFraction(int position, int extent) const;
    // v clamped to 0..1 (NaN gives 0).
    static float clamp01(float v);

    // [window event thread] One edit gesture setting v.
    void editOnce(double v);
    // [drawing thread] The pointer hovers: the widget is the hovered element,
    // not the dragged one, and the stored pointer lies in the box.
    bool pointerHovers() const;

    // Where one drawing stamps, in editor pixels: the layer, the widget's
    // top-left corner and the one dirty rectangle being drawn.
    struct Target {
        fw::ImageRef<fw::RGBA> raw;
        int originX, originY;
        fw::box2i clip;
    };
    // [drawing thread] Draws everything into one dirty rectangle, with the
    // geometry of the whole box.
    virtual void drawInto(const Target& t) = 0;

    // [drawing thread] Soft dot at (cx, cy), widget coordinates: pixels with
    // d² < radius² get a = trunc((1 - d²/radius²)·255·opacity + 0.5).
    void stampSoftDot(const Target& t, float cx, float cy, float radius, float opacity, fw::RGBA colour) const;
    // [drawing thread] Ringed dot: a constant a = trunc(factor·255 + 0.5)
    // inside `inner`, fading to 0 over the next `extra` pixels.
    void stampRingedDot(const Target& t, float cx, float cy, float inner, float extra, float factor,
                        fw::RGBA colour) const;

    float margin_ = 4.0f;
    float dotRadius_;
    float dotOpacity_ = 1.0f;
    int lastMouseX_ = 0, lastMouseY_ = 0;
    fw::FloatParameter* param_;

private:
    // IParameterListener
    void onParameterChanged(fw::Parameter* sender) override;  // [any thread]
};

}  // namespace ovf
