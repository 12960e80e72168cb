#include "editor/widgets/curvecontrol.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/blend.h"
#include "framework/ui/context.h"

namespace ovf {

CurveControl::CurveControl(fw::UIContext& context, fw::FloatParameter* param, fw::RGBA curveColor, float dotRadius)
    : fw::UIElement(context, flagRaw), curveColor_(curveColor), dotRadius_(dotRadius), param_(param) {
    param_->addListener(this);
}

CurveControl::~CurveControl() { param_->removeListener(this); }

float CurveControl::clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// A box too small for the margins maps every height to one end or the other.
float CurveControl::mappingRange() const {
    const float range = static_cast<float>(height()) - 1.0f - 2.0f * margin_;
    return range > 0.0f ? range : 1.0f;
}

float CurveControl::apexY(float n) const {
    const float y = margin_ + (1.0f - n) * mappingRange();
    const float lowest = static_cast<float>(height()) - 1.0f - margin_;
    return std::max(margin_, std::min(y, lowest));
}

bool CurveControl::containsPoint(int x, int y, float) const {
    return x >= 0 && x <= width() && y >= 0 && y <= height();
}

// [window event thread] One gesture for the click; the drag opens another.
fw::Click CurveControl::onMouseClick(int, int y, fw::MouseButton, bool, fw::MouseState mstate) {
    const double v = mstate.altPressed ? param_->getNormalizedDefault() : static_cast<double>(pointerValue(y));
    param_->beginParamEdit();
    param_->setFromGUINormalized(v);
    param_->endParamEdit();
    return fw::Click::startDrag;
}

// [window event thread]
void CurveControl::onMouseDrag(int x, int y, int, int, fw::MouseState mstate) {
    lastMouseX_ = x;
    lastMouseY_ = y;
    if (!mstate.altPressed) param_->setFromGUINormalized(static_cast<double>(pointerValue(y)));
}

// [window event thread]
void CurveControl::onMouseMove(int x, int y, int, int, fw::MouseState) {
    lastMouseX_ = x;
    lastMouseY_ = y;
    setDirtyWhole();
}

// [window event thread] The next redraw removes the hover dot.
void CurveControl::onMouseExit() { setDirtyWhole(); }

// [window event thread]
void CurveControl::onBeginDrag() { param_->beginParamEdit(); }
void CurveControl::onStopDrag() {
    param_->endParamEdit();
    setDirtyWhole();  // the hover dot follows the end of the drag
}

// [any thread, the audio thread included] Only asks for a redraw.
void CurveControl::onParameterChanged(fw::Parameter*) { setDirtyWhole(); }

CurvePoint CurveControl::catmullRom(const CurvePoint (&p)[4], float t) {
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = 3 * t2 - 2 * t3, h11 = t3 - t2;
    const float m1y = (p[2].y - p[0].y) / 2, m1x = (p[2].x - p[0].x) / 2;
    const float m2y = (p[3].y - p[1].y) / 2, m2x = (p[3].x - p[1].x) / 2;
    return CurvePoint{h00 * p[1].y + h10 * m1y + h01 * p[2].y + h11 * m2y,
                      h00 * p[1].x + h10 * m1x + h01 * p[2].x + h11 * m2x};
}

namespace {

// Calls f(px, py, d2) for every pixel of the clip (widget coordinates) whose
// squared distance to (cx, cy) is below limit2.
template <typename F>
void forPixelsNear(const fw::box2i& clipLocal, float cx, float cy, float radius, float limit2, F f) {
    const int x0 = std::max(clipLocal.min_x, static_cast<int>(std::floor(cx - radius)));
    const int x1 = std::min(clipLocal.max_x, static_cast<int>(std::ceil(cx + radius)) + 1);
    const int y0 = std::max(clipLocal.min_y, static_cast<int>(std::floor(cy - radius)));
    const int y1 = std::min(clipLocal.max_y, static_cast<int>(std::ceil(cy + radius)) + 1);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            const float dx = static_cast<float>(px) - cx, dy = static_cast<float>(py) - cy;
            const float d2 = dx * dx + dy * dy;
            if (d2 < limit2) f(px, py, d2);
        }
}

fw::box2i localClip(int originX, int originY, const fw::box2i& clip) { return clip.translate(-originX, -originY); }

}  // namespace

