#pragma once
// Support for the tests that need an X server. Every test program that links
// this gets its own Xvfb: it starts on the first test (a free display number,
// chosen by the server) and stops when the program ends, so the tests run
// with no display set and in parallel. The helpers create parent windows,
// read a window's pixels back and send input through XTest (the pointer and
// keys as a user moves them) or XSendEvent (events with chosen times and
// modifier states).
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/image.h"

namespace x11test {

// The display of this program's Xvfb (":N"); starts it on first use. Empty
// when Xvfb cannot be started (the caller skips).
const std::string& xvfbDisplay();

// A connection of the test's own, to this program's Xvfb. Closes on destruction.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return display_; }
    operator Display*() const { return display_; }

private:
    Display* display_ = nullptr;
};

// Waits (pumping nothing) until pred holds or the time runs out; true when it held.
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A mapped top-level window at (x, y) of the root, the host's stand-in for a parent window.
Window createParent(Display* d, int width, int height, int x = 0, int y = 0, unsigned long background = 0x202020);

inline void* asHandle(Window w) { return reinterpret_cast<void*>(static_cast<uintptr_t>(w)); }
inline Window asWindow(void* handle) { return static_cast<Window>(reinterpret_cast<uintptr_t>(handle)); }

// The window's pixels (alpha set to 255), read through XGetImage; empty when it cannot be read.
fw::OwnedImage<fw::RGBA> readWindow(Display* d, Window w);
bool windowSize(Display* d, Window w, int* width, int* height);
// Whether the window's RGB equals the image's (the alpha is not shown by X).
bool sameRGB(const fw::OwnedImage<fw::RGBA>& shown, fw::ImageRef<fw::RGBA> expected);
// Index of the first differing pixel, or -1; for failure messages.
long firstDifference(const fw::OwnedImage<fw::RGBA>& shown, fw::ImageRef<fw::RGBA> expected);
// Waits until the window shows exactly `expected` (size and RGB).
bool waitForPixels(Display* d, Window w, const std::function<fw::ImageRef<fw::RGBA>()>& expected,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Writes an image as a binary PPM (for looking at a failure).
void writePPM(const std::string& path, fw::ImageRef<fw::RGBA> img);

// XTest: the server's own pointer and keyboard. Coordinates are in w's pixels.
void pointerTo(Display* d, Window w, int x, int y);
void button(Display* d, unsigned xbutton, bool press);
void click(Display* d, Window w, int x, int y, unsigned xbutton = Button1);
// Press at (x0, y0), move in `steps` steps to (x1, y1), release there.
void drag(Display* d, Window w, int x0, int y0, int x1, int y1, int steps = 8, unsigned xbutton = Button1);
void key(Display* d, unsigned long keysym, bool press);

// XSendEvent: one button event to w with the given server time and state.
void sendButton(Display* d, Window w, int type, unsigned xbutton, int x, int y, Time time, unsigned state);

}  // namespace x11test
