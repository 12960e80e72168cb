// clap.gui of the built plug-in as an embedding host uses it, on this
// program's Xvfb: the window API, the editor's sizes and resize hints, the
// window parented to the host's, hidden, shown and destroyed, two instances'
// editors side by side; a knob drag going out to the host
// as gesture and value events after a flush request, host values ignored
// while the drag lasts; the corner asking the host for a size; and the
// editor opened and closed while audio runs on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numeric>
#include <string>
#include <thread>
#include <utility>

#include "client/main.h"
#include "editor/offscreeneditor.h"
#include "tests/clap/clap_test_host.h"
#include "tests/window/x11_test_support.h"

namespace {

using namespace claptest;
using namespace x11test;

constexpr int kMixX = 477, kMixY = 429;  // the Mix knob at the default size
constexpr int kNoticeX = 355, kNoticeY = 200;

constexpr std::pair<uint32_t, uint32_t> kSixSizes[] = {{478, 293}, {551, 338}, {625, 383},
                                                       {735, 450}, {919, 563}, {1103, 675}};

// Sizes a host asks for, and what adjust_size answers: the largest of the
// six that fits, or (fits false) the smallest when none does.
struct SizeCase {
    uint32_t w, h, fitW, fitH;
    bool fits;
};
constexpr SizeCase kSizeCases[] = {
    {735, 450, 735, 450, true},          {1000, 700, 919, 563, true},    {900, 560, 735, 450, true},
    {1103, 400, 625, 383, true},         {1103, 675, 1103, 675, true},   {1102, 675, 919, 563, true},
    {478, 293, 478, 293, true},          {551, 338, 551, 338, true},     {600, 380, 551, 338, true},
    {800, 490, 735, 450, true},          {2000, 2000, 1103, 675, true},  {5000, 300, 478, 293, true},
    {0xFFFFFFFFu, 0xFFFFFFFFu, 1103, 675, true},
    {5, 5, 478, 293, false},             {0, 0, 478, 293, false},        {477, 293, 478, 293, false},
    {478, 292, 478, 293, false},         {300, 5000, 478, 293, false},
};

class CLAPGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display_.get()) GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(lib_.ok()) << lib_.error();
        parent_ = createParent(display_, 1300, 800);
        pointerTo(display_, parent_, 1250, 750);
        instance_ = std::make_unique<Instance>(lib_, host_);
        ASSERT_TRUE(instance_->initialized);
        ASSERT_TRUE(instance_->activate(48000, 1, 512));
        gui_ = instance_->gui();
        ASSERT_NE(gui_, nullptr);
        plugin_ = instance_->plugin;
    }
    void TearDown() override {
        instance_.reset();
        if (parent_) XDestroyWindow(display_, parent_);
    }
    bool setParent(Window w, const char* api = kWindowApiX11) {
        clap_window window{};
        window.api = api;
        window.x11 = w;
        return gui_->set_parent(plugin_, &window);
    }
    // The editor's window: the one child of the parent.
    Window child() { return childOf(parent_); }
    // The one child of a window, or 0.
    Window childOf(Window w) {
        XSync(display_, False);
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        XQueryTree(display_, w, &root, &parent, &children, &n);
        const Window c = n == 1 ? children[0] : 0;
        if (children) XFree(children);
        return c;
    }
    // A host window beside the first one's editor, not over it (the X
    // server reads no pixels of a window where another lies on it), the
    // pointer over neither.
    Window secondParent() {
        const Window w = createParent(display_, 860, 540, 740, 460);
        pointerTo(display_, parent_, 1290, 20);
        return w;
    }
    bool isViewable(Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
    }
    unsigned children() {
        XSync(display_, False);
        Window root, parent, *list = nullptr;
        unsigned n = 0;
        XQueryTree(display_, parent_, &root, &parent, &list, &n);
        if (list) XFree(list);
        return n;
    }
    bool childHasSize(int width, int height) {
        return waitUntil([&] {
            int w = 0, h = 0;
            const Window c = child();
            return c && windowSize(display_, c, &w, &h) && w == width && h == height;
        });
    }
    void open() {
        ASSERT_TRUE(gui_->create(plugin_, kWindowApiX11, false));
        ASSERT_TRUE(setParent(parent_));
        ASSERT_TRUE(gui_->show(plugin_));
        ASSERT_EQ(children(), 1u);
        ASSERT_TRUE(childHasSize(735, 450));
    }
    // One block of audio; the editor's edits come out in its output events.
    void process(OutputEvents& out, const InputEvents* in = nullptr) {
        std::vector<float> l(256, 0.5f), r(256, -0.5f), ol(256), orr(256);
        ASSERT_EQ(processStereo(plugin_, l.data(), r.data(), ol.data(), orr.data(), 256, in, &out), kProcessContinue);
    }

    Connection display_;
    PluginLibrary lib_;
    TestHost host_;
    std::unique_ptr<Instance> instance_;
    const clap_plugin_gui* gui_ = nullptr;
    const clap_plugin* plugin_ = nullptr;
    Window parent_ = 0;
};

}  // namespace