// [drawing thread]
void CurveControl::stampSoftDot(const Target& t, float cx, float cy, float radius, float opacity) const {
    if (!(radius > 0.0f)) return;
    const float r2 = radius * radius;
    forPixelsNear(localClip(t.originX, t.originY, t.clip), cx, cy, radius, r2, [&](int px, int py, float d2) {
        const uint32_t a = static_cast<uint32_t>((1.0f - d2 / r2) * 255.0f * opacity + 0.5f);
        fw::RGBA& dst = t.raw.at(px + t.originX, py + t.originY);
        dst = fw::blendRGBA(curveColor_, dst, std::min<uint32_t>(a, 255));
    });
}

// [drawing thread]
void CurveControl::stampHoverCore(const Target& t, float cx, float cy, float radius, float opacity) const {
    const float r2 = radius * radius, outer2 = (radius + 1.0f) * (radius + 1.0f);
    const uint32_t inner = static_cast<uint32_t>(0.5f * opacity * 255.0f + 0.5f);
    forPixelsNear(localClip(t.originX, t.originY, t.clip), cx, cy, radius + 1.0f, outer2,
                  [&](int px, int py, float d2) {
                      uint32_t a = inner;
                      if (d2 >= r2)
                          a = static_cast<uint32_t>((1.0f - (d2 - r2) / (outer2 - r2)) * 255.0f * 0.5f * opacity + 0.5f);
                      fw::RGBA& dst = t.raw.at(px + t.originX, py + t.originY);
                      dst = fw::blendRGBA(curveColor_, dst, std::min<uint32_t>(a, 255));
                  });
}

// [drawing thread] The window serialises input and painting, so the stored
// pointer and the context's hovered and dragged elements are stable here.
bool CurveControl::hoverDot(float* hx, float* hy) const {
    const fw::UIContext& ctx = context();
    if (ctx.mouseOver() != this || ctx.dragged() == this) return false;
    if (!containsPoint(lastMouseX_, lastMouseY_, 30.0f)) return false;
    const float rangeX = static_cast<float>(width()) - 1.0f - 2.0f * margin_;
    const float rangeY = mappingRange();
    const float vx = rangeX > 0.0f ? clamp01((static_cast<float>(lastMouseX_) - margin_) / rangeX) : 0.0f;
    const float vy = clamp01((static_cast<float>(lastMouseY_) - margin_) / rangeY);
    *hx = margin_ + vx * std::max(rangeX, 0.0f);
    *hy = margin_ + vy * rangeY;
    return true;
}

// [drawing thread] Each rectangle on its own, with the whole box's geometry.
void CurveControl::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    const fw::box2i p = position();
    if (p.width() <= 0 || p.height() <= 0) return;
    for (const fw::box2i& r : dirtyRects) drawInto(Target{rawMap, p.min_x, p.min_y, r.intersection(p)});
}

// ---- ClippingCurve ----

ClippingCurve::ClippingCurve(fw::UIContext& context, fw::FloatParameter* param, bool baseAtBottom)
    : CurveControl(context, param, fw::RGBA{150, 60, 60, 0}, 1.0f), baseAtBottom_(baseAtBottom) {}

float ClippingCurve::pointerValue(int y) const {
    return clamp01(1.0f - (static_cast<float>(y) - margin_) / mappingRange());
}

// [drawing thread] Two dots per step, one on each half of the curve.
void ClippingCurve::sweep(const Target& t) {
    const float w = static_cast<float>(width());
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
