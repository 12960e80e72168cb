#pragma once
// UILevelMeter: a three-value meter: a column rising from the bottom in two
// stacked segments (level1 its top, level2 the boundary between its mid and
// low segments, on the levelMin..levelMax decibel scale), and a second
// column, two thirds across, hanging from the top to a depth given by level3
// on the topMin..topMax range; the middle third stays empty. Levels outside
// the ranges are not clamped: the rectangles then reach past the box and are
// cut there. A click resets the three values and passes on to the widgets
// below.
#include <span>

#include "framework/graphics/canvas.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace ovf {

class UILevelMeter : public fw::UIElement {
public:
    // The values a click sets (each exactly a float).
    static constexpr float kResetLevel = -99.91357421875f;
    static constexpr float kResetTop = 1.0000011920928955f;

    explicit UILevelMeter(fw::UIContext& context) : fw::UIElement(context, flagRaw) {}

    float level1() const { return level1_; }
    float level2() const { return level2_; }
    float level3() const { return level3_; }

    // [editor's input thread] Resets the values (redrawing when they change);
    // never takes the click.
    fw::Click onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick, fw::MouseState mstate) override;
    // [drawing thread]
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;

private:
    fw::RGBA midColor_{118, 134, 135, 130};
    fw::RGBA lowColor_{0, 0, 135, 255};
    fw::RGBA topColor_{232, 96, 90, 255};
    float levelMax_ = 6.0f;
    float levelMin_ = -60.0f;
    float marginRatio_ = 0.2f;
    float topMax_ = 6.0f;
    float topMin_ = -60.0f;
    fw::Canvas canvas_;
    float level1_ = -119.0f;
    float level2_ = -119.0f;
    float level3_ = 0.0f;
};

}  // namespace ovf
