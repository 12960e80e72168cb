// Our VST3 test host driving the built library the way hosts and validators
// do: buses, setup at many rates, processing with random blocks and dense
// automation against the client driven directly, bypass, program change,
// awkward process calls, the controller's parameters and programs, and the
// state stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "framework/formats/vst3/vst3strings.h"
#include "tests/support/signals.h"
#include "tests/support/state_chunk.h"
#include "tests/vst3/vst3_reference.h"
#include "tests/vst3/vst3_test_host.h"

using namespace vst3test;
using testsupport::isNormalOrZero;
using testsupport::loudSignal;

namespace {

using HostTest = LibraryTest;

// VST3 strings are UTF-16, so the tests turn them into std::string first and then compare them
// with plain char literals.
std::string text(const TChar* s) { return fw::vst3::fromString128(s); }

// Random automation for one block: a few points for a few parameters, the
// bypass now and then.
void randomChanges(std::mt19937& rng, ParamChanges& changes, int frames, bool withBypass) {
    // The caller reuses one object for all its blocks, so the points of the block before have to
    // go first.
    changes.clear();
    // The upper end is held at 0 because a distribution from 0 to -1 is undefined: a block of 0
    // frames still gets points, all at offset 0, and becomes a parameter flush.
    std::uniform_int_distribution<int> count(0, 4), param(0, 8), offset(0, std::max(frames - 1, 0));
    std::uniform_real_distribution<double> value(0.0, 1.0);
    const int n = count(rng);
    for (int k = 0; k < n; ++k) {
        const ParamID id = static_cast<ParamID>(param(rng));
        std::vector<int32> offsets;
        // Between one and five points. The draws may repeat, so two points can share an offset.
        for (int p = 0, points = 1 + count(rng); p < points; ++p) offsets.push_back(offset(rng));
        // VST3 wants the points of one parameter in rising sample order, while the offsets are
        // drawn in any order.
        std::sort(offsets.begin(), offsets.end());
        for (int32 at : offsets) changes.add(id, at, value(rng));
    }
    // A count of 0 comes up in about one block in five. The value is exactly 0 or 1, with even
    // chances.
    if (withBypass && count(rng) == 0) changes.add(kBypassID, offset(rng), value(rng) < 0.5 ? 0.0 : 1.0);
}

}  // namespace

// Plug-in and reference get the same input, the same changes and the same block lengths, and must
// agree in every sample. The two carry their state from block to block, so a difference made by
// one wrongly placed automation point tends to show in the frames after it as well.
TEST_F(HostTest, OutputMatchesTheClientDrivenDirectly) {
    // Random block sizes from 0 to 8192 (often longer than announced),
    // automation every few samples, over rates from 8 kHz to 384 kHz.
    std::mt19937 rng(7);
    // The engine is made once, outside this loop, with a fixed seed: a failure comes back on the
    // next run, yet each rate meets its own blocks and automation. Taking a rate out of the list
    // changes what the later ones are tested with.
    for (double rate : {8000.0, 22050.0, 44100.0, 47999.5, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0}) {
        SCOPED_TRACE(rate);
        // The announced maximum is at most 2048, while the blocks below go up to 8192 frames, so
        // the plug-in has to cope with calls several times longer than it was told. The reference
        // is made with the same maximum and the same rate.
        const int maxBlock = std::uniform_int_distribution<int>(32, 2048)(rng);
        Instance inst(factory);
        ASSERT_TRUE(inst.ok());
        ASSERT_TRUE(inst.start(rate, maxBlock));
        DirectClient direct(rate, maxBlock);
        const int total = 60000;
        const std::vector<float> inL = loudSignal(total, rate, 0), inR = loudSignal(total, rate, 1);
        std::vector<float> outL(8192), outR(8192), refL(8192), refR(8192);
        ParamChanges changes;
        std::uniform_int_distribution<int> block(0, 8192);
        // A block of 0 frames leaves the position where it is and only delivers its changes; the
        // loop goes on until longer draws have used up the 60000 frames.
        for (int done = 0; done < total;) {
            // The last block is cut to what is left of the signal, which keeps the pointers below
            // inside the input vectors.
            const int frames = std::min(block(rng), total - done);
            randomChanges(rng, changes, frames, true);
            // The host interface takes plain float pointers, even for input. The vectors
            // themselves are const, so the plug-in must not write to them, and the reference reads
            // the same samples right after it.
            auto* l = const_cast<float*>(inL.data() + done);
            auto* r = const_cast<float*>(inR.data() + done);
            ASSERT_EQ(inst.process(l, r, outL.data(), outR.data(), frames, &changes), kResultOk);
            direct.process(l, r, refL.data(), refR.data(), frames, &changes);
            for (int j = 0; j < frames; ++j) {
                // The comparison is exact, without a tolerance: the plug-in layer may add no
                // rounding of its own and must cut its blocks just as the reference does. A NaN
                // would fail here too, since it equals nothing.
                ASSERT_EQ(outL[j], refL[j]) << "frame " << done + j;
                ASSERT_EQ(outR[j], refR[j]) << "frame " << done + j;
                ASSERT_TRUE(isNormalOrZero(outL[j]) && isNormalOrZero(outR[j])) << "frame " << done + j;
            }
            done += frames;
        }
        inst.stop();
    }
}

