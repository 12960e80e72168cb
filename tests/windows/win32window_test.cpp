// The Win32 window against a listener of the test's own, under Wine: what
// the window shows, the input it reports, that every listener call runs on
// the thread that pumps the messages (the host's UI thread; the test's own
// here), and its life under a parent window that the test (standing in for
// the host) creates and destroys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/window/window.h"
#include "tests/windows/win32_test_support.h"

namespace {

using namespace fw;
using namespace win32test;

// The casts wrap modulo 256. At (100, 50) with seed 1, red is 301 and becomes 45, green is 257 and
// becomes 1, and blue is 86 + 13 = 99. A seed step of one changes all three channels of every
// pixel, so an old image cannot pass for the new one.
RGBA patternAt(int x, int y, int seed) {
    return RGBA{static_cast<uint8_t>(x * 3 + seed), static_cast<uint8_t>(y * 5 + seed * 7),
                static_cast<uint8_t>((x ^ y) + seed * 13), 255};
}

// One record serves every callback. Fields that a kind does not use hold fillers, such as the left
// button in moves and wheel turns, so check the kind before reading them.
struct Event {
    enum Kind { click, release, wheel, move, enter, exit } kind;
    int x = 0, y = 0, dx = 0, dy = 0;
    MouseButton button = MouseButton::left;
    bool isDoubleClick = false;
    MouseState m;
};

// Paints a pattern that depends on a seed, records every input event, and
// checks that each of its callbacks runs on the UI thread, none inside another.
class TestListener : public IWindowListener {
public:
    // Only notes the change: expected() follows the new seed at once, while the image is redrawn
    // after the window next calls recomputeDirtyAreas. Tests therefore wait for the pixels after
    // calling this.
    void setSeed(int seed) {
        seed_ = seed;
        repaintAll_ = true;
    }
    // The image the window should show now (the pattern at the current size).
    ImageRef<RGBA> expected() {
        // The comparison image has its own buffer, so building it never touches the one the window
        // shows. The returned reference is into that buffer, which the next call overwrites.
        expected_.size(width_, height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) expected_.at(x, y) = patternAt(x, y, seed_);
        return expected_.toRef();
    }
    const std::vector<Event>& events() const { return events_; }
    const std::vector<std::pair<int, int>>& sizes() const { return sizes_; }
    int calls() const { return calls_; }
    int ticks() const { return ticks_; }
    int draws() const { return draws_; }
    int nested() const { return nested_; }
    int offThread() const { return offThread_; }
    double lastDt() const { return lastDt_; }
    double lastTime() const { return lastTime_; }
    bool tickTimesIncrease() const { return timeIncreases_; }
    // Called from inside the next onMouseMove.
    std::function<void()> onNextMove;

