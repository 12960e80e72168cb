// The built plug-in processing under our CLAP host: activation at every
// rate, random blocks with parameter events every few samples against the
// client driven directly, what hosts get wrong (no buffers, in-place
// buffers, events the plug-in does not know), the audio ports and latency.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "client/main.h"
#include "framework/core/fpguard.h"
#include "tests/clap/clap_test_host.h"
#include "tests/support/signals.h"

using namespace claptest;

namespace {

// OrlanLimiterClient driven as the CLAP wrapper drives it: reset at
// activation, every event of a block applied before the block.
class DirectClient {
public:
    // The maximum block size given here must match the one used to activate the plug-in, because
    // the tests compare the two outputs without tolerance. The guard is held in this constructor,
    // in run and in reset, so creation, resets and audio go through it alike.
    DirectClient(double rate, int maxFrames) {
        fw::FPControlGuard guard;
        client_ = fw::createClient<ovf::OrlanLimiterClient>();
        client_->resetFromHost(rate, maxFrames, 2, 2);
    }
    ~DirectClient() { fw::destroyClient(client_); }
    // A copy would hold the same client_ pointer and destroy the client a second time.
    DirectClient(const DirectClient&) = delete;
    // Events carry no time here: they are applied in list order before any audio, so the last one
    // for an id wins. Clamping happens on this side because the tests send values such as 1.07 to
    // both, and the plug-in is expected to treat that as 1.0.
    void run(const std::vector<std::pair<clap_id, double>>& events, const float* inL, const float* inR, float* outL,
             float* outR, int frames) {
        fw::FPControlGuard guard;
        for (auto [id, v] : events) client_->setParameterFromHost(static_cast<int>(id), std::clamp(v, 0.0, 1.0));
        const float* in[2] = {inL, inR};
        float* out[2] = {outL, outR};
        client_->processAudioFromHost(in, out, frames, fw::TimeInfo{});
    }
    // Resets the existing client instead of making a new one, so whatever the client keeps across
    // a reset is kept here too.
    void reset(double rate, int maxFrames) {
        fw::FPControlGuard guard;
        client_->resetFromHost(rate, maxFrames, 2, 2);
    }

private:
    // Owned: made in the constructor and destroyed in the destructor.
    ovf::OrlanLimiterClient* client_;
};

using testsupport::loudSignal;

// Holds just the library and the host; tests create their own instances, since they need different
// rates and block sizes or two instances at once. Those are locals of the test body and so are
// gone before the library is.
class CLAPProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(lib.ok()) << lib.error(); }
    PluginLibrary lib;
    TestHost host;
};

// True for an empty vector as well, so callers must pass buffers that hold samples.
bool allClean(const std::vector<float>& v) { return std::all_of(v.begin(), v.end(), isNormalOrZero); }

}  // namespace

