// The X11 window against a listener of the test's own: what the window
// shows, the input it reports, its two threads and its life under a parent
// window that the test (standing in for the host) creates and destroys.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "framework/window/window.h"
#include "tests/window/x11_test_support.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace fw;
using namespace std::chrono_literals;
using x11test::asHandle;
using x11test::asWindow;

// The casts keep the low 8 bits, so the values wrap instead of saturating: x = 100, y = 60, seed =
// 1 gives red 301 - 256 = 45, green 307 - 256 = 51 and blue 88 + 13 = 101. Red moves by the seed
// itself, so two seeds less than 256 apart differ in every pixel and a stale image cannot pass for
// the new one.
RGBA patternAt(int x, int y, int seed) {
    return RGBA{static_cast<uint8_t>(x * 3 + seed), static_cast<uint8_t>(y * 5 + seed * 7),
                static_cast<uint8_t>((x ^ y) + seed * 13), 255};
}

// One record type for all the input callbacks. The fields a callback has no value for keep a
// neutral filler, so read kind first.
struct Event {
    enum Kind { click, release, wheel, move, enter, exit } kind;
    // dx and dy hold the pointer's travel for a move and the scroll steps for a wheel event; the
    // other kinds leave them 0.
    int x = 0, y = 0, dx = 0, dy = 0;
    // Meaningful for click and release only. Moves, wheel and crossing events also carry left
    // here, as a filler.
    MouseButton button = MouseButton::left;
    bool isDoubleClick = false;
    MouseState m;
};

// Paints a pattern that depends on a seed, records every input event, and
// checks that no two of its callbacks ever run at once.
class TestListener : public IWindowListener {
public:
    // ---- test thread
    void setSeed(int seed) {
        // The seed goes in before the flag is raised. The other way round, a repaint could take
        // the flag, paint the old seed and leave the new one unshown.
        seed_.store(seed);
        repaintAll_.store(true);
    }
    // Pixels painted white over the pattern from the next repaint on, which
    // repaints everything: the rest of the window is drawn again unchanged.
    void setMarks(std::vector<std::pair<int, int>> marks) {
        {
            std::lock_guard<std::mutex> l(m_);
            // Replaces the earlier marks rather than adding to them, so the next full repaint also
            // turns the old white pixels back into the pattern. As in setSeed, the data is in
            // place before the flag is raised.
            marks_ = std::move(marks);
        }
        repaintAll_.store(true);
    }
    // The image the window should show now (the pattern at the current size).
    ImageRef<RGBA> expected() {
        // The size and the marks are read under the lock because onResized changes the size from a
        // window thread. The returned reference outlives the lock; that works because expected_ is
        // touched here only, by the test thread, and it stays valid until the next call.
        std::lock_guard<std::mutex> l(m_);
        expected_.size(width_, height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) expected_.at(x, y) = patternAt(x, y, seed_.load());
        // Only the upper bounds are checked, so marks must not be negative. Marks beyond the
        // current size are left out, as onDraw leaves them out.
        for (auto [x, y] : marks_)
            if (x < width_ && y < height_) expected_.at(x, y) = RGBA{255, 255, 255, 255};
        return expected_.toRef();
    }
    // Returns a copy, so a caller can walk the events while the window goes on recording new ones.
    std::vector<Event> events() {
        std::lock_guard<std::mutex> l(m_);
        return events_;
    }
    void clearEvents() {
        std::lock_guard<std::mutex> l(m_);
        events_.clear();
    }
    bool has(Event::Kind k) {
        for (const Event& e : events())
            if (e.kind == k) return true;
        return false;
    }
    std::vector<std::pair<int, int>> sizes() {
        std::lock_guard<std::mutex> l(m_);
        return sizes_;
    }
    std::thread::id firstSizeThread() {
        std::lock_guard<std::mutex> l(m_);
        return firstSizeThread_;
    }
    std::thread::id tickThread() {
        std::lock_guard<std::mutex> l(m_);
        return tickThread_;
    }
    std::set<std::thread::id> eventThreads() {
        std::lock_guard<std::mutex> l(m_);
        return eventThreads_;
    }
    // Counts every listener callback, the queries needsPaint and getDirtyRectangle included, so an
    // unchanged count means the window was entirely silent.
    int calls() const { return calls_.load(); }
    int ticks() const { return ticks_.load(); }
    int draws() const { return draws_.load(); }
    int overlaps() const { return overlaps_.load(); }
    std::pair<double, double> lastTick() {
        std::lock_guard<std::mutex> l(m_);
        return {lastDt_, lastTime_};
    }
    bool tickTimesIncrease() const { return timeIncreases_.load(); }
    // Called on the event thread from inside the next onMouseMove.
    std::function<void()> onNextMove;

