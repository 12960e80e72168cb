// The editor built, attached and removed on the host's UI thread of fresh
// instances while the audio thread processes with automation of every
// parameter every few samples and another host thread sets parameters
// through the controller: no notification may reach a widget before it is
// fully built or once its destruction has begun. Meant for ThreadSanitizer
// (labels x11 and threads).
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/loop_thread.h"
#include "tests/vst3/vst3_test_host.h"
#include "tests/window/x11_test_support.h"

namespace {

using namespace vst3test;
using namespace x11test;

constexpr int kParams = 9;

using VST3EditorThreads = LibraryTest;

TEST_F(VST3EditorThreads, TheEditorIsBuiltAttachedAndRemovedWhileEveryParameterChanges) {
    Connection display;
    if (!display.get()) GTEST_SKIP() << "no Xvfb";
    const Window parent = createParent(display, 1300, 800);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        auto inst = std::make_unique<Instance>(factory);
        ASSERT_TRUE(inst->ok());
        ASSERT_TRUE(inst->start(48000, 512));
        // [audio thread] Blocks of varying length, automation points for
        // every parameter every few samples.
        ParamChanges changes;
        testsupport::LoopThread audio([&](testsupport::LoopThread::Buffers& b, int k) {
            const int frames = 32 + k % 481;
            changes.clear();
            for (int id = 0; id < kParams; ++id)
                for (int t = id % 3; t < frames; t += 5)
                    changes.add(static_cast<ParamID>(id), t, static_cast<double>((k + t + id) % 17) / 16.0);
            inst->process(b.l.data(), b.r.data(), b.outL.data(), b.outR.data(), frames, &changes);
        });
        // [another host thread] The controller's values, every parameter in turn.
        testsupport::LoopThread setter([&](testsupport::LoopThread::Buffers&, int k) {
            inst->controller->setParamNormalized(static_cast<ParamID>(k % kParams), (k % 13) / 12.0);
        });
        // [UI thread] The view's first size query builds the editor; then it
        // is attached, removed, and attached again.
        PlugFrame frame;
        IPlugView* view = inst->controller->createView("editor");
        ASSERT_NE(view, nullptr);
        ViewRect rect{};
        EXPECT_EQ(view->getSize(&rect), kResultOk);
        EXPECT_EQ(view->setFrame(frame.frame()), kResultOk);
        for (int open = 0; open < 2; ++open) {
            EXPECT_EQ(view->attached(asHandle(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
            EXPECT_TRUE(audio.waitForBlocks(30, [&] { frame.pump(); }));
            EXPECT_EQ(view->removed(), kResultOk);
        }
        // The instance goes with its editor attached, the threads still running
        // until just before.
        EXPECT_EQ(view->attached(asHandle(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
        audio.stop();
        setter.stop();
        view->removed();
        view->setFrame(nullptr);
        view->release();
        inst.reset();
    }
    XDestroyWindow(display, parent);
}

}  // namespace