TEST_F(CLAPGuiTest, OnlyEmbeddedX11IsSupported) {
    const struct {
        const char* api;
        bool floating;
        bool supported;
    } cases[] = {{kWindowApiX11, false, true},     {kWindowApiX11, true, false},  {kWindowApiWin32, false, false},
                 {kWindowApiCocoa, false, false},  {kWindowApiWayland, false, false}, {"X11", false, false},
                 {"x11 ", false, false},           {"", false, false},            {nullptr, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(gui_->is_api_supported(plugin_, c.api, c.floating), c.supported) << (c.api ? c.api : "(null)");
        EXPECT_EQ(gui_->create(plugin_, c.api, c.floating), c.supported) << (c.api ? c.api : "(null)");
        if (c.supported) gui_->destroy(plugin_);
    }
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui_->get_preferred_api(plugin_, &api, &floating));
    EXPECT_STREQ(api, kWindowApiX11);
    EXPECT_FALSE(floating);
    EXPECT_FALSE(gui_->set_scale(plugin_, 2.0)) << "the editor keeps its own sizes";
    clap_window window{};
    window.api = kWindowApiX11;
    window.x11 = parent_;
    EXPECT_FALSE(gui_->set_transient(plugin_, &window));
}

TEST_F(CLAPGuiTest, AdjustSizeAnswersTheLargestSizeThatFitsAndSetSizeTakesOnlyTheSix) {
    uint32_t w = 0, h = 0;
    EXPECT_FALSE(gui_->get_size(plugin_, &w, &h)) << "before create";
    ASSERT_TRUE(gui_->create(plugin_, kWindowApiX11, false));
    ASSERT_TRUE(gui_->get_size(plugin_, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(735u, 450u));
    EXPECT_TRUE(gui_->can_resize(plugin_));
    // Without a window, then with the window open.
    for (const bool withWindow : {false, true}) {
        SCOPED_TRACE(withWindow ? "window open" : "no window");
        if (withWindow) {
            ASSERT_TRUE(setParent(parent_));
            ASSERT_TRUE(gui_->show(plugin_));
        }
        for (const SizeCase& c : kSizeCases) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
            // Each case starts from a size other than its answer.
            const auto before = c.fitW == 919 ? std::make_pair(551u, 338u) : std::make_pair(919u, 563u);
            ASSERT_TRUE(gui_->set_size(plugin_, before.first, before.second));
            uint32_t aw = c.w, ah = c.h;
            EXPECT_EQ(gui_->adjust_size(plugin_, &aw, &ah), c.fits);
            EXPECT_EQ(std::make_pair(aw, ah), std::make_pair(c.fitW, c.fitH));
            if (c.fits) {
                EXPECT_TRUE(aw <= c.w && ah <= c.h) << "the answer fits";
            } else {
                EXPECT_EQ(std::make_pair(aw, ah), std::make_pair(478u, 293u)) << "none fits: the smallest";
            }
            // set_size takes only one of the six; a refused size changes nothing.
            const bool isOneOfTheSix = c.fits && aw == c.w && ah == c.h;
            EXPECT_EQ(gui_->set_size(plugin_, c.w, c.h), isOneOfTheSix);
            const auto now = isOneOfTheSix ? std::make_pair(c.w, c.h) : before;
            ASSERT_TRUE(gui_->get_size(plugin_, &w, &h));
            EXPECT_EQ(std::make_pair(w, h), now);
            if (withWindow) {
                EXPECT_TRUE(childHasSize(static_cast<int>(now.first), static_cast<int>(now.second)));
            }
        }
    }
    uint32_t aw = 1000, ah = 700;
    EXPECT_FALSE(gui_->adjust_size(plugin_, nullptr, &ah));
    EXPECT_FALSE(gui_->adjust_size(plugin_, &aw, nullptr));
    EXPECT_FALSE(gui_->get_size(plugin_, &w, nullptr));
    gui_->destroy(plugin_);
}