    // ---- IWindowListener
    bool onMouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState m) override {
        // Inside is built before any lock on m_ is taken, here and in the other callbacks. With
        // the lock first, the mutex would put two simultaneous callbacks in line and the overlap
        // would go unnoticed.
        Inside in(*this);
        record({Event::click, x, y, 0, 0, button, isDoubleClick, m});
        return true;
    }
    bool onMouseRelease(int x, int y, MouseButton button, MouseState m) override {
        Inside in(*this);
        record({Event::release, x, y, 0, 0, button, false, m});
        return true;
    }
    bool onMouseWheel(int x, int y, int dx, int dy, MouseState m) override {
        Inside in(*this);
        record({Event::wheel, x, y, dx, dy, MouseButton::left, false, m});
        return true;
    }
    void onMouseMove(int x, int y, int dx, int dy, MouseState m) override {
        Inside in(*this);
        record({Event::move, x, y, dx, dy, MouseButton::left, false, m});
        // Runs after record has released m_, so the function may cause callbacks that lock m_
        // themselves. It is taken out of the member before it is called, which makes it fire once;
        // the explicit nullptr is needed because a moved-from std::function has an unspecified
        // state.
        if (onNextMove) {
            auto f = std::move(onNextMove);
            onNextMove = nullptr;
            f();
        }
    }
    void onMouseEnteredWindow() override {
        Inside in(*this);
        record({Event::enter, 0, 0, 0, 0, MouseButton::left, false, MouseState{}});
    }
    void onMouseExitedWindow() override {
        Inside in(*this);
        record({Event::exit, 0, 0, 0, 0, MouseButton::left, false, MouseState{}});
    }
    void onAnimate(double dt, double time) override {
        Inside in(*this);
        std::lock_guard<std::mutex> l(m_);
        // A default-constructed thread id stands for no thread, so the first tick only sets the
        // reference. The flag stays set once raised: a single tick on another thread is remembered
        // even if later ticks agree again.
        if (tickThread_ != std::thread::id{} && tickThread_ != std::this_thread::get_id()) wrongTickThread_ = true;
        tickThread_ = std::this_thread::get_id();
        // Time must grow strictly; an equal time counts as a failure. lastTime_ starts at -1 so
        // that a first tick at time 0 passes. It is not reset when the listener is given a second
        // window, so read this only in tests that open one.
        if (time <= lastTime_ || dt <= 0) timeIncreases_ = false;
        lastDt_ = dt;
        lastTime_ = time;
        ++ticks_;
    }
    // Records the size, resizes the image the window will show and marks all of it dirty, because
    // its pixels have to be drawn again at the new size. The returned reference points into
    // image_, which has to keep its storage until the next resize.
    ImageRef<RGBA> onResized(int width, int height) override {
        Inside in(*this);
        std::lock_guard<std::mutex> l(m_);
        // The first size comes from createWindow on its caller's thread.
        if (sizes_.empty()) {
            firstSizeThread_ = std::this_thread::get_id();
        } else {
            // Inserted directly instead of through noteEventThread, which would lock m_ a second
            // time; std::mutex is not recursive. "First" means the listener's first size ever: a
            // listener reused for another window comes through here at creation too.
            eventThreads_.insert(std::this_thread::get_id());
        }
        sizes_.push_back({width, height});
        width_ = width;
        height_ = height;
        image_.size(width, height);
        dirty_ = box2i{0, 0, width, height};
        return image_.toRef();
    }
    // After a tick: what the window asks before it wakes its painting thread.
    bool needsPaint() override {
        Inside in(*this);
        // True unless a test sets nothingToPaint, even when the dirty rectangle is empty. The
        // window therefore has to look at the rectangle itself before it draws.
        return !nothingToPaint.load();
    }
    std::atomic<bool> nothingToPaint{false};
    void recomputeDirtyAreas() override {
        Inside in(*this);
        noteEventThread();
        // exchange takes the request and clears it in one step, so a request made meanwhile stays
        // pending for the next round. Several requests before one repaint merge into a single full
        // one.
        if (repaintAll_.exchange(false)) {
            std::lock_guard<std::mutex> l(m_);
            dirty_ = box2i{0, 0, width_, height_};
        }
    }
    box2i getDirtyRectangle() override {
        Inside in(*this);
        std::lock_guard<std::mutex> l(m_);
        return dirty_;
    }
    void onDraw() override {
        Inside in(*this);
        // Called before m_ is locked below, because it locks m_ itself.
        noteEventThread();
        std::lock_guard<std::mutex> l(m_);
        // Read once, so that a setSeed in the middle of the loop cannot mix two patterns in one
        // image. The flag that setSeed raises then brings a further repaint.
        const int seed = seed_.load();
        // The rectangle's maximum is exclusive: {0, 0, 200, 120} covers x from 0 to 199 and y from
        // 0 to 119.
        for (int y = dirty_.min_y; y < dirty_.max_y; ++y)
            for (int x = dirty_.min_x; x < dirty_.max_x; ++x) image_.at(x, y) = patternAt(x, y, seed);
        // Marks come after the pattern, which would otherwise paint over them. The contains test
        // also keeps marks outside the image from being written.
        for (auto [x, y] : marks_)
            if (dirty_.contains(x, y)) image_.at(x, y) = RGBA{255, 255, 255, 255};
        // Left empty until a resize or a repaint request fills it again.
        // RepaintsExposedAreasWithoutAskingTheListenerToDraw relies on this to see no further
        // draws.
        dirty_ = box2i{};
        ++draws_;
    }
    bool wrongTickThread() {
        std::lock_guard<std::mutex> l(m_);
        return wrongTickThread_;
    }