    bool onMouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState m) override {
        Inside in(*this);
        events_.push_back({Event::click, x, y, 0, 0, button, isDoubleClick, m});
        return true;
    }
    bool onMouseRelease(int x, int y, MouseButton button, MouseState m) override {
        Inside in(*this);
        events_.push_back({Event::release, x, y, 0, 0, button, false, m});
        return true;
    }
    bool onMouseWheel(int x, int y, int dx, int dy, MouseState m) override {
        Inside in(*this);
        events_.push_back({Event::wheel, x, y, dx, dy, MouseButton::left, false, m});
        return true;
    }
    void onMouseMove(int x, int y, int dx, int dy, MouseState m) override {
        Inside in(*this);
        events_.push_back({Event::move, x, y, dx, dy, MouseButton::left, false, m});
        if (onNextMove) {
            // The function is moved out and the member cleared before the call, so it runs for one
            // move only and may install a successor without destroying itself while it runs.
            auto f = std::move(onNextMove);
            onNextMove = nullptr;
            f();
        }
    }
    void onMouseEnteredWindow() override {
        Inside in(*this);
        events_.push_back({Event::enter, 0, 0, 0, 0, MouseButton::left, false, MouseState{}});
    }
    void onMouseExitedWindow() override {
        Inside in(*this);
        events_.push_back({Event::exit, 0, 0, 0, 0, MouseButton::left, false, MouseState{}});
    }
    void onAnimate(double dt, double time) override {
        Inside in(*this);
        // The last time starts at -1, so a first tick at time 0 passes. Once cleared, the flag
        // stays cleared, and one bad tick anywhere in a test is remembered.
        if (time <= lastTime_ || dt <= 0) timeIncreases_ = false;
        lastDt_ = dt;
        lastTime_ = time;
        ++ticks_;
    }
    ImageRef<RGBA> onResized(int width, int height) override {
        Inside in(*this);
        sizes_.push_back({width, height});
        width_ = width;
        height_ = height;
        // The returned reference points into this member, so its pixels must stay in place until
        // the next resize. The whole new area is marked dirty because the pattern has to be drawn
        // again at this size.
        image_.size(width, height);
        dirty_ = box2i{0, 0, width, height};
        return image_.toRef();
    }
    void recomputeDirtyAreas() override {
        Inside in(*this);
        // Without a new seed the rectangle stays as it is, so the area marked by a resize survives
        // until onDraw has painted it.
        if (repaintAll_) dirty_ = box2i{0, 0, width_, height_};
        repaintAll_ = false;
    }
    box2i getDirtyRectangle() override {
        Inside in(*this);
        return dirty_;
    }
    void onDraw() override {
        Inside in(*this);
        // Paints nothing outside the dirty rectangle, whose maximum edges are exclusive. A wrong
        // rectangle would leave old pixels behind for the comparison to find.
        for (int y = dirty_.min_y; y < dirty_.max_y; ++y)
            for (int x = dirty_.min_x; x < dirty_.max_x; ++x) image_.at(x, y) = patternAt(x, y, seed_);
        // Emptying the rectangle tells the window that nothing is left to draw, so the draw count
        // rises only with real repaints.
        dirty_ = box2i{};
        ++draws_;
    }

private:
    // Guard placed at the top of every callback. The first entry sees depth 0; a callback entered
    // before that one returns sees 1 and is counted as nested. The destructor lowers the depth
    // again on every way out.
    struct Inside {
        explicit Inside(TestListener& t) : t(t) {
            if (t.depth_++ != 0) ++t.nested_;
            if (GetCurrentThreadId() != t.uiThread_) ++t.offThread_;
            ++t.calls_;
        }
        ~Inside() { --t.depth_; }
        TestListener& t;
    };

    // Whichever thread constructs the listener counts as the UI thread, so a listener has to be
    // created on the thread that pumps the messages.
    const DWORD uiThread_ = GetCurrentThreadId();
    OwnedImage<RGBA> image_, expected_;
    int width_ = 0, height_ = 0;
    box2i dirty_;
    int seed_ = 0;
    bool repaintAll_ = false;
    std::vector<Event> events_;
    std::vector<std::pair<int, int>> sizes_;
    int depth_ = 0, nested_ = 0, offThread_ = 0, calls_ = 0, ticks_ = 0, draws_ = 0;
    double lastDt_ = 0, lastTime_ = -1;
    bool timeIncreases_ = true;
};

class Win32WindowTest : public ::testing::Test {
protected:
    static constexpr int kW = 200, kH = 120;

