// The built library's editor view as a VST3 host opens it: the view attached
// to a parent window on this program's Xvfb, the host's frame with its run
// loop, input through the X server. The test's thread is the host's UI
// thread: the frame's timers run when the test pumps them, so what the
// editor asks of the host must arrive on this thread, and only then.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "editor/offscreeneditor.h"
#include "tests/support/signals.h"
#include "tests/vst3/vst3_test_host.h"
#include "tests/window/x11_test_support.h"

namespace {

using namespace vst3test;
using namespace x11test;
using Kind = ComponentHandler::Kind;

constexpr ParamID kMix = 8;
constexpr int kMixX = 477, kMixY = 429;  // the Mix knob at the default size
constexpr int kNoticeX = 355, kNoticeY = 200;

// Rectangles a host offers, and the largest of the editor's six sizes that
// fits in each (the smallest where none fits).
struct SizeCase {
    int w, h, validW, validH;
};
constexpr SizeCase kSizeCases[] = {
    {735, 450, 735, 450},   {1000, 700, 919, 563},  {900, 560, 735, 450},   {1103, 400, 625, 383},
    {1103, 675, 1103, 675}, {1102, 675, 919, 563},  {5000, 5000, 1103, 675}, {5000, 300, 478, 293},
    {920, 560, 735, 450},   {100, 100, 478, 293},   {477, 293, 478, 293},   {551, 338, 551, 338},
};

class ViewTest : public LibraryTest {
protected:
    void SetUp() override {
        if (xvfbDisplay().empty() || !display_.get()) GTEST_SKIP() << "no Xvfb";
        LibraryTest::SetUp();
        instance_ = std::make_unique<Instance>(factory);
        ASSERT_TRUE(instance_->ok());
        instance_->controller->setComponentHandler(handler_.handler());
        parent_ = createParent(display_, 1300, 800);
        pointerTo(display_, parent_, 1250, 750);
    }
    void TearDown() override {
        if (view_) {
            view_->removed();
            view_->setFrame(nullptr);
            view_->release();
        }
        if (instance_) {
            instance_->controller->setComponentHandler(nullptr);
            instance_.reset();
        }
        EXPECT_EQ(handler_.refs(), 1u);
        EXPECT_EQ(frame_.refs(), 1u);
        if (parent_) XDestroyWindow(display_, parent_);
        LibraryTest::TearDown();
    }

    IPlugView* createView() {
        IPlugView* v = instance_->controller->createView("editor");
        EXPECT_NE(v, nullptr);
        return v;
    }
    // The view in the parent window, through the frame; the child window it opened.
    void attach() {
        view_ = createView();
        ASSERT_NE(view_, nullptr);
        ASSERT_EQ(view_->setFrame(frame_.frame()), kResultOk);
        ASSERT_EQ(view_->attached(asHandle(parent_), kPlatformTypeX11EmbedWindowID), kResultOk);
        child_ = onlyChild();
        ASSERT_NE(child_, 0u);
    }
    Window onlyChild() { return onlyChildOf(parent_); }
    // The one child of a window, or 0.
    Window onlyChildOf(Window w) {
        XSync(display_, False);
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        XQueryTree(display_, w, &root, &parent, &children, &n);
        const Window c = n == 1 ? children[0] : 0;
        if (children) XFree(children);
        return c;
    }
    bool isViewable(Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
    }
    unsigned childrenOfParent() {
        XSync(display_, False);
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        XQueryTree(display_, parent_, &root, &parent, &children, &n);
        if (children) XFree(children);
        return n;
    }
    bool childHasSize(int width, int height) {
        return waitUntil([&] {
            int w = 0, h = 0;
            return windowSize(display_, child_, &w, &h) && w == width && h == height;
        });
    }
    // Pumps the host's run loop (on this thread) until pred holds.
    bool pumpUntil(const std::function<bool()>& pred) {
        return waitUntil([&] {
            frame_.pump();
            return pred();
        });
    }
    bool gestureEnded(ParamID id) {
        const auto calls = handler_.calls();
        return !calls.empty() && calls.back().kind == Kind::end && calls.back().id == id;
    }
    void closeNotice() {
        click(display_, child_, kNoticeX, kNoticeY);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));  // no double click with what follows
    }

    Connection display_;
    std::unique_ptr<Instance> instance_;
    ComponentHandler handler_;
    PlugFrame frame_;
    IPlugView* view_ = nullptr;
    Window parent_ = 0, child_ = 0;
};

