// The audio thread and the host's other threads on one instance: parameter
// changes, editor creation and the meter hand-off, destruction while the
// audio thread still tries to take the editor. Meant for ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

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

// A listener that counts its notifications, and says whether one arrived
// while it was not registered.
struct CountingListener : fw::IParameterListener {
    std::atomic<long> calls{0};
    std::atomic<bool> registered{false};
    std::atomic<bool> calledWhileOut{false};
    void onParameterChanged(fw::Parameter*) override {
        if (!registered.load(std::memory_order_acquire)) calledWhileOut = true;
        calls.fetch_add(1, std::memory_order_relaxed);
    }
};

TEST(Threads, SixtyFourListenersComeAndGoWhileTheAudioThreadNotifies) {
    // More listeners of one parameter than any fixed list would hold (17
    // raw sliders sharing one section switch once aborted the host), added
    // and removed in random order on the editor's side while the audio
    // thread keeps changing the value.
    fw::LinearFloatParameter p{0, "p", "", 0.0, 1.0, 0.5};
    constexpr int kListeners = 64;
    std::vector<CountingListener> listeners(kListeners);
    std::atomic<bool> stop{false};
    std::atomic<long> changes{0};
    std::thread audio([&] {
        for (long i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            p.setFromHost(static_cast<double>(i % 1000) / 1000.0);
            changes.fetch_add(1, std::memory_order_relaxed);
        }
    });
    std::mt19937 rng(20);
    std::vector<int> order(kListeners);
    for (int i = 0; i < kListeners; ++i) order[static_cast<size_t>(i)] = i;
    auto add = [&](int i) {
        listeners[static_cast<size_t>(i)].registered = true;  // before: a notification may follow at once
        p.addListener(&listeners[static_cast<size_t>(i)]);
    };
    auto remove = [&](int i) {
        p.removeListener(&listeners[static_cast<size_t>(i)]);
        listeners[static_cast<size_t>(i)].registered = false;  // after: none may arrive from here on
    };
    for (int round = 0; round < 20; ++round) {
        std::shuffle(order.begin(), order.end(), rng);
        for (int i : order) add(i);
        p.addListener(&listeners[0]);  // twice: still once in the list
        EXPECT_EQ(p.listenerCount(), kListeners);
        // Removed in another order, half of them, then added again.
        std::shuffle(order.begin(), order.end(), rng);
        for (int k = 0; k < kListeners / 2; ++k) remove(order[static_cast<size_t>(k)]);
        EXPECT_EQ(p.listenerCount(), kListeners / 2);
        for (int k = 0; k < kListeners / 2; ++k) add(order[static_cast<size_t>(k)]);
        std::shuffle(order.begin(), order.end(), rng);
        for (int i : order) remove(i);
        EXPECT_EQ(p.listenerCount(), 0);
    }
    // Every listener in the list hears a change.
    for (int i = 0; i < kListeners; ++i) add(i);
    for (CountingListener& l : listeners) l.calls = 0;
    const long before = changes.load();
    while (changes.load() < before + 10) std::this_thread::yield();
    stop = true;
    audio.join();
    for (CountingListener& l : listeners) {
        EXPECT_GE(l.calls.load(), 1);
        EXPECT_FALSE(l.calledWhileOut.load());
    }
    for (int i = 0; i < kListeners; ++i) remove(i);
}

}  // namespace
