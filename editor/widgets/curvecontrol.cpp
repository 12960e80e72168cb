/*
 * Turns pointer height into a parameter value and draws that value as the apex of a dotted curve.
 * Clicks and drags write the parameter through pointerValue; drawing reads it back, places the
 * apex with apexY and builds two spline segments that sweep stamps as dots. The drag also stores
 * the pointer position that the hover dot uses.
 */
#include "editor/widgets/curvecontrol.h"

#include <algorithm>
#include <cmath>

namespace ovf {

CurveControl::CurveControl(fw::UIContext& context, fw::FloatParameter* param, fw::RGBA curveColor, float dotRadius)
    : DotControl(context, param, dotRadius), curveColor_(curveColor) {}

float CurveControl::apexY(float n) const {
    const float y = margin_ + (1.0f - n) * mappingRange();
    const float lowest = static_cast<float>(height()) - 1.0f - margin_;
    return std::max(margin_, std::min(y, lowest));
}

// [window event thread] One gesture for the click; the drag opens another.
fw::Click CurveControl::onMouseClick(int, int y, fw::MouseButton, bool, fw::MouseState mstate) {
    editOnce(mstate.altPressed ? param_->getNormalizedDefault() : static_cast<double>(pointerValue(y)));
    return fw::Click::startDrag;
}

// [window event thread]
void CurveControl::onMouseDrag(int x, int y, int, int, fw::MouseState mstate) {
    lastMouseX_ = x;
    lastMouseY_ = y;
    // The pointer is stored even with Alt down, but the value is left alone, so an Alt-click's
    // default survives small movements.
    if (!mstate.altPressed) param_->setFromGUINormalized(static_cast<double>(pointerValue(y)));
}

// The weights make t = 0 give p[1] and t = 1 give p[2]; p[0] and p[3] only shape the tangents.
CurvePoint CurveControl::catmullRom(const CurvePoint (&p)[4], float t) {
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = 3 * t2 - 2 * t3, h11 = t3 - t2;
    const float m1y = (p[2].y - p[0].y) / 2, m1x = (p[2].x - p[0].x) / 2;
    const float m2y = (p[3].y - p[1].y) / 2, m2x = (p[3].x - p[1].x) / 2;
    return CurvePoint{h00 * p[1].y + h10 * m1y + h01 * p[2].y + h11 * m2y,
                      h00 * p[1].x + h10 * m1x + h01 * p[2].x + h11 * m2x};
}

// [drawing thread]
bool CurveControl::hoverDot(float* hx, float* hy) const {
    if (!pointerHovers()) return false;
    const float rangeX = static_cast<float>(width()) - 1.0f - 2.0f * margin_;
    const float rangeY = mappingRange();
    // A box no wider than its margins has no range to divide by, so the dot stays at the left
    // margin.
    const float vx = rangeX > 0.0f ? clamp01((static_cast<float>(lastMouseX_) - margin_) / rangeX) : 0.0f;
    const float vy = clamp01(axisFraction(lastMouseY_, height()));
    *hx = margin_ + vx * std::max(rangeX, 0.0f);
    *hy = margin_ + vy * rangeY;
    return true;
}

// ---- ClippingCurve ----

ClippingCurve::ClippingCurve(fw::UIContext& context, fw::FloatParameter* param, bool baseAtBottom)
    : CurveControl(context, param, fw::RGBA{150, 60, 60, 0}, 1.0f), baseAtBottom_(baseAtBottom) {}

// Inverse of apexY inside the margins: a click there puts the apex at the pointer's height.
float ClippingCurve::pointerValue(int y) const { return clamp01(1.0f - axisFraction(y, height())); }

// [drawing thread] Two dots per step, one on each half of the curve.
void ClippingCurve::sweep(const Target& t) {
    const float w = static_cast<float>(width());
    // Each half spans w / 2, so a step of 3 spaces its dots about 1.5 pixels apart horizontally.
    for (int c = 0; static_cast<float>(c) <= w; c += 3) {
        const float s = static_cast<float>(c) / w;
        for (const auto* seg : {&firstSegment_, &secondSegment_}) {
            const CurvePoint q = catmullRom(*seg, s);
            stampSoftDot(t, std::trunc(q.x), std::trunc(q.y), dotRadius_, dotOpacity_);
        }
    }
}

// [drawing thread]
void ClippingCurve::drawInto(const Target& t) {
    const float n = static_cast<float>(param_->getNormalized());
    const float w = static_cast<float>(width());
    const float yApex = apexY(n);
    const float yBase = baseAtBottom_ ? static_cast<float>(height()) : 0.0f;
    const CurvePoint base0{yBase, 0.0f}, apex{yApex, w / 2}, base1{yBase, w};
    // Repeating the end points supplies the missing neighbours. Both segments get the tangent
    // (base1 - base0) / 2 at the apex, which has no vertical part, so the halves join smoothly and
    // level.
    firstSegment_[0] = base0, firstSegment_[1] = base0, firstSegment_[2] = apex, firstSegment_[3] = base1;
    secondSegment_[0] = base0, secondSegment_[1] = apex, secondSegment_[2] = base1, secondSegment_[3] = base1;
    sweep(t);
    float hx, hy;
    if (!hoverDot(&hx, &hy)) return;
    stampSoftDot(t, hx, hy, 5.0f * dotRadius_, 0.2f * 0.5f * dotOpacity_);
    stampHoverCore(t, hx, hy, dotRadius_, dotOpacity_);
    sweep(t);  // the curve stays above the hover dot
}

}  // namespace ovf