    // The pointer is parked at (390, 290) of a 400 x 300 parent, clear of the default 200 x 120
    // child, so a test sees an enter event only after it moves the pointer in.
    void SetUp() override {
        parent_ = createParent(400, 300, 10, 10);
        ASSERT_NE(parent_, nullptr);
        // The pointer starts outside the window to come.
        pointerTo(parent_, 390, 290);
    }
    void TearDown() override {
        // The window goes before its parent, the normal order for a host. The listener checks come
        // last so that they also cover calls made during closing and the final pump.
        window_.reset();
        if (parent_) DestroyWindow(parent_);
        // Whatever a test left pressed.
        for (WORD k : {VK_CONTROL, VK_SHIFT, VK_MENU}) {
            // A negative value means the high bit is set: the key is down now. A test that stopped
            // early would otherwise pass its modifier on to the next one.
            if (GetAsyncKeyState(k) < 0) key(k, false);
        }
        pump(20ms);
        EXPECT_EQ(listener_.nested(), 0) << "a listener call ran inside another";
        EXPECT_EQ(listener_.offThread(), 0) << "a listener call ran off the UI thread";
    }
    // Opens the window under parent_ and waits until it shows the pattern.
    void open(int w = kW, int h = kH) {
        window_.reset(createWindow(WindowBackend::win32, parent_, &listener_, w, h));
        ASSERT_NE(window_, nullptr);
        // The handle is kept after window_ is reset, which lets tests ask whether the system
        // window is really gone.
        child_ = static_cast<HWND>(window_->systemHandle());
        ASSERT_TRUE(showsPattern()) << "the window never showed the listener's image";
    }
    bool showsPattern() {
        return waitForPixels(child_, [&] { return listener_.expected(); });
    }
    // The events of kind k, once at least n of them arrived.
    std::vector<Event> waitFor(Event::Kind k, size_t n = 1) {
        // On a timeout the shorter list is returned, and there may also be more than n events, so
        // callers check the size before using the last one. Each check rebuilds the list from the
        // full record.
        std::vector<Event> out;
        waitUntil(
            [&] {
                out.clear();
                for (const Event& e : listener_.events())
                    if (e.kind == k) out.push_back(e);
                return out.size() >= n;
            },
            3s);
        return out;
    }
    // Counts what has been recorded so far without pumping, which suits checks that nothing more
    // has arrived.
    size_t count(Event::Kind k) {
        size_t n = 0;
        for (const Event& e : listener_.events()) n += e.kind == k;
        return n;
    }
    // Presses far apart in time: not a double click.
    void notADoubleClick() { pump(std::chrono::milliseconds(GetDoubleClickTime() + 100)); }

    HWND parent_ = nullptr;
    HWND child_ = nullptr;
    TestListener listener_;
    // Declared after the listener and so destroyed before it: the window holds a raw pointer to
    // the listener and must not outlive it.
    std::unique_ptr<IWindow> window_;
};

// ------------------------------------------------------------ creation

