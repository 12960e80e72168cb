// The built liborlan-vael-free.so's user interface as an LV2 host opens it:
// the library loaded with dlopen, a plug-in instance, its UI in a parent
// window on this program's Xvfb, input through the X server. Alongside, a
// twin editor rendered offscreen (the same editor linked into this test)
// gets the same input; the window must show the twin's pixels.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <lv2/instance-access/instance-access.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/offscreeneditor.h"
#include "tests/lv2/lv2_test_host.h"
#include "tests/lv2/plugin_library.h"
#include "tests/window/x11_test_support.h"

namespace {

using namespace x11test;
using lv2test::kPorts;

// These port numbers double as indices into controls_ and kDefaults, and portEvent hands them on
// unchanged as the twin's parameter indices.
constexpr uint32_t kMix = 8, kCeiling = 5;
constexpr int kMixX = 477, kMixY = 429;  // the Mix knob at the default size
constexpr int kNoticeX = 355, kNoticeY = 200;

// The host's side of one UI. The write function and the features are called
// on the editor's window thread, so what they record is locked.
class UIHost {
public:
    struct Write {
        uint32_t port;
        float value;
    };
    // One bit for each optional feature, so a test can take one away: kAll & ~kInstance is 14,
    // which leaves parent, resize and touch.
    enum Has : unsigned { kInstance = 1, kParent = 2, kResize = 4, kTouch = 8, kAll = 15 };

    const LV2_Feature* const* features(LV2_Handle instance, Window parent, unsigned has) {
        storage_.clear();
        list_.clear();
        storage_.reserve(6);
        storage_.push_back(*urids_.feature());
        if (has & kInstance) storage_.push_back({LV2_INSTANCE_ACCESS_URI, instance});
        if (has & kParent) storage_.push_back({LV2_UI__parent, asHandle(parent)});
        if (has & kResize) storage_.push_back({LV2_UI__resize, &resize_});
        if (has & kTouch) storage_.push_back({LV2_UI__touch, &touch_});
        for (const LV2_Feature& f : storage_) list_.push_back(&f);
        list_.push_back(nullptr);
        return list_.data();
    }
    // The control ports the host keeps, written as the UI asks (as jalv does).
    float* controls = nullptr;
    // What the host does with a size the UI asks for, on the thread that asks.
    std::function<void(int, int)> onResize;

    // Returns a copy made under the lock, so a test can go through it while the window thread
    // keeps recording. The two getters below do the same.
    std::vector<Write> writes() {
        std::lock_guard<std::mutex> l(m_);
        return writes_;
    }
    std::vector<std::pair<uint32_t, bool>> touches() {
        std::lock_guard<std::mutex> l(m_);
        return touches_;
    }
    std::vector<std::pair<int, int>> sizes() {
        std::lock_guard<std::mutex> l(m_);
        return sizes_;
    }
    void clear() {
        std::lock_guard<std::mutex> l(m_);
        writes_.clear();
        touches_.clear();
        sizes_.clear();
    }
    // The controller is the UIHost that openUI passed to instantiate. Each accepted value is
    // recorded and also stored in the array the plug-in's control ports are connected to, which is
    // how a knob edit reaches the next run().
    static void write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
        auto* self = static_cast<UIHost*>(c);
        // Protocol 0 means a plain float in LV2; other messages are dropped without a record.
        if (protocol != 0 || size != sizeof(float)) return;
        float v;
        std::memcpy(&v, buffer, sizeof v);
        std::lock_guard<std::mutex> l(self->m_);
        self->writes_.push_back({port, v});
        // The bound matches the nine elements of controls_. With controls null the write is still
        // recorded but the ports keep their values.
        if (self->controls && port < 9) self->controls[port] = v;
    }

private:
    static void touch(LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
        auto* self = static_cast<UIHost*>(h);
        std::lock_guard<std::mutex> l(self->m_);
        self->touches_.emplace_back(port, grabbed);
    }
    static int resize(LV2UI_Feature_Handle h, int w, int hgt) {
        auto* self = static_cast<UIHost*>(h);
        {
            std::lock_guard<std::mutex> l(self->m_);
            self->sizes_.emplace_back(w, hgt);
        }
        if (self->onResize) self->onResize(w, hgt);
        return 0;
    }