TEST_F(CLAPProcessTest, RandomBlocksWithEventsEveryFewSamplesMatchTheClientAtEveryRate) {
    const struct {
        double rate;
        uint32_t minFrames, maxFrames;
    } cases[] = {
        {8000, 1, 512},     {11025, 1, 4096},  {22050, 64, 64},   {44100, 1, 1024},   {48000, 1, 512},
        {88200, 32, 2048},  {96000, 1, 333},   {176400, 1, 512},  {192000, 1, 8192},  {352800, 1, 512},
        {384000, 16, 1000}, {44100.5, 1, 512}, {47999.9, 1, 700}, {8000.25, 1, 100}, {22050, 1, 1},
    };
    // A fixed seed makes a failure repeatable. The generator runs on through the whole table, so
    // adding or moving a case changes the random blocks and events of the cases after it.
    std::mt19937 rng(42);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.minFrames << ".." << c.maxFrames);
        Instance i(lib, host);
        ASSERT_TRUE(i.initialized);
        ASSERT_TRUE(i.activate(c.rate, c.minFrames, c.maxFrames));
        ASSERT_TRUE(i.plugin->start_processing(i.plugin));
        DirectClient direct(c.rate, static_cast<int>(c.maxFrames));
        // A quarter of a second, but at least four of the largest blocks: 48000 Hz with 512 gives
        // 12000 frames, 8000 Hz with 512 gives 2048 instead of 2000. That keeps the block count
        // above the 2 checked at the end.
        const int total = std::max<int>(static_cast<int>(c.rate / 4), 4 * static_cast<int>(c.maxFrames));
        const std::vector<float> l = loudSignal(total, c.rate, 0), r = loudSignal(total, c.rate, 1);
        std::vector<float> ol(total), orr(total), dl(total), dr(total);
        std::uniform_int_distribution<uint32_t> size(c.minFrames, c.maxFrames);
        std::uniform_int_distribution<int> gap(1, 8);
        std::uniform_int_distribution<clap_id> param(0, 8);
        // Reaches a little past both ends, so about one value in six needs clamping.
        std::uniform_real_distribution<double> value(-0.1, 1.1);
        int done = 0, blocks = 0;
        while (done < total) {
            // The last block is cut to what remains, or it would run past the vectors, and may be
            // shorter than minFrames: 5512 frames in blocks of 64 end with one of 8.
            const uint32_t n = std::min<uint32_t>(size(rng), static_cast<uint32_t>(total - done));
            InputEvents events;
            std::vector<std::pair<clap_id, double>> applied;
            // Starts at 0 and moves on by 1 to 8 frames, so every block has at least one event and
            // the times rise, the order CLAP requires of an event list.
            for (uint32_t t = 0; t < n; t += static_cast<uint32_t>(gap(rng))) {
                const clap_id id = param(rng);
                const double v = value(rng);
                events.paramValue(t, id, v);
                applied.emplace_back(id, v);
            }
            OutputEvents out;
            ASSERT_EQ(processStereo(i.plugin, &l[done], &r[done], &ol[done], &orr[done], n, &events, &out, done),
                      kProcessContinue);
            EXPECT_TRUE(out.events.empty());
            // Gets the same events without their times. The outputs can only agree if the plug-in
            // also applies them all before the block.
            direct.run(applied, &l[done], &r[done], &dl[done], &dr[done], static_cast<int>(n));
            done += static_cast<int>(n);
            ++blocks;
        }
        EXPECT_GT(blocks, 2);
        // Exact equality, since both sides should run the same arithmetic on the same input. A NaN
        // would fail here even if both had it, as NaN never equals itself.
        EXPECT_EQ(ol, dl);
        EXPECT_EQ(orr, dr);
        EXPECT_TRUE(allClean(ol) && allClean(orr));
        i.plugin->stop_processing(i.plugin);
    }
}

TEST_F(CLAPProcessTest, ActivationNeedsAUsableRate) {
    for (double rate : {0.0, -44100.0, double(NAN), double(INFINITY), -double(INFINITY)}) {
        Instance i(lib, host);
        EXPECT_FALSE(i.activate(rate)) << rate;
        // Input is 0 and output is 1, so either silence or copied input would show up as a changed
        // output sample.
        std::vector<float> l(64), r(64), ol(64, 1.0f), orr(64, 1.0f);
        // Not active: the host gets an error and nothing is written.
        EXPECT_EQ(processStereo(i.plugin, l.data(), r.data(), ol.data(), orr.data(), 64), kProcessError);
        EXPECT_EQ(ol[0], 1.0f);
    }
    // A maximum block of 0 says nothing usable: the plug-in still works.
    Instance i(lib, host);
    // With no usable maximum announced, the plug-in must still get through the 3000 frames that
    // follow in a single call.
    ASSERT_TRUE(i.activate(48000, 0, 0));
    std::vector<float> l = loudSignal(3000, 48000, 0), r = loudSignal(3000, 48000, 1), ol(3000), orr(3000);
    EXPECT_EQ(processStereo(i.plugin, l.data(), r.data(), ol.data(), orr.data(), 3000), kProcessContinue);
    EXPECT_TRUE(allClean(ol) && allClean(orr));
}

TEST_F(CLAPProcessTest, EveryEventOfACallIsAppliedBeforeItsFirstSlice) {
    Instance i(lib, host);
    ASSERT_TRUE(i.activate(48000, 1, 2048));
    const int n = 2000;
    const std::vector<float> l = loudSignal(n, 48000, 0), r = loudSignal(n, 48000, 1);
    std::vector<float> ol(n), orr(n);
    InputEvents events;
    events.paramValue(n - 1, ovf::paramMix, 0.0);  // the last frame's event, for the whole block
    // 0 dB, a gain of 1, so the dry output can be compared directly with the input.
    events.paramValue(n - 1, ovf::paramInputLevel, 0.25118864315095796);
    ASSERT_EQ(processStereo(i.plugin, l.data(), r.data(), ol.data(), orr.data(), n, &events), kProcessContinue);
    float worst = 0;
    // Keeps the largest deviation over both channels. Had the events waited for their own time,
    // frame 1999, the frames before it would still carry the processed signal.
    for (int j = 0; j < n; ++j) worst = std::max({worst, std::fabs(ol[j] - l[j]), std::fabs(orr[j] - r[j])});
    EXPECT_LT(worst, 1e-5f) << "all dry from the first frame";
}

