/*
 * Draws a parameter as two chains of soft dots with a hover highlight on top. On every draw
 * drawInto works out the control points from the box size and leaves them in firstSegment_ and
 * secondSegment_; sweep reads them from there, so they must be filled before it runs. Only
 * firstSegment_[2] takes the normalized value.
 */
#include "editor/widgets/uibendcurve.h"

#include <cmath>

namespace ovf {

UIBendcurve::UIBendcurve(fw::UIContext& context, fw::FloatParameter* param)
    : CurveControl(context, param, fw::RGBA{73, 93, 103, 0}, 2.0f) {}

float UIBendcurve::pointerValue(int y) const { return clamp01(axisFraction(y, height())); }

// [drawing thread] Every column; the first segment's tangents lean on its
// end points, the second segment is a Catmull-Rom one.
void UIBendcurve::sweep(const Target& t) {
    const float w = static_cast<float>(width());
    const CurvePoint(&p)[4] = firstSegment_;
    // Tangent at p[1]: 1.5 times the step into it less half the step out of it; y values 0, 4, 6
    // give 1.5 * 4 - 0.5 * 2 = 5.
    const float m1y = 1.5f * (p[1].y - p[0].y) - 0.5f * (p[2].y - p[1].y);
    const float m1x = 1.5f * (p[1].x - p[0].x) - 0.5f * (p[2].x - p[1].x);
    const float m2y = 1.5f * (p[2].y - p[1].y) - 0.5f * (p[3].y - p[2].y);
    const float m2x = 1.5f * (p[2].x - p[1].x) - 0.5f * (p[3].x - p[2].x);
    for (int c = 0; static_cast<float>(c) <= w; ++c) {
        const float s = static_cast<float>(c) / w;
        const float s2 = s * s, s3 = s2 * s;
        // At s = 0 only h00 is nonzero and at s = 1 only h01, so the curve runs from p[1] to p[2];
        // p[0] and p[3] merely shape the tangents.
        const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = 3 * s2 - 2 * s3, h11 = s3 - s2;
        const float qy = h00 * p[1].y + h10 * m1y + h01 * p[2].y + h11 * m2y;
        const float qx = h00 * p[1].x + h10 * m1x + h01 * p[2].x + h11 * m2x;
        stampSoftDot(t, std::trunc(qx), std::trunc(qy), 1.1f * dotRadius_, dotOpacity_);
        const CurvePoint q2 = catmullRom(secondSegment_, s);
        stampSoftDot(t, std::trunc(q2.x), std::trunc(q2.y), dotRadius_, dotOpacity_);
    }
}

// [drawing thread]
void UIBendcurve::drawInto(const Target& t) {
    const float n = static_cast<float>(param_->getNormalized());
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    const float lowest = h - 1.0f - margin_;
    // The outer fmax lets the margin win when the box is so low that lowest falls above it.
    const float yQuarter = std::fmax(margin_, std::fmin(margin_ + mappingRange() / 4.0f, lowest));
    firstSegment_[0] = {h, 0.0f};
    firstSegment_[1] = {h / 4.0f, w / 2.0f};
    firstSegment_[2] = {h - apexY(n), w};
    firstSegment_[3] = {0.0f, w};
    secondSegment_[0] = {h, 0.0f};
    secondSegment_[1] = {yQuarter, w / 2.0f};
    secondSegment_[2] = {h, w / 9.0f};
    secondSegment_[3] = {h, 0.0f};
    sweep(t);
    float hx, hy;
    // hx and hy hold nothing usable unless hoverDot returned true.
    if (!hoverDot(&hx, &hy)) return;
    stampSoftDot(t, hx, hy, 4.0f * dotRadius_, 0.1f * dotOpacity_);
    stampHoverCore(t, hx, hy, dotRadius_, dotOpacity_);
}

}  // namespace ovf
