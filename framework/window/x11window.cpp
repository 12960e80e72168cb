// The Linux editor window: an X11 child window of the host's parent window.
//
// Each window has its own Display connection, used by one thread at a time:
// the UI thread while the window is created and destroyed, the event thread
// in between. The window runs two threads:
//   - the tick thread sleeps 16,666,666 ns between ticks, calls onAnimate and,
//     when the listener has something to paint (needsPaint), wakes the event
//     thread (tick -> event thread, through a pipe);
//   - the event thread polls the X connection and the wake pipe, dispatches
//     input, takes resize requests, recomputes the dirty areas, paints them
//     and copies the painted area (and any exposed area) to the window.
// Two locks serialise them: listenerLock_ around every call into the
// listener, dirtyLock_ around the dirty-area recomputation, which painting
// also takes.
//
// X errors on our connections (a parent that the host destroyed before
// closing the editor, for one) are swallowed by a process-wide error handler
// that passes every other connection's errors on to the handler it replaced.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "framework/core/alloc.h"
#include "framework/window/window.h"

namespace fw {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::nanoseconds kTickInterval{16'666'666};
// A press this soon after the previous one is a double click.
constexpr int64_t kDoubleClickMicroseconds = 500'000;
// X11 protocol limit of a window side.
constexpr int kMaxWindowSide = 32767;
// Rectangles put to the server one by one in a paint; more go as their union.
constexpr int kMaxPaintAreas = 64;

// ------------------------------------------------------------ error trap

// One entry per open connection of ours; the handler counts its errors.
struct TrapEntry {
    Display* display = nullptr;
    std::atomic<unsigned> errors{0};
    TrapEntry* next = nullptr;
};

class ErrorTrap {
public:
    // [UI thread] Starts swallowing the errors of e.display.
    static void add(TrapEntry* e) {
        std::lock_guard<std::mutex> install(installLock_);
        {
            std::lock_guard<std::mutex> l(listLock_);
            e->next = head_;
            head_ = e;
        }
        if (users_++ == 0) previous_.store(XSetErrorHandler(&handler));
    }
    // [UI thread] After the connection is closed.
    static void remove(TrapEntry* e) {
        std::lock_guard<std::mutex> install(installLock_);
        {
            std::lock_guard<std::mutex> l(listLock_);
            for (TrapEntry** p = &head_; *p; p = &(*p)->next) {
                if (*p == e) {
                    *p = e->next;
                    break;
                }
            }
        }
        if (--users_ == 0) {
            // Give the previous handler back, unless someone replaced ours meanwhile.
            XErrorHandler prev = previous_.exchange(nullptr);
            XErrorHandler current = XSetErrorHandler(prev);
            if (current != &handler) XSetErrorHandler(current);
        }
    }

private:
    // [any thread that reads from an X connection]
    static int handler(Display* display, XErrorEvent* event) {
        {
            std::lock_guard<std::mutex> l(listLock_);
            for (TrapEntry* e = head_; e; e = e->next) {
                if (e->display == display) {
                    e->errors.fetch_add(1);
                    return 0;
                }
            }
        }
        XErrorHandler prev = previous_.load();
        return prev ? prev(display, event) : 0;
    }

    static inline std::mutex installLock_;  // installing and restoring the handler
    static inline std::mutex listLock_;     // the list; the handler takes only this one
    static inline TrapEntry* head_ = nullptr;
    static inline int users_ = 0;
    static inline std::atomic<XErrorHandler> previous_{nullptr};
};

// ------------------------------------------------------------ pixel format

// Turns RGBA pixels into the visual's pixel values through one table per channel.
struct PixelFormat {
    uint32_t red[256], green[256], blue[256];
    // The usual 24-bit TrueColor layout: red, green, blue bytes from the top.
    bool xrgb = false;

