/*
 * Starts a private Xvfb on first use and gives tests the means to drive and read windows on it.
 * The server's display number arrives through a pipe; if it never does, the display name stays
 * empty and a Connection opens nothing. Input goes through XTest in root coordinates, and each
 * call ends in XSync, so the server has taken it on return, though the client under test may not
 * have. Tests therefore poll with waitUntil or waitForPixels, which reads the window back as RGBA
 * and compares it with an expected image.
 */
#include "tests/window/x11_test_support.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/support/pixel_compare.h"

namespace x11test {

namespace {

// One Xvfb per test program, stopped at exit.
class Xvfb {
public:
    Xvfb() { start(); }
    ~Xvfb() {
        // The test matters: pid_ is -1 when nothing was started, and kill(-1) would signal every
        // process it may reach. waitpid then reaps the server.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    void start() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ < 0) return;
        if (pid_ == 0) {
            close(fds[0]);
            // The server goes with this program, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
            const std::string fd = std::to_string(fds[1]);
            // With -displayfd the server picks a free display number and writes it to the pipe.
            // -noreset keeps it from resetting when the last client disconnects, which happens
            // between tests.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            // Reached only if Xvfb could not be run. _exit skips the exit handlers and buffered
            // output inherited from the test program.
            _exit(127);
        }
        // With the parent's write end closed, a child that dies early gives end of file, and the
        // read below ends the loop at once.
        close(fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The 20 seconds apply to each byte. Reading stops at the newline, so "99" and a newline
        // give ":99".
        while (poll(&p, 1, 20000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        // Code in this process that opens the default display now reaches this server too.
        setenv("DISPLAY", display_.c_str(), 1);
    }

    pid_t pid_ = -1;
    std::string display_;
};

Xvfb& server() {
    // Built on the first call, even with several threads calling, and destroyed at exit, which
    // stops the server.
    static Xvfb xvfb;
    return xvfb;
}

// __builtin_ctzl is undefined for 0, so an empty mask gets shift 0.
int shiftOf(unsigned long mask) { return mask ? __builtin_ctzl(mask) : 0; }

// Scales a channel of any width to 0..255. With mask 0xf800 the shift is 11 and max 31, so a field
// of 16 gives 16 * 255 / 31 = 131. An empty mask gives 0.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    const unsigned long max = mask >> shiftOf(mask);
    return static_cast<uint8_t>(((pixel & mask) >> shiftOf(mask)) * 255 / (max ? max : 1));
}

void rootPosition(Display* d, Window w, int x, int y, int* rx, int* ry) {
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, rx, ry, &child);
}

}  // namespace

const std::string& xvfbDisplay() { return server().display(); }

Connection::Connection() {
    if (!xvfbDisplay().empty()) display_ = XOpenDisplay(xvfbDisplay().c_str());
}

Connection::~Connection() {
    if (display_) XCloseDisplay(display_);
}

// The condition is tested at least once, and once more after the deadline, so a change during the
// last sleep still counts.
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

Window createParent(Display* d, int width, int height, int x, int y, unsigned long background) {
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, 0, background);
    // Must come before the map request, or MapNotify would not be delivered and the loop below
    // would block forever.
    XSelectInput(d, w, StructureNotifyMask);
    XMapWindow(d, w);
    // Without a window manager the map is immediate; wait for it anyway.
    XEvent ev;
    do {
        XNextEvent(d, &ev);
    } while (ev.type != MapNotify || ev.xmap.window != w);
    // Nobody reads this window's events from here on, so they are turned off and do not pile up in
    // the queue.
    XSelectInput(d, w, NoEventMask);
    XSync(d, False);
    return w;
}

bool windowSize(Display* d, Window w, int* width, int* height) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return false;
    *width = a.width;
    *height = a.height;
    return true;
}

fw::OwnedImage<fw::RGBA> readWindow(Display* d, Window w) {
    fw::OwnedImage<fw::RGBA> out;
    XWindowAttributes a;
    // XGetImage fails with an X error on a window that is not viewable, so the empty image is
    // returned instead.
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return out;
    XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
    if (!img) return out;
    out.size(a.width, a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            out.at(x, y) = fw::RGBA{channel(p, img->red_mask), channel(p, img->green_mask),
                                    channel(p, img->blue_mask), 255};
        }
    }
    XDestroyImage(img);
    return out;
}

long firstDifference(const fw::OwnedImage<fw::RGBA>& shown, fw::ImageRef<fw::RGBA> expected) {
    return pixeltest::firstDifference(shown, expected);
}

bool sameRGB(const fw::OwnedImage<fw::RGBA>& shown, fw::ImageRef<fw::RGBA> expected) {
    return pixeltest::sameRGB(shown, expected);
}

bool waitForPixels(Display* d, Window w, const std::function<fw::ImageRef<fw::RGBA>()>& expected,
                   std::chrono::milliseconds timeout) {
    // Both sides are fetched anew on every poll, so expected may return a picture that changes
    // meanwhile.
    return waitUntil([&] { return sameRGB(readWindow(d, w), expected()); }, timeout);
}

void writePPM(const std::string& path, fw::ImageRef<fw::RGBA> img) { pixeltest::writePPM(path, img); }

void pointerTo(Display* d, Window w, int x, int y) {
    int rx, ry;
    rootPosition(d, w, x, y, &rx, &ry);
    XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
    XSync(d, False);
}

void button(Display* d, unsigned xbutton, bool press) {
    XTestFakeButtonEvent(d, xbutton, press ? True : False, CurrentTime);
    XSync(d, False);
}

void click(Display* d, Window w, int x, int y, unsigned xbutton) {
    pointerTo(d, w, x, y);
    button(d, xbutton, true);
    button(d, xbutton, false);
}

void drag(Display* d, Window w, int x0, int y0, int x1, int y1, int steps, unsigned xbutton) {
    pointerTo(d, w, x0, y0);
    button(d, xbutton, true);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end point: from 725
        // to 1093 in 8 steps the first stop is 771 and the last 1093.
        pointerTo(d, w, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    button(d, xbutton, false);
}

void key(Display* d, unsigned long keysym, bool press) {
    // XTest takes keycodes, so the keysym is looked up in the server's current keyboard mapping.
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), press ? True : False, CurrentTime);
    XSync(d, False);
}

// Unlike button(), this sends a made-up event straight to the window: the pointer stays put, and
// the caller chooses the time and the modifier state.
void sendButton(Display* d, Window w, int type, unsigned xbutton, int x, int y, Time time, unsigned state) {
    XEvent ev{};
    XButtonEvent& b = ev.xbutton;
    b.type = type;
    b.display = d;
    b.window = w;
    b.root = DefaultRootWindow(d);
    b.subwindow = None;
    b.time = time;
    b.x = x;
    b.y = y;
    rootPosition(d, w, x, y, &b.x_root, &b.y_root);
    b.state = state;
    b.button = xbutton;
    b.same_screen = True;
    // With propagation off, the event goes only to clients that selected this mask on the window
    // itself.
    XSendEvent(d, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
    XSync(d, False);
}

}  // namespace x11test
