/*
 * Passes time, painting and mouse input to the editor's window listener, supplying what a window
 * would: a running clock, the pressed button's state and the last pointer position. Clicks,
 * releases and moves all update that position, so a move's delta counts from whichever came last;
 * wheel leaves it alone.
 */
#include "framework/ui/offscreen.h"

namespace fw {

void OffscreenHost::tick(double dt) {
    time_ += dt;
    l_.onAnimate(dt, time_);
}

box2i OffscreenHost::paint() {
    l_.recomputeDirtyAreas();
    // Read before onDraw, so the result is the area that was dirty going into the drawing.
    const box2i area = l_.getDirtyRectangle();
    l_.onDraw();
    return area;
}

void OffscreenHost::paintAll() {
    gui_.setDirtyWhole(UILayer::allLayers);
    paint();
}

bool OffscreenHost::click(int x, int y, MouseButton button, bool isDoubleClick, MouseState mstate) {
    if (button == MouseButton::left) mstate.leftButtonDown = true;
    if (button == MouseButton::right) mstate.rightButtonDown = true;
    if (button == MouseButton::middle) mstate.middleButtonDown = true;
    lastX_ = x;
    lastY_ = y;
    return l_.onMouseClick(x, y, button, isDoubleClick, mstate);
}

bool OffscreenHost::release(int x, int y, MouseButton button, MouseState mstate) {
    lastX_ = x;
    lastY_ = y;
    return l_.onMouseRelease(x, y, button, mstate);
}

void OffscreenHost::move(int x, int y, MouseState mstate) {
    const int dx = x - lastX_, dy = y - lastY_;
    lastX_ = x;
    lastY_ = y;
    l_.onMouseMove(x, y, dx, dy, mstate);
}

bool OffscreenHost::wheel(int x, int y, int dx, int dy, MouseState mstate) {
    return l_.onMouseWheel(x, y, dx, dy, mstate);
}

void OffscreenHost::drag(int x0, int y0, int x1, int y1, int steps, MouseState mstate) {
    move(x0, y0, mstate);
    click(x0, y0, MouseButton::left, false, mstate);
    MouseState held = mstate;
    held.leftButtonDown = true;
    if (steps < 1) steps = 1;
    // Multiplying before dividing lands the last move exactly on (x1, y1): from 0 to 10 in 4
    // steps, x goes 2, 5, 7, 10.
    for (int i = 1; i <= steps; ++i) move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, held);
    release(x1, y1, MouseButton::left, mstate);
}

}  // namespace fw
