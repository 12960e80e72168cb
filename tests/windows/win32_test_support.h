#pragma once
// Support for the Windows test programs, which run under Wine (with Xvfb
// for the display; tools/wine-test.sh). Everything runs on the test's own
// thread, which is the windows' UI thread: every wait pumps its messages.
// The helpers create host windows, read a window's pixels back and send
// input through SendInput (the pointer and keys as a user moves them).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "framework/graphics/image.h"

namespace win32test {

using namespace std::chrono_literals;

// Dispatches this thread's messages for the given time.
void pump(std::chrono::milliseconds time);
// Pumps until pred holds or the time runs out; true when it held.
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 10s);

// A shown top-level window whose client area is width x height at (x, y)
// of the screen, the host's stand-in for a parent window.
HWND createParent(int width, int height, int x = 0, int y = 0);
// The same with a title bar and frame, as a host's plug-in window looks.
HWND createHostWindow(const wchar_t* title, int width, int height, int x = 0, int y = 0);
// Gives a top-level window this client size.
void setClientSize(HWND w, int width, int height);

// The window's client area, as RGBA with alpha 255; empty when it cannot be read.
fw::OwnedImage<fw::RGBA> readWindow(HWND w);
bool clientSize(HWND w, int* width, int* height);
// Whether the window's RGB equals the image's.
bool sameRGB(const fw::OwnedImage<fw::RGBA>& shown, fw::ImageRef<fw::RGBA> expected);
// Index of the first differing pixel, or -1; for failure messages.
long firstDifference(const fw::OwnedImage<fw::RGBA>& shown, fw::ImageRef<fw::RGBA> expected);
// Pumps until the window shows exactly `expected` (size and RGB).
bool waitForPixels(HWND w, const std::function<fw::ImageRef<fw::RGBA>()>& expected,
                   std::chrono::milliseconds timeout = 10s);
// Writes an image as a binary PPM (for looking at a failure).
void writePPM(const std::string& path, fw::ImageRef<fw::RGBA> img);

// SendInput: the system's own pointer and keyboard. Coordinates are in w's
// client pixels. Each call pumps until the input has been dispatched.
enum class Button { left, right, middle, x1, x2 };
void pointerTo(HWND w, int x, int y);
void button(Button b, bool press);
void click(HWND w, int x, int y, Button b = Button::left);
// Press at (x0, y0), move in `steps` steps to (x1, y1), release there.
void drag(HWND w, int x0, int y0, int x1, int y1, int steps = 8, Button b = Button::left);
// A wheel turn of `delta` (WHEEL_DELTA is one notch), vertical or horizontal.
void wheel(int delta, bool horizontal = false);
void key(WORD virtualKey, bool press);

// A path from the environment (a Linux path under Wine: on drive Z:);
// empty when the variable is not set.
std::string pathFromEnvironment(const char* variable);
// When OVF_SCREENSHOT names a file, hands the screen area of window w to the
// screenshot taker (tools/wine-test.sh): writes the area as "WxH+X+Y" to
// that name plus ".ready", then pumps until the file itself exists (at most
// 20 s). Does nothing otherwise.
void offerScreenshot(HWND w);

}  // namespace win32test