private:
    // Scope guard that counts how many callbacks are running. fetch_add returns the count before
    // the increment: a lone callback gets 0, while one that starts during another gets 1 and is
    // recorded as an overlap. A callback nested in another on the same thread counts as well.
    struct Inside {
        explicit Inside(TestListener& t) : t(t) {
            if (t.inside_.fetch_add(1) != 0) ++t.overlaps_;
            ++t.calls_;
        }
        ~Inside() { t.inside_.fetch_sub(1); }
        TestListener& t;
    };
    // Takes m_ twice in a row, first within noteEventThread and then for the list; holding it
    // across both would deadlock.
    void record(const Event& e) {
        noteEventThread();
        std::lock_guard<std::mutex> l(m_);
        events_.push_back(e);
    }
    void noteEventThread() {
        std::lock_guard<std::mutex> l(m_);
        eventThreads_.insert(std::this_thread::get_id());
    }

    std::mutex m_;  // the test thread reads what the window threads write
    OwnedImage<RGBA> image_, expected_;
    int width_ = 0, height_ = 0;
    box2i dirty_;
    std::vector<std::pair<int, int>> marks_;
    // The seed and the repaint flag are atomic rather than guarded by m_, so a test can change
    // them without waiting for a paint in progress.
    std::atomic<int> seed_{0};
    std::atomic<bool> repaintAll_{false};
    std::vector<Event> events_;
    std::vector<std::pair<int, int>> sizes_;
    std::thread::id tickThread_, firstSizeThread_;
    // Threads seen delivering input, repaints or later sizes. Ticks are kept apart in tickThread_
    // so that a test can require the two to differ.
    std::set<std::thread::id> eventThreads_;
    bool wrongTickThread_ = false;
    double lastDt_ = 0, lastTime_ = -1;
    std::atomic<bool> timeIncreases_{true};
    // Atomic because Inside changes the counters without holding m_, at the very moments when two
    // threads might meet.
    std::atomic<int> inside_{0}, overlaps_{0}, calls_{0}, ticks_{0}, draws_{0};
};

// Gives each test its own connection, parent window and listener; most tests then call open() and
// compare what the listener recorded with what the server shows. The members are destroyed in
// reverse order, so window_ goes before the listener it calls.
class X11WindowTest : public ::testing::Test {
protected:
    // Smaller than the 400 by 300 parent on purpose: the pointer can leave the child on the right
    // or below and still be over the parent.
    static constexpr int kW = 200, kH = 120;

    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body is not run, but TearDown still is. That
        // is why TearDown checks the display and the parent again.
        if (!display_.get()) GTEST_SKIP() << "no Xvfb";
        parent_ = x11test::createParent(display_, 400, 300);
    }
    void TearDown() override {
        // The window closes before its parent is destroyed, the usual order for a host.
        // SurvivesTheParentGoingFirst covers the opposite one and sets parent_ to 0 so that
        // nothing is destroyed twice here.
        window_.reset();
        if (display_.get() && parent_) {
            XDestroyWindow(display_, parent_);
            XSync(display_, False);
        }
    }
    // Opens the window under parent_ and waits until it shows the pattern.
    void open(int w = kW, int h = kH) {
        // Returns nothing because the ASSERT macros need a void function.
        window_.reset(createWindow(WindowBackend::x11, asHandle(parent_), &listener_, w, h));
        ASSERT_NE(window_, nullptr);
        child_ = asWindow(window_->systemHandle());
        ASSERT_TRUE(showsPattern()) << "the window never showed the listener's image";
        XSync(display_, False);
    }
    bool showsPattern() {
        // Passes a function instead of a finished image, so the expected picture can be worked out
        // anew when the size or the seed changes during the wait.
        return x11test::waitForPixels(display_, child_, [&] { return listener_.expected(); });
    }
    // The events of kind k, once at least n of them arrived.
    std::vector<Event> waitFor(Event::Kind k, size_t n = 1) {
        std::vector<Event> out;
        x11test::waitUntil([&] {
            // Each poll starts over from the full list; without the clear, the same events would
            // be added again and n reached too early.
            out.clear();
            for (const Event& e : listener_.events())
                if (e.kind == k) out.push_back(e);
            return out.size() >= n;
        });
        return out;
    }

    x11test::Connection display_;
    Window parent_ = 0;
    Window child_ = 0;
    TestListener listener_;
    std::unique_ptr<IWindow> window_;
};

// ------------------------------------------------------------ creation

