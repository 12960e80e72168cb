#pragma once
// UIFilmstripKnob: a knob drawn from a vertical filmstrip of square frames
// (frame k is the k-th square from the top), bound to a parameter.
//
// Display: frame round(normalized * (frames - 1)) of the filmstrip, resampled
// to the box (plain 8-bit channels, the framework kernel) and alpha-blended
// over what lies below. The frame on show is resampled when it or the box's
// size changes, and kept until then (one frame, not the whole strip: a
// filmstrip at the editor's largest size would hold megabytes); a frame of
// the box's size is drawn from the filmstrip as it is.
//
// Input: the hit area is the disc inside the largest square centred in the
// box; a click elsewhere is not taken. A click starts a drag, which is one
// edit gesture (beginParamEdit in onBeginDrag, endParamEdit in onStopDrag),
// so a plain click is one gesture without a value. A double click or
// Alt-click first restores the default in a gesture of its own. Dragging up
// turns the value up by sensivity per box height (Ctrl or Shift: a tenth of
// that); Alt during a drag sets the default. Past either end the value stays
// there until the pointer comes back to where it reached the end.
//
// The knob listens to its parameter while it is in the editor
// (UIElement::listenTo); onParameterChanged, on any thread, only marks it dirty.
#include <span>

#include "framework/client/params.h"
#include "framework/graphics/image.h"
#include "framework/graphics/resize.h"
#include "framework/ui/element.h"

namespace fw {

class UIFilmstripKnob : public UIElement, public IParameterListener {
public:
    // filmstrip: numFrames square frames stacked vertically; not copied (must
    // outlive the knob).
    UIFilmstripKnob(UIContext& context, Parameter* param, ImageRef<RGBA> filmstrip, int numFrames);
    UIFilmstripKnob(UIContext& context, Parameter* param, const OwnedImage<RGBA>& filmstrip, int numFrames)
        : UIFilmstripKnob(context, param, filmstrip.toRef(), numFrames) {}

    float sensivity() const { return sensivity_; }
    float sensivity(float s) { return sensivity_ = s; }
    // Drags change nothing from now on (clicks still restore the default).
    void disable() { disabled_ = true; }
    // The frame the parameter's current value selects.
    int frameForValue() const;
    Parameter* parameter() const { return param_; }

    // [window event thread]
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState mstate) override;
    void onBeginDrag() override;
    void onMouseDrag(int x, int y, int dx, int dy, MouseState mstate) override;
    void onStopDrag() override;
    void onMouseEnter() override;
    void onMouseExit() override;
    // [drawing thread]
    void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) override;

    // IParameterListener
    void onParameterChanged(Parameter* sender) override;  // [any thread]

private:
    void clearCrosspoints();
    void setToDefault();
    // The frame at the box size (the last one resampled is kept).
    ImageRef<RGBA> scaledFrame(int frame, int w, int h);

    Parameter* param_;
    ImageRef<RGBA> filmstrip_;
    int numFrames_;
    float sensivity_ = 0.25f;
    bool disabled_ = false;
    float dragValue_ = 0;
    float lastZeroCross_ = 0, lastOneCross_ = 0;

    // Drawing cache [drawing thread].
    OwnedImage<RGBA> scaled_;  // cachedFrame_ at cacheW_ x cacheH_
    int cachedFrame_ = -1;
    int cacheW_ = 0, cacheH_ = 0;
    Resizer resizer_;
};

}  // namespace fw