TEST_F(CLAPGuiTest, TheResizeHintsDescribeTheSixSizes) {
    clap_gui_resize_hints hints{};
    EXPECT_FALSE(gui_->get_resize_hints(plugin_, &hints)) << "before create";
    ASSERT_TRUE(gui_->create(plugin_, kWindowApiX11, false));
    hints = {};
    ASSERT_TRUE(gui_->get_resize_hints(plugin_, &hints));
    EXPECT_TRUE(hints.can_resize_horizontally);
    EXPECT_TRUE(hints.can_resize_vertically);
    EXPECT_TRUE(hints.preserve_aspect_ratio);
    // 735 : 450 in lowest terms; every size keeps it to the pixel.
    EXPECT_EQ(hints.aspect_ratio_width, 735u / std::gcd(735u, 450u));
    EXPECT_EQ(hints.aspect_ratio_height, 450u / std::gcd(735u, 450u));
    for (const auto& [sw, sh] : kSixSizes) {
        const double h = static_cast<double>(sw) * hints.aspect_ratio_height / hints.aspect_ratio_width;
        EXPECT_LE(std::fabs(h - sh), 1.0) << sw << "x" << sh;
    }
    EXPECT_FALSE(gui_->get_resize_hints(plugin_, nullptr));
}

TEST_F(CLAPGuiTest, EachInstanceHasAnEditorOfItsOwnAndDestroyingOneGuiLeavesTheOther) {
    open();
    // A second instance, its gui in a window of its own, at another size.
    TestHost host2;
    auto second = std::make_unique<Instance>(lib_, host2);
    ASSERT_TRUE(second->initialized);
    const clap_plugin_gui* gui2 = second->gui();
    const Window parent2 = secondParent();
    ASSERT_TRUE(gui2->create(second->plugin, kWindowApiX11, false));
    ASSERT_TRUE(gui2->set_size(second->plugin, 478, 293));
    clap_window window{};
    window.api = kWindowApiX11;
    window.x11 = parent2;
    ASSERT_TRUE(gui2->set_parent(second->plugin, &window));
    ASSERT_TRUE(gui2->show(second->plugin));
    EXPECT_EQ(children(), 1u);
    const Window child2 = childOf(parent2);
    ASSERT_NE(child2, 0u);
    ovf::OffscreenEditor small, large;
    small.resize(478, 293);
    small.paintAll();
    large.resize(735, 450);
    large.paintAll();
    const auto shows = [&](Window w, ovf::OffscreenEditor& twin) {
        return waitUntil([&] { return isViewable(w); }) &&
               waitForPixels(display_, w, [&] { return twin.image(); });
    };
    EXPECT_TRUE(shows(child2, small));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui_->get_size(plugin_, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(735u, 450u)) << "the first editor keeps its size";
    // The first instance's gui destroyed, created and shown again: the
    // second window stays mapped and drawn throughout.
    gui_->destroy(plugin_);
    EXPECT_EQ(children(), 0u);
    EXPECT_TRUE(shows(child2, small));
    open();
    EXPECT_TRUE(shows(child(), large));
    EXPECT_TRUE(shows(child2, small));
    // The second instance goes with its gui open: the first one's window stays.
    second.reset();
    EXPECT_EQ(childOf(parent2), 0u);
    EXPECT_TRUE(shows(child(), large));
    XDestroyWindow(display_, parent2);
}

TEST_F(CLAPGuiTest, CreateDestroyCreateShowsTheEditorEachTime) {
    ovf::OffscreenEditor twin;
    twin.resize(735, 450);
    twin.paintAll();
    const Window parent2 = secondParent();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        open();
        const Window c = child();
        EXPECT_TRUE(waitUntil([&] { return isViewable(c); }));
        EXPECT_TRUE(waitForPixels(display_, c, [&] { return twin.image(); }));
        if (round == 1) {
            // The host moves the editor to another window of its own.
            ASSERT_TRUE(setParent(parent2));
            EXPECT_EQ(children(), 0u);
            const Window c2 = childOf(parent2);
            ASSERT_NE(c2, 0u);
            EXPECT_TRUE(waitForPixels(display_, c2, [&] { return twin.image(); }));
        }
        if (round == 2) {
            EXPECT_TRUE(gui_->hide(plugin_));
        }
        gui_->destroy(plugin_);
        EXPECT_EQ(children(), 0u);
        EXPECT_EQ(childOf(parent2), 0u);
        EXPECT_FALSE(gui_->show(plugin_)) << "destroyed";
    }
    XDestroyWindow(display_, parent2);
}

