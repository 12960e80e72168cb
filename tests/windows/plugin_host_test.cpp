// The Windows plug-in libraries as a Windows host uses them, under Wine:
// LoadLibrary and the entry points, an instance, the reference run at 44.1
// and 96 kHz compared bit for bit with the Linux library's (the reference
// files that windows-reference wrote, in the folder OVF_WINDOWS_REFERENCE),
// the state saved, loaded into a second instance and saved again, and the
// editor in a window of its own: ticking, a click that closes the
// free-edition notice, a knob drag that reaches the host, the corner that
// resizes it, closed and opened again, everything released in order. This
// thread is the host's UI thread (and, for the processing, its audio thread).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/windows/clap_run.h"
#include "tests/windows/vst3_run.h"
#include "tests/windows/win32_test_support.h"

namespace {

using namespace win32test;

// Widget points at the default size (735 x 450).
constexpr int kDefaultW = 735, kDefaultH = 450;
constexpr int kNoticeX = 355, kNoticeY = 200;
constexpr int kCeilingX = 360, kCeilingY = 150;  // the knob of parameter 5
constexpr int kCeiling = 5;

std::string referencePath(const char* format, double rate) {
    const std::string dir = pathFromEnvironment("OVF_WINDOWS_REFERENCE");
    return dir.empty() ? std::string() : dir + "/" + wintest::renderFileName(format, rate);
}

// Where two renders differ: how many samples, the largest difference, the first index.
struct Difference {
    long count = 0;
    double largest = 0;
    long first = -1;
    long notFinite = 0;
};
Difference compare(const std::vector<float>& got, const std::vector<float>& want) {
    Difference d;
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        if (!std::isfinite(got[i])) ++d.notFinite;
        if (std::memcmp(&got[i], &want[i], sizeof(float)) == 0) continue;
        if (d.first < 0) d.first = static_cast<long>(i);
        ++d.count;
        d.largest = std::max(d.largest, std::fabs(static_cast<double>(got[i]) - want[i]));
    }
    return d;
}

// Pixels of the window differ from an earlier picture of it.
bool changedFrom(HWND w, const fw::OwnedImage<fw::RGBA>& before) { return !sameRGB(readWindow(w), before.toRef()); }
// A picture with more than a few colours: the editor, not an empty window.
bool looksLikeTheEditor(const fw::OwnedImage<fw::RGBA>& shown) {
    if (shown.width() == 0) return false;
    std::vector<uint32_t> seen;
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 7) {
            const fw::RGBA p = shown.at(x, y);
            const uint32_t c = p.r | (p.g << 8) | (p.b << 16);
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            if (seen.size() > 50) return true;
        }
    return false;
}

// The reference run through a Windows library, at every rate: read the
// Linux run's input, render it with render(rate, r) and compare the output
// bit for bit.
template <typename RenderFn>
void expectTheLinuxOutput(const char* format, RenderFn render) {
    for (double rate : wintest::kRates) {
        SCOPED_TRACE(rate);
        const std::string path = referencePath(format, rate);
        ASSERT_FALSE(path.empty()) << "OVF_WINDOWS_REFERENCE names no folder (tools/wine-test.sh sets it)";
        wintest::Render r;
        ASSERT_TRUE(wintest::readRender(path, r)) << "no reference run in " << path;
        ASSERT_EQ(r.frames(), wintest::framesAt(rate));
        const std::vector<float> wantL = r.outL, wantR = r.outR;
        ASSERT_TRUE(render(rate, r));
        for (auto [got, want, channel] : {std::tuple{&r.outL, &wantL, "left"}, std::tuple{&r.outR, &wantR, "right"}}) {
            const Difference d = compare(*got, *want);
            EXPECT_EQ(d.count, 0) << channel << ": " << d.count << " samples differ, by up to " << d.largest
                                  << ", the first at " << d.first;
            EXPECT_EQ(d.notFinite, 0) << channel;
        }
        // The run is no silence: the plug-in did process.
        EXPECT_GT(*std::max_element(wantL.begin(), wantL.end()), 0.1f);
    }
}