TEST_F(X11WindowTest, IsAChildOfTheParentAtTheRequestedSize) {
    open();
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    ASSERT_TRUE(XQueryTree(display_, child_, &root, &parent, &children, &n));
    // Xlib allocates the child list and the caller frees it; the pointer is null when there are no
    // children.
    if (children) XFree(children);
    EXPECT_EQ(parent, parent_);
    int w, h;
    ASSERT_TRUE(x11test::windowSize(display_, child_, &w, &h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    ASSERT_FALSE(listener_.sizes().empty());
    EXPECT_EQ(listener_.sizes().front(), std::make_pair(kW, kH));
    // Before createWindow returns, so its caller may read the listener's size.
    EXPECT_EQ(listener_.firstSizeThread(), std::this_thread::get_id());
}

TEST_F(X11WindowTest, BadArgumentsGiveNoWindow) {
    // A window id that exists nowhere: the X error must not end the process.
    const Window destroyed = x11test::createParent(display_, 10, 10);
    // The sync makes the server handle the destruction before createWindow is tried with the id.
    // Without it the request could still sit in this connection's buffer and the parent would
    // exist after all.
    XDestroyWindow(display_, destroyed);
    XSync(display_, False);
    struct Case {
        const char* what;
        WindowBackend backend;
        void* parent;
        IWindowListener* listener;
        int w, h;
    } cases[] = {
        {"no parent", WindowBackend::x11, nullptr, &listener_, kW, kH},
        {"destroyed parent", WindowBackend::x11, asHandle(destroyed), &listener_, kW, kH},
        {"made-up parent", WindowBackend::x11, asHandle(0x7fffff0), &listener_, kW, kH},
        {"no listener", WindowBackend::x11, asHandle(parent_), nullptr, kW, kH},
        {"zero width", WindowBackend::x11, asHandle(parent_), &listener_, 0, kH},
        {"negative height", WindowBackend::x11, asHandle(parent_), &listener_, kW, -5},
        {"beyond X's limit", WindowBackend::x11, asHandle(parent_), &listener_, 40000, kH},
        {"another platform", WindowBackend::win32, asHandle(parent_), &listener_, kW, kH},
    };
    for (const Case& c : cases) {
        IWindow* w = createWindow(c.backend, c.parent, c.listener, c.w, c.h);
        EXPECT_EQ(w, nullptr) << c.what;
        // Does nothing for the expected null; it closes a window that was created against
        // expectation, so that the following cases start clean.
        delete w;
    }
    // Counts all callbacks, so even onResized must not run before the arguments and the parent
    // have been accepted.
    EXPECT_EQ(listener_.calls(), 0) << "a refused window called its listener";
    // Nothing was left behind under the parent.
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    XQueryTree(display_, parent_, &root, &parent, &children, &n);
    if (children) XFree(children);
    EXPECT_EQ(n, 0u);
}

TEST_F(X11WindowTest, AutodetectIsX11) {
    window_.reset(createWindow(WindowBackend::autodetect, asHandle(parent_), &listener_, kW, kH));
    EXPECT_NE(window_, nullptr);
}

// ------------------------------------------------------------ painting

TEST_F(X11WindowTest, ShowsTheListenersImageAndItsRepaints) {
    open();
    EXPECT_GE(listener_.draws(), 1);
    for (int seed : {1, 2, 3}) {
        listener_.setSeed(seed);
        EXPECT_TRUE(showsPattern()) << "seed " << seed;
    }
}

// A repaint that changes a few of its pixels shows exactly those changes:
// the window sends only what changed, wherever in a row it lies.
TEST_F(X11WindowTest, ShowsRepaintsThatChangeAFewPixels) {
    open();
    listener_.setSeed(1);
    ASSERT_TRUE(showsPattern());
    // The steps try a single pixel, neighbours, two pairs with a gap in one row, the corners and a
    // run of nine. Since each step replaces the last, the pixels to send include those that turn
    // back: step 1 restores (0, 0) and whitens (1, 0) and (2, 0). The empty step only restores.
    const std::vector<std::vector<std::pair<int, int>>> steps = {
        {{0, 0}},
        {{1, 0}, {2, 0}},
        {{3, 5}, {4, 5}, {7, 5}, {8, 5}},
        {{kW - 1, kH - 1}, {kW - 2, 0}, {0, kH - 1}},
        {{5, 7}, {6, 7}, {7, 7}, {8, 7}, {9, 7}, {10, 7}, {11, 7}, {12, 7}, {13, 7}},
        {},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        listener_.setMarks(steps[i]);
        EXPECT_TRUE(showsPattern()) << "step " << i;
    }
}

TEST_F(X11WindowTest, RepaintsExposedAreasWithoutAskingTheListenerToDraw) {
    open();
    // A window over the editor, then gone again: X asks for the hidden part.
    const Window cover = x11test::createParent(display_, 120, 80, 30, 20, 0xff00ff);
    x11test::waitUntil([&] { return !x11test::sameRGB(x11test::readWindow(display_, child_), listener_.expected()); },
                       500ms);
    // Taken once the window is idle, with no repaint requested. An equal count afterwards shows
    // that the exposed part came from the image the window already had.
    const int drawsBefore = listener_.draws();
    XDestroyWindow(display_, cover);
    XSync(display_, False);
    EXPECT_TRUE(showsPattern());
    EXPECT_EQ(listener_.draws(), drawsBefore);
}

// ------------------------------------------------------------ threads

TEST_F(X11WindowTest, TicksAboutSixtyTimesASecondOnItsOwnThread) {
    open();
    const int before = listener_.ticks();
    std::this_thread::sleep_for(1s);
    const int perSecond = listener_.ticks() - before;
    // Wide bounds around sixty, so that a loaded machine does not fail the test while a stopped or
    // free-running timer does.
    EXPECT_GE(perSecond, 20);
    EXPECT_LE(perSecond, 120);
    const auto [dt, time] = listener_.lastTick();
    EXPECT_GT(dt, 0.005);
    EXPECT_LT(dt, 0.5);
    EXPECT_GT(time, 0.5);
    EXPECT_TRUE(listener_.tickTimesIncrease());
    EXPECT_FALSE(listener_.wrongTickThread());

    // Input and painting run on one other thread; neither is the caller's.
    x11test::click(display_, child_, 10, 10);
    // The release has been recorded by then, so the thread that delivers input is in the set along
    // with the one that paints. A size of 1 then means they are the same.
    waitFor(Event::release);
    const auto eventThreads = listener_.eventThreads();
    EXPECT_EQ(eventThreads.size(), 1u);
    EXPECT_EQ(eventThreads.count(listener_.tickThread()), 0u);
    EXPECT_EQ(eventThreads.count(std::this_thread::get_id()), 0u);
    EXPECT_NE(listener_.tickThread(), std::this_thread::get_id());
}

TEST_F(X11WindowTest, ATickWithNothingToPaintLeavesThePaintingThreadAsleep) {
    open();
    listener_.nothingToPaint = true;
    std::this_thread::sleep_for(50ms);  // a wake-up already on its way
    const int draws = listener_.draws(), ticks = listener_.ticks();
    listener_.setSeed(7);  // painted at the next wake-up only
    std::this_thread::sleep_for(300ms);
    // At about sixty ticks a second, 300 ms brings some 18. Asking for more than 5 proves that the
    // ticks went on and only the painting rested.
    EXPECT_GT(listener_.ticks() - ticks, 5);
    EXPECT_EQ(listener_.draws(), draws);
    // The request from setSeed is still pending, so the next tick that may wake the painting
    // thread shows seed 7 without a new request.
    listener_.nothingToPaint = false;
    EXPECT_TRUE(showsPattern());
    EXPECT_GT(listener_.draws(), draws);
}

TEST_F(X11WindowTest, NoTwoListenerCallsOverlap) {
    open();
    // Ticks, repaints and a stream of input, all at once, for a while.
    const auto end = std::chrono::steady_clock::now() + 700ms;
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        // Stays within x 5 to 154 and y 5 to 104, inside the 200 by 120 window, so that the moves
        // reach the listener.
        x11test::pointerTo(display_, child_, 5 + i % 150, 5 + i % 100);
        if (i % 10 == 0) listener_.setSeed(i);
    }
    EXPECT_GT(listener_.ticks(), 10);
    EXPECT_GT(listener_.draws(), 5);
    EXPECT_EQ(listener_.overlaps(), 0);
}

TEST_F(X11WindowTest, NoListenerCallAfterDestruction) {
    open();
    window_.reset();
    // Read after reset() has returned, so calls made during the closing are allowed; any call
    // later than that changes the count.
    const int calls = listener_.calls();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(listener_.calls(), calls);
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    XQueryTree(display_, parent_, &root, &parent, &children, &n);
    if (children) XFree(children);
    EXPECT_EQ(n, 0u) << "closing left the child window behind";
}

// ------------------------------------------------------------ input

TEST_F(X11WindowTest, PointerMovesEnterAndLeave) {
    open();
    x11test::pointerTo(display_, child_, 50, 40);
    ASSERT_EQ(waitFor(Event::enter).size(), 1u);
    // The move into the window comes first; then this one, relative to it.
    ASSERT_TRUE(x11test::waitUntil([&] {
        // Waits for the recorded move itself, not only for the enter event, because the deltas
        // checked below are measured from (50, 40).
        auto moves = listener_.events();
        return !moves.empty() && moves.back().kind == Event::move && moves.back().x == 50;
    }));
    x11test::pointerTo(display_, child_, 53, 36);
    auto moves = waitFor(Event::move, 2);
    ASSERT_EQ(moves.size(), 2u);
    const Event& m = moves.back();
    EXPECT_EQ(m.x, 53);
    EXPECT_EQ(m.y, 36);
    // From (50, 40) to (53, 36) is 3 to the right and 4 up; y grows downwards, hence -4.
    EXPECT_EQ(m.dx, 3);
    EXPECT_EQ(m.dy, -4);
    // Out to the parent, beside the child.
    x11test::pointerTo(display_, child_, kW + 50, 40);
    EXPECT_EQ(waitFor(Event::exit).size(), 1u);
    x11test::pointerTo(display_, child_, 20, 20);
    EXPECT_EQ(waitFor(Event::enter, 2).size(), 2u);
}

TEST_F(X11WindowTest, ButtonsAndWheel) {
    open();
    struct Case {
        unsigned xbutton;
        MouseButton button;
    } buttons[] = {{Button1, MouseButton::left}, {Button2, MouseButton::middle}, {Button3, MouseButton::right},
                   {8, MouseButton::x1}, {9, MouseButton::x2}};
    int n = 0;
    for (const Case& c : buttons) {
        ++n;
        x11test::pointerTo(display_, child_, 10 + n, 20 + n);
        x11test::button(display_, c.xbutton, true);
        auto clicks = waitFor(Event::click, static_cast<size_t>(n));
        ASSERT_EQ(clicks.size(), static_cast<size_t>(n));
        EXPECT_EQ(clicks.back().button, c.button) << c.xbutton;
        EXPECT_EQ(clicks.back().x, 10 + n);
        EXPECT_EQ(clicks.back().y, 20 + n);
        // While a button is down the state says so.
        EXPECT_EQ(clicks.back().m.leftButtonDown, c.button == MouseButton::left);
        EXPECT_EQ(clicks.back().m.middleButtonDown, c.button == MouseButton::middle);
        EXPECT_EQ(clicks.back().m.rightButtonDown, c.button == MouseButton::right);
        x11test::button(display_, c.xbutton, false);
        auto releases = waitFor(Event::release, static_cast<size_t>(n));
        ASSERT_EQ(releases.size(), static_cast<size_t>(n));
        EXPECT_EQ(releases.back().button, c.button);
        EXPECT_FALSE(releases.back().m.leftButtonDown || releases.back().m.middleButtonDown ||
                     releases.back().m.rightButtonDown);
    }

    struct Wheel {
        unsigned xbutton;
        int dx, dy;
    } wheels[] = {{4, 0, 1}, {5, 0, -1}, {6, -1, 0}, {7, 1, 0}};
    // Starts again at 0 because wheel events are counted apart from clicks.
    n = 0;
    for (const Wheel& w : wheels) {
        ++n;
        x11test::button(display_, w.xbutton, true);
        // X sends a wheel step as a press and a release of its button. Exactly one event per pair
        // is expected, so a release counted as a second step would fail the size check.
        x11test::button(display_, w.xbutton, false);
        auto got = waitFor(Event::wheel, static_cast<size_t>(n));
        ASSERT_EQ(got.size(), static_cast<size_t>(n));
        EXPECT_EQ(got.back().dx, w.dx) << w.xbutton;
        EXPECT_EQ(got.back().dy, w.dy) << w.xbutton;
    }
    // The wheel is no click, and its releases are no releases.
    EXPECT_EQ(waitFor(Event::click).size(), 5u);
    EXPECT_EQ(waitFor(Event::release).size(), 5u);
}

TEST_F(X11WindowTest, ModifierKeys) {
    open();
    struct Case {
        unsigned long keysym;
        bool ctrl, shift, alt;
    } cases[] = {
        {0, false, false, false},
        {XK_Control_L, true, false, false},
        {XK_Shift_L, false, true, false},
        {XK_Alt_L, false, false, true},
        {XK_Super_L, false, false, false},
    };
    size_t n = 0;
    for (const Case& c : cases) {
        ++n;
        // Held around the whole click and let go before the next case, so that no modifier carries
        // over. Keysym 0 is the case without a key.
        if (c.keysym) x11test::key(display_, c.keysym, true);
        x11test::click(display_, child_, 30, 30);
        if (c.keysym) x11test::key(display_, c.keysym, false);
        auto clicks = waitFor(Event::click, n);
        ASSERT_EQ(clicks.size(), n);
        EXPECT_EQ(clicks.back().m.ctrlPressed, c.ctrl) << c.keysym;
        EXPECT_EQ(clicks.back().m.shiftPressed, c.shift) << c.keysym;
        EXPECT_EQ(clicks.back().m.altPressed, c.alt) << c.keysym;
    }
}

TEST_F(X11WindowTest, AltIsMod1) {
    open();
    struct Case {
        unsigned state;
        bool ctrl, shift, alt;
    } cases[] = {
        {0, false, false, false},       {Mod1Mask, false, false, true},
        {Mod4Mask, false, false, false}, {Mod5Mask, false, false, false},
        {ControlMask | ShiftMask | Mod1Mask, true, true, true},
    };
    size_t n = 0;
    for (const Case& c : cases) {
        ++n;
        // Far apart in time: none of these is a double click.
        x11test::sendButton(display_, child_, ButtonPress, Button1, 7, 8, 100000 + 10000 * n, c.state);
        auto clicks = waitFor(Event::click, n);
        ASSERT_EQ(clicks.size(), n);
        EXPECT_EQ(clicks.back().m.ctrlPressed, c.ctrl) << c.state;
        EXPECT_EQ(clicks.back().m.shiftPressed, c.shift) << c.state;
        EXPECT_EQ(clicks.back().m.altPressed, c.alt) << c.state;
        EXPECT_FALSE(clicks.back().isDoubleClick);
    }
}

TEST_F(X11WindowTest, DoubleClickIsAPressWithin500000MicrosecondsOfThePrevious) {
    open();
    // Press times in milliseconds (X's clock) after the previous press.
    struct Case {
        long gap;
        bool isDouble;
    } cases[] = {{1, true}, {250, true}, {500, true}, {501, false}, {2000, false}, {499, true}};
    // Kept as a running sum, because each gap counts from the previous press. The first three
    // cases follow one another as double clicks, so a press that was itself a double click still
    // serves as the start of the next.
    Time t = 50000;
    x11test::sendButton(display_, child_, ButtonPress, Button1, 5, 5, t, 0);
    x11test::sendButton(display_, child_, ButtonRelease, Button1, 5, 5, t + 1, Button1Mask);
    auto first = waitFor(Event::click);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].isDoubleClick) << "the first press of a window";
    size_t n = 1;
    for (const Case& c : cases) {
        t += static_cast<Time>(c.gap);
        ++n;
        x11test::sendButton(display_, child_, ButtonPress, Button1, 5, 5, t, 0);
        x11test::sendButton(display_, child_, ButtonRelease, Button1, 5, 5, t, Button1Mask);
        auto clicks = waitFor(Event::click, n);
        ASSERT_EQ(clicks.size(), n);
        EXPECT_EQ(clicks.back().isDoubleClick, c.isDouble) << "gap " << c.gap << " ms";
    }
    // Across the wrap of X's 32-bit clock.
    x11test::sendButton(display_, child_, ButtonPress, Button1, 5, 5, 0xffffff00ul, 0);
    x11test::sendButton(display_, child_, ButtonPress, Button1, 5, 5, 0x00000010ul, 0);
    auto clicks = waitFor(Event::click, n + 2);
    ASSERT_EQ(clicks.size(), n + 2);
    EXPECT_TRUE(clicks.back().isDoubleClick);
}

