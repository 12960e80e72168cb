// The Windows editor window: a Win32 child window of the host's parent HWND.
//
// Everything runs on the host's UI thread, the thread that created the
// window and pumps its messages; the window has no thread of its own:
//   - WM_TIMER every 15 ms calls onAnimate, then recomputes the dirty areas,
//     paints them into the listener's image and invalidates them;
//   - WM_PAINT copies the invalid part of the image to the window with
//     SetDIBitsToDevice (the image is RGBA, a 32-bit DIB is BGRA: the area is
//     converted into a buffer of the window's size first);
//   - mouse messages become the listener's input calls, with the capture
//     held while a button is down and TrackMouseEvent reporting the leave;
//   - WM_SIZE (the host's resize, or ours) gives the listener its new size.
// A resize the listener asks for from inside one of its own calls (the
// corner being dragged) is posted to the window and done once that call has
// returned, so the listener never hears onResized inside another call.
//
// The window class is registered once per window, under a name unique to
// the window, with the module handle of the library that holds this code:
// two plug-in libraries in one process never share a class.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "framework/core/alloc.h"
#include "framework/window/window.h"

namespace fw {

namespace {

constexpr UINT kTickMilliseconds = 15;
constexpr UINT_PTR kTickTimerId = 1;
// Posted to the window: do the resize that requestResize stored.
constexpr UINT kResizeMessage = WM_APP + 1;
// Window sides beyond this are refused (GDI's limit for a window is 32767).
constexpr int kMaxWindowSide = 32767;

// The module (DLL or program) that holds this code.
HMODULE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

// Button and modifier state from a mouse message's wParam (the state after
// the message: a press includes its button, a release no longer does). Alt
// is not in wParam: the key state at the time of the message tells.
MouseState mouseStateFrom(WPARAM wParam) {
    MouseState m;
    m.leftButtonDown = (wParam & MK_LBUTTON) != 0;
    m.rightButtonDown = (wParam & MK_RBUTTON) != 0;
    m.middleButtonDown = (wParam & MK_MBUTTON) != 0;
    m.ctrlPressed = (wParam & MK_CONTROL) != 0;
    m.shiftPressed = (wParam & MK_SHIFT) != 0;
    m.altPressed = GetKeyState(VK_MENU) < 0;
    return m;
}

unsigned bitOf(MouseButton b) { return 1u << static_cast<unsigned>(b); }

class Win32Window final : public IWindow {
public:
    Win32Window(IWindowListener* listener, int width, int height) : listener_(listener), width_(width), height_(height) {}
    ~Win32Window() override;

    // [UI thread] Registers the class, creates the child window, gives the
    // listener its first size and starts the timer. False leaves nothing to
    // undo but the destructor.
    bool open(HWND parent);

    void* systemHandle() override { return hwnd_; }
    // [UI thread] Resizes the window now, or, from inside a listener call,
    // as soon as that call has returned.
    bool requestResize(int width, int height) override;

private:
    // [UI thread] All of these run from the window procedure.
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void tick();
    void paintDirty();
    void onPaintMessage();
    void resizeTo(int width, int height);
    void applyRequestedSize();
    void mousePress(MouseButton button, bool isDoubleClick, WPARAM wParam, LPARAM lParam);
    void mouseRelease(MouseButton button, WPARAM wParam, LPARAM lParam);
    void mouseMove(WPARAM wParam, LPARAM lParam);
    void mouseWheel(bool horizontal, WPARAM wParam);
    void mouseLeft();
    void captureLost();
    void pointerOutsideAfterRelease();

    // Counts the listener calls in progress (for requestResize).
    struct InListener {
        explicit InListener(Win32Window& w) : w(w) { ++w.listenerDepth_; }
        ~InListener() { --w.listenerDepth_; }
        Win32Window& w;
    };

    IWindowListener* const listener_;
    int width_, height_;

    HWND hwnd_ = nullptr;
    HINSTANCE instance_ = nullptr;
    wchar_t className_[64] = {};
    bool classRegistered_ = false;
    bool timerRunning_ = false;

    // What the window shows: the listener's image, converted to BGRA into
    // pixels_ (the window's size) for the blit.
    ImageRef<RGBA> image_;
    uint32_t* pixels_ = nullptr;
    int pixelsWidth_ = 0, pixelsHeight_ = 0;
    bool haveSize_ = false;

    // Tick clock.
    LARGE_INTEGER frequency_{}, start_{}, lastTick_{};

    // Input state.
    int lastX_ = 0, lastY_ = 0;
    bool pointerInside_ = false;
    bool captured_ = false;
    unsigned pressed_ = 0;  // bitOf() the buttons pressed in this window and not released
    int wheelRemainderX_ = 0, wheelRemainderY_ = 0;

