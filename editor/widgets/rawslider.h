#pragma once
// UIRawSlider: a vector-drawn slider for one float parameter: a thin trail
// between its two ends, the part of it from a base value to the value lit,
// and a handle (a disc or a bar) at the value. It can be vertical (0 at the
// bottom) or horizontal (0 at the left). Hovered or dragged it lights up
// (a short animation that can also grow the handle), and while hovered a
// grey ghost handle shows where a click would land.
//
// Input: a click far enough from the handle jumps the value there; a closer
// one grabs the handle. Either way the drag that follows moves the value by
// the pointer's travel (Ctrl or Shift: ten times finer), and past either end
// the value stays there until the pointer comes back to where it reached the
// end (remembered from drag to drag). A double click or an Alt-click
// restores the default; Alt during a drag pins the value at the default. A
// click opens one edit gesture, which the release closes.
//
// Section switch: a slider may belong to a section that a Boolean parameter
// turns on and off. While it is off the lit trail and the handle are grey,
// and a click first turns the section on (a gesture of its own).
//
// Threads: mouse callbacks and the tick on the editor's threads, drawing on a
// drawing thread (the window serialises them). The listener operations run
// on whichever thread changed a value, the audio thread included, and only
// mark the slider dirty; the drawing reads the values from the parameters.
#include <span>

#include "framework/client/params.h"
#include "framework/graphics/canvas.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace ovf {

// How a slider looks and responds. Ratios are fractions of the slider's
// thickness L (its width when vertical, its height when horizontal).
struct RawSliderStyle {
    int handleStyle = 0;  // 0: disc; 1: bar; any other value: no handle, no ghost
    bool vertical = true;
    fw::RGBA trailColor{90, 90, 90, 255};
    fw::RGBA litTrailColor{90, 90, 120, 255};
    fw::RGBA litTrailColorDragged{255, 255, 0, 255};
    fw::RGBA litTrailColorHovered{255, 255, 255, 255};
    fw::RGBA litTrailColorDisabled{65, 65, 65, 255};
    fw::RGBA ghostColor{65, 65, 65, 255};
    float trailBase = 0.0f;           // value at which the lit trail starts
    float sensitivity = 1.0f;         // drag speed: the whole box's length for the whole range
    float trailWidth = 0.1f;          // half-width of the trail, fraction of L/2
    float handleRatio = 0.3f;         // handle size at rest; also the ghost's
    float handleLengthFactor = 1.7f;  // bar: half-length along the trail per half-width across
    float innerBarRatio = 0.0f;       // bar: height of the inner bar, fraction of the handle's
    fw::RGBA innerBarColor{255, 255, 255, 255};
    fw::RGBA innerBarColorDragged{255, 255, 255, 255};
    float clickRadiusRatio = 0.6f;    // a click closer than this to the handle grabs it
    float handleRatioHovered = 0.3f;  // handle size fully lit; also sets the ends' inset
    float animationSpeed = 8.0f;      // per second
};

class UIRawSlider : public fw::UIElement, private fw::IParameterListener {
public:
    // The parameters are not owned (they must outlive the slider); the
    // section switch may be null.
    UIRawSlider(fw::UIContext& context, fw::FloatParameter* param, fw::BoolParameter* sectionParam = nullptr,
                const RawSliderStyle& style = {});

    // [UI thread, before the slider is shown]
    const RawSliderStyle& style() const { return style_; }
    void setStyle(const RawSliderStyle& style);

    // ---- geometry, widget coordinates ----
    struct Point {
        float x, y;
    };
    float thickness() const;  // L
    float endInset() const;   // d: distance of each end from the box's edge
    // The point of the trail a normalized value t lies on.
    Point pointOf(float t) const;
    // The value a pointer at (x, y) selects, not clamped; the current value
    // when the trail has no length.
    float pointerValue(int x, int y) const;
    float highlight() const { return highlight_; }
    int lastMouseX() const { return lastMouseX_; }
    int lastMouseY() const { return lastMouseY_; }

    // [window event thread]
    fw::Click onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick, fw::MouseState mstate) override;
    void onMouseDrag(int x, int y, int dx, int dy, fw::MouseState mstate) override;
    void onStopDrag() override;
    void onMouseEnter() override;
    void onMouseMove(int x, int y, int dx, int dy, fw::MouseState mstate) override;
    void onMouseExit() override;
    // [window tick thread] Moves the highlight towards 1 while hovered or dragged, else towards 0.
    void onAnimate(double dt, double time) override;
    // [drawing thread]
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;

private:
    // IParameterListener, for both parameters
    void onParameterChanged(fw::Parameter* sender) override;    // [any thread]
    void onBeginParameterEdit(fw::Parameter* sender) override;  // [UI thread]
    void onEndParameterEdit(fw::Parameter* sender) override;    // [UI thread]

    // [window event thread] Turns the section on, as one gesture of its own.
    void enableSectionIfDisabled();
    // [drawing thread]
    void drawHandle(fw::Canvas& canvas, float x, float y, float size, float lengthFactor, fw::RGBA colour,
                    bool noInnerBar);
    void fillBar(fw::Canvas& canvas, float x, float y, float across, float along);

    RawSliderStyle style_;
    fw::FloatParameter* param_;
    fw::BoolParameter* sectionParam_;
    fw::Canvas canvas_;  // [drawing thread]
    // Drag state [window event thread]: where the value last reached 0 and 1
    // (unset: NaN), kept from drag to drag.
    float lastZeroCross_;
    float lastOneCross_;
    int lastMouseX_ = 0, lastMouseY_ = 0;
    float highlight_ = 0.0f;  // [window tick thread], read by the drawing
};

}  // namespace ovf