    void init(const Visual* v) {
        fill(red, v->red_mask);
        fill(green, v->green_mask);
        fill(blue, v->blue_mask);
        xrgb = v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    }
    uint32_t pack(RGBA c) const { return red[c.r] | green[c.g] | blue[c.b]; }

private:
    static void fill(uint32_t* table, unsigned long mask) {
        const int shift = mask ? std::countr_zero(mask) : 0;
        const unsigned long maxValue = mask >> shift;
        for (unsigned c = 0; c < 256; ++c) {
            table[c] = static_cast<uint32_t>(((c * maxValue + 127) / 255) << shift);
        }
    }
};

MouseState mouseStateFrom(unsigned xstate) {
    MouseState m;
    m.leftButtonDown = (xstate & Button1Mask) != 0;
    m.middleButtonDown = (xstate & Button2Mask) != 0;
    m.rightButtonDown = (xstate & Button3Mask) != 0;
    m.ctrlPressed = (xstate & ControlMask) != 0;
    m.shiftPressed = (xstate & ShiftMask) != 0;
    m.altPressed = (xstate & Mod1Mask) != 0;
    return m;
}

// X button numbers: 1 left, 2 middle, 3 right, 4-7 the wheel, 8 and 9 the side buttons.
bool buttonFrom(unsigned xbutton, MouseButton* button) {
    switch (xbutton) {
        case Button1: *button = MouseButton::left; return true;
        case Button2: *button = MouseButton::middle; return true;
        case Button3: *button = MouseButton::right; return true;
        case 8: *button = MouseButton::x1; return true;
        case 9: *button = MouseButton::x2; return true;
        default: return false;
    }
}

// The state of an X button event is the state before it: this is the one after.
void applyButton(MouseState& m, MouseButton b, bool down) {
    if (b == MouseButton::left) m.leftButtonDown = down;
    if (b == MouseButton::middle) m.middleButtonDown = down;
    if (b == MouseButton::right) m.rightButtonDown = down;
}

box2i unite(box2i a, box2i b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a.expand(b);
}

// ------------------------------------------------------------ the window

class X11Window final : public IWindow {
public:
    X11Window(IWindowListener* listener, int width, int height) : listener_(listener), width_(width), height_(height) {}
    ~X11Window() override;

    // [UI thread] Connects, creates and maps the child window, starts the
    // threads. False leaves nothing to undo but the destructor.
    bool open(Window parent);

    void* systemHandle() override { return reinterpret_cast<void*>(static_cast<uintptr_t>(window_)); }
    // [UI thread, or window event thread from inside a listener callback]
    // Hands the size over to the event thread (UI -> event thread), which
    // resizes the X window; the listener hears onResized once X confirms it.
    bool requestResize(int width, int height) override;
    uint64_t pixelsShown() const override { return pixelsShown_.load(std::memory_order_relaxed); }

private:
    // [window tick thread]
    void tickLoop();
    // [window event thread]
    void eventLoop();
    void handleEvent(XEvent& ev);
    void takeResizeRequest();
    void resizeTo(int width, int height);
    void paint();
    box2i copyToXImage(box2i area);
    void drainWake();
    // [UI thread in open(); window event thread afterwards]
    void setSizeHints(int width, int height);
    bool selectVisual(int screen);
    // [any thread] Wakes the event thread.
    void wake();

    IWindowListener* const listener_;
    int width_, height_;

    Display* display_ = nullptr;
    TrapEntry trap_;
    bool trapped_ = false;
    Window window_ = 0;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    Colormap colormap_ = 0;
    GC gc_ = nullptr;
    PixelFormat format_;

    // What the window shows: the listener's image, copied into pixels_ as
    // the visual's pixel values, then put into the window.
    ImageRef<RGBA> image_;
    XImage* ximage_ = nullptr;
    uint32_t* pixels_ = nullptr;
    box2i exposed_;      // exposed since the last copy to the window
    bool gone_ = false;  // the X window was destroyed under us (its parent went first)

    // Input state.
    int lastX_ = 0, lastY_ = 0;
    bool pointerInside_ = false;
    bool havePress_ = false;
    Time lastPressTime_ = 0;

    // Locks that serialise the two window threads.
    std::mutex listenerLock_;
    std::mutex dirtyLock_;