    int listenerDepth_ = 0;
    // The size requestResize asked for (width << 32 | height), 0 when none.
    uint64_t requestedSize_ = 0;
};

// [UI thread]
bool Win32Window::open(HWND parent) {
    instance_ = thisModule();
    if (!instance_) return false;
    static std::atomic<unsigned> serial{0};  // hosts may open editors on more than one thread
    std::swprintf(className_, sizeof className_ / sizeof className_[0], L"OrlanVaelFreeWindow-%p-%u",
                  static_cast<void*>(this), serial.fetch_add(1));

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;  // double clicks arrive as WM_xBUTTONDBLCLK
    wc.lpfnWndProc = &Win32Window::windowProc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = nullptr;  // we paint every pixel: no erasing, no flicker
    wc.lpszClassName = className_;
    if (!RegisterClassExW(&wc)) return false;
    classRegistered_ = true;

    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
    lastTick_ = start_;

    // WM_NCCREATE hands `this` to the window procedure.
    hwnd_ = CreateWindowExW(0, className_, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width_, height_, parent,
                            nullptr, instance_, this);
    if (!hwnd_) return false;
    // The first size reaches the listener before createWindow returns (if
    // WM_SIZE during the creation has not brought it already).
    if (!haveSize_) resizeTo(width_, height_);
    if (!SetTimer(hwnd_, kTickTimerId, kTickMilliseconds, nullptr)) return false;
    timerRunning_ = true;
    return true;
}

// [UI thread] No listener call follows.
Win32Window::~Win32Window() {
    if (hwnd_) {
        if (timerRunning_) KillTimer(hwnd_, kTickTimerId);
        if (captured_) ReleaseCapture();
        // Detach first: the messages that DestroyWindow sends find no window object.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (classRegistered_) UnregisterClassW(className_, instance_);
    std::free(pixels_);
}

// [UI thread]
bool Win32Window::requestResize(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxWindowSide || height > kMaxWindowSide) return false;
    if (!hwnd_) return false;
    requestedSize_ = (static_cast<uint64_t>(width) << 32) | static_cast<uint32_t>(height);
    if (listenerDepth_ > 0) {
        PostMessageW(hwnd_, kResizeMessage, 0, 0);
    } else {
        applyRequestedSize();
    }
    return true;
}

// [UI thread] SetWindowPos sends WM_SIZE, which gives the listener the size.
void Win32Window::applyRequestedSize() {
    const uint64_t size = std::exchange(requestedSize_, 0);
    if (size == 0 || !hwnd_) return;
    const int width = static_cast<int>(size >> 32);
    const int height = static_cast<int>(size & 0xffffffffu);
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// [UI thread]
LRESULT CALLBACK Win32Window::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return self->handle(msg, wParam, lParam);
}

// [UI thread]
LRESULT Win32Window::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_TIMER:
            if (wParam != kTickTimerId) break;
            tick();
            return 0;
        case kResizeMessage:
            applyRequestedSize();
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: onPaintMessage(); return 0;
        case WM_SIZE: {
            const int width = LOWORD(lParam), height = HIWORD(lParam);
            if (width > 0 && height > 0 && (!haveSize_ || width != width_ || height != height_)) {
                resizeTo(width, height);
            }
            return 0;
        }
        case WM_LBUTTONDOWN: mousePress(MouseButton::left, false, wParam, lParam); return 0;
        case WM_LBUTTONDBLCLK: mousePress(MouseButton::left, true, wParam, lParam); return 0;
        case WM_RBUTTONDOWN: mousePress(MouseButton::right, false, wParam, lParam); return 0;
        case WM_RBUTTONDBLCLK: mousePress(MouseButton::right, true, wParam, lParam); return 0;
        case WM_MBUTTONDOWN: mousePress(MouseButton::middle, false, wParam, lParam); return 0;
        case WM_MBUTTONDBLCLK: mousePress(MouseButton::middle, true, wParam, lParam); return 0;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONDBLCLK:
            mousePress(GET_XBUTTON_WPARAM(wParam) == XBUTTON2 ? MouseButton::x2 : MouseButton::x1,
                       msg == WM_XBUTTONDBLCLK, GET_KEYSTATE_WPARAM(wParam), lParam);
            return TRUE;
        case WM_LBUTTONUP: mouseRelease(MouseButton::left, wParam, lParam); return 0;
        case WM_RBUTTONUP: mouseRelease(MouseButton::right, wParam, lParam); return 0;
        case WM_MBUTTONUP: mouseRelease(MouseButton::middle, wParam, lParam); return 0;
        case WM_XBUTTONUP:
            mouseRelease(GET_XBUTTON_WPARAM(wParam) == XBUTTON2 ? MouseButton::x2 : MouseButton::x1,
                         GET_KEYSTATE_WPARAM(wParam), lParam);
            return TRUE;
        case WM_MOUSEMOVE: mouseMove(wParam, lParam); return 0;
        case WM_MOUSEWHEEL: mouseWheel(false, wParam); return 0;
        case WM_MOUSEHWHEEL: mouseWheel(true, wParam); return 0;
        case WM_MOUSELEAVE: mouseLeft(); return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != hwnd_) captureLost();
            return 0;
        case WM_NCDESTROY: {
            // The host destroyed its window (and this child with it) before
            // closing the editor: from here on there is no window to use.
            HWND gone = hwnd_;
            SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
            timerRunning_ = false;
            captured_ = false;
            return DefWindowProcW(gone, msg, wParam, lParam);
        }
        default: break;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

// [UI thread] One tick: the animation, then whatever it (or the input since
// the last tick) left dirty is painted.
void Win32Window::tick() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const double dt = static_cast<double>(now.QuadPart - lastTick_.QuadPart) / static_cast<double>(frequency_.QuadPart);
    const double time = static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency_.QuadPart);
    lastTick_ = now;
    {
        InListener in(*this);
        listener_->onAnimate(dt, time);
    }
    paintDirty();
}

