#pragma once
// OffscreenHost: drives a GUIGraphics without a platform window, the way the
// window would (tests, the snapshot tool): size, tick, paint, read the raw
// image, send mouse input. Runs everything on the calling thread.
#include "framework/ui/guigraphics.h"

namespace fw {

class OffscreenHost {
public:
    explicit OffscreenHost(GUIGraphics& gui) : gui_(gui), l_(*gui.windowListener()) {}

    // onResized(width, height): the editor sizes its layers and reflows.
    ImageRef<RGBA> resize(int width, int height) { return l_.onResized(width, height); }
    // One tick of dt seconds (the time accumulates).
    void tick(double dt = 1.0 / 60.0);
    // recomputeDirtyAreas + onDraw; returns the area repainted (empty: nothing).
    box2i paint();
    // Marks the whole editor dirty, then paints.
    void paintAll();
    ImageRef<RGBA> image() const { return gui_.rawImage(); }

    // Input in editor pixels. The host tracks the pointer, so moves get their
    // dx, dy from the previous position.
    bool click(int x, int y, MouseButton button = MouseButton::left, bool isDoubleClick = false,
               MouseState mstate = {});
    bool release(int x, int y, MouseButton button = MouseButton::left, MouseState mstate = {});
    void move(int x, int y, MouseState mstate = {});
    bool wheel(int x, int y, int dx, int dy, MouseState mstate = {});
    void exitWindow() { l_.onMouseExitedWindow(); }
    // Press at (x0, y0), move in `steps` equal moves to (x1, y1) with the
    // button held, release there.
    void drag(int x0, int y0, int x1, int y1, int steps = 4, MouseState mstate = {});

private:
    GUIGraphics& gui_;
    IWindowListener& l_;
    double time_ = 0;
    int lastX_ = 0, lastY_ = 0;
};

}  // namespace fw