TEST_F(Win32WindowTest, IsAChildOfTheParentAtTheRequestedSize) {
    // Created directly instead of through open(), because the size has to be checked before any
    // message is pumped.
    window_.reset(createWindow(WindowBackend::win32, parent_, &listener_, kW, kH));
    ASSERT_NE(window_, nullptr);
    // The first size reaches the listener before createWindow returns.
    ASSERT_EQ(listener_.sizes().size(), 1u);
    EXPECT_EQ(listener_.sizes().front(), std::make_pair(kW, kH));
    child_ = static_cast<HWND>(window_->systemHandle());
    ASSERT_TRUE(IsWindow(child_));
    EXPECT_EQ(GetParent(child_), parent_);
    EXPECT_TRUE(GetWindowLongPtrW(child_, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(child_));
    int w = 0, h = 0;
    ASSERT_TRUE(clientSize(child_, &w, &h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_TRUE(showsPattern());
}

TEST_F(Win32WindowTest, BadArgumentsGiveNoWindow) {
    // Gives a handle that was valid once, which is a different case from a null or made-up one.
    HWND destroyed = createParent(10, 10);
    DestroyWindow(destroyed);
    struct Case {
        const char* what;
        WindowBackend backend;
        void* parent;
        IWindowListener* listener;
        int w, h;
    } cases[] = {
        {"no parent", WindowBackend::win32, nullptr, &listener_, kW, kH},
        {"destroyed parent", WindowBackend::win32, destroyed, &listener_, kW, kH},
        {"made-up parent", WindowBackend::win32, reinterpret_cast<void*>(0x7fff0), &listener_, kW, kH},
        {"no listener", WindowBackend::win32, parent_, nullptr, kW, kH},
        {"zero width", WindowBackend::win32, parent_, &listener_, 0, kH},
        {"negative height", WindowBackend::win32, parent_, &listener_, kW, -5},
        {"beyond the limit", WindowBackend::win32, parent_, &listener_, 40000, kH},
        {"another platform", WindowBackend::x11, parent_, &listener_, kW, kH},
    };
    for (const Case& c : cases) {
        IWindow* w = createWindow(c.backend, c.parent, c.listener, c.w, c.h);
        EXPECT_EQ(w, nullptr) << c.what;
        // Normally deletes null, which does nothing. If a case did yield a window, it is closed
        // here so that it does not stay around for the cases after it.
        delete w;
    }
    pump(50ms);
    EXPECT_EQ(listener_.calls(), 0) << "a refused window called its listener";
    EXPECT_EQ(GetWindow(parent_, GW_CHILD), nullptr) << "a refused window was left under the parent";
}

TEST_F(Win32WindowTest, AutodetectIsWin32) {
    window_.reset(createWindow(WindowBackend::autodetect, parent_, &listener_, kW, kH));
    EXPECT_NE(window_, nullptr);
}

// ------------------------------------------------------------ painting

TEST_F(Win32WindowTest, ShowsTheListenersImageAndItsRepaints) {
    open();
    EXPECT_GE(listener_.draws(), 1);
    for (int seed : {1, 2, 3}) {
        // The test requests no repaint from the window: the new seed has to be picked up through
        // the listener's dirty rectangle.
        listener_.setSeed(seed);
        EXPECT_TRUE(showsPattern()) << "seed " << seed;
    }
}

TEST_F(Win32WindowTest, RepaintsCoveredAreasWithoutAskingTheListenerToDraw) {
    open();
    // Lets the painting that belongs to opening finish, so that the count taken next is stable.
    pump(100ms);
    const int drawsBefore = listener_.draws();
    // The system asks for the window's pixels again (a window was over it).
    InvalidateRect(child_, nullptr, FALSE);
    RECT part{30, 20, 150, 100};
    // RDW_ALLCHILDREN carries the request down to the child, and RDW_UPDATENOW paints before the
    // call returns. With the draw count unchanged, the pixels must come from the image the
    // listener has already filled.
    RedrawWindow(parent_, &part, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(showsPattern());
    EXPECT_EQ(listener_.draws(), drawsBefore);
}

// ------------------------------------------------------------ ticks and threads

TEST_F(Win32WindowTest, TicksEvery15MillisecondsOnTheUIThread) {
    open();
    // Ticks that ran while the window was opening are left out of the rate.
    const int before = listener_.ticks();
    pump(1s);
    const int perSecond = listener_.ticks() - before;
    // A 15 ms timer: about 64 a second (the system's timer may round it up).
    EXPECT_GE(perSecond, 20);
    EXPECT_LE(perSecond, 80);
    // These bounds also fix the unit: steps and times are in seconds, so a step of about 15 ms
    // reads as 0.015.
    EXPECT_GT(listener_.lastDt(), 0.005);
    EXPECT_LT(listener_.lastDt(), 0.5);
    EXPECT_GT(listener_.lastTime(), 0.5);
    EXPECT_TRUE(listener_.tickTimesIncrease());
    // Without messages pumped, nothing runs: the window has no thread of its own.
    const int calls = listener_.calls();
    // Sleep blocks without dispatching, so timer messages cannot reach the window during these 100
    // ms.
    Sleep(100);
    EXPECT_EQ(listener_.calls(), calls);
}

TEST_F(Win32WindowTest, NoListenerCallAfterDestruction) {
    open();
    window_.reset();
    // Counted after the reset, so calls made during the closing itself are allowed and only later
    // ones fail.
    const int calls = listener_.calls();
    pump(100ms);
    EXPECT_EQ(listener_.calls(), calls);
    EXPECT_FALSE(IsWindow(child_));
    EXPECT_EQ(GetWindow(parent_, GW_CHILD), nullptr) << "closing left the child window behind";
}

// ------------------------------------------------------------ input

TEST_F(Win32WindowTest, PointerMovesEnterAndLeave) {
    open();
    pointerTo(child_, 50, 40);
    ASSERT_EQ(waitFor(Event::enter).size(), 1u);
    // Waits for the newest event to be the move to the target, because the enter event alone does
    // not say that the position has been reported.
    ASSERT_TRUE(waitUntil([&] {
        auto& e = listener_.events();
        return !e.empty() && e.back().kind == Event::move && e.back().x == 50 && e.back().y == 40;
    }));
    // A baseline instead of a fixed number, since entering may already have produced moves. From
    // (50, 40) to (53, 36) the deltas are 3 and -4, with y growing downwards.
    const size_t moves = count(Event::move);
    pointerTo(child_, 53, 36);
    auto got = waitFor(Event::move, moves + 1);
    ASSERT_EQ(got.size(), moves + 1);
    EXPECT_EQ(got.back().x, 53);
    EXPECT_EQ(got.back().y, 36);
    EXPECT_EQ(got.back().dx, 3);
    EXPECT_EQ(got.back().dy, -4);
    // A move to the same place is no move.
    pointerTo(child_, 53, 36);
    pump(50ms);
    EXPECT_EQ(count(Event::move), moves + 1);
    // Out to the parent, beside the child.
    pointerTo(child_, kW + 50, 40);
    // The point at x = 250 is past the child's 200 pixels but within the parent's 400, so the
    // pointer leaves the child without leaving the host.
    EXPECT_EQ(waitFor(Event::exit).size(), 1u);
    pointerTo(child_, 20, 20);
    EXPECT_EQ(waitFor(Event::enter, 2).size(), 2u);
}

TEST_F(Win32WindowTest, ButtonsAndWheel) {
    open();
    struct Case {
        Button b;
        MouseButton button;
    } buttons[] = {{Button::left, MouseButton::left},
                   {Button::middle, MouseButton::middle},
                   {Button::right, MouseButton::right},
                   {Button::x1, MouseButton::x1},
                   {Button::x2, MouseButton::x2}};
    // Serves as both the expected number of events and the offset of the position. The third
    // button is pressed at (13, 23), so a leftover event from an earlier button would show wrong
    // coordinates.
    size_t n = 0;
    for (const Case& c : buttons) {
        ++n;  // another button each time: no double click
        pointerTo(child_, 10 + static_cast<int>(n), 20 + static_cast<int>(n));
        button(c.b, true);
        auto clicks = waitFor(Event::click, n);
        ASSERT_EQ(clicks.size(), n);
        EXPECT_EQ(clicks.back().button, c.button) << n;
        EXPECT_EQ(clicks.back().x, 10 + static_cast<int>(n));
        EXPECT_EQ(clicks.back().y, 20 + static_cast<int>(n));
        EXPECT_FALSE(clicks.back().isDoubleClick);
        // While a button is down the state says so.
        EXPECT_EQ(clicks.back().m.leftButtonDown, c.button == MouseButton::left);
        // For the two extra buttons all three flags are expected to be false, as the comparisons
        // with left, middle and right all fail.
        EXPECT_EQ(clicks.back().m.middleButtonDown, c.button == MouseButton::middle);
        EXPECT_EQ(clicks.back().m.rightButtonDown, c.button == MouseButton::right);
        // And the window holds the capture.
        EXPECT_EQ(GetCapture(), child_);
        button(c.b, false);
        auto releases = waitFor(Event::release, n);
        ASSERT_EQ(releases.size(), n);
        EXPECT_EQ(releases.back().button, c.button);
        EXPECT_FALSE(releases.back().m.leftButtonDown || releases.back().m.middleButtonDown ||
                     releases.back().m.rightButtonDown);
        EXPECT_EQ(GetCapture(), nullptr);
    }

    // Up and right are positive; a notch is one step, finer turns add up.
    struct Wheel {
        // The events field is a running total. Two notches in one turn give a single event with dy
        // 2. The first half notch leaves the total at 5, and the second completes a step and makes
        // it 6.
        int delta;
        bool horizontal;
        int dx, dy;
        size_t events;  // after this turn
    } wheels[] = {{WHEEL_DELTA, false, 0, 1, 1},    {-WHEEL_DELTA, false, 0, -1, 2}, {-WHEEL_DELTA, true, -1, 0, 3},
                  {WHEEL_DELTA, true, 1, 0, 4},     {2 * WHEEL_DELTA, false, 0, 2, 5}, {WHEEL_DELTA / 2, false, 0, 0, 5},
                  {WHEEL_DELTA / 2, false, 0, 1, 6}};
    pointerTo(child_, 60, 50);
    for (const Wheel& w : wheels) {
        wheel(w.delta, w.horizontal);
        // When no new event is expected, waitFor is satisfied at once, so this pump gives an
        // unwanted one time to arrive.
        pump(30ms);
        auto got = waitFor(Event::wheel, w.events);
        ASSERT_EQ(got.size(), w.events) << w.delta;
        if (w.dx == 0 && w.dy == 0) continue;  // less than a notch: nothing yet
        EXPECT_EQ(got.back().dx, w.dx) << w.delta;
        EXPECT_EQ(got.back().dy, w.dy) << w.delta;
        EXPECT_EQ(got.back().x, 60);
        EXPECT_EQ(got.back().y, 50);
    }
    // The totals still match the five buttons, so no wheel turn was reported as a press or
    // release.
    EXPECT_EQ(count(Event::click), 5u);
    EXPECT_EQ(count(Event::release), 5u);
}

TEST_F(Win32WindowTest, ModifierKeys) {
    open();
    struct Case {
        WORD vk;
        bool ctrl, shift, alt;
    } cases[] = {
        {0, false, false, false},
        {VK_CONTROL, true, false, false},
        {VK_SHIFT, false, true, false},
        {VK_MENU, false, false, true},
        {VK_LWIN, false, false, false},
    };
    size_t n = 0;
    for (const Case& c : cases) {
        ++n;
        // Each click far from the previous one: no double click.
        const int x = 10 + 30 * static_cast<int>(n);
        pointerTo(child_, x, 30);
        // The key goes down before the click and up after it, so the modifier is held for both
        // press and release. The Windows key must set none of the three flags.
        if (c.vk) key(c.vk, true);
        click(child_, x, 30);
        if (c.vk) key(c.vk, false);
        auto clicks = waitFor(Event::click, n);
        ASSERT_EQ(clicks.size(), n);
        EXPECT_EQ(clicks.back().m.ctrlPressed, c.ctrl) << c.vk;
        EXPECT_EQ(clicks.back().m.shiftPressed, c.shift) << c.vk;
        EXPECT_EQ(clicks.back().m.altPressed, c.alt) << c.vk;
    }
}

TEST_F(Win32WindowTest, DoubleClick) {
    open();
    notADoubleClick();
    click(child_, 40, 40);
    click(child_, 40, 40);
    auto clicks = waitFor(Event::click, 2);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_FALSE(clicks[0].isDoubleClick);
    EXPECT_TRUE(clicks[1].isDoubleClick);
    EXPECT_EQ(waitFor(Event::release, 2).size(), 2u);
    EXPECT_EQ(GetCapture(), nullptr);
    // Slower than the system's double-click time: two single clicks.
    notADoubleClick();
    // The wait before this click keeps it from pairing with the second one, and the next wait
    // keeps the fourth from pairing with this one.
    click(child_, 40, 40);
    notADoubleClick();
    click(child_, 40, 40);
    clicks = waitFor(Event::click, 4);
    ASSERT_EQ(clicks.size(), 4u);
    EXPECT_FALSE(clicks[2].isDoubleClick);
    EXPECT_FALSE(clicks[3].isDoubleClick);
}

TEST_F(Win32WindowTest, DragKeepsReportingMovesOutsideTheWindowAndLeavesAfterTheRelease) {
    open();
    pointerTo(child_, 100, 60);
    button(Button::left, true);
    pointerTo(child_, kW + 40, 60);
    pointerTo(child_, kW + 60, kH + 30);
    // Both moves end outside the child, so they can arrive only because the press captured the
    // pointer.
    ASSERT_TRUE(waitUntil([&] { return !listener_.events().empty() && listener_.events().back().x == kW + 60; }));
    // The reference points into the listener's vector, which may reallocate when an event is
    // added. It is used only up to the next input call, since that call pumps.
    const Event& last = listener_.events().back();
    EXPECT_EQ(last.kind, Event::move);
    EXPECT_EQ(last.y, kH + 30);
    EXPECT_TRUE(last.m.leftButtonDown);
    EXPECT_EQ(count(Event::exit), 0u) << "left while the drag held the capture";
    button(Button::left, false);
    auto releases = waitFor(Event::release);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].x, kW + 60);
    EXPECT_EQ(releases[0].y, kH + 30);
    // Released outside: the pointer has left.
    EXPECT_EQ(waitFor(Event::exit).size(), 1u);
}

TEST_F(Win32WindowTest, DragDeltasAddUpToThePointersTravelAcrossLeavingAndComingBack) {
    open();
    pointerTo(child_, 100, 60);
    button(Button::left, true);
    // Leaves on the right, comes back, leaves at the bottom and comes back. The x steps are 140,
    // -90, -30 and -60, which add up to -40; the y steps are 10, 10, 70 and -100, which add up to
    // -10.
    const std::pair<int, int> path[] = {{kW + 40, 70}, {150, 80}, {120, kH + 30}, {60, 50}};
    for (auto [x, y] : path) pointerTo(child_, x, y);
    button(Button::left, false);
    waitFor(Event::release);
    int sumX = 0, sumY = 0;
    bool pressed = false;
    for (const Event& e : listener_.events()) {
        if (e.kind == Event::click) pressed = true;
        // Moves before the press are skipped, because the one that brought the pointer to (100,
        // 60) has a delta of its own.
        if (pressed && e.kind == Event::move) {
            sumX += e.dx;
            sumY += e.dy;
        }
    }
    EXPECT_EQ(sumX, 60 - 100);
    EXPECT_EQ(sumY, 50 - 60);
}

TEST_F(Win32WindowTest, ALostCaptureEndsTheDrag) {
    open();
    pointerTo(child_, 100, 60);
    button(Button::left, true);
    ASSERT_EQ(waitFor(Event::click).size(), 1u);
    ASSERT_EQ(GetCapture(), child_);
    // The host takes the capture (a menu, a dialog): no release will come to us.
    SetCapture(parent_);
    // The button is still physically down here, so this release has to come from the window
    // noticing that it lost the capture.
    auto releases = waitFor(Event::release);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].button, MouseButton::left);
    EXPECT_EQ(releases[0].x, 100);
    EXPECT_FALSE(releases[0].m.leftButtonDown);
    // Frees the parent's capture so that the real button-up goes to the child under the pointer.
    // The child must not report it as a second release.
    ReleaseCapture();
    button(Button::left, false);
    pump(50ms);
    EXPECT_EQ(count(Event::release), 1u);
}