// Hosts may pass the same buffers as input and output. A plug-in that wrote a channel before it
// had read all it needs from it would differ from the run with separate buffers.
TEST_F(HostTest, InPlaceProcessingMatchesSeparateBuffers) {
    Instance a(factory), b(factory);
    // The calls below have 5000 frames against 1024 announced, so the in-place case also covers a
    // block that has to be split.
    ASSERT_TRUE(a.start(48000, 1024) && b.start(48000, 1024));
    std::vector<float> l = loudSignal(5000, 48000, 0), r = loudSignal(5000, 48000, 1);
    std::vector<float> outL(5000), outR(5000);
    // The separate run has to come first, because the in-place run overwrites l and r, the input
    // of both.
    a.process(l.data(), r.data(), outL.data(), outR.data(), 5000);
    b.process(l.data(), r.data(), l.data(), r.data(), 5000);  // in place
    EXPECT_EQ(l, outL);
    EXPECT_EQ(r, outR);
}

// The bypass is driven in three ways: by a point at the start of a block, by a point within a
// block, and by the controller between blocks. The output must then equal the input exactly, not
// just nearly.
TEST_F(HostTest, BypassPassesTheInputThrough) {
    Instance inst(factory);
    ASSERT_TRUE(inst.start(44100, 512));
    std::vector<float> l = loudSignal(3000, 44100, 0), r = loudSignal(3000, 44100, 1);
    std::vector<float> outL(3000), outR(3000);
    ParamChanges on;
    on.add(kBypassID, 0, 1.0);
    inst.process(l.data(), r.data(), outL.data(), outR.data(), 3000, &on);
    EXPECT_EQ(outL, l);
    EXPECT_EQ(outR, r);
    // A change that came with the audio can be read back through the controller once the process
    // call has returned.
    EXPECT_EQ(inst.controller->getParamNormalized(kBypassID), 1.0);
    // Off from the third slice on: the first two still pass through.
    ParamChanges off;
    // With 512 frames announced, 1024 is the start of the third slice. The first 1024 frames have
    // no point of their own and rely on the bypass still being on from the call before.
    off.add(kBypassID, 1024, 0.0);
    inst.process(l.data(), r.data(), outL.data(), outR.data(), 3000, &off);
    EXPECT_TRUE(std::equal(l.begin(), l.begin() + 1024, outL.begin()));
    // The other 1976 frames have to differ somewhere. The loud signal sees to that, as a quiet one
    // might pass the plug-in unchanged and look bypassed.
    EXPECT_FALSE(std::equal(l.begin() + 1024, l.end(), outL.begin() + 1024));
    EXPECT_EQ(inst.controller->getParamNormalized(kBypassID), 0.0);
    // The controller sets it too.
    EXPECT_EQ(inst.controller->setParamNormalized(kBypassID, 0.7), kResultOk);
    // This block brings no changes, so the value set through the controller is all that can switch
    // the bypass on. A value of 0.7 counts as on, and from the first frame.
    inst.process(l.data(), r.data(), outL.data(), outR.data(), 3000);
    EXPECT_EQ(outL, l);
}

TEST_F(HostTest, BypassPassesNoNaNInfOrSubnormal) {
    // What the host hands in, and what a bypassed block gives back: the bad
    // samples become zeros, everything else goes through bit for bit.
    const float inf = std::numeric_limits<float>::infinity();
    // The table holds a quiet and a signaling NaN, both infinities, and subnormals from the
    // smallest to the one just below the smallest normal number. The smallest and largest normal
    // values stand beside them to show that the filter stops exactly at the border.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float denormMin = std::numeric_limits<float>::denorm_min();
    const float flMin = std::numeric_limits<float>::min(), flMax = std::numeric_limits<float>::max();
    const struct {
        float in, out;
    } cases[] = {
        {nan, 0.0f},          {-nan, 0.0f},     {std::numeric_limits<float>::signaling_NaN(), 0.0f},
        {inf, 0.0f},          {-inf, 0.0f},     {denormMin, 0.0f},
        {-denormMin, -0.0f},  {flMin / 2, 0.0f}, {std::nextafter(flMin, 0.0f), 0.0f},
        {flMin, flMin},       {-flMin, -flMin}, {flMax, flMax},
        {-flMax, -flMax},     {0.0f, 0.0f},     {-0.0f, -0.0f},
        {0.5f, 0.5f},         {-1e-30f, -1e-30f}, {3e38f, 3e38f},
    };
    // There are 18 cases, so 1500 frames run through the table 83 times and end 6 entries into the
    // next round.
    const int n = static_cast<int>(std::size(cases));
    Instance inst(factory);
    ASSERT_TRUE(inst.start(48000, 512));
    // Blocks of several slices, the bad samples in both channels, in place too.
    const int frames = 1500;
    // The output starts at 7, which is not among the expected values, so a frame the plug-in
    // leaves unwritten fails the check.
    std::vector<float> l(frames), r(frames), outL(frames, 7.0f), outR(frames, 7.0f);
    // The right channel runs five cases ahead of the left. Frame 0 has a NaN on the left and the
    // smallest subnormal on the right, so a filter that looked at one channel and acted on both
    // would be caught.
    for (int j = 0; j < frames; ++j) l[j] = cases[j % n].in, r[j] = cases[(j + 5) % n].in;
    ParamChanges on;
    on.add(kBypassID, 0, 1.0);
    // Bits are compared because -0 and 0 are equal as floats. The table tells them apart: a
    // negative subnormal becomes -0, while a negative NaN or infinity becomes plain 0.
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    auto check = [&](const std::vector<float>& gotL, const std::vector<float>& gotR) {
        for (int j = 0; j < frames; ++j) {
            ASSERT_EQ(bits(gotL[j]), bits(cases[j % n].out)) << "left, frame " << j << ", in " << cases[j % n].in;
            ASSERT_EQ(bits(gotR[j]), bits(cases[(j + 5) % n].out)) << "right, frame " << j;
        }
    };
    ASSERT_EQ(inst.process(l.data(), r.data(), outL.data(), outR.data(), frames, &on), kResultOk);
    check(outL, outR);
    // No changes are passed here: the bypass is still on from the call above. The input is now
    // overwritten, so check reads the results from l and r.
    ASSERT_EQ(inst.process(l.data(), r.data(), l.data(), r.data(), frames), kResultOk);  // in place
    check(l, r);
    // A block of nothing but NaN comes out silent and says so.
    std::vector<float> bad(512, nan);
    ASSERT_EQ(inst.process(bad.data(), bad.data(), outL.data(), outR.data(), 512), kResultOk);
    // Comparing the bits with 0 accepts positive zero alone.
    EXPECT_TRUE(std::all_of(outL.begin(), outL.begin() + 512, [&](float v) { return bits(v) == 0; }));
    // VST3 uses one silence bit for each channel, so 3 marks both left and right as silent.
    EXPECT_EQ(inst.lastSilenceFlags, 3u);
}

