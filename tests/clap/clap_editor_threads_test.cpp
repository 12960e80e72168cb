// The editor built, opened and closed on the host's main thread of fresh
// instances while the audio thread processes with parameter events for every
// parameter every few samples: the widgets must not be reached through a
// notification before they are fully built or once their destruction has
// begun. Meant for ThreadSanitizer (labels x11 and threads).
#include <gtest/gtest.h>

#include <memory>

#include "client/main.h"
#include "tests/clap/clap_test_host.h"
#include "tests/support/loop_thread.h"
#include "tests/window/x11_test_support.h"

namespace {

using namespace claptest;
using namespace x11test;

TEST(CLAPEditorThreads, TheEditorIsBuiltOpenedAndClosedWhileEventsReachEveryParameter) {
    Connection display;
    if (!display.get()) GTEST_SKIP() << "no Xvfb";
    PluginLibrary lib;
    ASSERT_TRUE(lib.ok()) << lib.error();
    TestHost host;
    const Window parent = createParent(display, 1300, 800);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        auto instance = std::make_unique<Instance>(lib, host);
        ASSERT_TRUE(instance->initialized);
        ASSERT_TRUE(instance->activate(48000, 1, 512));
        const clap_plugin* plugin = instance->plugin;
        const clap_plugin_gui* gui = instance->gui();
        ASSERT_NE(gui, nullptr);
        // [audio thread] Blocks of varying length, a value for every
        // parameter every few samples.
        InputEvents events;
        OutputEvents out;
        testsupport::LoopThread audio([&](testsupport::LoopThread::Buffers& b, int k) {
            const uint32_t frames = 32 + static_cast<uint32_t>(k) % 481;
            events.clear();
            for (uint32_t t = 0, i = static_cast<uint32_t>(k); t < frames; t += 3, ++i)
                events.paramValue(t, i % ovf::numParams, static_cast<double>(i % 17) / 16.0);
            processStereo(plugin, b.l.data(), b.r.data(), b.outL.data(), b.outR.data(), frames, &events, &out);
        });
        // [main thread] The first gui call builds the editor while the events flow.
        ASSERT_TRUE(gui->create(plugin, kWindowApiX11, false));
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(gui->get_size(plugin, &w, &h));
        clap_window window{};
        window.api = kWindowApiX11;
        window.x11 = parent;
        EXPECT_TRUE(gui->set_parent(plugin, &window));
        EXPECT_TRUE(gui->show(plugin));
        EXPECT_TRUE(audio.waitForBlocks(30));
        gui->destroy(plugin);
        // Open again with the editor kept, then the instance goes with it open.
        ASSERT_TRUE(gui->create(plugin, kWindowApiX11, false));
        EXPECT_TRUE(gui->set_parent(plugin, &window));
        EXPECT_TRUE(audio.waitForBlocks(30));
        audio.stop();
        instance.reset();
    }
    XDestroyWindow(display, parent);
}

}  // namespace
