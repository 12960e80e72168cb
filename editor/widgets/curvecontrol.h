#pragma once
// CurveControl: what the clipping-curve controls and the bend curve share: a
// float parameter shown as a dotted curve, edited by a click and a vertical
// drag (Alt with a click restores the default), and a hover dot that shows
// where a click would land.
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
// widget dirty through the editor's locked dirty list; the drawing reads the
// value from the parameter itself (under the parameter's own lock).
#include <span>

#include "framework/client/params.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace ovf {

// A control point: vertical coordinate first, then horizontal.
struct CurvePoint {
    float y = 0, x = 0;
};

class CurveControl : public fw::UIElement, private fw::IParameterListener {
public:
    ~CurveControl() override;

    // [window event thread]
    fw::Click onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick, fw::MouseState mstate) override;
    void onMouseDrag(int x, int y, int dx, int dy, fw::MouseState mstate) override;
    void onMouseMove(int x, int y, int dx, int dy, fw::MouseState mstate) override;
    void onMouseExit() override;
    void onBeginDrag() override;
    void onStopDrag() override;
    // [drawing thread]
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;

    // 0 <= x <= width and 0 <= y <= height (upper bounds included); the float is not used.
    bool containsPoint(int x, int y, float unused) const;

    // The value a pointer at height y (widget coordinates) selects, 0..1.
    virtual float pointerValue(int y) const = 0;
    // Height of the apex for normalized value n, in widget coordinates.
    float apexY(float n) const;

    fw::FloatParameter* parameter() const { return param_; }
    float margin() const { return margin_; }
    fw::RGBA curveColor() const { return curveColor_; }
    float dotRadius() const { return dotRadius_; }
    int lastMouseX() const { return lastMouseX_; }
    int lastMouseY() const { return lastMouseY_; }

protected:
    CurveControl(fw::UIContext& context, fw::FloatParameter* param, fw::RGBA curveColor, float dotRadius);

    // The inner box's mapping range: h - 1 - 2·margin.
    float mappingRange() const;
    // v clamped to 0..1 (NaN gives 0).
    static float clamp01(float v);

    // Where one drawing stamps, in editor pixels: the layer, the widget's
    // top-left corner and the one dirty rectangle being drawn.
    struct Target {
        fw::ImageRef<fw::RGBA> raw;
        int originX, originY;
        fw::box2i clip;
    };
    // [drawing thread] Soft dot at (cx, cy) in widget coordinates (step 4 blend).
    void stampSoftDot(const Target& t, float cx, float cy, float radius, float opacity) const;
    // [drawing thread] The hover dot's core: a flat disc with a soft rim.
    void stampHoverCore(const Target& t, float cx, float cy, float radius, float opacity) const;
    // [drawing thread] Whether the hover dot shows, and its centre (the
    // stored pointer clamped into the inner box).
    bool hoverDot(float* hx, float* hy) const;
    // Catmull-Rom point of a segment at t (tangents (P2 - P0)/2, (P3 - P1)/2).
    static CurvePoint catmullRom(const CurvePoint (&p)[4], float t);

    // [drawing thread] Draws everything into one dirty rectangle.
    virtual void drawInto(const Target& t) = 0;

    float margin_ = 4.0f;
    fw::RGBA curveColor_;
    float dotRadius_;
    float dotOpacity_ = 1.0f;
    CurvePoint firstSegment_[4]{};
    CurvePoint secondSegment_[4]{};
    int lastMouseX_ = 0, lastMouseY_ = 0;
    fw::FloatParameter* param_;

private:
    // IParameterListener
    void onParameterChanged(fw::Parameter* sender) override;  // [any thread]
};

// The top and bottom clipping curves: one half-cycle between the ends of a
// base line, the apex at the height a click would give the current value.
class ClippingCurve : public CurveControl {
public:
    // v = clamp(1 - (y - margin) / (h - 1 - 2·margin), 0, 1).
    float pointerValue(int y) const override;

protected:
    // baseAtBottom: the base line lies one pixel below the box (a hump);
    // otherwise on its top row (a trough).
    ClippingCurve(fw::UIContext& context, fw::FloatParameter* param, bool baseAtBottom);
    void drawInto(const Target& t) override;

private:
    void sweep(const Target& t);
    bool baseAtBottom_;
};

}  // namespace ovf