TEST_F(CLAPGuiTest, TheWindowIsAChildOfTheHostsAndFollowsHideShowAndDestroy) {
    EXPECT_FALSE(setParent(parent_)) << "before create";
    ASSERT_TRUE(gui_->create(plugin_, kWindowApiX11, false));
    EXPECT_FALSE(setParent(parent_, kWindowApiWin32));
    EXPECT_FALSE(setParent(0));
    EXPECT_FALSE(gui_->set_parent(plugin_, nullptr));
    EXPECT_EQ(children(), 0u);
    ASSERT_TRUE(setParent(parent_));
    ASSERT_TRUE(gui_->show(plugin_));
    EXPECT_EQ(children(), 1u);
    EXPECT_TRUE(childHasSize(735, 450));
    // The host resizes the editor while it is open; the editor tells that
    // size at once, and keeps it when the window closes right away.
    EXPECT_TRUE(gui_->set_size(plugin_, 1103, 675));
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(gui_->get_size(plugin_, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(1103u, 675u));
    EXPECT_TRUE(gui_->hide(plugin_));
    EXPECT_EQ(children(), 0u);
    EXPECT_TRUE(gui_->show(plugin_));
    EXPECT_EQ(children(), 1u);
    EXPECT_TRUE(childHasSize(1103, 675)) << "the editor keeps its size";
    EXPECT_TRUE(gui_->set_size(plugin_, 919, 563));
    EXPECT_TRUE(childHasSize(919, 563));
    EXPECT_TRUE(gui_->get_size(plugin_, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(919u, 563u));
    EXPECT_TRUE(gui_->set_size(plugin_, 1103, 675));
    // A second parent replaces the first window.
    EXPECT_TRUE(setParent(parent_));
    EXPECT_EQ(children(), 1u);
    gui_->destroy(plugin_);
    EXPECT_EQ(children(), 0u);
    EXPECT_FALSE(gui_->show(plugin_)) << "destroyed";
    // Created again, it opens as it was.
    ASSERT_TRUE(gui_->create(plugin_, kWindowApiX11, false));
    EXPECT_FALSE(gui_->show(plugin_)) << "no parent yet";
    ASSERT_TRUE(setParent(parent_));
    EXPECT_TRUE(childHasSize(1103, 675));
    gui_->destroy(plugin_);
    EXPECT_TRUE(host_.resizeRequests().empty()) << "the host's own resizing asks nothing back";
}

TEST_F(CLAPGuiTest, AKnobDragGoesOutAsAGestureAfterAFlushRequest) {
    open();
    click(display_, child(), kNoticeX, kNoticeY);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // no double click
    OutputEvents out;
    process(out);
    out.events.clear();
    const int flushesBefore = host_.flushRequests();
    // Far down: the Mix knob goes to 0.
    drag(display_, child(), kMixX, kMixY, kMixX, kMixY + 300, 10);
    ASSERT_TRUE(waitUntil([&] {
        process(out);
        return !out.events.empty() && out.events.back().type == kEventParamGestureEnd;
    })) << "the gesture never ended";
    EXPECT_GT(host_.flushRequests(), flushesBefore);
    ASSERT_GE(out.events.size(), 3u);
    EXPECT_EQ(out.events.front().type, kEventParamGestureBegin);
    for (const OutputEvents::Event& e : out.events) EXPECT_EQ(e.param, static_cast<clap_id>(ovf::paramMix));
    for (size_t k = 1; k + 1 < out.events.size(); ++k) EXPECT_EQ(out.events[k].type, kEventParamValue) << k;
    EXPECT_EQ(out.events[out.events.size() - 2].value, 0.0);
    EXPECT_EQ(instance_->value(ovf::paramMix), 0.0);
    // Nothing more goes out.
    out.events.clear();
    process(out);
    EXPECT_TRUE(out.events.empty());
}

TEST_F(CLAPGuiTest, HostValuesAndStatesLeaveWhatTheEditorEditsAndEditsWaitForAFullHostList) {
    open();
    click(display_, child(), kNoticeX, kNoticeY);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    OutputEvents out;
    process(out);
    out.events.clear();
    OutputStream saved;  // Mix at 1, Ceiling at -3 dB
    ASSERT_TRUE(instance_->state()->save(plugin_, saved.stream()));
    // Press on the knob and move, but hold the button.
    pointerTo(display_, child(), kMixX, kMixY);
    button(display_, Button1, true);
    for (int k = 1; k <= 5; ++k) {
        pointerTo(display_, child(), kMixX, kMixY + 20 * k);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    OutputEvents full(0);  // the host takes nothing for now
    // Until the window has taken every move: the value stays put for a while.
    double last = 1.0;
    ASSERT_TRUE(waitUntil([&] {
        process(full);
        const double now = instance_->value(ovf::paramMix);
        const bool settled = host_.flushRequests() > 0 && now < 1.0 && now == last;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return settled;
    }));
    const double dragged = instance_->value(ovf::paramMix);
    InputEvents host;
    host.paramValue(0, ovf::paramMix, 0.9);
    host.paramValue(0, ovf::paramCeiling, 0.25);
    process(full, &host);
    EXPECT_EQ(instance_->value(ovf::paramMix), dragged) << "the user's drag wins";
    EXPECT_EQ(instance_->value(ovf::paramCeiling), 0.25) << "other parameters follow the host";
    // A state restored meanwhile leaves the dragged parameter too.
    InputStream restore(saved.bytes);
    ASSERT_TRUE(instance_->state()->load(plugin_, restore.stream()));
    EXPECT_EQ(instance_->value(ovf::paramMix), dragged);
    EXPECT_FLOAT_EQ(static_cast<float>(instance_->value(ovf::paramCeiling)), 0.95f);
    button(display_, Button1, false);
    // Once the host takes events again, the whole gesture arrives, in order.
    ASSERT_TRUE(waitUntil([&] {
        process(out);
        return !out.events.empty() && out.events.back().type == kEventParamGestureEnd;
    }));
    EXPECT_EQ(out.events.front().type, kEventParamGestureBegin);
    EXPECT_EQ(out.events[out.events.size() - 2].value, dragged);
    process(out, &host);
    EXPECT_EQ(instance_->value(ovf::paramMix), 0.9) << "after the drag the host's values count again";
}

TEST_F(CLAPGuiTest, TheCornerAsksTheHostForTheSize) {
    open();
    drag(display_, child(), 725, 440, 725 + 368, 440 + 225, 8);  // to 1103 x 675
    ASSERT_TRUE(childHasSize(1103, 675));
    const auto sizes = host_.resizeRequests();
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), std::make_pair(1103u, 675u));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui_->get_size(plugin_, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(1103u, 675u));

    // A host that refuses keeps the editor as it is.
    host_.acceptResize = false;
    drag(display_, child(), 1093, 665, 478, 293, 8);
    ASSERT_TRUE(waitUntil([&] { return host_.resizeRequests().size() > sizes.size(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(childHasSize(1103, 675));
}

TEST_F(CLAPGuiTest, TheEditorOpensAndClosesWhileAudioRunsOnAnotherThread) {
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    // The host's audio thread: processing, with parameter changes, feeding the meters.
    std::thread audio([&] {
        std::vector<float> l(512), r(512), ol(512), orr(512);
        for (int j = 0; j < 512; ++j) {
            l[j] = static_cast<float>(std::sin(j * 0.05) * 1.5);
            r[j] = -l[j];
        }
        uint32_t k = 0;
        while (!stop.load()) {
            InputEvents events;
            events.paramValue(0, ovf::paramCeiling, (k % 11) / 10.0);
            OutputEvents out;
            processStereo(plugin_, l.data(), r.data(), ol.data(), orr.data(), 64 + k % 449, &events, &out);
            ++k;
            blocks++;
        }
    });
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(gui_->create(plugin_, kWindowApiX11, false));
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(gui_->get_size(plugin_, &w, &h));
        ASSERT_TRUE(setParent(parent_));
        ASSERT_TRUE(gui_->show(plugin_));
        EXPECT_TRUE(gui_->set_size(plugin_, round % 2 ? 919 : 735, round % 2 ? 563 : 450));
        const int seen = blocks.load();
        waitUntil([&] { return blocks.load() > seen + 20; });
        EXPECT_TRUE(gui_->hide(plugin_));
        EXPECT_TRUE(gui_->show(plugin_));
        gui_->destroy(plugin_);
        EXPECT_EQ(children(), 0u);
    }
    // The instance goes with its editor open, once the audio thread has stopped.
    ASSERT_TRUE(gui_->create(plugin_, kWindowApiX11, false));
    ASSERT_TRUE(setParent(parent_));
    stop = true;
    audio.join();
    instance_.reset();
    EXPECT_EQ(children(), 0u);
}