    std::thread tickThread_;
    std::thread eventThread_;
    std::atomic<bool> stop_{false};
    // The tick thread's sleep, cut short when the window closes.
    std::mutex tickWaitLock_;
    std::condition_variable tickWait_;
    int wakePipe_[2] = {-1, -1};

    std::atomic<uint64_t> pixelsShown_{0};

    // Requested size, UI or event thread -> event thread; 0 when none.
    std::atomic<uint64_t> requestedSize_{0};
};

// [UI thread]
bool X11Window::open(Window parent) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    trap_.display = display_;
    ErrorTrap::add(&trap_);
    trapped_ = true;

    XWindowAttributes parentAttributes;
    if (!XGetWindowAttributes(display_, parent, &parentAttributes)) return false;
    const int screen = XScreenNumberOfScreen(parentAttributes.screen);
    if (!selectVisual(screen)) return false;

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // the server leaves the pixels to us: no flicker
    attributes.border_pixel = 0;
    attributes.colormap = colormap_;
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    window_ = XCreateWindow(display_, parent, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                            depth_, InputOutput, visual_, CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask,
                            &attributes);
    XSync(display_, False);
    if (!window_ || trap_.errors.load() != 0) return false;

    gc_ = XCreateGC(display_, window_, 0, nullptr);
    setSizeHints(width_, height_);
    XMapWindow(display_, window_);
    XSync(display_, False);
    if (trap_.errors.load() != 0) return false;

    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    // The first size reaches the listener before any thread of ours runs, so
    // the caller reads the listener's size without racing the event thread.
    resizeTo(width_, height_);
    // Named, so that a profile or the host's thread list tells them apart.
    eventThread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "ovf-window");
        eventLoop();
    });
    tickThread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "ovf-tick");
        tickLoop();
    });
    return true;
}

bool X11Window::selectVisual(int screen) {
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.visualid = XVisualIDFromVisual(DefaultVisual(display_, screen));
    int count = 0;
    XVisualInfo* info = XGetVisualInfo(display_, VisualScreenMask | VisualIDMask, &wanted, &count);
    const bool defaultIsTrueColor = info && count > 0 && info->c_class == TrueColor;
    if (info) XFree(info);
    if (defaultIsTrueColor) {
        visual_ = DefaultVisual(display_, screen);
        depth_ = DefaultDepth(display_, screen);
    } else {
        XVisualInfo match;
        if (!XMatchVisualInfo(display_, screen, 24, TrueColor, &match)) return false;
        visual_ = match.visual;
        depth_ = match.depth;
    }
    colormap_ = XCreateColormap(display_, RootWindow(display_, screen), visual_, AllocNone);
    format_.init(visual_);
    return true;
}

// Hosts that embed the window (suil's GTK wrappers among them) read these
// hints: the base size is the size they give their socket, the maximum keeps
// them from stretching the window past the editor's size. The size the host
// follows is the one asked through ui:resize. No minimum size: suil's GTK2
// wrapper (Ardour's) fixes its socket's size request at the minimum it reads
// when the socket maps, and a window that is not user-resizable then keeps
// the first size for good, cutting a larger editor and framing a smaller one.
void X11Window::setSizeHints(int width, int height) {
    XSizeHints hints{};
    hints.flags = PMaxSize | PBaseSize;
    hints.max_width = hints.base_width = width;
    hints.max_height = hints.base_height = height;
    XSetWMNormalHints(display_, window_, &hints);
}

// [UI thread] Stops and joins both threads first: no listener call follows.
X11Window::~X11Window() {
    stop_.store(true);
    {
        std::lock_guard<std::mutex> l(tickWaitLock_);
        tickWait_.notify_all();
    }
    wake();
    if (tickThread_.joinable()) tickThread_.join();
    if (eventThread_.joinable()) eventThread_.join();

    if (display_) {
        if (ximage_) {
            ximage_->data = nullptr;  // pixels_ is ours
            XDestroyImage(ximage_);
        }
        if (gc_) XFreeGC(display_, gc_);
        if (window_ && !gone_) XDestroyWindow(display_, window_);
        if (colormap_) XFreeColormap(display_, colormap_);
        XSync(display_, False);
        XCloseDisplay(display_);
    }
    if (trapped_) ErrorTrap::remove(&trap_);
    std::free(pixels_);
    for (int fd : wakePipe_) {
        if (fd >= 0) close(fd);
    }
}