// Hosts send parameter changes without audio by calling process with 0 frames. The buses may then
// come without channel pointers, or not come at all, and the changes must be applied either way.
TEST_F(HostTest, ZeroFrameFlushAppliesTheChangesAndTouchesNoAudio) {
    Instance inst(factory);
    ASSERT_TRUE(inst.start(48000, 512));
    ParamChanges changes;
    changes.add(5, 0, 0.3);
    // Two points at the same offset: the later one wins, so 0.4 is read back below and not 0.3.
    changes.add(5, 0, 0.4);
    // Offset 100 lies beyond a block of 0 frames, but the value must still arrive and not be
    // dropped with the missing audio.
    changes.add(7, 100, 0.9);
    // Value initialization leaves the channel pointers null although two channels are declared, so
    // touching a sample of them would crash the test.
    AudioBusBuffers in{}, out{};
    in.numChannels = 2;   // no channel arrays at all
    out.numChannels = 2;
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 0;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes.changes();
    EXPECT_EQ(inst.processor->process(&data), kResultOk);
    EXPECT_DOUBLE_EQ(inst.controller->getParamNormalized(5), 0.4);
    EXPECT_DOUBLE_EQ(inst.controller->getParamNormalized(7), 0.9);
    // No buses at all.
    data.numInputs = data.numOutputs = 0;
    data.inputs = data.outputs = nullptr;
    changes.clear();
    changes.add(5, 0, 0.6);
    EXPECT_EQ(inst.processor->process(&data), kResultOk);
    EXPECT_DOUBLE_EQ(inst.controller->getParamNormalized(5), 0.6);
    EXPECT_EQ(inst.processor->process(nullptr), kInvalidArgument);
}

TEST_F(HostTest, HostValuesAreClampedAndNaNIgnored) {
    Instance inst(factory);
    ASSERT_TRUE(inst.start(48000, 512));
    std::vector<float> l(600, 0.5f), r(600, -0.5f), outL(600), outR(600);
    ParamChanges changes;
    // Values outside 0 to 1 go to the nearer end: 1.7 reads back as 1 and -3 as 0. A NaN has no
    // nearer end, so the parameter keeps the value it had, here its default.
    changes.add(5, 0, 1.7);
    changes.add(7, 0, -3.0);
    changes.add(8, 0, std::numeric_limits<double>::quiet_NaN());
    changes.add(kBypassID, 0, std::numeric_limits<double>::quiet_NaN());
    // A point for an unknown id is passed over, and the points for the other parameters are still
    // taken.
    changes.add(42, 0, 0.5);  // no such parameter
    inst.process(l.data(), r.data(), outL.data(), outR.data(), 600, &changes);
    EXPECT_EQ(inst.controller->getParamNormalized(5), 1.0);
    EXPECT_EQ(inst.controller->getParamNormalized(7), 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(inst.controller->getParamNormalized(8)), kDefaults[8]);
    EXPECT_EQ(inst.controller->getParamNormalized(kBypassID), 0.0);
    // A NaN that got past the parameters would show in the sound, so the output is checked as well
    // as the values read back.
    for (int j = 0; j < 600; ++j) ASSERT_TRUE(isNormalOrZero(outL[j]) && isNormalOrZero(outR[j]));
    // The controller clamps in the same way and reports success, but it can also answer for a
    // single value: a NaN or an unknown id is refused with kInvalidArgument.
    EXPECT_EQ(inst.controller->setParamNormalized(5, 4.0), kResultOk);
    EXPECT_EQ(inst.controller->getParamNormalized(5), 1.0);
    EXPECT_EQ(inst.controller->setParamNormalized(5, std::numeric_limits<double>::quiet_NaN()), kInvalidArgument);
    EXPECT_EQ(inst.controller->setParamNormalized(99, 0.5), kInvalidArgument);
}

