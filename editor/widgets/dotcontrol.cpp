#include "editor/widgets/dotcontrol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/graphics/blend.h"
#include "framework/ui/context.h"

namespace ovf {

DotControl::DotControl(fw::UIContext& context, fw::FloatParameter* param, float dotRadius)
    : fw::UIElement(context, flagRaw), dotRadius_(dotRadius), param_(param) {
    listenTo(param_, this);
}

float DotControl::clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

float DotControl::mappingRange(int extent) const {
    const float range = static_cast<float>(extent) - 1.0f - 2.0f * margin_;
    return range > 0.0f ? range : 1.0f;
}

float DotControl::axisFraction(int position, int extent) const {
    return (static_cast<float>(position) - margin_) / mappingRange(extent);
}

bool DotControl::containsPoint(int x, int y, float) const { return x >= 0 && x <= width() && y >= 0 && y <= height(); }

// [window event thread]
void DotControl::editOnce(double v) {
    param_->beginParamEdit();
    param_->setFromGUINormalized(v);
    param_->endParamEdit();
}

// [window event thread]
void DotControl::onMouseMove(int x, int y, int, int, fw::MouseState) {
    lastMouseX_ = x;
    lastMouseY_ = y;
    setDirtyWhole();
}

// [window event thread] The next redraw removes the hover dot.
void DotControl::onMouseExit() { setDirtyWhole(); }

// [window event thread]
void DotControl::onBeginDrag() { param_->beginParamEdit(); }
void DotControl::onStopDrag() {
    param_->endParamEdit();
    setDirtyWhole();  // the hover dot follows the end of the drag
}

// [any thread, the audio thread included] Only asks for a redraw.
void DotControl::onParameterChanged(fw::Parameter*) { setDirtyWhole(); }

// [drawing thread] The window serialises input and painting, so the stored
// pointer and the context's hovered and dragged elements are stable here.
bool DotControl::pointerHovers() const {
    const fw::UIContext& ctx = context();
    return ctx.mouseOver() == this && ctx.dragged() != this && containsPoint(lastMouseX_, lastMouseY_, 30.0f);
}

namespace {

// floor or ceil of v as a pixel index, kept within lo..hi (NaN gives lo).
int pixelIndex(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}

// Calls f(px, py, d2) for every pixel of the clip (widget coordinates) whose
// squared distance to (cx, cy) is below limit2.
template <typename F>
void forPixelsNear(const fw::box2i& clipLocal, float cx, float cy, float radius, float limit2, F f) {
    const int x0 = pixelIndex(std::floor(cx - radius), clipLocal.min_x, clipLocal.max_x);
    const int x1 = pixelIndex(std::ceil(cx + radius) + 1.0f, clipLocal.min_x, clipLocal.max_x);
    const int y0 = pixelIndex(std::floor(cy - radius), clipLocal.min_y, clipLocal.max_y);
    const int y1 = pixelIndex(std::ceil(cy + radius) + 1.0f, clipLocal.min_y, clipLocal.max_y);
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
void DotControl::stampSoftDot(const Target& t, float cx, float cy, float radius, float opacity, fw::RGBA colour) const {
    if (!(radius > 0.0f)) return;
    const float r2 = radius * radius;
    forPixelsNear(localClip(t.originX, t.originY, t.clip), cx, cy, radius, r2, [&](int px, int py, float d2) {
        const uint32_t a = static_cast<uint32_t>((1.0f - d2 / r2) * 255.0f * opacity + 0.5f);
        fw::RGBA& dst = t.raw.at(px + t.originX, py + t.originY);
        dst = fw::blendRGBA(colour, dst, std::min<uint32_t>(a, 255));
    });
}

// [drawing thread]
void DotControl::stampRingedDot(const Target& t, float cx, float cy, float inner, float extra, float factor,
                                fw::RGBA colour) const {
    if (!(inner >= 0.0f) || !(extra > 0.0f)) return;
    const float r2 = inner * inner, outer2 = (inner + extra) * (inner + extra);
    const uint32_t flat = static_cast<uint32_t>(factor * 255.0f + 0.5f);
    forPixelsNear(localClip(t.originX, t.originY, t.clip), cx, cy, inner + extra, outer2,
                  [&](int px, int py, float d2) {
                      uint32_t a = flat;
                      if (d2 >= r2)
                          a = static_cast<uint32_t>((1.0f - (d2 - r2) / (outer2 - r2)) * 255.0f * factor + 0.5f);
                      fw::RGBA& dst = t.raw.at(px + t.originX, py + t.originY);
                      dst = fw::blendRGBA(colour, dst, std::min<uint32_t>(a, 255));
                  });
}

// [drawing thread] Each rectangle on its own, with the whole box's geometry.
void DotControl::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    const fw::box2i p = position();
    if (p.width() <= 0 || p.height() <= 0) return;
    for (const fw::box2i& r : dirtyRects) drawInto(Target{rawMap, p.min_x, p.min_y, r.intersection(p)});
}

}  // namespace ovf