// The editor's window at its opening, driven as a user drives it: loud audio
// (processBlock renders one 512-frame block in place) lights the meters at
// the next ticks, a click closes the free-edition notice, a drag turns the
// ceiling knob. The host's side of the knob is the caller's to check.
void meterNoticeAndKnob(HWND editor, const std::function<void(float*, float*)>& processBlock) {
    ASSERT_TRUE(waitUntil([&] { return looksLikeTheEditor(readWindow(editor)); }));
    pump(100ms);
    const auto quiet = readWindow(editor);
    std::vector<float> l(512), r(512);
    for (int block = 0; block < 20; ++block) {
        for (int i = 0; i < 512; ++i) l[i] = r[i] = (i % 64 < 32 ? 0.95f : -0.95f);
        processBlock(l.data(), r.data());
    }
    EXPECT_TRUE(waitUntil([&] { return changedFrom(editor, quiet); }, 3s)) << "the meters never moved";

    pump(600ms);  // no double click with what follows
    const auto withNotice = readWindow(editor);
    click(editor, kNoticeX, kNoticeY);
    EXPECT_TRUE(waitUntil([&] { return changedFrom(editor, withNotice); }, 3s)) << "the notice stayed";

    pump(600ms);
    drag(editor, kCeilingX, kCeilingY, kCeilingX, kCeilingY - 15);
    pump(50ms);
}

// The corner dragged from the default size to the next but one (919 x 563).
void dragTheCornerTo919x563(HWND editor) {
    pump(600ms);
    drag(editor, kDefaultW - 10, kDefaultH - 10, 919 - 10, 563 - 10);
    pump(50ms);
}

// ======================================================================== VST3

using namespace fw::vst3;

class VST3Windows : public ::testing::Test {
protected:
    // The library stays loaded for the whole program, as a host keeps it;
    // InitDll when it is loaded, ExitDll before it is freed.
    static void SetUpTestSuite() {
        module_ = new vst3test::PluginModule;
        if (module_->ok()) initialized_ = module_->initDll();
    }
    static void TearDownTestSuite() {
        if (module_ && module_->ok()) {
            EXPECT_TRUE(module_->exitDll());
        }
        delete module_;
        module_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(module_->ok()) << module_->error();
        ASSERT_TRUE(initialized_);
        factory_ = module_->getFactory();
        ASSERT_NE(factory_, nullptr);
    }
    void TearDown() override {
        if (factory_) factory_->release();
    }

    static inline vst3test::PluginModule* module_ = nullptr;
    static inline bool initialized_ = false;
    IPluginFactory* factory_ = nullptr;
};