// [UI thread] Paints the listener's dirty areas into its image and marks
// them for the next WM_PAINT.
void Win32Window::paintDirty() {
    box2i area;
    {
        InListener in(*this);
        listener_->recomputeDirtyAreas();
        area = listener_->getDirtyRectangle();
        if (!area.empty()) listener_->onDraw();
    }
    area = area.intersection(image_.box()).intersection(box2i{0, 0, width_, height_});
    if (area.empty() || !hwnd_) return;
    const RECT r{area.min_x, area.min_y, area.max_x, area.max_y};
    InvalidateRect(hwnd_, &r, FALSE);
}

// [UI thread] Copies the invalid area of the image to the window.
void Win32Window::onPaintMessage() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (!dc) return;
    const box2i area = box2i{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom}
                           .intersection(image_.box())
                           .intersection(box2i{0, 0, pixelsWidth_, pixelsHeight_});
    if (!area.empty()) {
        for (int y = area.min_y; y < area.max_y; ++y) {
            const RGBA* src = image_.scanline(y);
            uint32_t* dst = pixels_ + static_cast<ptrdiff_t>(y) * pixelsWidth_;
            for (int x = area.min_x; x < area.max_x; ++x) {
                const RGBA c = src[x];
                dst[x] = static_cast<uint32_t>(c.b) | (static_cast<uint32_t>(c.g) << 8) |
                         (static_cast<uint32_t>(c.r) << 16) | 0xff000000u;
            }
        }
        // A top-down DIB holding just the area's rows, as wide as the
        // buffer: source row 0 is the area's first row whichever way GDI
        // counts the rows of a DIB this high.
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = pixelsWidth_;
        bmi.bmiHeader.biHeight = -area.height();
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        const uint32_t* rows = pixels_ + static_cast<ptrdiff_t>(area.min_y) * pixelsWidth_;
        SetDIBitsToDevice(dc, area.min_x, area.min_y, static_cast<DWORD>(area.width()),
                          static_cast<DWORD>(area.height()), area.min_x, 0, 0, static_cast<UINT>(area.height()), rows,
                          &bmi, DIB_RGB_COLORS);
    }
    EndPaint(hwnd_, &ps);
}

