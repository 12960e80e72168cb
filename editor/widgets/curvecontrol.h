#pragma once
// CurveControl: what the clipping-curve controls and the bend curve share: a
// float parameter shown as a dotted curve, edited by a click and a vertical
// drag (Alt with a click restores the default), and a hover dot that shows
// where a click would land. Gestures, the value mapping, the listener and
// the dots come from DotControl.
#include "editor/widgets/dotcontrol.h"

namespace ovf {

// A control point: vertical coordinate first, then horizontal.
struct CurvePoint {
    float y = 0, x = 0;
};

class CurveControl : public DotControl {
public:
    // [window event thread]
    fw::Click onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick, fw::MouseState mstate) override;
    void onMouseDrag(int x, int y, int dx, int dy, fw::MouseState mstate) override;

    // The value a pointer at height y (widget coordinates) selects, 0..1.
    virtual float pointerValue(int y) const = 0;
    // Height of the apex for normalized value n, in widget coordinates.
    float apexY(float n) const;

    fw::RGBA curveColor() const { return curveColor_; }

protected:
    CurveControl(fw::UIContext& context, fw::FloatParameter* param, fw::RGBA curveColor, float dotRadius);

    // The inner box's vertical mapping range: h - 1 - 2·margin.
    float mappingRange() const { return DotControl::mappingRange(height()); }

    // [drawing thread] Soft dot in the curve colour.
    void stampSoftDot(const Target& t, float cx, float cy, float radius, float opacity) const {
        DotControl::stampSoftDot(t, cx, cy, radius, opacity, curveColor_);
    }
    // [drawing thread] The hover dot's core: a flat disc with a soft rim.
    void stampHoverCore(const Target& t, float cx, float cy, float radius, float opacity) const {
        stampRingedDot(t, cx, cy, radius, 1.0f, 0.5f * opacity, curveColor_);
    }
    // [drawing thread] Whether the hover dot shows, and its centre (the
    // stored pointer clamped into the inner box).
    bool hoverDot(float* hx, float* hy) const;
    // Catmull-Rom point of a segment at t (tangents (P2 - P0)/2, (P3 - P1)/2).
    static CurvePoint catmullRom(const CurvePoint (&p)[4], float t);

    fw::RGBA curveColor_;
    CurvePoint firstSegment_[4]{};
    CurvePoint secondSegment_[4]{};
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