TEST_F(CLAPProcessTest, EventsThePluginDoesNotKnowAreIgnoredAndValuesClamped) {
    Instance i(lib, host);
    ASSERT_TRUE(i.activate(48000));
    InputEvents events;
    // Another event space, other types, a parameter beyond the nine, NaN, a short event.
    clap_event_param_value v{};
    // Space 1 is not the core space, though size, type, parameter and value are all good, so the
    // space id alone must rule the event out.
    v.header = {sizeof v, 0, 1, kEventParamValue, 0};
    v.param_id = ovf::paramMix;
    v.value = 0.0;
    events.add(&v.header);
    v.header.space_id = kCoreEventSpaceId;
    // Now the space is right and only the type is wrong. The contents still say Mix 0.0, so
    // mistaking one of these for a value event would move Mix.
    for (uint16_t type : std::initializer_list<uint16_t>{kEventParamMod, kEventNoteOn, kEventMidi, 200}) {
        v.header.type = type;
        events.add(&v.header);
    }
    v.header.type = kEventParamValue;
    for (clap_id id : {9u, 1000u, kInvalidId}) {
        v.param_id = id;
        events.add(&v.header);
    }
    // NaN needs its own check: std::clamp returns it unchanged, because every comparison with it
    // is false.
    events.paramValue(0, ovf::paramCeiling, NAN);
    // In CLAP's layout the value is the last field and takes 8 bytes, so this size ends just
    // before it.
    v.header.size = sizeof v - 8;  // too short for its type
    v.param_id = ovf::paramKnee;
    events.add(&v.header);
    // Just a header, with nothing behind it: reading a parameter id or value from this event would
    // go past the object.
    clap_event_header bare{0, 0, kCoreEventSpaceId, kEventParamValue, 0};  // size 0
    events.add(&bare);
    std::vector<float> l(128, 0.5f), r(128, 0.5f), ol(128), orr(128);
    ASSERT_EQ(processStereo(i.plugin, l.data(), r.data(), ol.data(), orr.data(), 128, &events), kProcessContinue);
    for (clap_id p = 0; p < 9; ++p) EXPECT_FLOAT_EQ(static_cast<float>(i.value(p)), kDefaults[p]) << p;

    events.clear();
    events.paramValue(0, ovf::paramMix, 1.7);
    events.paramValue(0, ovf::paramCeiling, -3.0);
    // A switch stores the state it settles on, not the number sent: 0.2 is below one half and
    // reads back as 0.0.
    events.paramValue(0, ovf::paramLimiterOn, 0.2);
    ASSERT_EQ(processStereo(i.plugin, l.data(), r.data(), ol.data(), orr.data(), 128, &events), kProcessContinue);
    EXPECT_EQ(i.value(ovf::paramMix), 1.0);
    EXPECT_EQ(i.value(ovf::paramCeiling), 0.0);
    EXPECT_EQ(i.value(ovf::paramLimiterOn), 0.0);
}