// [UI thread] The listener sizes its image; the conversion buffer follows.
void Win32Window::resizeTo(int width, int height) {
    {
        InListener in(*this);
        image_ = listener_->onResized(width, height);
    }
    haveSize_ = true;
    width_ = width;
    height_ = height;
    if (width != pixelsWidth_ || height != pixelsHeight_) {
        const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(width) * static_cast<size_t>(height);
        pixels_ = static_cast<uint32_t*>(reallocOrDie(pixels_, bytes));
        std::memset(pixels_, 0, bytes);
        pixelsWidth_ = width;
        pixelsHeight_ = height;
    }
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// [UI thread]
void Win32Window::mousePress(MouseButton button, bool isDoubleClick, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    lastX_ = x;
    lastY_ = y;
    pressed_ |= bitOf(button);
    // The drag goes on outside the window: the moves and the release come here.
    if (!captured_) {
        SetCapture(hwnd_);
        captured_ = true;
    }
    {
        InListener in(*this);
        listener_->onMouseClick(x, y, button, isDoubleClick, mouseStateFrom(wParam));
    }
    paintDirty();
}

// [UI thread]
void Win32Window::mouseRelease(MouseButton button, WPARAM wParam, LPARAM lParam) {
    // A button pressed elsewhere (or whose release was already reported,
    // when the capture went) is not released here.
    if (!(pressed_ & bitOf(button))) return;
    pressed_ &= ~bitOf(button);
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    lastX_ = x;
    lastY_ = y;
    {
        InListener in(*this);
        listener_->onMouseRelease(x, y, button, mouseStateFrom(wParam));
    }
    if (pressed_ == 0 && captured_) {
        captured_ = false;  // first: ReleaseCapture sends WM_CAPTURECHANGED
        ReleaseCapture();
        pointerOutsideAfterRelease();
    }
    paintDirty();
}

// [UI thread] A drag released outside the window: the pointer has left.
void Win32Window::pointerOutsideAfterRelease() {
    if (!pointerInside_ || !hwnd_) return;
    POINT p;
    if (!GetCursorPos(&p) || !ScreenToClient(hwnd_, &p)) return;
    if (p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_) return;
    mouseLeft();
}

// [UI thread]
void Win32Window::mouseMove(WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    if (!pointerInside_) {
        // Ask for the WM_MOUSELEAVE that ends this visit.
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = hwnd_;
        TrackMouseEvent(&tme);
        pointerInside_ = true;
        InListener in(*this);
        listener_->onMouseEnteredWindow();
    } else if (x == lastX_ && y == lastY_) {
        // Windows also sends WM_MOUSEMOVE when nothing moved (a window
        // appearing under the pointer, a capture change): not a move.
        return;
    }
    const int dx = x - lastX_, dy = y - lastY_;
    lastX_ = x;
    lastY_ = y;
    {
        InListener in(*this);
        listener_->onMouseMove(x, y, dx, dy, mouseStateFrom(wParam));
    }
    paintDirty();
}

// [UI thread] One notch (WHEEL_DELTA) is one step; finer wheels add up.
// Up and right are positive, as the X11 window reports them.
void Win32Window::mouseWheel(bool horizontal, WPARAM wParam) {
    // Where the pointer was when the message was posted, in screen
    // coordinates (as lParam should hold it; Wine puts the horizontal wheel's
    // in client coordinates).
    const DWORD at = GetMessagePos();
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    ScreenToClient(hwnd_, &p);
    int& remainder = horizontal ? wheelRemainderX_ : wheelRemainderY_;
    remainder += GET_WHEEL_DELTA_WPARAM(wParam);
    const int steps = remainder / WHEEL_DELTA;
    remainder -= steps * WHEEL_DELTA;
    if (steps == 0) return;
    {
        InListener in(*this);
        listener_->onMouseWheel(p.x, p.y, horizontal ? steps : 0, horizontal ? 0 : steps,
                                mouseStateFrom(GET_KEYSTATE_WPARAM(wParam)));
    }
    paintDirty();
}

// [UI thread]
void Win32Window::mouseLeft() {
    if (!pointerInside_) return;
    // While a button holds the capture the pointer may leave and come back:
    // the release tells where it ended up.
    if (captured_) return;
    pointerInside_ = false;
    {
        InListener in(*this);
        listener_->onMouseExitedWindow();
    }
    paintDirty();
}

// [UI thread] Someone else took the capture (a host dialog, a task switch)
// while a button was down: the release will not come here, so it is
// reported now, at the last position.
void Win32Window::captureLost() {
    if (!captured_) return;
    captured_ = false;
    const unsigned down = pressed_;
    pressed_ = 0;
    const MouseState m = mouseStateFrom(0);
    for (MouseButton b : {MouseButton::left, MouseButton::right, MouseButton::middle, MouseButton::x1, MouseButton::x2}) {
        if (!(down & bitOf(b))) continue;
        InListener in(*this);
        listener_->onMouseRelease(lastX_, lastY_, b, m);
    }
    pointerOutsideAfterRelease();
    paintDirty();
}

}  // namespace

// [UI thread]
IWindow* createWindow(WindowBackend backend, void* parentHandle, IWindowListener* listener, int width, int height) {
    if (backend != WindowBackend::autodetect && backend != WindowBackend::win32) return nullptr;
    if (!parentHandle || !listener) return nullptr;
    if (width <= 0 || height <= 0 || width > kMaxWindowSide || height > kMaxWindowSide) return nullptr;
    auto* window = new Win32Window(listener, width, height);
    if (!window->open(static_cast<HWND>(parentHandle))) {
        delete window;
        return nullptr;
    }
    return window;
}

}  // namespace fw