TEST_F(X11WindowTest, DragKeepsReportingMovesOutsideTheWindow) {
    open();
    x11test::pointerTo(display_, child_, 100, 60);
    x11test::button(display_, Button1, true);
    // X keeps sending the pointer's events to the window where the button went down until it is
    // released, so the move at x = 240 arrives although it lies outside.
    x11test::pointerTo(display_, child_, kW + 40, 60);
    auto moves = waitFor(Event::move, 2);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves.back().x, kW + 40);
    EXPECT_TRUE(moves.back().m.leftButtonDown);
    x11test::button(display_, Button1, false);
    auto releases = waitFor(Event::release);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].x, kW + 40);
}

TEST_F(X11WindowTest, DragDeltasAddUpToThePointersTravelAcrossLeavingAndComingBack) {
    open();
    x11test::pointerTo(display_, child_, 100, 60);
    x11test::button(display_, Button1, true);
    // Out beside the window, back in, out below it, back in.
    const std::pair<int, int> path[] = {{kW + 40, 70}, {150, 80}, {120, kH + 30}, {60, 50}};
    for (auto [x, y] : path) x11test::pointerTo(display_, child_, x, y);
    x11test::button(display_, Button1, false);
    // Events are recorded in order, so once the release is there all the moves of the drag are in
    // the list.
    waitFor(Event::release);
    int sumX = 0, sumY = 0;
    bool pressed = false;
    for (const Event& e : listener_.events()) {
        // Moves before the press are left out; otherwise the way to the starting point (100, 60)
        // would enter the sums.
        if (e.kind == Event::click) pressed = true;
        if (pressed && e.kind == Event::move) {
            sumX += e.dx;
            sumY += e.dy;
        }
    }
    // The steps in x are 140 - 90 - 30 - 60 = -40 and in y 10 + 10 + 70 - 100 = -10. A move lost
    // or counted twice at the window's edge would break the sum.
    EXPECT_EQ(sumX, 60 - 100);
    EXPECT_EQ(sumY, 50 - 60);
}