TEST_F(CLAPProcessTest, WhatHostsLeaveOutNeverCrashes) {
    Instance i(lib, host);
    ASSERT_TRUE(i.activate(44100, 1, 512));
    std::vector<float> l = loudSignal(512, 44100, 0), r = loudSignal(512, 44100, 1), ol(512), orr(512);
    float* outs[2] = {ol.data(), orr.data()};
    float* ins[2] = {l.data(), r.data()};
    float* oneNull[2] = {ol.data(), nullptr};
    // These describe the same sample arrays in different ways: noData claims two channels without
    // pointers, mono announces only the first of two, and halfOut lacks its second channel.
    clap_audio_buffer in{ins, nullptr, 2, 0, 0}, out{outs, nullptr, 2, 0, 0};
    clap_audio_buffer noData{nullptr, nullptr, 2, 0, 0}, mono{ins, nullptr, 1, 0, 0};
    clap_audio_buffer halfOut{oneNull, nullptr, 2, 0, 0};
    const struct {
        const char* what;
        const clap_audio_buffer* inputs;
        uint32_t inputCount;
        clap_audio_buffer* outputs;
        uint32_t outputCount;
        uint32_t frames;
        bool events;
    } cases[] = {
        {"0 frames, nothing at all", nullptr, 0, nullptr, 0, 0, false},
        {"0 frames with buffers", &in, 1, &out, 1, 0, true},
        {"no inputs", nullptr, 0, &out, 1, 512, true},
        {"input count without an array", nullptr, 1, &out, 1, 512, true},
        {"no outputs", &in, 1, nullptr, 0, 512, true},
        {"inputs without data", &noData, 1, &out, 1, 512, true},
        {"outputs without data", &in, 1, &noData, 1, 512, true},
        {"a mono input", &mono, 1, &out, 1, 512, true},
        {"a null output channel", &in, 1, &halfOut, 1, 512, true},
        {"no event lists", &in, 1, &out, 1, 512, false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so samples left by an earlier case cannot affect the check, and a
        // case that writes nothing passes with zeros.
        std::fill(ol.begin(), ol.end(), 0.0f);
        std::fill(orr.begin(), orr.end(), 0.0f);
        clap_process p{};
        // In CLAP, -1 means the host has no steady time to offer.
        p.steady_time = -1;
        p.frames_count = c.frames;
        p.audio_inputs = c.inputs;
        p.audio_inputs_count = c.inputCount;
        p.audio_outputs = c.outputs;
        p.audio_outputs_count = c.outputCount;
        InputEvents ev;
        OutputEvents oev;
        p.in_events = c.events ? ev.list() : nullptr;
        p.out_events = c.events ? oev.list() : nullptr;
        // Incomplete buffers count as a normal call, not an error; only the missing process struct
        // at the end of the test returns one.
        EXPECT_EQ(i.plugin->process(i.plugin, &p), kProcessContinue) << c.what;
        EXPECT_TRUE(allClean(ol) && allClean(orr)) << c.what;
    }
    // Empty event lists of the host's own kind: functions missing.
    clap_input_events broken{nullptr, nullptr, nullptr};
    clap_process p{};
    p.frames_count = 16;
    p.audio_inputs = &in;
    p.audio_inputs_count = 1;
    p.audio_outputs = &out;
    p.audio_outputs_count = 1;
    p.in_events = &broken;
    EXPECT_EQ(i.plugin->process(i.plugin, &p), kProcessContinue);
    EXPECT_EQ(i.plugin->process(i.plugin, nullptr), kProcessError);
}

TEST_F(CLAPProcessTest, InPlaceBuffersGiveTheSameOutput) {
    const int n = 3000;
    const std::vector<float> l = loudSignal(n, 48000, 0), r = loudSignal(n, 48000, 1);
    std::vector<float> apartL(n), apartR(n), inPlaceL = l, inPlaceR = r;
    // Two instances, because processing carries state from block to block and one run would colour
    // the other.
    Instance a(lib, host), b(lib, host);
    ASSERT_TRUE(a.activate(48000, 1, 1024));
    ASSERT_TRUE(b.activate(48000, 1, 1024));
    for (int done = 0; done < n; done += 1000) {
        processStereo(a.plugin, &l[done], &r[done], &apartL[done], &apartR[done], 1000);
        // Input and output are the same memory, so the plug-in must read a sample before it
        // overwrites it. Blocks do not overlap, which leaves the input of later blocks intact.
        processStereo(b.plugin, &inPlaceL[done], &inPlaceR[done], &inPlaceL[done], &inPlaceR[done], 1000);
    }
    EXPECT_EQ(apartL, inPlaceL);
    EXPECT_EQ(apartR, inPlaceR);
}

TEST_F(CLAPProcessTest, ResetRunsTheClientsResetAgain) {
    const int n = 1024;
    const std::vector<float> l = loudSignal(n, 48000, 0), r = loudSignal(n, 48000, 1);
    std::vector<float> ol(n), orr(n), dl(n), dr(n);
    Instance i(lib, host);
    ASSERT_TRUE(i.activate(48000, 1, 1024));
    DirectClient direct(48000, 1024);
    // The first pass compares fresh instances; the second and third show what a reset keeps and
    // clears. A plug-in that cleared more than the client's own reset does would drift from it
    // there.
    for (int k = 0; k < 3; ++k) {
        processStereo(i.plugin, l.data(), r.data(), ol.data(), orr.data(), n);
        direct.run({}, l.data(), r.data(), dl.data(), dr.data(), n);
        EXPECT_EQ(ol, dl) << k;
        EXPECT_EQ(orr, dr) << k;
        // The meters and detectors start again; the filters carry on.
        i.plugin->reset(i.plugin);
        direct.reset(48000, 1024);
    }
}

TEST_F(CLAPProcessTest, SubnormalAndHugeInputsGiveCleanOutput) {
    Instance i(lib, host);
    ASSERT_TRUE(i.activate(96000, 1, 512));
    const int n = 512;
    std::vector<float> l(n), r(n), ol(n), orr(n);
    for (int j = 0; j < n; ++j) {
        // Both 1e-40 and 2e-39 lie below the smallest normal float, about 1.18e-38. The 1e30 peaks
        // fit in a float, but their square would not.
        l[j] = (j % 2 ? 1 : -1) * 1e-40f;
        r[j] = j % 7 == 0 ? 1e30f : -2e-39f;
    }
    InputEvents events;
    events.paramValue(0, ovf::paramInputLevel, 1.0);
    events.paramValue(0, ovf::paramClippingOn, 1.0);
    // Later rounds send no events, so the settings of the first stay in force while extreme input
    // keeps feeding the processor's state.
    for (int k = 0; k < 8; ++k) {
        ASSERT_EQ(processStereo(i.plugin, l.data(), r.data(), ol.data(), orr.data(), n, k ? nullptr : &events),
                  kProcessContinue);
        EXPECT_TRUE(allClean(ol) && allClean(orr)) << k;
    }
}

TEST_F(CLAPProcessTest, OneStereoPortEachWayAndNoLatency) {
    Instance i(lib, host);
    const auto* ports = i.ext<clap_plugin_audio_ports>(kExtAudioPorts);
    ASSERT_NE(ports, nullptr);
    for (bool input : {true, false}) {
        EXPECT_EQ(ports->count(i.plugin, input), 1u);
        clap_audio_port_info info{};
        ASSERT_TRUE(ports->get(i.plugin, 0, input, &info));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, kPortStereo);
        EXPECT_EQ(info.flags, kAudioPortIsMain);
        // Names port 0 of the opposite direction as the partner, which tells the host it may use
        // one buffer for both.
        EXPECT_EQ(info.in_place_pair, 0u);
        EXPECT_FALSE(ports->get(i.plugin, 1, input, &info));
        EXPECT_FALSE(ports->get(i.plugin, 0, input, nullptr));
    }
    // The table is fetched from one instance and used with others below; its functions take the
    // plug-in as an argument.
    const auto* latency = i.ext<clap_plugin_latency>(kExtLatency);
    ASSERT_NE(latency, nullptr);
    for (double rate : {8000.0, 48000.0, 384000.0}) {
        Instance j(lib, host);
        ASSERT_TRUE(j.activate(rate));
        EXPECT_EQ(latency->get(j.plugin), 0u);
    }
    // The host is shared, so this counts requests from all the instances made in this test.
    EXPECT_EQ(host.latencyChanges(), 0);
}