    lv2test::URIDMap urids_;
    // Both structures carry this object's address as their handle, so a UIHost has to stay where
    // it was built while a UI uses it.
    LV2UI_Touch touch_{this, &touch};
    LV2UI_Resize resize_{this, &resize};
    std::vector<LV2_Feature> storage_;
    std::vector<const LV2_Feature*> list_;
    std::mutex m_;
    std::vector<Write> writes_;
    std::vector<std::pair<uint32_t, bool>> touches_;
    std::vector<std::pair<int, int>> sizes_;
};

// A host that embeds the UI's window as suil's X11-in-GTK2 wrapper does, in
// a host window that is not user-resizable (Ardour's plug-in window for a UI
// with ui:noUserResize). The socket asks for the size the UI last gave
// through ui:resize, else the base size hint, else the window's first size;
// once the socket maps, a minimum size hint replaces that request for good
// (the wrapper sets it as the socket's width-request and height-request,
// which in GTK2 override the size request). The host's window takes the
// request; the UI's window is then resized to it within the minimum and
// maximum hints, and centred in it. All of it runs on the host's UI thread:
// ui:resize during the UI's idle callback, the layout after it.
class Gtk2SocketHost {
public:
    struct Size {
        int w, h;
    };
    Gtk2SocketHost(Display* d, Window socket) : d_(d), socket_(socket) {}

    // After instantiation, with the UI's window: the wrapper reads its hints, then the socket maps.
    void wrap(Window ui) {
        ui_ = ui;
        readHints();
        if (!base_) {
            int w = 0, h = 0;
            windowSize(d_, ui_, &w, &h);
            base_ = Size{w, h};
        }
        if ((custom_ || base_) && min_) pinned_ = min_;
        layout();
    }
    // [host UI thread] The ui:resize feature.
    void resize(int w, int h) {
        if (w > 0 && h > 0) custom_ = Size{w, h};
        queryHints_ = true;
        queued_ = true;
    }
    // [host UI thread] GTK's resize after the UI's idle callback.
    void layoutIfQueued() {
        if (queued_) layout();
    }

private:
    void readHints() {
        XSizeHints hints{};
        long supplied = 0;
        XGetWMNormalHints(d_, ui_, &hints, &supplied);
        if (hints.flags & PMinSize) min_ = Size{hints.min_width, hints.min_height};
        if (hints.flags & PMaxSize) max_ = Size{hints.max_width, hints.max_height};
        if (hints.flags & PBaseSize) base_ = Size{hints.base_width, hints.base_height};
        queryHints_ = false;
    }
    void layout() {
        queued_ = false;
        const Size request = pinned_ ? *pinned_ : custom_ ? *custom_ : *base_;
        XResizeWindow(d_, socket_, static_cast<unsigned>(request.w), static_cast<unsigned>(request.h));
        if (queryHints_) readHints();
        Size s = request;
        if (max_) s = {std::min(s.w, max_->w), std::min(s.h, max_->h)};
        if (min_) s = {std::max(s.w, min_->w), std::max(s.h, min_->h)};
        XResizeWindow(d_, ui_, static_cast<unsigned>(s.w), static_cast<unsigned>(s.h));
        int w = 0, h = 0;
        windowSize(d_, ui_, &w, &h);
        XMoveWindow(d_, ui_, (request.w - w) / 2, (request.h - h) / 2);
        XSync(d_, False);
    }

    Display* d_;
    Window socket_, ui_ = 0;
    std::optional<Size> min_, max_, base_, custom_, pinned_;
    bool queryHints_ = true, queued_ = false;
};

class LV2UIWindowTest : public ::testing::Test {
protected:
    static constexpr int kFrames = 512;

