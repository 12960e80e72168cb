// The generic VST3 wrapper driven directly around a small fake client: when
// it resets the client, how it slices, and the floating-point mode inside.
#include <gtest/gtest.h>

#include "framework/formats/vst3/vst3client.h"
#include "tests/lv2/fake_client.h"
#include "tests/support/fp_caller.h"
#include "tests/vst3/vst3_test_host.h"

using namespace vst3test;
using lv2test::FakeClient;

namespace {

tresult noState(fw::VST3Client&, IBStream*) { return kResultOk; }
void noPreset(fw::Client&, int) {}
constexpr fw::VST3ClientHooks kHooks = {&noState, &noState, &noPreset};

struct Wrapped {
    Wrapped() {
        lv2test::FakeConfig cfg;
        cfg.maxFrames = 512;
        // The configuration is static, shared by every FakeClient, so it is set before
        // createClient builds the one meant to run under it.
        FakeClient::config = cfg;
        client = fw::createClient<FakeClient>();
        wrapper = fw::mallocNew<fw::VST3Client>(client, kHooks);
        processor = queryInterfaceOf<IAudioProcessor>(wrapper->unknown());
    }
    ~Wrapped() {
        // Two references are given back here: the one queryInterfaceOf obtained for the processor,
        // then the one held since the wrapper was created.
        processor->release();
        wrapper->unknown()->release();
    }
    tresult setup(double rate, int maxBlock) {
        ProcessSetup s{kRealtime, kSample32, maxBlock, rate};
        return processor->setupProcessing(&s);
    }
    // Runs one block of constant 0.25, with both input channels reading the same buffer. Outputs
    // and the result code are dropped, since the tests look at the client's counters instead. The
    // zeroed ProcessData passes no parameter changes.
    void process(int frames) {
        std::vector<float> in(static_cast<size_t>(frames), 0.25f), outL(in.size()), outR(in.size());
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {outL.data(), outR.data()};
        AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = outBus.numChannels = 2;
        inBus.channelBuffers32 = ins;
        outBus.channelBuffers32 = outs;
        ProcessData d{};
        d.symbolicSampleSize = kSample32;
        d.numSamples = frames;
        d.numInputs = d.numOutputs = 1;
        d.inputs = &inBus;
        d.outputs = &outBus;
        processor->process(&d);
    }
    FakeClient* client;
    fw::VST3Client* wrapper;
    IAudioProcessor* processor;
};

}  // namespace

TEST(VST3Wrapper, ResetsOnTheAudioThreadWhenDue) {
    Wrapped w;
    ASSERT_EQ(w.setup(48000, 256), kResultOk);
    ASSERT_EQ(w.processor->setProcessing(1), kResultOk);
    EXPECT_EQ(w.client->resets, 0) << "setProcessing only marks the reset";
    // The steps build on each other, so their order matters: resets is the running total after the
    // step's process call, and lastFrames is the size given at the latest reset. After the refused
    // rate of 0, for example, both stay at 4 and 512.
    struct Step {
        const char* what;
        std::function<void()> act;
        int resets;
        int lastFrames;
    } steps[] = {
        {"the first process call", [] {}, 1, 256},
        {"another call", [] {}, 1, 256},
        {"setProcessing again", [&] { w.processor->setProcessing(1); }, 2, 256},
        {"stopping", [&] { w.processor->setProcessing(0); }, 2, 256},
        {"the same setup", [&] { w.setup(48000, 256); }, 2, 256},
        {"a new rate", [&] { w.setup(44100, 256); }, 3, 256},
        {"a new maximum block (the client takes 512 at most)", [&] { w.setup(44100, 4096); }, 4, 512},
        {"a refused setup", [&] { w.setup(0, 128); }, 4, 512},
    };
    for (const Step& s : steps) {
        s.act();
        w.process(300);
        EXPECT_EQ(w.client->resets, s.resets) << s.what;
        EXPECT_EQ(w.client->lastResetFrames, s.lastFrames) << s.what;
    }
}

TEST(VST3Wrapper, SlicesOfAtMost512FramesUnderThePluginsFloatingPointMode) {
    Wrapped w;
    w.setup(96000, 8192);
    testsupport::CallerFP caller;
    w.process(5000);
    EXPECT_TRUE(caller.unchanged());
    // 5000 frames do not divide evenly: nine slices of 512 make 4608 and leave 392, so the total
    // below also shows that the remainder is processed.
    EXPECT_EQ(w.client->largestSlice, 512);
    EXPECT_EQ(w.client->framesProcessed, 5000);
    EXPECT_EQ(w.client->resetMXCSR, fw::FPControlGuard::kMXCSR);
    EXPECT_EQ(w.client->processMXCSR, fw::FPControlGuard::kMXCSR);
    // A block longer than announced is sliced alike.
    w.setup(96000, 64);
    w.process(2000);
    EXPECT_LE(w.client->largestSlice, 512);
    // The count carries on across the second setup: 5000 + 2000.
    EXPECT_EQ(w.client->framesProcessed, 7000);
}