TEST_F(VST3Windows, TheFactoryDescribesThePlugin) {
    PFactoryInfo info{};
    ASSERT_EQ(factory_->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Keldran");
    ASSERT_GE(factory_->countClasses(), 1);
    PClassInfo c{};
    ASSERT_EQ(factory_->getClassInfo(0, &c), kResultOk);
    EXPECT_STREQ(c.category, kVstAudioEffectClass);
    EXPECT_STREQ(c.name, "Orlan-Vael-Free");
    // The class identifier in the COM byte order that Windows hosts read
    // (and save in their projects).
    const uint8_t com[16] = {0x92, 0xBA, 0x20, 0x0B, 0xE0, 0x0C, 0x45, 0xB1, 'd', 'l', 'e', 'K', 'F', 'V', 'R', 'O'};
    EXPECT_EQ(std::memcmp(c.cid, com, 16), 0);
    vst3test::Instance inst(factory_);
    EXPECT_TRUE(inst.ok());
}

TEST_F(VST3Windows, ProcessesBitForBitAsTheLinuxLibrary) {
    expectTheLinuxOutput("vst3", [&](double rate, wintest::Render& r) {
        vst3test::Instance inst(factory_);
        return inst.ok() && wintest::renderVST3(inst, rate, r);
    });
}

TEST_F(VST3Windows, StateSavedLoadsIntoASecondInstanceByteForByte) {
    vst3test::Instance first(factory_);
    ASSERT_TRUE(first.ok());
    const std::vector<uint8_t> fresh = first.saveState();
    ASSERT_TRUE(first.start(48000, 512));
    vst3test::ParamChanges changes;
    const std::pair<ParamID, double> values[] = {{0, 0.4}, {1, 1.0}, {2, 0.3}, {5, 0.7}, {7, 0.65}, {8, 0.55}};
    for (auto [id, v] : values) changes.add(id, 0, v);
    std::vector<float> l(256, 0.25f), r(256, -0.25f);
    ASSERT_EQ(first.process(l.data(), r.data(), l.data(), r.data(), 256, &changes), kResultOk);
    first.stop();
    const std::vector<uint8_t> saved = first.saveState();
    EXPECT_NE(saved, fresh);

    vst3test::Instance second(factory_);
    ASSERT_TRUE(second.ok());
    ASSERT_EQ(second.loadState(saved), kResultOk);
    EXPECT_EQ(second.saveState(), saved);
    // The controller side follows the component's state as hosts hand it over.
    vst3test::MemoryStream stream(saved);
    ASSERT_EQ(second.controller->setComponentState(stream.stream()), kResultOk);
    for (auto [id, v] : values) EXPECT_NEAR(second.controller->getParamNormalized(id), v, 1e-6) << id;
}

TEST_F(VST3Windows, TheEditorInAWindowOfItsOwn) {
    vst3test::Instance inst(factory_);
    ASSERT_TRUE(inst.ok());
    vst3test::ComponentHandler handler;
    ASSERT_EQ(inst.controller->setComponentHandler(handler.handler()), kResultOk);
    IPlugView* view = inst.controller->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, kDefaultW);
    EXPECT_EQ(size.bottom - size.top, kDefaultH);
    EXPECT_EQ(view->canResize(), kResultTrue);

    // A Windows host offers no run loop: the editor's requests come on this thread.
    vst3test::PlugFrame frame(false);
    ASSERT_EQ(view->setFrame(frame.frame()), kResultOk);
    // Its frame and title bar on the screen too (for the screenshot).
    HWND host = createHostWindow(L"Orlan-Vael-Free - VST3 under Wine", kDefaultW, kDefaultH, 40, 60);
    ASSERT_NE(host, nullptr);
    pointerTo(host, kDefaultW - 5, 5);
    ASSERT_EQ(view->attached(host, kPlatformTypeHWND), kResultOk);
    HWND editor = GetWindow(host, GW_CHILD);
    ASSERT_NE(editor, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(clientSize(editor, &w, &h));
    EXPECT_EQ(w, kDefaultW);
    EXPECT_EQ(h, kDefaultH);
    ASSERT_TRUE(inst.start(48000, 512));
    handler.clear();
    const double before = inst.controller->getParamNormalized(kCeiling);
    ASSERT_NO_FATAL_FAILURE(meterNoticeAndKnob(editor, [&](float* l, float* r) { inst.process(l, r, l, r, 512); }));

    // The host heard the knob's gesture and its values, on its own thread,
    // and the controller has the last value.
    const auto calls = handler.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, vst3test::ComponentHandler::Kind::begin);
    EXPECT_EQ(calls.back().kind, vst3test::ComponentHandler::Kind::end);
    double last = before;
    for (const auto& c : calls) {
        EXPECT_EQ(c.id, static_cast<ParamID>(kCeiling));
        EXPECT_EQ(c.thread, std::this_thread::get_id());
        if (c.kind == vst3test::ComponentHandler::Kind::perform) last = c.value;
    }
    EXPECT_GT(last, before);
    // The host hears the value as the editor hands it over (a float).
    EXPECT_NEAR(inst.controller->getParamNormalized(kCeiling), last, 1e-7);
    pointerTo(editor, kCeilingX + 40, kCeilingY);
    offerScreenshot(host);

    // The corner asks the host (IPlugFrame::resizeView) for the next size up;
    // the frame gives it (onSize) and the window follows.
    dragTheCornerTo919x563(editor);
    ASSERT_TRUE(waitUntil([&] { return clientSize(editor, &w, &h) && w == 919 && h == 563; }, 3s))
        << "the editor is " << w << "x" << h;
    const auto resizes = frame.resizes();
    ASSERT_FALSE(resizes.empty());
    EXPECT_EQ(resizes.back().width, 919);
    EXPECT_EQ(resizes.back().height, 563);
    EXPECT_EQ(resizes.back().thread, std::this_thread::get_id());
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, 919);
    setClientSize(host, 919, 563);

    // Closed and opened again: the same editor, at its size, notice closed.
    pointerTo(host, 900, 5);
    pump(200ms);
    const auto open = readWindow(editor);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
    ASSERT_EQ(view->attached(host, kPlatformTypeHWND), kResultOk);
    editor = GetWindow(host, GW_CHILD);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(waitForPixels(editor, [&] { return open.toRef(); }, 3s)) << "the reopened editor looks otherwise";

    // Released in order: the view, the handler, the instance; the host's
    // objects are let go of.
    inst.stop();
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(inst.controller->setComponentHandler(nullptr), kResultOk);
    EXPECT_EQ(frame.refs(), 1u);
    EXPECT_EQ(handler.refs(), 1u);
    DestroyWindow(host);
}

// ======================================================================== CLAP

class CLAPWindows : public ::testing::Test {
protected:
    // The library stays loaded for the whole program: clap_entry's init when
    // it is loaded, deinit before it is freed.
    static void SetUpTestSuite() { lib_ = new claptest::PluginLibrary; }
    static void TearDownTestSuite() {
        delete lib_;
        lib_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(lib_->ok()) << lib_->error(); }

