/*
 * Creates real windows for a test, injects input into them and reads their pixels back, all on the
 * calling thread. Posted messages are handled only while this thread dispatches them, so waiting
 * goes through pump: waitUntil pumps between checks of a condition, and waitForPixels and
 * offerScreenshot build on waitUntil. The input functions fill one INPUT record and pass it to
 * send, which pumps briefly so that the window has a chance to react before the next step. The
 * thread that calls these functions must therefore be the one that created the windows.
 */
#include "tests/windows/win32_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/pixel_compare.h"

namespace win32test {

namespace {

using Clock = std::chrono::steady_clock;

void dispatchPending() {
    MSG msg;
    // The null window takes messages for every window of this thread, and the loop also drains
    // what the handlers post meanwhile.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The class has no background brush, so the default procedure would leave the area unpainted.
    // Returning 1 reports the erase as done.
    if (msg == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(RGB(0x20, 0x20, 0x20));
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const wchar_t* parentClass() {
    // The static initializer runs once, so the class is registered a single time however many
    // windows are created.
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = parentProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = L"OvfTestHostWindow";
        RegisterClassExW(&wc);
        return L"OvfTestHostWindow";
    }();
    return name;
}

void send(INPUT& in) {
    SendInput(1, &in, sizeof in);
    // The input becomes messages on this thread's queue.
    pump(15ms);
}

}  // namespace

void pump(std::chrono::milliseconds time) {
    const auto end = Clock::now() + time;
    // The body runs before the time is tested, so even a zero duration dispatches what is already
    // queued.
    do {
        dispatchPending();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) break;
        // Sleeps until a message arrives, but for at most 5 ms at a time.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 5)), QS_ALLINPUT);
    } while (Clock::now() < end);
    dispatchPending();
}

bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (!pred()) {
        // Past the deadline the condition is asked once more, so one that became true during the
        // last pump still counts.
        if (Clock::now() > end) return pred();
        pump(5ms);
    }
    return true;
}

namespace {

HWND createTopLevel(const wchar_t* title, DWORD style, int width, int height, int x, int y) {
    // The rectangle grows outwards from a client area at (0, 0), so left and top become zero or
    // negative. With a frame 8 pixels wide and x = 10, the window is created at 2 and its client
    // area starts at 10.
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    // Where the client area starts at (x, y).
    HWND w = CreateWindowExW(0, parentClass(), title, style, x + r.left, y + r.top, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!w) return nullptr;
    ShowWindow(w, SW_SHOWNORMAL);
    UpdateWindow(w);
    SetForegroundWindow(w);
    pump(50ms);
    return w;
}

}  // namespace

HWND createParent(int width, int height, int x, int y) {
    return createTopLevel(L"Host", WS_POPUP | WS_CLIPCHILDREN, width, height, x, y);
}

HWND createHostWindow(const wchar_t* title, int width, int height, int x, int y) {
    return createTopLevel(title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, width, height, x, y);
}

void setClientSize(HWND w, int width, int height) {
    RECT r{0, 0, width, height};
    // The styles are read from the window itself, so frameless and framed windows both end up with
    // the requested client size.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(w, GWL_EXSTYLE)));
    SetWindowPos(w, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool clientSize(HWND w, int* width, int* height) {
    RECT r;
    // On failure the outputs are left untouched.
    if (!IsWindow(w) || !GetClientRect(w, &r)) return false;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return true;
}

fw::OwnedImage<fw::RGBA> readWindow(HWND w) {
    fw::OwnedImage<fw::RGBA> out;
    int width = 0, height = 0;
    if (!clientSize(w, &width, &height) || width <= 0 || height <= 0) return out;
    HDC windowDC = GetDC(w);
    if (!windowDC) return out;
    HDC memory = CreateCompatibleDC(windowDC);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(windowDC, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && bits) {
        HGDIOBJ old = SelectObject(memory, dib);
        if (BitBlt(memory, 0, 0, width, height, windowDC, 0, 0, SRCCOPY)) {
            // GDI may batch its calls, so the copy has to be flushed before the bits are read
            // directly.
            GdiFlush();
            out.size(width, height);
            const auto* src = static_cast<const uint32_t*>(bits);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // At four bytes a pixel the rows need no padding, so the stride is the width.
                    // A value of 0x00123456 gives red 0x12, green 0x34 and blue 0x56.
                    const uint32_t p = src[static_cast<size_t>(y) * width + x];
                    out.at(x, y) = fw::RGBA{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                            static_cast<uint8_t>(p), 255};
                }
            }
        }
        // A bitmap cannot be deleted while it is selected into a device context, so the old object
        // goes back first.
        SelectObject(memory, old);
    }
    if (dib) DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(w, windowDC);
    return out;
}