// ------------------------------------------------------------ resizing

TEST_F(X11WindowTest, ResizesOnRequestToEachEditorSize) {
    // The largest size below is 1103 by 675; in the usual 400 by 300 parent the child would be
    // clipped, and its hidden pixels cannot be read back.
    XResizeWindow(display_, parent_, 1200, 800);
    XSync(display_, False);
    open();
    const std::pair<int, int> sizes[] = {{478, 293}, {551, 338}, {625, 383}, {735, 450}, {919, 563}, {1103, 675}, {478, 293}};
    for (auto [w, h] : sizes) {
        ASSERT_TRUE(window_->requestResize(w, h));
        // Acceptance by requestResize is not completion: the listener hears of the new size on the
        // event thread, so the test waits for it before it looks at the window.
        ASSERT_TRUE(x11test::waitUntil([&] { return listener_.sizes().back() == std::make_pair(w, h); }))
            << w << "x" << h;
        int gw, gh;
        ASSERT_TRUE(x11test::windowSize(display_, child_, &gw, &gh));
        EXPECT_EQ(gw, w);
        EXPECT_EQ(gh, h);
        EXPECT_TRUE(showsPattern()) << w << "x" << h;
        // Embedding hosts read the size from the hints: the base and the
        // largest size are the window's; a minimum would freeze suil's GTK2
        // socket at the first size.
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(display_, child_, &hints, &supplied));
        EXPECT_FALSE(hints.flags & PMinSize);
        EXPECT_TRUE(hints.flags & PMaxSize);
        EXPECT_TRUE(hints.flags & PBaseSize);
        EXPECT_EQ(std::make_pair(hints.max_width, hints.max_height), std::make_pair(w, h));
        EXPECT_EQ(std::make_pair(hints.base_width, hints.base_height), std::make_pair(w, h));
    }
}