    static inline claptest::PluginLibrary* lib_ = nullptr;
};

TEST_F(CLAPWindows, TheFactoryDescribesThePlugin) {
    ASSERT_EQ(lib_->plugins->get_plugin_count(lib_->plugins), 1u);
    const fw::clap::clap_plugin_descriptor* d = lib_->plugins->get_plugin_descriptor(lib_->plugins, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->id, claptest::kPluginId);
    EXPECT_STREQ(d->name, "Orlan-Vael-Free");
    EXPECT_STREQ(d->vendor, "Keldran");
    claptest::TestHost host;
    claptest::Instance inst(*lib_, host);
    EXPECT_TRUE(inst.initialized);
}

TEST_F(CLAPWindows, ProcessesBitForBitAsTheLinuxLibrary) {
    claptest::TestHost host;
    expectTheLinuxOutput("clap", [&](double rate, wintest::Render& r) {
        claptest::Instance inst(*lib_, host);
        return inst.initialized && wintest::renderCLAP(inst, rate, r);
    });
}

TEST_F(CLAPWindows, StateSavedLoadsIntoASecondInstanceByteForByte) {
    using namespace fw::clap;
    claptest::TestHost host;
    claptest::Instance first(*lib_, host);
    ASSERT_TRUE(first.initialized);
    claptest::OutputStream fresh;
    ASSERT_TRUE(first.state()->save(first.plugin, fresh.stream()));
    EXPECT_EQ(fresh.bytes.size(), 68u);
    // Values from the host while inactive: through the parameters' flush.
    claptest::InputEvents events;
    const std::pair<clap_id, double> values[] = {{0, 0.4}, {1, 1.0}, {2, 0.3}, {5, 0.7}, {7, 0.65}, {8, 0.55}};
    for (auto [id, v] : values) events.paramValue(0, id, v);
    claptest::OutputEvents out;
    first.params()->flush(first.plugin, events.list(), out.list());
    claptest::OutputStream saved;
    ASSERT_TRUE(first.state()->save(first.plugin, saved.stream()));
    EXPECT_NE(saved.bytes, fresh.bytes);

    claptest::Instance second(*lib_, host);
    ASSERT_TRUE(second.initialized);
    claptest::InputStream oneByteAtATime(saved.bytes, 1);
    ASSERT_TRUE(second.state()->load(second.plugin, oneByteAtATime.stream()));
    claptest::OutputStream again;
    ASSERT_TRUE(second.state()->save(second.plugin, again.stream()));
    EXPECT_EQ(again.bytes, saved.bytes);
    for (auto [id, v] : values) EXPECT_NEAR(second.value(id), v, 1e-6) << id;
}