// ------------------------------------------------------------ resizing

TEST_F(Win32WindowTest, ResizesOnRequestToEachEditorSize) {
    // The parent is enlarged first so that the largest size, 1103 x 675, fits. Parts clipped by
    // the parent could not be read back.
    SetWindowPos(parent_, nullptr, 0, 0, 1200, 800, SWP_NOMOVE | SWP_NOZORDER);
    open();
    // The list ends with its first size again, so a large shrink is tested as well as the growth.
    const std::pair<int, int> sizes[] = {{478, 293}, {551, 338}, {625, 383}, {735, 450},
                                         {919, 563}, {1103, 675}, {478, 293}};
    for (auto [w, h] : sizes) {
        ASSERT_TRUE(window_->requestResize(w, h));
        // From the UI thread outside any listener call: at once.
        EXPECT_EQ(listener_.sizes().back(), std::make_pair(w, h));
        int gw = 0, gh = 0;
        ASSERT_TRUE(clientSize(child_, &gw, &gh));
        EXPECT_EQ(gw, w);
        EXPECT_EQ(gh, h);
        EXPECT_TRUE(showsPattern()) << w << "x" << h;
    }
}

TEST_F(Win32WindowTest, RefusesImpossibleSizes) {
    open();
    EXPECT_FALSE(window_->requestResize(0, 100));
    EXPECT_FALSE(window_->requestResize(100, -1));
    EXPECT_FALSE(window_->requestResize(100000, 100));
    pump(50ms);
    // The single entry is the size from opening: refused requests must not reach the listener, not
    // even after pumping.
    EXPECT_EQ(listener_.sizes().size(), 1u);
}