TEST_F(X11WindowTest, RefusesImpossibleSizes) {
    open();
    EXPECT_FALSE(window_->requestResize(0, 100));
    EXPECT_FALSE(window_->requestResize(100, -1));
    EXPECT_FALSE(window_->requestResize(100000, 100));
    std::this_thread::sleep_for(50ms);
    // Only the size from creation is there; a refused request must not reach the listener even
    // later, hence the short wait above.
    EXPECT_EQ(listener_.sizes().size(), 1u);
}

TEST_F(X11WindowTest, ResizeRequestedFromInsideAnInputCallback) {
    // The resizer widget asks for its size while the window is dispatching a drag.
    open();
    // Makes the request on the event thread, in the middle of a callback. A window that waited
    // there for its own event thread to finish the resize would hang.
    listener_.onNextMove = [&] { window_->requestResize(300, 200); };
    x11test::pointerTo(display_, child_, 40, 40);
    EXPECT_TRUE(x11test::waitUntil([&] { return listener_.sizes().back() == std::make_pair(300, 200); }));
    EXPECT_TRUE(showsPattern());
}

TEST_F(X11WindowTest, FollowsTheHostResizingTheWindow) {
    open();
    // Goes straight to the server and not through requestResize, so the window can learn of it
    // only from the event the server sends.
    XResizeWindow(display_, child_, 260, 170);
    XSync(display_, False);
    EXPECT_TRUE(x11test::waitUntil([&] { return listener_.sizes().back() == std::make_pair(260, 170); }));
    EXPECT_TRUE(showsPattern());
}