// The state lock and the descriptor lock are Windows critical sections:
// saves and loads of one instance from several threads, and descriptor
// look-ups from several more, all at once.
TEST_F(CLAPWindows, TheLocksHoldAcrossThreads) {
    claptest::TestHost host;
    claptest::Instance inst(*lib_, host);
    ASSERT_TRUE(inst.initialized);
    claptest::OutputStream reference;
    ASSERT_TRUE(inst.state()->save(inst.plugin, reference.stream()));
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 3000; ++i) {
                claptest::OutputStream s(7);  // a few bytes per write: the save takes a while
                if (!inst.state()->save(inst.plugin, s.stream()) || s.bytes != reference.bytes) ++bad;
                claptest::InputStream in(reference.bytes, 5);
                if (!inst.state()->load(inst.plugin, in.stream())) ++bad;
            }
        });
    }
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 3000; ++i) {
                const auto* d = lib_->plugins->get_plugin_descriptor(lib_->plugins, 0);
                if (!d || std::strcmp(d->id, claptest::kPluginId) != 0) ++bad;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(CLAPWindows, TheEditorInAWindowOfItsOwn) {
    using namespace fw::clap;
    claptest::TestHost host;
    claptest::Instance inst(*lib_, host);
    ASSERT_TRUE(inst.initialized);
    const clap_plugin_gui* gui = inst.gui();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->is_api_supported(inst.plugin, kWindowApiWin32, false));
    EXPECT_FALSE(gui->is_api_supported(inst.plugin, kWindowApiX11, false));
    EXPECT_FALSE(gui->is_api_supported(inst.plugin, kWindowApiWin32, true));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(inst.plugin, &api, &floating));
    EXPECT_STREQ(api, kWindowApiWin32);
    EXPECT_FALSE(floating);
    ASSERT_TRUE(gui->create(inst.plugin, kWindowApiWin32, false));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui->get_size(inst.plugin, &w, &h));
    EXPECT_EQ(w, static_cast<uint32_t>(kDefaultW));
    EXPECT_EQ(h, static_cast<uint32_t>(kDefaultH));
    EXPECT_TRUE(gui->can_resize(inst.plugin));

    HWND hostWindow = createHostWindow(L"Orlan-Vael-Free - CLAP under Wine", kDefaultW, kDefaultH, 40, 60);
    ASSERT_NE(hostWindow, nullptr);
    pointerTo(hostWindow, kDefaultW - 5, 5);
    clap_window window{};
    window.api = kWindowApiWin32;
    window.win32 = hostWindow;
    ASSERT_TRUE(gui->set_parent(inst.plugin, &window));
    ASSERT_TRUE(gui->show(inst.plugin));
    HWND editor = GetWindow(hostWindow, GW_CHILD);
    ASSERT_NE(editor, nullptr);
    int cw = 0, ch = 0;
    ASSERT_TRUE(clientSize(editor, &cw, &ch));
    EXPECT_EQ(cw, kDefaultW);
    EXPECT_EQ(ch, kDefaultH);
    ASSERT_TRUE(inst.activate(48000, 1, 512));
    ASSERT_TRUE(inst.plugin->start_processing(inst.plugin));
    const double before = inst.value(kCeiling);
    const int flushesBefore = host.flushRequests();
    ASSERT_NO_FATAL_FAILURE(meterNoticeAndKnob(
        editor, [&](float* l, float* r) { claptest::processStereo(inst.plugin, l, r, l, r, 512); }));

    // The knob's edits: the plug-in asked the host for a flush, and the flush
    // hands over the gesture and its values.
    EXPECT_GT(host.flushRequests(), flushesBefore);
    claptest::InputEvents none;
    claptest::OutputEvents out;
    inst.params()->flush(inst.plugin, none.list(), out.list());
    ASSERT_GE(out.events.size(), 3u);
    EXPECT_EQ(out.events.front().type, kEventParamGestureBegin);
    EXPECT_EQ(out.events.back().type, kEventParamGestureEnd);
    double last = before;
    for (const auto& e : out.events) {
        EXPECT_EQ(e.param, static_cast<clap_id>(kCeiling));
        if (e.type == kEventParamValue) last = e.value;
    }
    EXPECT_GT(last, before);
    EXPECT_NEAR(inst.value(kCeiling), last, 1e-7);

    // The corner asks the host (request_resize) for the next size up; the
    // host resizes its window and sets the size.
    dragTheCornerTo919x563(editor);
    const auto resizes = host.resizeRequests();
    ASSERT_FALSE(resizes.empty());
    EXPECT_EQ(resizes.back(), std::make_pair(919u, 563u));
    setClientSize(hostWindow, 919, 563);
    EXPECT_TRUE(gui->set_size(inst.plugin, 919, 563));
    ASSERT_TRUE(waitUntil([&] { return clientSize(editor, &cw, &ch) && cw == 919 && ch == 563; }, 3s))
        << "the editor is " << cw << "x" << ch;
    ASSERT_TRUE(gui->get_size(inst.plugin, &w, &h));
    EXPECT_EQ(w, 919u);
    EXPECT_EQ(h, 563u);

    // Hidden and shown, then destroyed and made again: the same editor.
    pointerTo(hostWindow, 900, 5);
    pump(200ms);
    const auto open = readWindow(editor);
    EXPECT_TRUE(gui->hide(inst.plugin));
    EXPECT_EQ(GetWindow(hostWindow, GW_CHILD), nullptr);
    EXPECT_TRUE(gui->show(inst.plugin));
    editor = GetWindow(hostWindow, GW_CHILD);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(waitForPixels(editor, [&] { return open.toRef(); }, 3s)) << "the editor shown again looks otherwise";
    gui->destroy(inst.plugin);
    EXPECT_EQ(GetWindow(hostWindow, GW_CHILD), nullptr);
    ASSERT_TRUE(gui->create(inst.plugin, kWindowApiWin32, false));
    ASSERT_TRUE(gui->set_parent(inst.plugin, &window));
    ASSERT_TRUE(gui->show(inst.plugin));
    editor = GetWindow(hostWindow, GW_CHILD);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(waitForPixels(editor, [&] { return open.toRef(); }, 3s)) << "the editor made again looks otherwise";

    // Released in order: the editor, the processing, the instance.
    gui->destroy(inst.plugin);
    inst.plugin->stop_processing(inst.plugin);
    DestroyWindow(hostWindow);
}

}  // namespace
