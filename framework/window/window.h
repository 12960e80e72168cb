#pragma once
// The editor's platform window: one interface, one implementation file per
// OS (x11window.cpp on Linux). The window is a child of the host's parent
// window; it drives the editor through IWindowListener.
//
// Threads on Linux: the window runs two threads of its own. The tick thread
// sleeps 16,666,666 ns between ticks, calls onAnimate and wakes the event
// thread when the listener needsPaint(); the event thread polls X events,
// dispatches input, recomputes the dirty areas and paints.
// Two per-window locks serialise them: one around every call into the
// listener (animation, input, painting), one around the dirty-area
// recomputation, which painting also takes.
//
// Threads on Windows (win32window.cpp): none of the window's own. Every
// listener call runs on the host's UI thread, from the window's messages:
// a 15 ms WM_TIMER ticks, the mouse messages bring the input, WM_SIZE the
// size. Below, "window tick thread" and "window event thread" mean that
// thread on Windows.
#include <cstdint>

#include "framework/graphics/box.h"
#include "framework/graphics/image.h"

namespace fw {

enum class MouseButton { left, right, middle, x1, x2 };

struct MouseState {
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    bool middleButtonDown = false;
    bool ctrlPressed = false;
    bool shiftPressed = false;
    bool altPressed = false;
};

enum class WindowBackend { autodetect, win32, cocoa, x11 };

class IWindowListener {
public:
    virtual ~IWindowListener() = default;
    // [window event thread] Input, in editor pixels. Return true when handled.
    virtual bool onMouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState mstate) = 0;
    virtual bool onMouseRelease(int x, int y, MouseButton button, MouseState mstate) = 0;
    virtual bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState mstate) = 0;
    virtual void onMouseMove(int x, int y, int dx, int dy, MouseState mstate) = 0;
    virtual void onMouseEnteredWindow() {}
    virtual void onMouseExitedWindow() = 0;

    // [window tick thread] dt and time in seconds.
    virtual void onAnimate(double dt, double time) = 0;

    // [window event thread] The window has (or takes) this size; the
    // listener sizes its buffers and returns the image the window shows.
    // The first call comes from createWindow, on the caller's thread, before
    // the window's threads start.
    virtual ImageRef<RGBA> onResized(int width, int height) = 0;
    // [window event thread, under the dirty-area lock] Gathers the dirty
    // rectangles that the next onDraw will repaint.
    virtual void recomputeDirtyAreas() = 0;
    // [window tick thread, under the dirty-area lock, right after onAnimate]
    // False when painting now would change nothing on the screen, so that
    // the window may leave its painting thread asleep until something else
    // wakes it. A listener that does not say is painted after every tick.
    virtual bool needsPaint() { return true; }
    // [window event thread, under the dirty-area lock] The union of what
    // onDraw will change; empty when there is nothing to paint.
    virtual box2i getDirtyRectangle() = 0;
    // [window event thread, under the dirty-area lock] The disjoint
    // rectangles inside that union which onDraw will change, so that only
    // they reach the screen (a listener that keeps one area need not say).
    virtual int dirtyRectangleCount() {
        return getDirtyRectangle().empty() ? 0 : 1;
    }
    virtual box2i dirtyRectangle(int index) { return getDirtyRectangle(); }
    // [window event thread] Paints the gathered dirty areas into the image
    // returned by onResized.
    virtual void onDraw() = 0;
};

class IWindow {
public:
    virtual ~IWindow() = default;
    // The platform handle of the child window (an X11 Window id on Linux, an
    // HWND on Windows).
    virtual void* systemHandle() = 0;
    // [UI thread] Resizes the child window; the listener gets onResized (on
    // Windows at once, or right after the listener call it came from).
    virtual bool requestResize(int width, int height) = 0;
    // [any thread] Pixels sent to the screen since the window opened (benchmarks).
    virtual uint64_t pixelsShown() const { return 0; }
};

// [UI thread] Creates the platform child window under parentHandle (an X11
// Window id on Linux, an HWND on Windows), or returns null when it cannot.
// Destroying the IWindow closes it and joins its threads.
IWindow* createWindow(WindowBackend backend, void* parentHandle, IWindowListener* listener, int width, int height);

}  // namespace fw