TEST_F(CLAPProcessTest, OnlyTheStereoLayoutCanBeConfigured) {
    Instance i(lib, host);
    const auto* config = i.ext<clap_plugin_configurable_audio_ports>(kExtConfigurableAudioPorts);
    ASSERT_NE(config, nullptr);
    using Request = clap_audio_port_configuration_request;
    // A request list is taken whole or not at all, as the last row shows: its valid stereo input
    // does not save the mono output. A missing type is accepted if the channel count is 2.
    const struct {
        const char* what;
        std::vector<Request> requests;
        bool accepted;
    } cases[] = {
        {"nothing", {}, true},
        {"stereo in and out", {{true, 0, 2, kPortStereo, nullptr}, {false, 0, 2, kPortStereo, nullptr}}, true},
        {"stereo without a type", {{true, 0, 2, nullptr, nullptr}}, true},
        {"mono in", {{true, 0, 1, kPortMono, nullptr}}, false},
        {"stereo count, mono type", {{false, 0, 2, kPortMono, nullptr}}, false},
        {"surround out", {{false, 0, 6, "surround", nullptr}}, false},
        {"a second port", {{true, 1, 2, kPortStereo, nullptr}}, false},
        {"one of two refused", {{true, 0, 2, kPortStereo, nullptr}, {false, 0, 1, nullptr, nullptr}}, false},
    };
    for (const auto& c : cases) {
        const auto n = static_cast<uint32_t>(c.requests.size());
        // The query and the real call must agree. For the empty list data() may be null, so a null
        // pointer with count 0 is fine, while null with count 1 is refused below.
        EXPECT_EQ(config->can_apply_configuration(i.plugin, c.requests.data(), n), c.accepted) << c.what;
        EXPECT_EQ(config->apply_configuration(i.plugin, c.requests.data(), n), c.accepted) << c.what;
    }
    EXPECT_FALSE(config->can_apply_configuration(i.plugin, nullptr, 1));
    // The same kind of request passed in the table, so being active is the only reason left to
    // refuse it.
    const Request stereo{true, 0, 2, kPortStereo, nullptr};
    ASSERT_TRUE(i.activate(48000));
    EXPECT_FALSE(config->apply_configuration(i.plugin, &stereo, 1)) << "not while active";
}
