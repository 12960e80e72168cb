/*
 * Shows a parameter's normalized value as one frame of a vertical filmstrip and lets the pointer
 * change it by vertical dragging. A click gives dragValue_ its starting value, so it has to come
 * before the drag; each move then adjusts dragValue_ and passes it to the parameter. The
 * parameter's change notification only marks the box dirty, and the next drawing reads the value
 * afresh, picks the frame, scales it if needed and stamps it.
 */
#include "framework/ui/filmstripknob.h"

#include <cmath>
#include <limits>

#include "framework/ui/stamp.h"

namespace fw {

// param must not be null: listenTo would skip it, but drawing and input dereference it. At least
// one frame is kept because scaledFrame divides by the count.
UIFilmstripKnob::UIFilmstripKnob(UIContext& context, Parameter* param, ImageRef<RGBA> filmstrip, int numFrames)
    : UIElement(context, flagRaw), param_(param), filmstrip_(filmstrip), numFrames_(numFrames < 1 ? 1 : numFrames) {
    clearCrosspoints();
    listenTo(param_, this);
}

void UIFilmstripKnob::clearCrosspoints() {
    // With infinite limits both waiting tests in onMouseDrag are false, so no move is held back.
    lastZeroCross_ = std::numeric_limits<float>::infinity();
    lastOneCross_ = -std::numeric_limits<float>::infinity();
}

int UIFilmstripKnob::frameForValue() const {
    const float v = static_cast<float>(param_->getNormalized());
    // Rounds to the nearest frame: with 5 frames, 0.6 gives 2.4 and so frame 2, and 1.0 gives
    // frame 4.
    int f = static_cast<int>(std::round(static_cast<float>(numFrames_ - 1) * v));
    if (!(f >= 0)) f = 0;
    if (f > numFrames_ - 1) f = numFrames_ - 1;
    return f;
}

// [window event thread] A default restored from the editor, as one gesture.
void UIFilmstripKnob::setToDefault() {
    param_->beginParamEdit();
    param_->setFromGUINormalized(param_->getNormalizedDefault());
    param_->endParamEdit();
}

// [window event thread]
Click UIFilmstripKnob::onMouseClick(int x, int y, MouseButton, bool isDoubleClick, MouseState mstate) {
    // Hit area: the disc in the largest square centred in the box.
    const int w = width(), h = height();
    int x0 = 0, x1 = w, y0 = 0, y1 = h;
    float side;
    if (w > h) {
        x0 = (w - h) / 2;
        x1 = x0 + h;
        side = static_cast<float>(h);
    } else {
        y0 = (h - w) / 2;
        y1 = y0 + w;
        side = static_cast<float>(w);
    }
    // The - 1 gives the middle of the pixel indices: a 100 x 60 box has columns 20 to 79, so cx is
    // 49.5.
    const float cx = static_cast<float>(x0 + x1 - 1) * 0.5f;
    const float cy = static_cast<float>(y0 + y1 - 1) * 0.5f;
    const float ddx = static_cast<float>(x) - cx, ddy = static_cast<float>(y) - cy;
    if (std::sqrt(ddx * ddx + ddy * ddy) >= side * 0.5f) return Click::unhandled;

    if (isDoubleClick || mstate.altPressed) setToDefault();
    // Read after a possible reset, so that the drag continues from the default.
    dragValue_ = static_cast<float>(param_->getNormalized());
    return Click::startDrag;
}

// [window event thread]
void UIFilmstripKnob::onBeginDrag() {
    param_->beginParamEdit();
    setDirtyWhole();
}

// [window event thread]
void UIFilmstripKnob::onMouseDrag(int, int y, int, int dy, MouseState mstate) {
    if (disabled_) return;
    const int h = height();
    if (h <= 0) return;
    // y grows downwards, so moving down lowers the value: at height 100 and sensivity_ 1, a dy of
    // 20 takes 0.5 to 0.3, or to 0.48 with Ctrl or Shift.
    const float delta = static_cast<float>(dy) / static_cast<float>(h);
    const float modifier = (mstate.ctrlPressed || mstate.shiftPressed) ? 0.1f : 1.0f;
    const double oldValue = dragValue_;
    double newValue =
        mstate.altPressed ? param_->getNormalizedDefault() : oldValue - static_cast<double>(delta * modifier * sensivity_);
    const float r = static_cast<float>(y);
    // Past an end the value waits until the pointer is back where it reached it.
    if (r > lastZeroCross_ || lastOneCross_ > r) return;
    // Tested before clamping, which would hide the overshoot. Reaching 0 at row 90 stores 90: row
    // 95 is then ignored, and a move back to row 88 counts with its whole dy.
    if (newValue <= 0 && oldValue > 0) lastZeroCross_ = r;
    if (newValue >= 1 && oldValue < 1) lastOneCross_ = r;
    if (newValue < 0) newValue = 0;
    if (newValue > 1) newValue = 1;
    if (newValue > 0) lastZeroCross_ = std::numeric_limits<float>::infinity();
    if (newValue < 1) lastOneCross_ = -std::numeric_limits<float>::infinity();
    if (newValue == oldValue) return;
    param_->setFromGUINormalized(newValue);
    dragValue_ = static_cast<float>(newValue);
}

// [window event thread]
void UIFilmstripKnob::onStopDrag() {
    param_->endParamEdit();
    clearCrosspoints();
    setDirtyWhole();
}

void UIFilmstripKnob::onMouseEnter() { param_->beginParamHover(); }
void UIFilmstripKnob::onMouseExit() { param_->endParamHover(); }

// [any thread]
void UIFilmstripKnob::onParameterChanged(Parameter*) { setDirtyWhole(); }

// [drawing thread]
ImageRef<RGBA> UIFilmstripKnob::scaledFrame(int frame, int w, int h) {
    // Rows left over by the division are never shown: 1000 rows in 64 frames give 15 each, leaving
    // 40.
    const int sh = filmstrip_.h / numFrames_;
    const ImageRef<RGBA> src = filmstrip_.cropImageRef(box2i{0, frame * sh, filmstrip_.w, frame * sh + sh});
    if (src.w == w && src.h == h) return src;
    if (cacheW_ != w || cacheH_ != h) {
        scaled_.size(w, h);
        cacheW_ = w;
        cacheH_ = h;
        // The resized buffer holds no valid frame, so even an unchanged frame number must be
        // rendered again.
        cachedFrame_ = -1;
    }
    if (cachedFrame_ != frame) {
        if (src.w > 0 && src.h > 0)
            resizer_.resize(src, scaled_.toRef(), ResizeMode::linear);
        else
            scaled_.toRef().fillAll(RGBA{0, 0, 0, 0});
        cachedFrame_ = frame;
    }
    return scaled_.toRef();
}

// [drawing thread]
void UIFilmstripKnob::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    // One copy of the box keeps size and placement consistent through the drawing.
    const box2i p = position();
    const int w = p.width(), h = p.height();
    if (w <= 0 || h <= 0 || !filmstrip_.pixels) return;
    stampImage(rawMap, scaledFrame(frameForValue(), w, h), p, dirtyRects);
}

}  // namespace fw
