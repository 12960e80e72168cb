/*
 * Maps a parameter's normalized value to a point on a straight trail and back, and turns mouse
 * travel into edits of that parameter. Clicks, the ghost and the drawn handle agree on where a
 * value lies because pointOf and pointerValue share the inset from endInset. A click opens an edit
 * gesture, drags write inside it and onStopDrag closes it, so they must run in that order. The
 * slider keeps no copy of the value: handlers write to the parameter, its listener calls mark the
 * widget dirty, and drawing reads the value back.
 */
#include "editor/widgets/rawslider.h"

#include <cmath>
#include <limits>

#include "framework/ui/context.h"

namespace ovf {

namespace {

float clamp01(float v) {
    // The negated test also sends NaN to 0.
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// Squared, so no root is needed; callers compare it with grab * grab.
float distance2(UIRawSlider::Point a, UIRawSlider::Point b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

UIRawSlider::UIRawSlider(fw::UIContext& context, fw::FloatParameter* param, fw::BoolParameter* sectionParam,
                         const RawSliderStyle& style)
    : fw::UIElement(context, flagRaw | flagAnimated),
      style_(style),
      param_(param),
      sectionParam_(sectionParam),
      lastZeroCross_(std::numeric_limits<float>::quiet_NaN()),
      lastOneCross_(std::numeric_limits<float>::quiet_NaN()) {
    listenTo(param_, this);
    listenTo(sectionParam_, this);
}

// [UI thread]
void UIRawSlider::setStyle(const RawSliderStyle& style) {
    style_ = style;
    setDirtyWhole();
}

// ---- geometry ----

float UIRawSlider::thickness() const { return static_cast<float>(style_.vertical ? width() : height()); }

// Uses the fully lit handle size even at rest, so the trail stays put while the handle grows. With
// L = 20 and the default ratios, a disc gives 20 * 0.3 = 6 and a bar 6 * 1.7 = 10.2.
float UIRawSlider::endInset() const {
    return thickness() * style_.handleRatioHovered * (style_.handleStyle == 1 ? style_.handleLengthFactor : 1.0f);
}

UIRawSlider::Point UIRawSlider::pointOf(float t) const {
    const float w = static_cast<float>(width()), h = static_cast<float>(height()), d = endInset();
    // y grows downwards, so the vertical trail starts at h - d. In a 20 x 100 box with d = 6,
    // value 0 lies at y = 94, 1 at y = 6 and 0.25 at 94 - 22 = 72.
    const Point s = style_.vertical ? Point{w / 2, h - d} : Point{d, h / 2};
    const Point e = style_.vertical ? Point{w / 2, d} : Point{w - d, h / 2};
    return Point{s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t};
}

// The inverse of pointOf along the trail, ignoring the other axis: in that same box y = 72 gives 1
// - 66 / 88 = 0.25. A pointer in the inset gives a result below 0 or above 1, so callers clamp it.
float UIRawSlider::pointerValue(int x, int y) const {
    const float d = endInset();
    const float length = style_.vertical ? static_cast<float>(height()) - 2 * d : static_cast<float>(width()) - 2 * d;
    // A box shorter than its two insets would otherwise divide by zero or reverse the direction.
    if (!(length > 0.0f)) return static_cast<float>(param_->getNormalized());
    return style_.vertical ? 1.0f - (static_cast<float>(y) - d) / length : (static_cast<float>(x) - d) / length;
}

// ---- input [window event thread] ----

void UIRawSlider::enableSectionIfDisabled() {
    if (!sectionParam_ || sectionParam_->value()) return;
    sectionParam_->beginParamEdit();
    sectionParam_->setFromGUINormalized(1.0);
    sectionParam_->endParamEdit();
}

// The gesture opened here closes in onStopDrag.
fw::Click UIRawSlider::onMouseClick(int x, int y, fw::MouseButton, bool isDoubleClick, fw::MouseState mstate) {
    lastMouseX_ = x;
    lastMouseY_ = y;
    // Runs before the slider's own gesture opens, so the two gestures follow one another and do
    // not nest.
    enableSectionIfDisabled();
    param_->beginParamEdit();
    if (isDoubleClick || mstate.altPressed) {
        param_->setFromGUINormalized(param_->getNormalizedDefault());
    } else {
        const Point p = pointOf(static_cast<float>(param_->getNormalized()));
        const float u = clamp01(pointerValue(x, y));
        const float grab = style_.clickRadiusRatio * thickness();
        // Distance is measured between two points on the trail, so a pointer off to the side still
        // grabs the handle. With L = 20 and ratio 0.6 the radius is 12 pixels; at exactly 12 the
        // value jumps.
        if (!(grab * grab > distance2(p, pointOf(u)))) param_->setFromGUINormalized(u);
    }
    return fw::Click::startDrag;
}

void UIRawSlider::onMouseDrag(int x, int y, int dx, int dy, fw::MouseState mstate) {
    lastMouseX_ = x;
    lastMouseY_ = y;
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    // Positive delta lowers the value: down when vertical, left when horizontal. Travel is divided
    // by the whole box, not the trail, so 10 pixels up in a height of 100 adds 0.1, or 0.01 with
    // Ctrl or Shift.
    const float delta = style_.vertical ? static_cast<float>(dy) / static_cast<float>(h)
                                        : -static_cast<float>(dx) / static_cast<float>(w);
    // Grows towards the zero end in both orientations, so one pair of comparisons serves both.
    const float r = style_.vertical ? static_cast<float>(y) : static_cast<float>(w - x);
    const float modifier = (mstate.ctrlPressed || mstate.shiftPressed) ? 0.1f : 1.0f;
    const double oldValue = param_->getNormalized();
    double newValue = mstate.altPressed ? param_->getNormalizedDefault()
                                        : oldValue - static_cast<double>(delta * modifier * style_.sensitivity);
    // Past an end the value waits until the pointer is back where it reached it.
    if (r > lastZeroCross_ || lastOneCross_ > r) return;
    // Only the step that arrives at the end records the position. From 0.05, a move of 10 down to
    // y = 95 in a height of 100 gives -0.05: 95 is stored and the value becomes 0. Moves at y > 95
    // are then ignored.
    if (newValue <= 0 && oldValue > 0) lastZeroCross_ = r;
    if (newValue >= 1 && oldValue < 1) lastOneCross_ = r;
    // Written as a negation so that NaN becomes 0 too.
    if (!(newValue >= 0)) newValue = 0;
    if (newValue > 1) newValue = 1;
    // Once the value is off an end, an infinity lifts that end's hold, since no position compares
    // beyond it.
    if (newValue > 0) lastZeroCross_ = std::numeric_limits<float>::infinity();
    if (newValue < 1) lastOneCross_ = -std::numeric_limits<float>::infinity();
    if (newValue != oldValue) param_->setFromGUINormalized(newValue);
}

void UIRawSlider::onStopDrag() { param_->endParamEdit(); }

void UIRawSlider::onMouseEnter() {
    param_->beginParamHover();
    setDirtyWhole();
}

void UIRawSlider::onMouseMove(int x, int y, int, int, fw::MouseState) {
    lastMouseX_ = x;
    lastMouseY_ = y;
    // The ghost follows the pointer, so each move needs a redraw.
    setDirtyWhole();
}

void UIRawSlider::onMouseExit() {
    lastMouseX_ = 0;
    lastMouseY_ = 0;
    setDirtyWhole();
    param_->endParamHover();
}

// [window tick thread] An exponential approach: 63 % of the way in
// 1 / animationSpeed seconds.
void UIRawSlider::onAnimate(double dt, double) {
    const fw::UIContext& ctx = context();
    const double target = (ctx.mouseOver() == this || ctx.dragged() == this) ? 1.0 : 0.0;
    // Depends on elapsed time, not tick count: two ticks of dt / 2 end where one of dt does. At
    // speed 8 and dt = 1/60, k is about 0.125.
    const double k = 1.0 - std::exp(-dt * static_cast<double>(style_.animationSpeed));
    const float h = static_cast<float>(static_cast<double>(highlight_) * (1.0 - k) + target * k);
    // Ends the redraws once a step is 0.001 or less, so the highlight settles slightly short of
    // its target; with k = 0.125 it stops about 0.008 away.
    if (!(std::fabs(h - highlight_) > 0.001f)) return;
    highlight_ = h;
    setDirtyWhole();
}

// ---- listeners [any thread]: only a redraw ----

void UIRawSlider::onParameterChanged(fw::Parameter*) { setDirtyWhole(); }
void UIRawSlider::onBeginParameterEdit(fw::Parameter*) { setDirtyWhole(); }
void UIRawSlider::onEndParameterEdit(fw::Parameter*) { setDirtyWhole(); }

// ---- drawing [drawing thread] ----

// A rectangle centred on (x, y), half-sizes `across` and `along` the trail.
void UIRawSlider::fillBar(fw::Canvas& canvas, float x, float y, float across, float along) {
    const float hx = style_.vertical ? across : along, hy = style_.vertical ? along : across;
    canvas.fillRect(x - hx, y - hy, 2 * hx, 2 * hy);
}

void UIRawSlider::drawHandle(fw::Canvas& canvas, float x, float y, float size, float lengthFactor, fw::RGBA colour,
                             bool noInnerBar) {
    canvas.fillStyle(colour);
    if (style_.handleStyle == 0) {
        canvas.fillCircle(x, y, size);
    } else if (style_.handleStyle == 1) {
        fillBar(canvas, x, y, size, lengthFactor * size);
        if (noInnerBar) return;
        const float hx = style_.vertical ? size : lengthFactor * size;
        const float hy = style_.vertical ? lengthFactor * size : size;
        canvas.fillStyle(context().dragged() == this ? style_.innerBarColorDragged : style_.innerBarColor);
        // The ratio scales the height in both orientations: a strip across the trail when
        // vertical, along it when horizontal. The default 0 leaves a rectangle of no height.
        canvas.fillRect(x - hx, y - hy * style_.innerBarRatio, 2 * hx, 2 * hy * style_.innerBarRatio);
    }
}

void UIRawSlider::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    const fw::box2i box = position();
    if (box.width() <= 0 || box.height() <= 0) return;
    const fw::UIContext& ctx = context();
    const bool dragged = ctx.dragged() == this, hovered = ctx.mouseOver() == this;
    // Without a section switch the slider counts as enabled.
    const bool disabled = sectionParam_ && !sectionParam_->value();
    const float L = thickness();
    const Point p = pointOf(static_cast<float>(param_->getNormalized()));
    const Point b = pointOf(style_.trailBase);
    const Point m = pointOf(clamp01(pointerValue(lastMouseX_, lastMouseY_)));
    const Point s = pointOf(0.0f), e = pointOf(1.0f);
    // Disabled wins over dragged, and dragged over hovered.
    const fw::RGBA lit = disabled  ? style_.litTrailColorDisabled
                         : dragged ? style_.litTrailColorDragged
                         : hovered ? style_.litTrailColorHovered
                                   : style_.litTrailColor;
    const Point across = style_.vertical ? Point{static_cast<float>(box.width()) / 2, 0}
                                         : Point{0, static_cast<float>(box.height()) / 2};
    // Offset from the trail's centre line to its edge: with L = 20 and trailWidth 0.1 it is 1
    // pixel, so the trail is 2 pixels wide.
    const Point o{style_.trailWidth * across.x, style_.trailWidth * across.y};
    const float grab = style_.clickRadiusRatio * L;
    // The same radius test as in onMouseClick, so the ghost appears only where a plain click would
    // jump.
    const bool ghost = hovered && !dragged && distance2(p, m) >= grab * grab;
    const float size = (style_.handleRatio + (style_.handleRatioHovered - style_.handleRatio) * highlight_) * L;

    auto quad = [&](Point from, Point to, fw::RGBA colour) {
        canvas_.fillStyle(colour);
        canvas_.beginPath();
        canvas_.moveTo(from.x + o.x, from.y + o.y);
        canvas_.lineTo(from.x - o.x, from.y - o.y);
        canvas_.lineTo(to.x - o.x, to.y - o.y);
        canvas_.lineTo(to.x + o.x, to.y + o.y);
        canvas_.closePath();
        canvas_.fill();
    };
    for (const fw::box2i& r : dirtyRects) {
        // The canvas on the whole layer, clipped to the rectangle, in widget coordinates.
        canvas_.initialize(rawMap);
        canvas_.setClip(r.intersection(box));
        canvas_.translate(static_cast<float>(box.min_x), static_cast<float>(box.min_y));
        quad(s, e, style_.trailColor);
        // Painted over the plain trail, in either direction: with trailBase 0.5 and value 0.25 it
        // runs from the middle back towards the zero end.
        quad(b, p, lit);
        if (ghost) {
            canvas_.fillStyle(style_.ghostColor);
            const float a = style_.handleRatio * L;
            if (style_.handleStyle == 0) {
                canvas_.fillCircle(m.x, m.y, a);
            } else if (style_.handleStyle == 1) {
                fillBar(canvas_, m.x, m.y, a, style_.handleLengthFactor * a);
            }
        }
        // Drawn last so that the handle covers the trail and any ghost it overlaps.
        drawHandle(canvas_, p.x, p.y, size, style_.handleLengthFactor, lit, false);
    }
}

}  // namespace ovf