// [UI thread, or window event thread inside a listener callback]
bool X11Window::requestResize(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxWindowSide || height > kMaxWindowSide) return false;
    requestedSize_.store((static_cast<uint64_t>(width) << 32) | static_cast<uint32_t>(height));
    wake();
    return true;
}

// [any thread]
void X11Window::wake() {
    if (wakePipe_[1] < 0) return;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] ssize_t n = write(wakePipe_[1], &byte, 1);
}

// [window event thread]
void X11Window::drainWake() {
    char bytes[64];
    while (read(wakePipe_[0], bytes, sizeof bytes) > 0) {
    }
}

// [window tick thread]
void X11Window::tickLoop() {
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    while (!stop_.load()) {
        {
            std::unique_lock<std::mutex> l(tickWaitLock_);
            tickWait_.wait_for(l, kTickInterval, [this] { return stop_.load(); });
        }
        if (stop_.load()) break;
        const Clock::time_point now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        const double time = std::chrono::duration<double>(now - start).count();
        last = now;
        bool paintDue;
        {
            std::lock_guard<std::mutex> l(listenerLock_);
            listener_->onAnimate(dt, time);
            std::lock_guard<std::mutex> d(dirtyLock_);
            paintDue = listener_->needsPaint();
        }
        // tick -> event thread, only when there is something to paint: the
        // meters ask for repaints after every audio block, mostly of nothing.
        if (paintDue) wake();
    }
}

