// The audio thread and the host's other threads on one instance: parameter
// changes, editor creation and the meter hand-off, destruction while the
// audio thread still tries to take the editor. Meant for ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "test_helpers.h"

using namespace testing_support;

namespace {

class CountingEditor : public fw::IGraphics, public ovf::IMeterFeedback {
public:
    std::atomic<long> blocks{0};
    void* openUI(void*, void*, fw::GraphicsBackend) override { return nullptr; }
    void closeUI() override {}
    void getGUISize(int* w, int* h) override { *w = 735, *h = 450; }
    void sendinputBargraphLinearValueToUI(const float*, int, float) override {}
    void sendoutputBargraphLinearValueToUI(const float*, int, float) override {}
    void sendoutputClippingAmtLedLinearValueToUI(const float*, int, float) override {}
    void sendAudioInputSignalLevelToUI(const float*, int) override {}
    void sendAudioOutputSignalLevelToUI(const float*, int) override { blocks.fetch_add(1); }
};

class ClientWithCounter : public ovf::OrlanLimiterClient {
public:
    CountingEditor* editor = nullptr;
    fw::IGraphics* createGraphics() override { return editor = new CountingEditor(); }
};

TEST(Threads, AudioRunsWhileHostAndEditorWork) {
    auto c = makeClient<ClientWithCounter>();
    c->resetFromHost(48000, 512, 2, 2);
    std::vector<float> l, r;
    musicLike(l, r, 512, 48000);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> ol(512), or_(512);
        const float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), or_.data()};
        while (!stop.load()) c->processAudioFromHost(in, out, 512, {});
    });
    // the host's UI thread: editor creation and automation
    c->createGraphicsFromHost();
    for (int i = 0; i < 2000; ++i) c->setParameterFromHost(i % 9, (i % 100) / 100.0);
    while (c->editor->blocks.load() < 20) std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_GE(c->editor->blocks.load(), 20);
}

TEST(Threads, DestructionWaitsForTheAudioThreadToReleaseTheEditor) {
    for (int round = 0; round < 10; ++round) {
        auto* c = fw::createClient<ClientWithCounter>();
        c->createGraphicsFromHost();
        std::atomic<bool> holding{false};
        std::thread audio([&] {
            // a slice that holds the editor while the host destroys the instance
            fw::IGraphics* g = c->tryAcquireEditor();
            ASSERT_NE(g, nullptr);
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            static_cast<CountingEditor*>(g)->blocks.fetch_add(1);
            c->releaseEditor();  // the last touch of the instance
        });
        while (!holding.load()) std::this_thread::yield();
        fw::destroyClient(c);  // waits for the release, then destroys the editor
        audio.join();
    }
}

}  // namespace