long firstDifference(const fw::OwnedImage<fw::RGBA>& shown, fw::ImageRef<fw::RGBA> expected) {
    return pixeltest::firstDifference(shown, expected);
}

bool sameRGB(const fw::OwnedImage<fw::RGBA>& shown, fw::ImageRef<fw::RGBA> expected) {
    return pixeltest::sameRGB(shown, expected);
}

bool waitForPixels(HWND w, const std::function<fw::ImageRef<fw::RGBA>()>& expected,
                   std::chrono::milliseconds timeout) {
    // Every check reads the window again and asks for the expected image again, so the target may
    // change during the wait.
    return waitUntil([&] { return sameRGB(readWindow(w), expected()); }, timeout);
}

void writePPM(const std::string& path, fw::ImageRef<fw::RGBA> img) { pixeltest::writePPM(path, img); }

void pointerTo(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    // Absolute coordinates run from 0 to 65535 over the primary screen and
    // map back to pixels rounding down: the smallest value that maps to the
    // pixel is rounded up.
    const long long sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    // On a screen 1280 wide, pixel 101 gives 5172, which maps back to 101. Rounding down would
    // give 5171, which maps to pixel 100.
    in.mi.dx = static_cast<LONG>((p.x * 65536LL + sw - 1) / sw);
    in.mi.dy = static_cast<LONG>((p.y * 65536LL + sh - 1) / sh);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    send(in);
}

void button(Button b, bool press) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    switch (b) {
        case Button::left: in.mi.dwFlags = press ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP; break;
        case Button::right: in.mi.dwFlags = press ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP; break;
        case Button::middle: in.mi.dwFlags = press ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP; break;
        case Button::x1:
        case Button::x2:
            // Both extra buttons share these flags, and mouseData tells them apart.
            in.mi.dwFlags = press ? MOUSEEVENTF_XDOWN : MOUSEEVENTF_XUP;
            in.mi.mouseData = b == Button::x1 ? XBUTTON1 : XBUTTON2;
            break;
    }
    send(in);
}

void click(HWND w, int x, int y, Button b) {
    pointerTo(w, x, y);
    button(b, true);
    button(b, false);
}

void drag(HWND w, int x0, int y0, int x1, int y1, int steps, Button b) {
    pointerTo(w, x0, y0);
    button(b, true);
    // Multiplying before dividing makes the last step land exactly on the end point: from 0 to 10
    // in 4 steps visits 2, 5, 7 and 10.
    for (int i = 1; i <= steps; ++i) pointerTo(w, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    button(b, false);
}

void wheel(int delta, bool horizontal) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = horizontal ? MOUSEEVENTF_HWHEEL : MOUSEEVENTF_WHEEL;
    // A negative turn keeps its two's complement bits in the unsigned field.
    in.mi.mouseData = static_cast<DWORD>(delta);
    send(in);
}

void key(WORD virtualKey, bool press) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = virtualKey;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = press ? 0 : KEYEVENTF_KEYUP;
    send(in);
}

std::string pathFromEnvironment(const char* variable) {
    const char* v = std::getenv(variable);
    if (!v || !*v) return {};
    std::string path = v;
    // Wine's drive Z: is the Linux root.
    if (path[0] == '/') path = "Z:" + path;
    return path;
}

void offerScreenshot(HWND w) {
    const std::string path = pathFromEnvironment("OVF_SCREENSHOT");
    if (path.empty()) return;
    pump(200ms);  // whatever is still to be painted
    RECT r;
    GetWindowRect(w, &r);
    // The file is closed before the wait begins, so its text is complete by then, for example
    // 400x300+10+10.
    if (FILE* f = std::fopen((path + ".ready").c_str(), "w")) {
        std::fprintf(f, "%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        std::fclose(f);
    }
    waitUntil(
        [&] {
            if (FILE* f = std::fopen(path.c_str(), "rb")) {
                std::fclose(f);
                return true;
            }
            return false;
        },
        20s);
}

}  // namespace win32test