// ------------------------------------------------------------ life

TEST_F(X11WindowTest, OpensAndClosesManyTimes) {
    for (int i = 0; i < 40; ++i) {
        listener_.setSeed(i);
        window_.reset(createWindow(WindowBackend::x11, asHandle(parent_), &listener_, kW + i, kH));
        ASSERT_NE(window_, nullptr) << i;
        // Pixels are compared for i = 0, 8, 16, 24 and 32 only. The other windows close right
        // after creation, which exercises closing while the threads are just starting.
        if (i % 8 == 0) {
            child_ = asWindow(window_->systemHandle());
            EXPECT_TRUE(showsPattern()) << i;
        }
        window_.reset();
    }
    EXPECT_EQ(listener_.overlaps(), 0);
}

TEST_F(X11WindowTest, ClosesWhileInputArrives) {
    std::atomic<bool> done{false};
    std::thread mover([&] {
        // A connection of the thread's own, so that no Display is used by two threads at once. Its
        // coordinates are the root's, which match the parent's because the parent lies at (0, 0).
        x11test::Connection d;
        for (int i = 0; !done.load(); ++i) {
            XTestFakeMotionEvent(d, DefaultScreen(d.get()), 5 + i % 150, 5 + i % 100, CurrentTime);
            // Alternates every 20 moves: press at i = 0, release at 20, press at 40. Windows thus
            // also close in the middle of a drag.
            if (i % 20 == 0) XTestFakeButtonEvent(d, Button1, (i / 20) % 2 == 0, CurrentTime);
            XSync(d, False);
        }
        // The loop may end with the button down, and the server keeps that state for the tests
        // that follow in this program.
        XTestFakeButtonEvent(d, Button1, False, CurrentTime);
        XSync(d, False);
    });
    for (int i = 0; i < 15; ++i) {
        window_.reset(createWindow(WindowBackend::x11, asHandle(parent_), &listener_, kW, kH));
        ASSERT_NE(window_, nullptr);
        std::this_thread::sleep_for(20ms);
        window_.reset();
    }
    done = true;
    mover.join();
    EXPECT_EQ(listener_.overlaps(), 0);
}

TEST_F(X11WindowTest, SurvivesTheParentGoingFirst) {
    open();
    XDestroyWindow(display_, parent_);
    XSync(display_, False);
    parent_ = 0;
    // Painting and resizing now reach a window that X has destroyed.
    const int draws = listener_.draws();
    listener_.setSeed(9);
    window_->requestResize(150, 90);
    // A further draw proves that the painting thread still runs although its requests now fail.
    // Xlib's default error handler would have ended the process.
    EXPECT_TRUE(x11test::waitUntil([&] { return listener_.draws() > draws; }));
    std::this_thread::sleep_for(50ms);
    window_.reset();
    SUCCEED();
}

int testErrors = 0;
// Takes the place of Xlib's default handler, which ends the process. Xlib ignores the returned
// value.
int countingHandler(Display*, XErrorEvent*) {
    ++testErrors;
    return 0;
}

TEST_F(X11WindowTest, LeavesOtherConnectionsErrorsToTheirHandler) {
    // Installed before the window opens, as a host would have done, so that the window finds a
    // handler to pass errors on to.
    XErrorHandler before = XSetErrorHandler(&countingHandler);
    testErrors = 0;
    open();
    // The test's own connection stands for the host's.
    XWindowAttributes a;
    EXPECT_FALSE(XGetWindowAttributes(display_, 0x7fffff0, &a));
    XSync(display_, False);
    // Exactly one: the bad request above. Errors from the window's own connection must not turn up
    // in this count.
    EXPECT_EQ(testErrors, 1);
    window_.reset();
    // The host's handler is back in place once the last window is gone.
    EXPECT_EQ(XSetErrorHandler(before), &countingHandler);
}

TEST_F(X11WindowTest, TwoWindowsAtOnce) {
    // Placed at x = 500, clear of the first parent, which ends at 400; neither covers the other,
    // so the pixels of both can be read.
    const Window otherParent = x11test::createParent(display_, 300, 200, 500, 0);
    TestListener other;
    other.setSeed(42);
    open();
    // Declared after its listener and so destroyed before it, even when the test returns early.
    std::unique_ptr<IWindow> second(createWindow(WindowBackend::x11, asHandle(otherParent), &other, 150, 100));
    ASSERT_NE(second, nullptr);
    const Window secondChild = asWindow(second->systemHandle());
    EXPECT_TRUE(x11test::waitForPixels(display_, secondChild, [&] { return other.expected(); }));
    listener_.setSeed(5);
    EXPECT_TRUE(showsPattern());
    second.reset();
    listener_.setSeed(6);
    EXPECT_TRUE(showsPattern()) << "closing one window stopped the other";
    XDestroyWindow(display_, otherParent);
}

}  // namespace