TEST_F(Win32WindowTest, ResizeRequestedFromInsideAnInputCallback) {
    // The corner widget asks for its size while the window dispatches a drag:
    // the size comes once that call has returned, not inside it.
    open();
    bool sizedInside = false;
    // Notes whether the new size had already been delivered when requestResize returned. The sizes
    // list is never empty here, as open() recorded the first one.
    listener_.onNextMove = [&] {
        window_->requestResize(300, 200);
        sizedInside = listener_.sizes().back() == std::make_pair(300, 200);
    };
    pointerTo(child_, 40, 40);
    EXPECT_TRUE(waitUntil([&] { return listener_.sizes().back() == std::make_pair(300, 200); }));
    EXPECT_FALSE(sizedInside);
    EXPECT_TRUE(showsPattern());
}

TEST_F(Win32WindowTest, FollowsTheHostResizingTheWindow) {
    open();
    // Resizes the system window directly, bypassing requestResize. The size message is sent within
    // this call, so the listener is checked without pumping.
    SetWindowPos(child_, nullptr, 0, 0, 260, 170, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(listener_.sizes().back(), std::make_pair(260, 170));
    EXPECT_TRUE(showsPattern());
}

// ------------------------------------------------------------ life

TEST_F(Win32WindowTest, OpensAndClosesManyTimes) {
    for (int i = 0; i < 40; ++i) {
        listener_.setSeed(i);
        window_.reset(createWindow(WindowBackend::win32, parent_, &listener_, kW + i, kH));
        ASSERT_NE(window_, nullptr) << i;
        // Only every eighth window waits to be painted. The others close right after creation with
        // no messages pumped, so closing has to work before the first paint too.
        if (i % 8 == 0) {
            child_ = static_cast<HWND>(window_->systemHandle());
            EXPECT_TRUE(showsPattern()) << i;
        }
        window_.reset();
    }
    EXPECT_EQ(GetWindow(parent_, GW_CHILD), nullptr);
}

TEST_F(Win32WindowTest, ClosesInTheMiddleOfADrag) {
    open();
    pointerTo(child_, 100, 60);
    button(Button::left, true);
    pointerTo(child_, 120, 70);
    ASSERT_EQ(waitFor(Event::click).size(), 1u);
    window_.reset();
    // Taken after the close, so neither the move nor the button-up that follow may reach the
    // listener.
    const int calls = listener_.calls();
    pointerTo(parent_, 150, 90);
    // Lets the button go even though the window no longer exists, since TearDown releases only
    // modifier keys.
    button(Button::left, false);
    pump(50ms);
    EXPECT_EQ(listener_.calls(), calls);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Win32WindowTest, SurvivesTheParentGoingFirst) {
    open();
    DestroyWindow(parent_);
    // Destroying the parent also destroyed the child, and clearing the handle keeps TearDown from
    // destroying the parent twice.
    parent_ = nullptr;
    EXPECT_FALSE(IsWindow(child_));
    const int calls = listener_.calls();
    pump(100ms);
    EXPECT_EQ(listener_.calls(), calls) << "the window ticked after it was destroyed";
    // The window object outlives its system window here, so it must still answer calls, refuse the
    // resize and be deleted normally.
    EXPECT_FALSE(window_->requestResize(150, 90));
    window_.reset();
}

TEST_F(Win32WindowTest, TwoWindowsAtOnce) {
    // Placed at x = 500, to the right of the first parent, which ends at 410, so neither covers
    // the pixels the other is checked for.
    HWND otherParent = createParent(300, 200, 500, 10);
    TestListener other;
    other.setSeed(42);
    open();
    std::unique_ptr<IWindow> second(createWindow(WindowBackend::win32, otherParent, &other, 150, 100));
    ASSERT_NE(second, nullptr);
    HWND secondChild = static_cast<HWND>(second->systemHandle());
    EXPECT_TRUE(waitForPixels(secondChild, [&] { return other.expected(); }));
    listener_.setSeed(5);
    EXPECT_TRUE(showsPattern());
    second.reset();
    // A seed set after the other window has closed can only appear if this window still gets its
    // ticks and repaints.
    listener_.setSeed(6);
    EXPECT_TRUE(showsPattern()) << "closing one window stopped the other";
    // TearDown knows only parent_, so the extra parent is destroyed here, after its child has been
    // closed.
    DestroyWindow(otherParent);
}

}  // namespace