// [window event thread]
void X11Window::eventLoop() {
    const int xfd = ConnectionNumber(display_);
    while (!stop_.load()) {
        if (XPending(display_) == 0) {
            pollfd fds[2] = {{xfd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
            poll(fds, 2, -1);
        }
        drainWake();
        if (stop_.load()) break;
        while (XPending(display_) > 0) {
            XEvent ev;
            XNextEvent(display_, &ev);
            handleEvent(ev);
        }
        takeResizeRequest();
        paint();
    }
}

// [window event thread]
void X11Window::takeResizeRequest() {
    const uint64_t size = requestedSize_.exchange(0);
    if (size == 0 || gone_) return;
    const int width = static_cast<int>(size >> 32);
    const int height = static_cast<int>(size & 0xffffffffu);
    // The listener hears the new size from the ConfigureNotify that follows.
    setSizeHints(width, height);
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

// [window event thread; UI thread once, in open()] The listener sizes its
// image; an XImage of the new size follows.
void X11Window::resizeTo(int width, int height) {
    {
        std::lock_guard<std::mutex> l(listenerLock_);
        image_ = listener_->onResized(width, height);
    }
    width_ = width;
    height_ = height;
    const int w = std::max(width, 1), h = std::max(height, 1);
    if (!ximage_ || ximage_->width != w || ximage_->height != h) {
        if (ximage_) {
            ximage_->data = nullptr;
            XDestroyImage(ximage_);
        }
        pixels_ = static_cast<uint32_t*>(reallocOrDie(pixels_, sizeof(uint32_t) * static_cast<size_t>(w) * h));
        std::memset(pixels_, 0, sizeof(uint32_t) * static_cast<size_t>(w) * h);
        ximage_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                               reinterpret_cast<char*>(pixels_), static_cast<unsigned>(w), static_cast<unsigned>(h),
                               32, 0);
        if (!ximage_) onOutOfMemory();
        // Written in this machine's byte order; XPutImage converts for the server.
        ximage_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    }
    exposed_ = box2i{0, 0, width, height};
}

// [window event thread]
void X11Window::handleEvent(XEvent& ev) {
    switch (ev.type) {
        case Expose: {
            const XExposeEvent& e = ev.xexpose;
            exposed_ = unite(exposed_, box2i{e.x, e.y, e.x + e.width, e.y + e.height});
            break;
        }
        case ConfigureNotify: {
            const XConfigureEvent& e = ev.xconfigure;
            if (e.window == window_ && (e.width != width_ || e.height != height_)) resizeTo(e.width, e.height);
            break;
        }
        case DestroyNotify:
            if (ev.xdestroywindow.window == window_) gone_ = true;
            break;
        case ButtonPress: {
            const XButtonEvent& e = ev.xbutton;
            MouseState m = mouseStateFrom(e.state);
            lastX_ = e.x;
            lastY_ = e.y;
            if (e.button >= 4 && e.button <= 7) {
                // Wheel: 4 up, 5 down, 6 left, 7 right.
                const int dy = e.button == 4 ? 1 : e.button == 5 ? -1 : 0;
                const int dx = e.button == 6 ? -1 : e.button == 7 ? 1 : 0;
                std::lock_guard<std::mutex> l(listenerLock_);
                listener_->onMouseWheel(e.x, e.y, dx, dy, m);
                break;
            }
            MouseButton button;
            if (!buttonFrom(e.button, &button)) break;
            // X times are in milliseconds and wrap around: the unsigned difference holds.
            const int64_t sincePrevious = static_cast<int64_t>(static_cast<uint32_t>(e.time - lastPressTime_)) * 1000;
            const bool isDoubleClick = havePress_ && sincePrevious <= kDoubleClickMicroseconds;
            havePress_ = true;
            lastPressTime_ = e.time;
            applyButton(m, button, true);
            std::lock_guard<std::mutex> l(listenerLock_);
            listener_->onMouseClick(e.x, e.y, button, isDoubleClick, m);
            break;
        }
        case ButtonRelease: {
            const XButtonEvent& e = ev.xbutton;
            MouseButton button;
            if (!buttonFrom(e.button, &button)) break;
            MouseState m = mouseStateFrom(e.state);
            applyButton(m, button, false);
            lastX_ = e.x;
            lastY_ = e.y;
            std::lock_guard<std::mutex> l(listenerLock_);
            listener_->onMouseRelease(e.x, e.y, button, m);
            break;
        }
        case MotionNotify: {
            const XMotionEvent& e = ev.xmotion;
            const int dx = e.x - lastX_, dy = e.y - lastY_;
            lastX_ = e.x;
            lastY_ = e.y;
            std::lock_guard<std::mutex> l(listenerLock_);
            listener_->onMouseMove(e.x, e.y, dx, dy, mouseStateFrom(e.state));
            break;
        }
        case EnterNotify: {
            // The motion deltas stay relative to the last motion: a drag that
            // leaves and comes back keeps all of its travel.
            if (pointerInside_) break;
            pointerInside_ = true;
            std::lock_guard<std::mutex> l(listenerLock_);
            listener_->onMouseEnteredWindow();
            break;
        }
        case LeaveNotify: {
            if (!pointerInside_) break;
            pointerInside_ = false;
            std::lock_guard<std::mutex> l(listenerLock_);
            listener_->onMouseExitedWindow();
            break;
        }
        default: break;
    }
}

// [window event thread] Paints what the listener marked dirty, then copies
// those rectangles, and whatever X exposed, to the window: only the pixels
// that changed travel to the server, not the box around them.
void X11Window::paint() {
    box2i areas[kMaxPaintAreas + 1];
    int n = 0;
    {
        std::lock_guard<std::mutex> l(listenerLock_);
        std::lock_guard<std::mutex> d(dirtyLock_);
        listener_->recomputeDirtyAreas();
        const box2i dirty = listener_->getDirtyRectangle();
        if (!dirty.empty()) {
            // Past kMaxPaintAreas rectangles the rest go as their union.
            const int count = listener_->dirtyRectangleCount();
            for (int i = 0; i < count; ++i) {
                const box2i r = listener_->dirtyRectangle(i);
                if (n < kMaxPaintAreas) {
                    areas[n++] = r;
                } else {
                    areas[n - 1] = unite(areas[n - 1], r);
                }
            }
            listener_->onDraw();
        }
        const box2i visible = image_.box().intersection(box2i{0, 0, width_, height_});
        // Of a repainted area only what changed goes to the server (the
        // meters often repaint the pixels they showed); an exposed area goes
        // whole, the server having lost it.
        for (int i = 0; i < n; ++i) {
            const box2i a = areas[i].intersection(visible);
            areas[i] = a.empty() ? a : copyToXImage(a);
        }
        const box2i exposed = exposed_.intersection(visible);
        if (!exposed.empty()) {
            copyToXImage(exposed);
            areas[n++] = exposed;
        }
    }
    exposed_ = box2i{};
    if (gone_) return;
    bool put = false;
    for (int i = 0; i < n; ++i) {
        const box2i& a = areas[i];
        if (a.empty()) continue;
        XPutImage(display_, window_, gc_, ximage_, a.min_x, a.min_y, a.min_x, a.min_y, static_cast<unsigned>(a.width()),
                  static_cast<unsigned>(a.height()));
        pixelsShown_.fetch_add(static_cast<uint64_t>(a.width()) * static_cast<uint64_t>(a.height()),
                               std::memory_order_relaxed);
        put = true;
    }
    if (put) XFlush(display_);
}

// [window event thread, under both locks] Packs the area's pixels into the
// XImage and returns the part of it whose values changed (all of it where
// the image's layout does not let them be compared).
box2i X11Window::copyToXImage(box2i area) {
    if (ximage_->bits_per_pixel != 32) {
        for (int y = area.min_y; y < area.max_y; ++y) {
            const RGBA* src = image_.scanline(y);
            for (int x = area.min_x; x < area.max_x; ++x) XPutPixel(ximage_, x, y, format_.pack(src[x]));
        }
        return area;
    }
    box2i changed{};
    for (int y = area.min_y; y < area.max_y; ++y) {
        const RGBA* src = image_.scanline(y);
        auto* dst = reinterpret_cast<uint32_t*>(ximage_->data + static_cast<ptrdiff_t>(y) * ximage_->bytes_per_line);
        int first = -1, last = -1;
        int x = area.min_x;
#if defined(__SSE2__)
        if (format_.xrgb) {
            // Four pixels at a time: r, g, b bytes moved to bits 16, 8, 0.
            const __m128i lowByte = _mm_set1_epi32(0xFF), secondByte = _mm_set1_epi32(0xFF00);
            for (; x + 4 <= area.max_x; x += 4) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
                const __m128i v = _mm_or_si128(
                    _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, lowByte), 16), _mm_and_si128(p, secondByte)),
                    _mm_and_si128(_mm_srli_epi32(p, 16), lowByte));
                auto* d = reinterpret_cast<__m128i*>(dst + x);
                const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, _mm_loadu_si128(d))));
                if (same == 0xF) continue;
                _mm_storeu_si128(d, v);
                if (first < 0) first = x + std::countr_one(static_cast<unsigned>(same));
                last = x + 3 - std::countl_one(static_cast<unsigned>(same) << 28);
            }
        }
#endif
        for (; x < area.max_x; ++x) {
            // The usual layout packs without the tables, to the same values.
            const uint32_t v = format_.xrgb ? uint32_t{src[x].r} << 16 | uint32_t{src[x].g} << 8 | src[x].b
                                            : format_.pack(src[x]);
            if (dst[x] == v) continue;
            dst[x] = v;
            if (first < 0) first = x;
            last = x;
        }
        if (first >= 0) changed = unite(changed, box2i{first, y, last + 1, y + 1});
    }
    return changed;
}

}  // namespace

IWindow* createWindow(WindowBackend backend, void* parentHandle, IWindowListener* listener, int width, int height) {
    if (backend != WindowBackend::autodetect && backend != WindowBackend::x11) return nullptr;
    if (!parentHandle || !listener) return nullptr;
    if (width <= 0 || height <= 0 || width > kMaxWindowSide || height > kMaxWindowSide) return nullptr;
    auto* window = new X11Window(listener, width, height);
    if (!window->open(static_cast<Window>(reinterpret_cast<uintptr_t>(parentHandle)))) {
        delete window;
        return nullptr;
    }
    return window;
}

}  // namespace fw