// Each call must return kResultOk, whatever its layout. A layout the plug-in cannot process gives
// silence with its flag set, while a missing channel pointer in a valid stereo layout costs just
// that channel.
TEST_F(HostTest, AwkwardProcessCallsGiveSilenceOrSound) {
    // One instance runs all the cases in order. The two with a null channel come after five silent
    // ones, so they also show that an unsupported call does not stop the sound of later calls.
    Instance inst(factory);
    ASSERT_TRUE(inst.start(48000, 256));
    const int n = 1500;  // more than announced
    std::vector<float> l = loudSignal(n, 48000, 0), r = loudSignal(n, 48000, 1);
    std::vector<float> outL(n, 7.0f), outR(n, 7.0f);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {outL.data(), outR.data()};
    struct Case {
        const char* what;
        int32 numInputs, inChannels, numOutputs, outChannels;
        int32 sampleSize;
        bool nullInput, nullOutput;
        bool sound;
    } cases[] = {
        {"stereo", 1, 2, 1, 2, kSample32, false, false, true},
        {"mono input", 1, 1, 1, 2, kSample32, false, false, false},
        {"mono output", 1, 2, 1, 1, kSample32, false, false, false},
        {"no input bus", 0, 0, 1, 2, kSample32, false, false, false},
        {"two output buses", 1, 2, 2, 2, kSample32, false, false, false},
        {"64-bit samples", 1, 2, 1, 2, kSample64, false, false, false},
        {"a null input channel: silence goes in", 1, 2, 1, 2, kSample32, true, false, true},
        {"a null output channel: the other still sounds", 1, 2, 1, 2, kSample32, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill value is neither silence nor left over from the case before: a plug-in that
        // returned without writing its output would not pass as silent.
        std::fill(outL.begin(), outL.end(), 7.0f);
        std::fill(outR.begin(), outR.end(), 7.0f);
        float* inPtrs[2] = {c.nullInput ? nullptr : ins[0], ins[1]};
        float* outPtrs[2] = {c.nullOutput ? nullptr : outs[0], outs[1]};
        AudioBusBuffers inBus{}, outBuses[2]{};
        inBus.numChannels = c.inChannels;
        inBus.channelBuffers32 = inPtrs;
        for (AudioBusBuffers& b : outBuses) {
            b.numChannels = c.outChannels;
            b.channelBuffers32 = outPtrs;
        }
        ProcessData data{};
        data.symbolicSampleSize = c.sampleSize;
        // The buffers are float vectors, and 64-bit samples take twice the room. 750 doubles are
        // 6000 bytes, the same as 1500 floats, so silence written as doubles fills the vector
        // exactly and reads back as zeros.
        data.numSamples = c.sampleSize == kSample64 ? n / 2 : n;
        data.numInputs = c.numInputs;
        data.numOutputs = c.numOutputs;
        data.inputs = c.numInputs ? &inBus : nullptr;
        data.outputs = &outBuses[0];
        ASSERT_EQ(inst.processor->process(&data), kResultOk);
        // With the left output missing, the right channel is the one left to listen to. In the
        // other cases the left is used, as it also exists with a mono output.
        const std::vector<float>& probe = c.nullOutput ? outR : outL;
        const bool silent = std::all_of(probe.begin(), probe.end(), [](float v) { return v == 0.0f; });
        EXPECT_EQ(!silent, c.sound);
        for (int j = 0; j < n; ++j) ASSERT_TRUE(isNormalOrZero(probe[j]) || probe[j] == 7.0f) << j;
        if (!c.sound) {
            // Just the bit of the first channel is tested, because a mono output has no second
            // one.
            EXPECT_EQ(outBuses[0].silenceFlags & 1, 1u);
        } else if (!c.nullOutput) {
            // A flag on a channel that sounds would let the host skip it, so both bits have to be
            // clear.
            EXPECT_EQ(outBuses[0].silenceFlags, 0u);
        }
    }
}

TEST_F(HostTest, SilentInputGivesSilentOutputWithItsFlags) {
    Instance inst(factory);
    ASSERT_TRUE(inst.start(48000, 512));
    std::vector<float> zero(48000, 0.0f), outL(48000), outR(48000);
    // The tail (0.8 s) rings out on a loud block first.
    std::vector<float> l = loudSignal(4800, 48000, 0);
    // 4800 frames are a tenth of a second. They wake the processing up, so the silence checked
    // later comes from a plug-in that was sounding before and not from one that never started.
    inst.process(l.data(), l.data(), outL.data(), outR.data(), 4800);
    EXPECT_EQ(inst.lastSilenceFlags, 0u);
    // Three seconds of silence, with the flags and samples of the last one checked. It begins two
    // seconds after the loud block, well past the 0.8 s tail.
    for (int k = 0; k < 3; ++k) inst.process(zero.data(), zero.data(), outL.data(), outR.data(), 48000);
    EXPECT_EQ(inst.lastSilenceFlags, 3u);
    EXPECT_TRUE(std::all_of(outL.begin(), outL.end(), [](float v) { return v == 0.0f; }));
}

// A refused arrangement must leave the buses as they were, so both are read back as stereo after
// each attempt, whether it was accepted or not.
TEST_F(HostTest, BusArrangementsAreStereoOnly) {
    Instance inst(factory);
    ASSERT_TRUE(inst.ok());
    // Each set bit stands for one speaker, and 0x3F has six of them: a layout with more channels
    // than the plug-in has.
    const SpeakerArrangement k51 = 0x3F;
    struct Case {
        std::vector<SpeakerArrangement> in, out;
        tresult expected;
    } cases[] = {
        {{kArrStereo}, {kArrStereo}, kResultTrue},
        {{kArrMono}, {kArrStereo}, kResultFalse},
        {{kArrStereo}, {kArrMono}, kResultFalse},
        {{kArrMono}, {kArrMono}, kResultFalse},
        {{k51}, {k51}, kResultFalse},
        {{kArrStereo, kArrStereo}, {kArrStereo}, kResultFalse},
        {{}, {kArrStereo}, kResultFalse},
        {{kArrStereo}, {}, kResultFalse},
        {{kSpeakerL | (SpeakerArrangement{1} << 2)}, {kArrStereo}, kResultFalse},  // two channels, not L and R
    };
    for (auto& c : cases) {
        EXPECT_EQ(inst.processor->setBusArrangements(c.in.data(), static_cast<int32>(c.in.size()), c.out.data(),
                                                     static_cast<int32>(c.out.size())),
                  c.expected)
            << c.in.size() << " " << (c.in.empty() ? 0 : c.in[0]);
        SpeakerArrangement a = 0;
        EXPECT_EQ(inst.processor->getBusArrangement(kInput, 0, &a), kResultOk);
        EXPECT_EQ(a, kArrStereo);
        EXPECT_EQ(inst.processor->getBusArrangement(kOutput, 0, &a), kResultOk);
        EXPECT_EQ(a, kArrStereo);
    }
    EXPECT_EQ(inst.processor->getBusArrangement(kOutput, 1, nullptr), kInvalidArgument);
    // One audio bus each way and no event input. Index 1 is therefore already out of range for the
    // audio output below, and so is index 0 for events.
    EXPECT_EQ(inst.component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(inst.component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(inst.component->getBusCount(kEvent, kInput), 0);
    BusInfo bus{};
    ASSERT_EQ(inst.component->getBusInfo(kAudio, kOutput, 0, &bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);
    EXPECT_EQ(text(bus.name), "Output");
    EXPECT_EQ(inst.component->getBusInfo(kAudio, kOutput, 1, &bus), kInvalidArgument);
    EXPECT_EQ(inst.component->getBusInfo(kEvent, kInput, 0, &bus), kInvalidArgument);
    EXPECT_EQ(inst.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(inst.processor->canProcessSampleSize(kSample64), kResultFalse);
}

TEST_F(HostTest, SetupAcceptsEveryUsableRate) {
    Instance inst(factory);
    ASSERT_TRUE(inst.ok());
    // Two kinds of refusal are kept apart: 64-bit samples are a valid request the plug-in does not
    // support and give kResultFalse, while a rate that is zero, negative, infinite or NaN is an
    // invalid argument.
    struct Case {
        double rate;
        int32 sampleSize;
        tresult expected;
    } cases[] = {
        {8000, kSample32, kResultOk},
        {44100, kSample32, kResultOk},
        {47999.5, kSample32, kResultOk},
        {384000, kSample32, kResultOk},
        {48000, kSample64, kResultFalse},
        {0, kSample32, kInvalidArgument},
        {-44100, kSample32, kInvalidArgument},
        {std::numeric_limits<double>::quiet_NaN(), kSample32, kInvalidArgument},
        {std::numeric_limits<double>::infinity(), kSample32, kInvalidArgument},
    };
    for (const Case& c : cases) {
        ProcessSetup setup{kRealtime, c.sampleSize, 512, c.rate};
        EXPECT_EQ(inst.processor->setupProcessing(&setup), c.expected) << c.rate;
    }
    EXPECT_EQ(inst.processor->setupProcessing(nullptr), kInvalidArgument);
    // Latency 0 and a tail of 0.8 s at the rate set up last (384 kHz).
    EXPECT_EQ(inst.processor->getLatencySamples(), 0u);
    // 0.8 times 384000 is 307200. Five refused setups came after that rate in the table, so this
    // also shows that a refused setup leaves the rate in force alone.
    EXPECT_EQ(inst.processor->getTailSamples(), 307200u);
    ProcessSetup setup{kRealtime, kSample32, 512, 44100};
    inst.processor->setupProcessing(&setup);
    // The tail follows the new rate at once: 0.8 times 44100 is 35280.
    EXPECT_EQ(inst.processor->getTailSamples(), 35280u);
    auto* req = queryInterfaceOf<IProcessContextRequirements>(inst.component);
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->getProcessContextRequirements(),
              IProcessContextRequirements::kNeedTempo | IProcessContextRequirements::kNeedTransportState);
    // The query handed out a reference of its own, which has to be given back.
    req->release();
}

// Hosts store automation by parameter id and show these texts to the user, so the table pins the
// id, order, title, unit, step count and flags of each parameter. Texts are compared letter by
// letter: a change to one in the plug-in needs the same change here.
TEST_F(HostTest, ParametersAsTheHostSeesThem) {
    Instance inst(factory);
    ASSERT_TRUE(inst.ok());
    ASSERT_EQ(inst.controller->getParameterCount(), kHostParams);
    struct Row {
        const char* title;
        const char* units;
        int32 steps;
        // A step count of 1 is a switch with two states and 0 has no steps. The program parameter
        // is a list as well, but with a single program there is nothing to step to.
        int32 flags;
    } rows[kHostParams] = {
        {"Input level", "dB", 0, ParameterInfo::kCanAutomate},
        {"Clipping on/off", "", 1, ParameterInfo::kCanAutomate},
        {"Top clipping", "V", 0, ParameterInfo::kCanAutomate},
        {"Bottom clipping", "V", 0, ParameterInfo::kCanAutomate},
        {"Limiter on/off", "", 1, ParameterInfo::kCanAutomate},
        {"Ceiling", "db", 0, ParameterInfo::kCanAutomate},
        {"Knee bandwitdh", "db", 0, ParameterInfo::kCanAutomate},
        {"Makeup gain", "db", 0, ParameterInfo::kCanAutomate},
        {"Mix", "%", 0, ParameterInfo::kCanAutomate},
        {"Bypass", "", 1, ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass},
        {"Program", "", 0, ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsProgramChange},
    };
    for (int32 i = 0; i < kHostParams; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(inst.controller->getParameterInfo(i, &info), kResultOk);
        // Id and index are the same number from 0 to 10, which is why this loop can use i for
        // both.
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(text(info.title), rows[i].title);
        EXPECT_EQ(text(info.units), rows[i].units);
        EXPECT_EQ(info.stepCount, rows[i].steps) << i;
        EXPECT_EQ(info.flags, rows[i].flags) << i;
        EXPECT_EQ(info.unitId, kRootUnitId);
        // The bypass and the program have no entry in the table of defaults; both start at 0.
        const double def = i < 9 ? kDefaults[i] : 0.0;
        // The tolerance of 1e-7 is about the rounding error of single precision near 1.
        EXPECT_NEAR(info.defaultNormalizedValue, def, 1e-7) << i;
        EXPECT_NEAR(inst.controller->getParamNormalized(static_cast<ParamID>(i)), def, 1e-7) << i;
    }
    ParameterInfo info{};
    // The count itself is the first index past the end.
    EXPECT_EQ(inst.controller->getParameterInfo(kHostParams, &info), kInvalidArgument);
    EXPECT_EQ(inst.controller->getParameterInfo(-1, &info), kInvalidArgument);
}

// Each row goes round in full: normalized value to text and to plain value, then back from each of
// them. The values are chosen so that the shown decimals lose nothing; one needing a third decimal
// would not come back from its text within 1e-9.
TEST_F(HostTest, ValuesAsTextAndPlainValues) {
    Instance inst(factory);
    ASSERT_TRUE(inst.ok());
    struct Case {
        ParamID id;
        double normalized;
        const char* shown;
        double plain;
    } cases[] = {
        {5, 0.95, "-3.00", -3.0},
        {8, 0.5, "50.00", 50.0},
        {7, 0.5, "0.00", 0.0},
        {1, 1.0, "yes", 1.0},
        {1, 0.0, "no", 0.0},
        {kBypassID, 1.0, "on", 1.0},
        {kProgramID, 0.0, "Default", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        String128 s{};
        ASSERT_EQ(inst.controller->getParamStringByValue(c.id, c.normalized, s), kResultOk);
        EXPECT_EQ(text(s), c.shown);
        EXPECT_NEAR(inst.controller->normalizedParamToPlain(c.id, c.normalized), c.plain, 1e-9);
        EXPECT_NEAR(inst.controller->plainParamToNormalized(c.id, c.plain), c.normalized, 1e-9);
        // -1 is outside the normalized range, so a call that reports success without writing its
        // result is noticed.
        ParamValue back = -1;
        ASSERT_EQ(inst.controller->getParamValueByString(c.id, s, &back), kResultOk);
        EXPECT_NEAR(back, c.normalized, 1e-9);
    }
    String128 s{};
    fw::vst3::toString128(s, "not a number");
    ParamValue v = 0;
    // A text that is no number gives kResultFalse, whereas an unknown parameter id, as in the call
    // with 99 below, gives kInvalidArgument.
    EXPECT_EQ(inst.controller->getParamValueByString(5, s, &v), kResultFalse);
    fw::vst3::toString128(s, "-120");  // below the range: the minimum
    EXPECT_EQ(inst.controller->getParamValueByString(5, s, &v), kResultOk);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(inst.controller->getParamStringByValue(99, 0.5, s), kInvalidArgument);
    // The input level's normalized 0 is -infinity dB, 1 is +24 dB.
    EXPECT_EQ(inst.controller->normalizedParamToPlain(0, 1.0), 24.0);
    EXPECT_TRUE(std::isinf(inst.controller->normalizedParamToPlain(0, 0.0)));
}

TEST_F(HostTest, TextsAUserTypes) {
    // What a user types into a host's value field: the number in the
    // parameter's units, with its unit or not, a comma for the point; anything
    // after the number but the unit is refused.
    Instance inst(factory);
    ASSERT_TRUE(inst.ok());
    const struct {
        ParamID id;
        const char* typed;
        bool accepted;
        double normalized;
    } cases[] = {
        {5, "-3.00 db", true, 0.95},  {5, "-3,00", true, 0.95},  {5, " -6 DB ", true, 0.9},
        {5, "-3abc", false, 0},       {5, "-3 db x", false, 0},  {5, "", false, 0},
        {0, "-inf", true, 0.0},       {0, "24 dB", true, 1.0},   {8, "50 %", true, 0.5},
        {1, "1", true, 1.0},          {1, "off", true, 0.0},     {1, "maybe", false, 0},
        {kBypassID, "on", true, 1.0}, {kBypassID, "0", true, 0.0}, {kBypassID, "bypass", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        String128 s{};
        fw::vst3::toString128(s, c.typed);
        ParamValue v = -1;
        EXPECT_EQ(inst.controller->getParamValueByString(c.id, s, &v), c.accepted ? kResultOk : kResultFalse);
        if (c.accepted) {
            EXPECT_NEAR(v, c.normalized, 1e-9);
        }
    }
    // The input level's default (0 dB) shows without a sign.
    String128 s{};
    ASSERT_EQ(inst.controller->getParamStringByValue(0, inst.controller->getParamNormalized(0), s), kResultOk);
    // A value a hair below zero would come out of ordinary number formatting as -0.0, which is the
    // sign this line guards against.
    EXPECT_EQ(text(s), "0.0");
}

TEST_F(HostTest, OneProgramListWithTheFactoryPreset) {
    Instance inst(factory);
    ASSERT_TRUE(inst.ok());
    // The handler is declared after the instance and so is destroyed before it. That is why it is
    // taken off again at the end of the test.
    ComponentHandler handler;
    inst.controller->setComponentHandler(handler.handler());
    EXPECT_EQ(inst.units->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(inst.units->getUnitInfo(0, &unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    ASSERT_EQ(inst.units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(inst.units->getProgramListInfo(0, &list), kResultOk);
    EXPECT_EQ(list.programCount, 1);
    EXPECT_EQ(unit.programListId, list.id);
    String128 name{};
    ASSERT_EQ(inst.units->getProgramName(list.id, 0, name), kResultOk);
    EXPECT_EQ(text(name), "Default");
    EXPECT_EQ(inst.units->getProgramName(list.id, 1, name), kInvalidArgument);
    // A value that is no valid answer, so the check below proves the call wrote the root unit.
    UnitID byBus = -5;
    EXPECT_EQ(inst.units->getUnitByBus(kAudio, kInput, 0, 0, &byBus), kResultOk);
    EXPECT_EQ(byBus, kRootUnitId);

    // Loading the one preset stores the present values into it first, so the
    // parameters keep their values; the host is told to read them again.
    inst.controller->setParamNormalized(5, 0.25);
    EXPECT_EQ(inst.controller->setParamNormalized(kProgramID, 0.0), kResultOk);
    EXPECT_FLOAT_EQ(static_cast<float>(inst.controller->getParamNormalized(5)), 0.25f);
    const auto calls = handler.calls();
    // Exactly one call: the host set parameter 5 itself and is not told about it, so the restart
    // for the program change is the only message. The handler records the restart flags in its id
    // field.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, ComponentHandler::Kind::restart);
    EXPECT_EQ(calls[0].id, static_cast<ParamID>(kParamValuesChanged));
    // From the audio thread too.
    ASSERT_TRUE(inst.start(48000, 512));
    ParamChanges changes;
    // With one program in the list, 1.0 selects the same program as 0.0 did above, and parameter 5
    // must again keep its 0.25.
    changes.add(kProgramID, 0, 1.0);
    std::vector<float> l(512, 0.1f), out(512);
    inst.process(l.data(), l.data(), out.data(), out.data(), 512, &changes);
    EXPECT_FLOAT_EQ(static_cast<float>(inst.controller->getParamNormalized(5)), 0.25f);

    // The MIDI mapping and the second controller interface are both asked for through the
    // component, which answers for the controller's side too. No MIDI controller is assigned and
    // no knob mode can be chosen, so both calls give kResultFalse.
    auto* midi = queryInterfaceOf<IMidiMapping>(inst.component);
    ASSERT_NE(midi, nullptr);
    ParamID id = 77;
    EXPECT_EQ(midi->getMidiControllerAssignment(0, 0, 7, &id), kResultFalse);
    midi->release();
    auto* c2 = queryInterfaceOf<IEditController2>(inst.component);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->setKnobMode(IEditController2::kLinearMode), kResultFalse);
    c2->release();
    inst.controller->setComponentHandler(nullptr);
    // The count is back to the test's own reference, so the plug-in has released the handler and
    // will not call it after it is gone.
    EXPECT_EQ(handler.refs(), 1u);
}

// ------------------------------------------------------------------ state

TEST_F(HostTest, StateRoundTripsByteIdenticalThroughANewInstance) {
    std::vector<uint8_t> saved;
    {
        Instance a(factory);
        ASSERT_TRUE(a.ok());
        // The values are 0.125, 0.375, 0.75 and, for id 8, 1.125, which is clamped to 1. All are
        // multiples of one eighth and exact in single precision, so storing them loses nothing.
        for (ParamID id : {0u, 2u, 5u, 8u}) a.controller->setParamNormalized(id, 0.125 * (id + 1));
        a.controller->setParamNormalized(1, 1.0);
        a.controller->setParamNormalized(kBypassID, 1.0);
        saved = a.saveState();
        // Two header bytes come before the chunk: a version byte of 0, then the bypass flag, which
        // is 1 here because the bypass was switched on.
        ASSERT_EQ(saved.size(), 66u);
        EXPECT_EQ(saved[0], 0);
        EXPECT_EQ(saved[1], 1);
    }
    // A stream may return fewer bytes than asked for. With at most 3 bytes per read the 66 bytes
    // need at least 22 reads, and with 1 byte they need 66, so the plug-in has to go on reading
    // until it has them all.
    for (int32 perRead : {0, 1, 3}) {
        SCOPED_TRACE(perRead);
        Instance b(factory);
        ASSERT_EQ(b.loadState(saved, perRead), kResultOk);
        EXPECT_EQ(b.saveState(), saved);
        EXPECT_EQ(b.controller->getParamNormalized(kBypassID), 1.0);
        EXPECT_FLOAT_EQ(static_cast<float>(b.controller->getParamNormalized(5)), 0.75f);
        // Through the controller's side: nothing changes.
        MemoryStream s(saved);
        EXPECT_EQ(b.controller->setComponentState(s.stream()), kResultOk);
        EXPECT_EQ(b.saveState(), saved);
    }
    // A stream that takes one byte per write.
    Instance c(factory);
    ASSERT_EQ(c.loadState(saved), kResultOk);
    MemoryStream slow;
    // The same holds for writing: a plug-in that took one write call for the whole state would
    // leave a single byte here.
    slow.maxPerWrite = 1;
    EXPECT_EQ(c.component->getState(slow.stream()), kResultOk);
    EXPECT_EQ(slow.bytes, saved);
}

// A state that fails to load must not leave the parameters half changed. Parameter 5 is set
// beforehand and has to survive every case.
TEST_F(HostTest, BadStateStreamsFailAndChangeNothing) {
    // The vector starts out as zeros, so byte 0 is already the version; the chunk goes in behind
    // the two header bytes. The bypass flag is set to 1 to make it visible whether the header was
    // taken.
    std::vector<uint8_t> good(2 + testsupport::kFreshChunk.size());
    std::copy(testsupport::kFreshChunk.begin(), testsupport::kFreshChunk.end(), good.begin() + 2);
    good[1] = 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void(MemoryStream&)> spoil;
        bool bypassTaken;  // a header-only stream takes the bypass flag before its empty chunk fails
    };
    // 20 bytes are the full header and the first 18 bytes of the chunk.
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + 20);
    std::vector<uint8_t> garbage = good;
    // Byte 2 is the first byte of the chunk, so the header stays valid and the chunk is what gets
    // refused.
    garbage[2] = 0x92;
    // The last column follows the order of loading. When the stream cannot be read to its end, or
    // its header is missing or wrong, nothing is taken. When the header is good and the chunk
    // behind it fails, the bypass flag has already been applied.
    const Case cases[] = {
        {"an empty stream", {}, nullptr, false},
        {"only the version byte", {0}, nullptr, false},
        {"a first byte other than 0", {1, 1, 0x0B, 0x20}, nullptr, false},
        {"a failing read", good, [](MemoryStream& s) { s.failRead = true; }, false},
        {"a failing seek", good, [](MemoryStream& s) { s.failSeek = true; }, false},
        {"a failing tell", good, [](MemoryStream& s) { s.failTell = true; }, false},
        {"a stream that ends before the length it gave",
         good,
         [](MemoryStream& s) {
             s.maxPerRead = 1;
             s.readLimit = 30;  // the length says 66, the reads stop at 30
         },
         false},
        {"a chunk cut short in its header", truncated, nullptr, true},
        {"a chunk with a wrong magic", garbage, nullptr, true},
        {"a header only", {0, 1}, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new instance for each case, so a bypass switched on by one case cannot be mistaken for
        // the result of the next.
        Instance inst(factory);
        ASSERT_TRUE(inst.ok());
        inst.controller->setParamNormalized(5, 0.25);
        MemoryStream s(c.bytes);
        // An empty function means the bytes themselves are the problem and the stream works
        // normally.
        if (c.spoil) c.spoil(s);
        // The result is kResultFalse even where the bypass was taken, so a host cannot conclude
        // from a failure that nothing at all has changed.
        EXPECT_EQ(inst.component->setState(s.stream()), kResultFalse);
        EXPECT_DOUBLE_EQ(inst.controller->getParamNormalized(5), 0.25);
        EXPECT_EQ(inst.controller->getParamNormalized(kBypassID), c.bypassTaken ? 1.0 : 0.0);
    }
    Instance inst(factory);
    EXPECT_EQ(inst.component->setState(nullptr), kResultFalse);
    EXPECT_EQ(inst.component->getState(nullptr), kResultFalse);
    MemoryStream failing;
    failing.failWrite = true;
    // A failed write has to reach the host as a failure; otherwise it would keep an incomplete
    // state as if it were a good one.
    EXPECT_EQ(inst.component->getState(failing.stream()), kResultFalse);
}