TEST_F(ViewTest, TheViewSpeaksX11AndGivesTheEditorsSizes) {
    IPlugView* v = createView();
    EXPECT_EQ(v->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(v->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(v->isPlatformTypeSupported(kPlatformTypeNSView), kResultFalse);
    EXPECT_EQ(v->isPlatformTypeSupported(nullptr), kResultFalse);
    ViewRect r{};
    ASSERT_EQ(v->getSize(&r), kResultOk);
    EXPECT_EQ(r.right - r.left, 735);
    EXPECT_EQ(r.bottom - r.top, 450);
    EXPECT_EQ(v->canResize(), kResultTrue);
    // The rectangle becomes the largest of the six sizes that fits in it
    // (the smallest when none fits), at the same place.
    for (const SizeCase& c : kSizeCases) {
        ViewRect want{10, 20, 10 + c.w, 20 + c.h};
        ASSERT_EQ(v->checkSizeConstraint(&want), kResultTrue);
        EXPECT_EQ(want.left, 10);
        EXPECT_EQ(want.top, 20);
        const int w = want.right - want.left, h = want.bottom - want.top;
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.validW, c.validH)) << c.w << "x" << c.h;
        EXPECT_TRUE((w <= c.w && h <= c.h) || (w == 478 && h == 293)) << c.w << "x" << c.h;
        ASSERT_EQ(v->getSize(&r), kResultOk);
        EXPECT_EQ(r.right - r.left, 735) << "asking changes nothing";
    }
    // Nothing opens for another window system or without a parent.
    EXPECT_EQ(v->attached(asHandle(parent_), kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(v->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(childrenOfParent(), 0u);
    EXPECT_EQ(instance_->controller->createView("other"), nullptr);
    EXPECT_EQ(instance_->controller->createView(nullptr), nullptr);
    v->release();
}

TEST_F(ViewTest, AttachedTheEditorShowsInTheHostsWindowAndRemovedItGoes) {
    attach();
    EXPECT_EQ(frame_.timers(), 1u) << "the view's timer is on the host's run loop";
    EXPECT_TRUE(childHasSize(735, 450));
    ovf::OffscreenEditor twin;
    twin.resize(735, 450);
    twin.paintAll();
    EXPECT_TRUE(waitForPixels(display_, child_, [&] { return twin.image(); }));
    // The host resizes its window and tells the view.
    ViewRect r{0, 0, 919, 563};
    EXPECT_EQ(view_->onSize(&r), kResultOk);
    EXPECT_TRUE(childHasSize(919, 563));
    ASSERT_EQ(view_->getSize(&r), kResultOk);
    EXPECT_EQ(r.right, 919);
    EXPECT_EQ(view_->removed(), kResultOk);
    EXPECT_EQ(frame_.timers(), 0u);
    EXPECT_EQ(childrenOfParent(), 0u);
    // Attached again, at the size it had.
    ASSERT_EQ(view_->attached(asHandle(parent_), kPlatformTypeX11EmbedWindowID), kResultOk);
    child_ = onlyChild();
    EXPECT_TRUE(childHasSize(919, 563));
}

TEST_F(ViewTest, KnobEditsReachTheHostOnItsThreadWhenItPumps) {
    attach();
    closeNotice();
    handler_.clear();
    drag(display_, child_, kMixX, kMixY, kMixX, kMixY + 300, 10);  // down to 0
    // The value is the parameter's at once; the host hears nothing until its run loop runs.
    ASSERT_TRUE(waitUntil([&] { return instance_->controller->getParamNormalized(kMix) == 0.0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(handler_.calls().empty());
    ASSERT_TRUE(pumpUntil([&] { return gestureEnded(kMix); }));
    const auto calls = handler_.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, Kind::begin);
    for (const auto& c : calls) {
        EXPECT_EQ(c.id, kMix);
        EXPECT_EQ(c.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(calls[calls.size() - 2].kind, Kind::perform);
    EXPECT_EQ(calls[calls.size() - 2].value, 0.0);
}

TEST_F(ViewTest, WithoutARunLoopEditsGoToTheHostAtOnce) {
    frame_.offerRunLoop = false;
    attach();
    EXPECT_EQ(frame_.timers(), 0u);
    closeNotice();
    handler_.clear();
    drag(display_, child_, kMixX, kMixY, kMixX, kMixY + 300, 10);
    ASSERT_TRUE(waitUntil([&] { return gestureEnded(kMix); }));
    const auto calls = handler_.calls();
    EXPECT_EQ(calls.front().kind, Kind::begin);
    EXPECT_NE(calls.front().thread, std::this_thread::get_id()) << "the window's own thread delivers them";
}

TEST_F(ViewTest, ASizeTheHostSetsIsTheViewsAtOnce) {
    attach();
    // The window's thread takes the size later; a host asking straight
    // after it set the size hears that size, not the one before.
    for (const auto& [w, h] : {std::pair{919, 563}, std::pair{478, 293}, std::pair{1103, 675}}) {
        ViewRect set{0, 0, w, h};
        ASSERT_EQ(view_->onSize(&set), kResultOk);
        ViewRect size{};
        ASSERT_EQ(view_->getSize(&size), kResultOk);
        EXPECT_EQ(size.right - size.left, w);
        EXPECT_EQ(size.bottom - size.top, h);
    }
    EXPECT_TRUE(pumpUntil([&] { return childHasSize(1103, 675); }));
}

TEST_F(ViewTest, AHostSizeBetweenTheSixIsTheEditorsAndTheViewsAlike) {
    attach();
    // The host sized its window to the rectangle: the editor takes the
    // largest size it shows whole, and the view tells that size.
    for (const SizeCase& c : kSizeCases) {
        ViewRect set{0, 0, c.w, c.h};
        ASSERT_EQ(view_->onSize(&set), kResultOk);
        ViewRect size{};
        ASSERT_EQ(view_->getSize(&size), kResultOk);
        EXPECT_EQ(std::make_pair(size.right - size.left, size.bottom - size.top), std::make_pair(c.validW, c.validH))
            << c.w << "x" << c.h;
        EXPECT_TRUE(childHasSize(c.validW, c.validH)) << c.w << "x" << c.h;
    }
}

TEST_F(ViewTest, TheCornerAsksTheFrameAndTheHostsAnswerHolds) {
    attach();
    drag(display_, child_, 725, 440, 725 + 368, 440 + 225, 8);  // to 1103 x 675
    // The editor takes the size, the host is asked on its thread.
    ASSERT_TRUE(pumpUntil([&] {
        const auto r = frame_.resizes();
        return !r.empty() && r.back().width == 1103 && r.back().height == 675;
    }));
    EXPECT_TRUE(childHasSize(1103, 675));
    for (const auto& r : frame_.resizes()) EXPECT_EQ(r.thread, std::this_thread::get_id());
    ViewRect size{};
    view_->getSize(&size);
    EXPECT_EQ(size.right - size.left, 1103);
    // A host that refuses: the editor goes back to the host's size.
    frame_.acceptResize = false;
    const size_t before = frame_.resizes().size();
    // No double click, and a move finds the grip where the resized window has it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    pointerTo(display_, child_, 1092, 664);
    drag(display_, child_, 1093, 665, 1093 - 550, 665 - 330, 8);
    // Every request of the drag refused: once the last has reached the
    // host, the editor is back at the host's size.
    ASSERT_TRUE(pumpUntil([&] { return frame_.resizes().size() > before; }));
    EXPECT_TRUE(pumpUntil([&] {
        const size_t seen = frame_.resizes().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        frame_.pump();
        int w = 0, h = 0;
        return frame_.resizes().size() == seen && windowSize(display_, child_, &w, &h) && w == 1103 && h == 675;
    }));
    EXPECT_GT(frame_.resizes().size(), before);
}

TEST_F(ViewTest, HostValuesWaitForTheDragAndRemovedInsideItEndsTheGesture) {
    attach();
    closeNotice();
    handler_.clear();
    pointerTo(display_, child_, kMixX, kMixY);
    button(display_, Button1, true);
    // One move: once the host has its value, the window has taken every move
    // (with more, the later ones could still turn the knob after `held` is read).
    pointerTo(display_, child_, kMixX, kMixY + 40);
    XSync(display_, False);
    ASSERT_TRUE(pumpUntil([&] {
        const auto c = handler_.calls();
        return !c.empty() && c.front().kind == Kind::begin &&
               std::any_of(c.begin(), c.end(), [](const auto& e) { return e.kind == Kind::perform && e.id == kMix; });
    }));
    // While the user holds the knob, host values for it are ignored; others are taken.
    const double held = instance_->controller->getParamNormalized(kMix);
    EXPECT_EQ(instance_->controller->setParamNormalized(kMix, 0.123), kResultOk);
    EXPECT_EQ(instance_->controller->getParamNormalized(kMix), held);
    EXPECT_EQ(instance_->controller->setParamNormalized(5, 0.125), kResultOk);
    EXPECT_EQ(instance_->controller->getParamNormalized(5), 0.125);
    EXPECT_EQ(view_->removed(), kResultOk);
    button(display_, Button1, false);
    XSync(display_, False);
    EXPECT_TRUE(gestureEnded(kMix)) << "the closing window ends the drag, and the host hears it";
}

TEST_F(ViewTest, ASecondViewTakesTheWindowOver) {
    attach();
    IPlugView* second = createView();
    PlugFrame frame2;
    second->setFrame(frame2.frame());
    ASSERT_EQ(second->attached(asHandle(parent_), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(childrenOfParent(), 1u);
    EXPECT_EQ(frame_.timers(), 0u);
    EXPECT_EQ(frame2.timers(), 1u);
    EXPECT_EQ(view_->removed(), kResultOk) << "the host attached it: removing it succeeds";
    EXPECT_EQ(childrenOfParent(), 1u) << "and leaves the second view's window";
    EXPECT_EQ(view_->removed(), kResultFalse) << "removed once";
    second->removed();
    EXPECT_EQ(childrenOfParent(), 0u);
    second->setFrame(nullptr);
    second->release();
    EXPECT_EQ(frame2.refs(), 1u);
}

TEST_F(ViewTest, AnOlderViewNeverTouchesTheNewerOnesWindow) {
    // Two host windows, a view of the same controller in each, attached in turn.
    attach();
    const Window parent2 = createParent(display_, 1150, 700, 400, 60);
    IPlugView* second = createView();
    PlugFrame frame2;
    ASSERT_EQ(second->setFrame(frame2.frame()), kResultOk);
    ASSERT_EQ(second->attached(asHandle(parent2), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(childrenOfParent(), 0u) << "one window: the newest view has it";
    const Window child2 = onlyChildOf(parent2);
    ASSERT_NE(child2, 0u);
    ovf::OffscreenEditor twin;
    twin.resize(735, 450);
    twin.paintAll();
    const auto showsTheEditor = [&] {
        return waitUntil([&] {
                   int w = 0, h = 0;
                   return isViewable(child2) && windowSize(display_, child2, &w, &h) && w == 735 && h == 450;
               }) &&
               waitForPixels(display_, child2, [&] { return twin.image(); });
    };
    ASSERT_TRUE(showsTheEditor());
    // The first host resizes its (empty) window and moves its view to another frame.
    ViewRect r{0, 0, 919, 563};
    EXPECT_EQ(view_->onSize(&r), kResultOk);
    PlugFrame frame3;
    EXPECT_EQ(view_->setFrame(frame3.frame()), kResultOk);
    EXPECT_EQ(frame3.timers(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    frame2.pump();
    ASSERT_EQ(second->getSize(&r), kResultOk);
    EXPECT_EQ(std::make_pair(r.right - r.left, r.bottom - r.top), std::make_pair(735, 450));
    EXPECT_TRUE(showsTheEditor()) << "an older view's size is not the newer one's";
    // Removed and released, the first view leaves the second's window mapped and drawn.
    EXPECT_EQ(view_->removed(), kResultOk);
    EXPECT_EQ(view_->setFrame(nullptr), kResultOk);
    view_->release();
    view_ = nullptr;
    EXPECT_EQ(frame2.timers(), 1u);
    EXPECT_TRUE(showsTheEditor());
    // The editor's requests go to the second view's frame.
    drag(display_, child2, 725, 440, 725 + 184, 440 + 113, 8);  // to 919 x 563
    EXPECT_TRUE(pumpUntil([&] {
        frame2.pump();
        const auto sizes = frame2.resizes();
        return !sizes.empty() && sizes.back().width == 919;
    }));
    EXPECT_TRUE(frame_.resizes().empty());
    EXPECT_TRUE(frame3.resizes().empty());
    // The second view removed: its window goes.
    EXPECT_EQ(second->removed(), kResultOk);
    EXPECT_EQ(onlyChildOf(parent2), 0u);
    EXPECT_EQ(frame2.timers(), 0u);
    second->setFrame(nullptr);
    second->release();
    EXPECT_EQ(frame2.refs(), 1u);
    EXPECT_EQ(frame3.refs(), 1u);
    XDestroyWindow(display_, parent2);
}

TEST_F(ViewTest, AViewAttachedAgainTakesTheWindowBack) {
    attach();
    IPlugView* second = createView();
    PlugFrame frame2;
    second->setFrame(frame2.frame());
    const Window parent2 = createParent(display_, 1150, 700, 400, 60);
    ASSERT_EQ(second->attached(asHandle(parent2), kPlatformTypeX11EmbedWindowID), kResultOk);
    // The first host shows its view again: the newest attachment has the window.
    ASSERT_EQ(view_->attached(asHandle(parent_), kPlatformTypeX11EmbedWindowID), kResultOk);
    child_ = onlyChild();
    ASSERT_NE(child_, 0u);
    EXPECT_EQ(onlyChildOf(parent2), 0u);
    EXPECT_EQ(frame_.timers(), 1u);
    EXPECT_EQ(frame2.timers(), 0u);
    EXPECT_EQ(second->removed(), kResultOk);
    second->setFrame(nullptr);
    second->release();
    EXPECT_TRUE(waitUntil([&] { return isViewable(child_); })) << "the second view's going leaves the first one's window";
    EXPECT_TRUE(childHasSize(735, 450));
    XDestroyWindow(display_, parent2);
}

TEST_F(ViewTest, TheEditorOpensAndClosesWhileAudioRuns) {
    // The audio thread processes and automates; this thread opens the view,
    // edits, resizes and closes it, again and again.
    ASSERT_TRUE(instance_->start(48000, 512));
    std::atomic<bool> stop{false};
    std::atomic<bool> bad{false};
    std::thread audio([&] {
        const int n = 512;
        const std::vector<float> l = testsupport::loudSignal(n, 48000, 0), r = testsupport::loudSignal(n, 48000, 1);
        std::vector<float> inL(n), inR(n), outL(n), outR(n);
        ParamChanges changes;
        for (int block = 0; !stop.load(); ++block) {
            changes.clear();
            changes.add(5, block % n, (block % 17) / 16.0);
            inL = l;
            inR = r;
            instance_->process(inL.data(), inR.data(), outL.data(), outR.data(), n, &changes);
            for (int j = 0; j < n; ++j)
                if (!testsupport::isNormalOrZero(outL[j]) || !testsupport::isNormalOrZero(outR[j])) bad = true;
        }
    });
    for (int round = 0; round < 4; ++round) {
        view_ = createView();
        view_->setFrame(frame_.frame());
        ASSERT_EQ(view_->attached(asHandle(parent_), kPlatformTypeX11EmbedWindowID), kResultOk);
        child_ = onlyChild();
        drag(display_, child_, kMixX, kMixY, kMixX, kMixY + 40, 4);
        ViewRect r{0, 0, round % 2 ? 919 : 735, round % 2 ? 563 : 450};
        view_->onSize(&r);
        for (int k = 0; k < 10; ++k) {
            frame_.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        view_->removed();
        view_->setFrame(nullptr);
        view_->release();
        view_ = nullptr;
    }
    stop = true;
    audio.join();
    EXPECT_FALSE(bad.load()) << "NaN, Inf or a subnormal in the output";
    instance_->stop();
}

}  // namespace