    void SetUp() override {
        if (!display_.get()) GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(lib_.ok()) << dlerror();
        plugin_ = lib_.descriptor(0);
        ui_ = lib_.uiDescriptor(0);
        ASSERT_NE(plugin_, nullptr);
        ASSERT_NE(ui_, nullptr);
        parent_ = createParent(display_, 1300, 800);
        // At 1250, 750 the pointer is inside the parent but clear of the 735 x 450 editor, so no
        // widget starts out hovered, just as in the twin.
        pointerTo(display_, parent_, 1250, 750);
        std::copy(std::begin(kDefaults), std::end(kDefaults), controls_);
        host_.controls = controls_;
        instance_ = plugin_->instantiate(plugin_, 48000, OVF_LV2_BUNDLE "/", features_.list());
        ASSERT_NE(instance_, nullptr);
        // The plug-in keeps these addresses and UIHost::write stores into the same array, so the
        // ports see UI edits without a further step.
        for (uint32_t i = 0; i < 9; ++i) plugin_->connect_port(instance_, i, &controls_[i]);
        plugin_->connect_port(instance_, lv2test::kInL, inL_.data());
        plugin_->connect_port(instance_, lv2test::kInR, inR_.data());
        plugin_->connect_port(instance_, lv2test::kOutL, outL_.data());
        plugin_->connect_port(instance_, lv2test::kOutR, outR_.data());
        plugin_->connect_port(instance_, lv2test::kLatency, &latency_);
        plugin_->activate(instance_);
        twin_.resize(735, 450);
        twin_.paintAll();
    }
    // Runs after a skipped or failed SetUp too, hence the null checks. The UI is closed before its
    // instance, since it works on that instance through instance access.
    void TearDown() override {
        if (handle_) ui_->cleanup(handle_);
        if (instance_) {
            plugin_->deactivate(instance_);
            plugin_->cleanup(instance_);
        }
        if (parent_) XDestroyWindow(display_, parent_);
    }

    LV2UI_Handle openUI(unsigned has = UIHost::kAll) {
        widget_ = nullptr;
        return openUIOf(host_, parent_, &widget_, has);
    }
    // A UI of the same instance for another host window.
    LV2UI_Handle openUIOf(UIHost& host, Window parent, LV2UI_Widget* widget, unsigned has = UIHost::kAll) {
        return ui_->instantiate(ui_, lv2test::kPluginURI, OVF_LV2_BUNDLE "/", &UIHost::write, &host, widget,
                                host.features(instance_, parent, has));
    }
    int idleUI(LV2UI_Handle handle) {
        const auto* idle = static_cast<const LV2UI_Idle_Interface*>(ui_->extension_data(LV2_UI__idleInterface));
        return idle ? idle->idle(handle) : -1;
    }
    void open() {
        handle_ = openUI();
        ASSERT_NE(handle_, nullptr);
        ASSERT_NE(widget_, nullptr);
        child_ = asWindow(widget_);
        ASSERT_TRUE(showsTwin()) << "at opening";
    }
    unsigned childrenOfParent() { return childrenOf(parent_); }
    unsigned childrenOf(Window w) {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        XQueryTree(display_, w, &root, &parent, &children, &n);
        if (children) XFree(children);
        return n;
    }
    bool isViewable(Window w) {
        XWindowAttributes a;
        return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
    }
    bool showsTwin() {
        twin_.tick();
        twin_.paint();
        return waitForPixels(display_, child_, [&] { return twin_.image(); });
    }
    // One run of a loud signal; true when the output is the input (all dry,
    // at the input gain of 0 dB as the port's single-precision value gives it).
    bool runPassesTheInputThrough() {
        const auto l = lv2test::loudSignal(kFrames, 48000, 0), r = lv2test::loudSignal(kFrames, 48000, 1);
        std::copy(l.begin(), l.end(), inL_.begin());
        std::copy(r.begin(), r.end(), inR_.begin());
        plugin_->run(instance_, kFrames);
        float worst = 0;
        for (int j = 0; j < kFrames; ++j)
            worst = std::max({worst, std::fabs(outL_[j] - l[j]), std::fabs(outR_[j] - r[j])});
        return worst < 1e-5f;
    }
    void portEvent(uint32_t port, float value) {
        ui_->port_event(handle_, port, sizeof(float), 0, &value);
        twin_.setFromHost(static_cast<int>(port), value);
    }
    void clickBoth(int x, int y) {
        click(display_, child_, x, y);
        twin_.click(x, y);
    }

    // In port order: element 5 is the ceiling at 0.95 and element 8 the mix at 1, fully limited.
    static constexpr float kDefaults[9] = {0.2511886f, 0, 1, 0, 1, 0.95f, 0.848739f, 0.5f, 1};

