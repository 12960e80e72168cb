/*
 * Draws three stored levels as two columns and puts them back to fixed values on a click. Drawing
 * maps each level linearly to pixels once, then repeats the same three rectangles for every dirty
 * rectangle under its own clip.
 */
#include "editor/widgets/levelmeter.h"

namespace ovf {

// [editor's input thread]
fw::Click UILevelMeter::onMouseClick(int, int, fw::MouseButton, bool, fw::MouseState) {
    // Exact comparison works because a click stores these same constants; a repeated click then
    // causes no redraw.
    if (level1_ == kResetLevel && level2_ == kResetLevel && level3_ == kResetTop) return fw::Click::unhandled;
    level1_ = kResetLevel;
    level2_ = kResetLevel;
    level3_ = kResetTop;
    setDirtyWhole();
    return fw::Click::unhandled;
}

// [drawing thread]
void UILevelMeter::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    const fw::box2i p = position();
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const float m = marginRatio_ * w;
    const float b = (w - 2.0f * m) / 3.0f;
    if (b < 0) return;
    // y counts downward, so a higher level gives a smaller y: with h = 66 one decibel is one
    // pixel, and -20 dB lands at y = 26.
    const float y1 = h - (level1_ - levelMin_) * h / (levelMax_ - levelMin_);
    const float y2 = h - (level2_ - levelMin_) * h / (levelMax_ - levelMin_);
    const float h3 = (level3_ - topMin_) * h / (topMax_ - topMin_);
    const float x2 = static_cast<float>(2 * (p.width() / 3)) + m;
    for (const fw::box2i& r : dirtyRects) {
        canvas_.initialize(rawMap);
        canvas_.translate(static_cast<float>(p.min_x), static_cast<float>(p.min_y));
        canvas_.setClip(r);
        canvas_.fillStyle(lowColor_);
        canvas_.fillRect(m, y2, b, h - y2);
        canvas_.fillStyle(midColor_);
        canvas_.fillRect(m, y1, b, y2 - y1);
        canvas_.fillStyle(topColor_);
        canvas_.fillRect(x2, 0, b, h3);
    }
}

}  // namespace ovf