    Connection display_;
    lv2test::PluginLibrary lib_;
    const LV2_Descriptor* plugin_ = nullptr;
    const LV2UI_Descriptor* ui_ = nullptr;
    lv2test::HostFeatures features_;
    LV2_Handle instance_ = nullptr;
    float controls_[9] = {};
    std::vector<float> inL_ = std::vector<float>(kFrames), inR_ = std::vector<float>(kFrames);
    std::vector<float> outL_ = std::vector<float>(kFrames), outR_ = std::vector<float>(kFrames);
    float latency_ = 0;
    UIHost host_;
    LV2UI_Handle handle_ = nullptr;
    LV2UI_Widget widget_ = nullptr;
    Window parent_ = 0, child_ = 0;
    ovf::OffscreenEditor twin_;
};

TEST_F(LV2UIWindowTest, WithoutInstanceAccessOrParentThereIsNoUIAndNoWindow) {
    const struct {
        const char* what;
        unsigned has;
    } cases[] = {{"no instance access", UIHost::kAll & ~UIHost::kInstance},
                 {"no parent window", UIHost::kAll & ~UIHost::kParent},
                 {"neither", UIHost::kResize | UIHost::kTouch}};
    for (const auto& c : cases) {
        EXPECT_EQ(openUI(c.has), nullptr) << c.what;
        EXPECT_EQ(widget_, nullptr) << c.what;
        XSync(display_, False);
        EXPECT_EQ(childrenOfParent(), 0u) << c.what;
    }
    // A refused opening must not have asked the host for a size either.
    EXPECT_TRUE(host_.sizes().empty());
    // Nothing was left half-made: the UI opens now.
    open();
    EXPECT_EQ(childrenOfParent(), 1u);
}

TEST_F(LV2UIWindowTest, TheUIsWidgetIsTheEditorsWindow) {
    open();
    EXPECT_NE(handle_, instance_);  // a UI handle of its own
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    ASSERT_TRUE(XQueryTree(display_, child_, &root, &parent, &children, &n));
    if (children) XFree(children);
    EXPECT_EQ(parent, parent_);
    int w = 0, h = 0;
    ASSERT_TRUE(windowSize(display_, child_, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(735, 450));
    EXPECT_EQ(host_.sizes(), (std::vector<std::pair<int, int>>{{735, 450}}));
}

TEST_F(LV2UIWindowTest, PortEventsReachTheWidgets) {
    open();
    clickBoth(kNoticeX, kNoticeY);
    ASSERT_TRUE(showsTwin());
    const std::pair<uint32_t, float> values[] = {{kCeiling, 0.25f}, {kMix, 0.4f}, {2, 0.5f}, {1, 1.0f}};
    for (auto [port, v] : values) {
        portEvent(port, v);
        EXPECT_TRUE(showsTwin()) << "port " << port;
    }
    // What is no control value changes nothing.
    const float junk = 0.1f;
    // Three events to be ignored: an audio port, a control port with a protocol other than 0, and
    // a port number past the last one. Mix was set to 0.4 above, so taking the 0.1 would show in
    // the pixels.
    ui_->port_event(handle_, lv2test::kInL, sizeof junk, 0, &junk);
    ui_->port_event(handle_, kMix, sizeof junk, 1, &junk);
    ui_->port_event(handle_, kPorts + 5, sizeof junk, 0, &junk);
    EXPECT_TRUE(showsTwin());
}

TEST_F(LV2UIWindowTest, AKnobDragWritesThePortInsideATouchAndReachesTheProcessing) {
    open();
    clickBoth(kNoticeX, kNoticeY);
    ASSERT_TRUE(showsTwin());
    EXPECT_FALSE(runPassesTheInputThrough()) << "at full mix the limiter works on the signal";
    // Drops what was recorded so far, so that the first touch checked below belongs to this drag.
    host_.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // no double click
    // Far down: the Mix knob goes to 0, all dry.
    drag(display_, child_, kMixX, kMixY, kMixX, kMixY + 300, 10);
    // The drag returns once the server has the input, while the editor handles it on its own
    // thread. The closing touch marks the end of the gesture, so the records are read only after
    // it.
    ASSERT_TRUE(waitUntil([&] {
        const auto t = host_.touches();
        return !t.empty() && t.back() == std::make_pair(kMix, false);
    })) << "the gesture never ended";
    const auto writes = host_.writes();
    const auto touches = host_.touches();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(touches.front(), std::make_pair(kMix, true));
    for (const auto& w : writes) EXPECT_EQ(w.port, kMix);
    EXPECT_EQ(writes.back().value, 0.0f);
    // UIHost::write put the value here, and the run below reads it through the connected port.
    EXPECT_EQ(controls_[kMix], 0.0f);
    EXPECT_TRUE(runPassesTheInputThrough()) << "the edit did not reach the processing";
}

TEST_F(LV2UIWindowTest, TheCornerAsksTheHostForTheSize) {
    open();
    host_.clear();
    // The grip is taken 10 pixels in from the corner: 735 - 10 = 725 and 450 - 10 = 440. The drag
    // ends at 1093, 665, again 10 short of 1103 x 675.
    drag(display_, child_, 725, 440, 725 + 368, 440 + 225, 8);  // to 1103 x 675
    ASSERT_TRUE(waitUntil([&] {
        int w = 0, h = 0;
        return windowSize(display_, child_, &w, &h) && w == 1103 && h == 675;
    }));
    const auto sizes = host_.sizes();
    ASSERT_FALSE(sizes.empty());
    // Only the last request is checked, since a drag may ask for other sizes on the way.
    EXPECT_EQ(sizes.back(), std::make_pair(1103, 675));
}

TEST_F(LV2UIWindowTest, AHostEmbeddingItAsSuilsGtk2WrapperFollowsTheCornerToEverySize) {
    Gtk2SocketHost gtk(display_, parent_);
    host_.onResize = [&](int w, int h) { gtk.resize(w, h); };
    open();
    gtk.wrap(child_);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(ui_->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
    // The host's main loop: the UI's idle callback, then GTK's layout.
    auto hostLoopUntil = [&](const std::function<bool()>& done) {
        return waitUntil([&] {
            idle->idle(handle_);
            gtk.layoutIfQueued();
            return done();
        });
    };
    struct Geometry {
        int x, y, w, h;
    };
    auto geometry = [&](Window w) {
        Window root;
        int x = 0, y = 0;
        unsigned gw = 0, gh = 0, border, depth;
        XGetGeometry(display_, w, &root, &x, &y, &gw, &gh, &border, &depth);
        return Geometry{x, y, static_cast<int>(gw), static_cast<int>(gh)};
    };
    const std::pair<int, int> sizes[] = {{1103, 675}, {478, 293}, {919, 563}, {551, 338}, {625, 383}, {735, 450}};
    int w = 735, h = 450;
    for (auto [tw, th] : sizes) {
        // The corner's grip, moved by the size difference.
        drag(display_, child_, w - 10, h - 10, tw - 10, th - 10, 8);
        pointerTo(display_, parent_, 5, 5);
        const bool followed = hostLoopUntil([&] {
            const Geometry host = geometry(parent_), editor = geometry(child_);
            return host.w == tw && host.h == th && editor.x == 0 && editor.y == 0 && editor.w == tw && editor.h == th;
        });
        const Geometry host = geometry(parent_), editor = geometry(child_);
        ASSERT_TRUE(followed) << "asked " << tw << "x" << th << ": the host's window is " << host.w << "x" << host.h
                              << ", the editor " << editor.w << "x" << editor.h << " at " << editor.x << ","
                              << editor.y;
        // Whole: the editor shows its picture at that size.
        twin_.resize(tw, th);
        EXPECT_TRUE(showsTwin()) << tw << "x" << th;
        w = tw;
        h = th;
    }
}

TEST_F(LV2UIWindowTest, OpeningAndClosingManyTimes) {
    for (int i = 0; i < 25; ++i) {
        // Not open(), which compares pixels every time and would trip over the meters once audio
        // has run.
        handle_ = openUI();
        ASSERT_NE(handle_, nullptr) << i;
        child_ = asWindow(widget_);
        if (i == 0) {
            EXPECT_TRUE(showsTwin());  // later ones show the meters' data too
        }
        int w = 0, h = 0;
        EXPECT_TRUE(windowSize(display_, child_, &w, &h) && w == 735 && h == 450) << i;
        plugin_->run(instance_, kFrames);  // meter data goes to the editor while it is open
        ui_->cleanup(handle_);
        // Cleared at once, so that a failure later in the loop does not make TearDown clean up the
        // same UI twice.
        handle_ = nullptr;
        XSync(display_, False);
        EXPECT_EQ(childrenOfParent(), 0u) << i;
        // Another run with the UI gone: the processing must cope without an editor to feed.
        plugin_->run(instance_, kFrames);
    }
}

TEST_F(LV2UIWindowTest, DestroyingTheInstanceWhileTheUIIsOpen) {
    open();
    host_.controls = nullptr;  // the ports stay as they are: the audio thread reads them
    // Audio keeps feeding the meters from another thread meanwhile.
    std::thread audio([&] {
        for (int i = 0; i < 50; ++i) plugin_->run(instance_, kFrames);
    });
    drag(display_, child_, kMixX, kMixY, kMixX, kMixY + 20, 4);
    audio.join();
    plugin_->deactivate(instance_);
    plugin_->cleanup(instance_);
    instance_ = nullptr;
    XSync(display_, False);
    EXPECT_EQ(childrenOfParent(), 0u);
    // A host out of order goes on with the UI of the freed instance: it does nothing.
    host_.clear();
    const float v = 0.25f;
    ui_->port_event(handle_, kCeiling, sizeof v, 0, &v);
    EXPECT_EQ(idleUI(handle_), 0);
    ui_->cleanup(handle_);
    handle_ = nullptr;
    EXPECT_TRUE(host_.writes().empty());
    EXPECT_TRUE(host_.touches().empty());
}

TEST_F(LV2UIWindowTest, TwoUIsOfOneInstanceShowTheEditorInTheNewerWhicheverIsCleanedUpFirst) {
    // The editor has one window: the newer UI takes it into its parent, a
    // second host window beside the first one's editor (and off the pointer).
    UIHost hostB;
    hostB.controls = controls_;
    const Window parentB = createParent(display_, 750, 460, 850, 0);
    LV2UI_Widget widgetB = nullptr;

    // The newer UI cleaned up first: no window is left, the older UI stays
    // without one and takes port events harmlessly.
    open();
    LV2UI_Handle b = openUIOf(hostB, parentB, &widgetB);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, handle_) << "one UI handle for two UIs";
    XSync(display_, False);
    EXPECT_EQ(childrenOf(parent_), 0u) << "the window moved to the newer UI";
    child_ = asWindow(widgetB);
    EXPECT_TRUE(showsTwin()) << "in the newer UI";
    ui_->cleanup(b);
    XSync(display_, False);
    EXPECT_EQ(childrenOf(parentB), 0u);
    EXPECT_EQ(childrenOf(parent_), 0u);
    portEvent(kCeiling, 0.25f);
    EXPECT_EQ(idleUI(handle_), 0);
    ui_->cleanup(handle_);
    handle_ = nullptr;
    EXPECT_TRUE(host_.writes().empty());

    // The older UI cleaned up first: the newer UI's window stays, shows the
    // editor (with the port event's value) and its edits reach its own host only.
    open();
    b = openUIOf(hostB, parentB, &widgetB);
    ASSERT_NE(b, nullptr);
    child_ = asWindow(widgetB);
    EXPECT_EQ(idleUI(handle_), 0);
    EXPECT_EQ(idleUI(b), 0);
    ui_->cleanup(handle_);
    handle_ = b;  // the fixture cleans it up
    XSync(display_, False);
    EXPECT_EQ(childrenOf(parentB), 1u);
    EXPECT_TRUE(isViewable(child_));
    ASSERT_TRUE(showsTwin()) << "after the older UI's cleanup";
    clickBoth(kNoticeX, kNoticeY);
    ASSERT_TRUE(showsTwin());
    host_.clear();
    hostB.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // no double click
    drag(display_, child_, kMixX, kMixY, kMixX, kMixY + 300, 10);
    ASSERT_TRUE(waitUntil([&] {
        EXPECT_EQ(idleUI(handle_), 0);  // the host's UI thread hands the edits over
        const auto t = hostB.touches();
        return !t.empty() && t.back() == std::make_pair(kMix, false);
    })) << "the gesture never reached the newer UI's host";
    const auto writes = hostB.writes();
    ASSERT_FALSE(writes.empty());
    for (const auto& w : writes) EXPECT_EQ(w.port, kMix);
    EXPECT_EQ(writes.back().value, 0.0f);
    EXPECT_TRUE(host_.writes().empty()) << "an edit reached the cleaned-up UI's host";
    EXPECT_TRUE(host_.touches().empty());
    EXPECT_TRUE(runPassesTheInputThrough()) << "the edit did not reach the processing";
    ui_->cleanup(handle_);
    handle_ = nullptr;
    XSync(display_, False);
    EXPECT_EQ(childrenOf(parentB), 0u);
    XDestroyWindow(display_, parentB);
}

}  // namespace
