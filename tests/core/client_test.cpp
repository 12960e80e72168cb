// The client's declarations: parameters, preset, identity, timing, reset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "test_helpers.h"

using namespace testing_support;
using ovf::OrlanLimiterClient;

namespace {

// What one parameter is expected to report. The normalized default is a float, so the test narrows
// the parameter's double before comparing; min, max and def are read for float parameters, not for
// switches.
struct ParamRow {
    const char* name;
    const char* label;
    double min, max, def;
    float normalizedDefault;
    const char* display;  // at the default
};

// Row i describes parameter i, so the order matters. The linear defaults follow from (def - min) /
// (max - min): the ceiling gives 57 / 60 = 0.95 and the knee 101 / 119 = 0.8487. Input level
// follows a different curve, traced in GainMapping.
const ParamRow kParams[] = {
    {"Input level", "dB", -INFINITY, 24.0, 0.0, 0.25118864f, "0.0"},
    {"Clipping on/off", "", 0, 1, 0, 0.0f, "no"},
    {"Top clipping", "V", 0.01f, 0.99f, 0.99f, 1.0f, "0.99"},
    {"Bottom clipping", "V", -0.99f, -0.01f, -0.99f, 0.0f, "-0.99"},
    {"Limiter on/off", "", 0, 1, 1, 1.0f, "yes"},
    {"Ceiling", "db", -60.0, 0.0, -3.0, 0.95f, "-3.00"},
    {"Knee bandwitdh", "db", -119.0, 0.0, -18.0, 0.8487395f, "-18.00"},
    {"Makeup gain", "db", -36.0, 36.0, 0.0, 0.5f, "0.00"},
    {"Mix", "%", 0.0, 100.0, 100.0, 1.0f, "100.00"},
};

TEST(Client, ParameterTable) {
    auto c = makeClient();
    ASSERT_EQ(c->params(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const ParamRow& row = kParams[i];
        fw::Parameter* p = c->param(i);
        EXPECT_STREQ(p->name(), row.name);
        EXPECT_STREQ(p->label(), row.label);
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_EQ(static_cast<float>(p->getNormalizedDefault()), row.normalizedDefault);
        EXPECT_EQ(static_cast<float>(p->getNormalized()), row.normalizedDefault);
        char text[32];
        p->toDisplayN(text, sizeof text);
        EXPECT_STREQ(text, row.display);
        if (auto* f = dynamic_cast<fw::FloatParameter*>(p)) {
            EXPECT_EQ(f->minValue(), row.min);
            EXPECT_EQ(f->maxValue(), row.max);
            EXPECT_EQ(f->defaultValue(), row.def);
            EXPECT_EQ(f->value(), row.def);
        } else {
            ASSERT_NE(dynamic_cast<fw::BoolParameter*>(p), nullptr);
        }
    }
    // The clip bounds are float values widened.
    EXPECT_EQ(static_cast<fw::FloatParameter*>(c->param(2))->maxValue(), 0.9900000095367432);
}

TEST(Client, IdentityTimingAndLayout) {
    auto c = makeClient();
    const fw::PluginInfo& info = c->pluginInfo();
    EXPECT_STREQ(info.vendorName, "Keldran");
    // Compared as four bytes, so the identifier needs no terminating zero.
    EXPECT_EQ(std::memcmp(info.vendorUniqueID, "Keld", 4), 0);
    EXPECT_STREQ(info.pluginName, "Orlan-Vael-Free");
    EXPECT_EQ(std::memcmp(info.pluginUniqueID, "ORVF", 4), 0);
    EXPECT_EQ(info.publicVersion.toInt(), 0x00020000);
    EXPECT_TRUE(info.hasGUI);
    EXPECT_FALSE(info.isSynth || info.receivesMIDI || info.sendsMIDI);
    EXPECT_EQ(info.category, fw::PluginCategory::effectDynamics);
    EXPECT_STREQ(info.vstBundleIdentifier, "keldran.vst.Orlan-Vael-Free");
    EXPECT_STREQ(info.audioUnitBundleIdentifier, "keldran.audiounit.Orlan-Vael-Free");
    EXPECT_STREQ(info.aaxBundleIdentifier, "keldran.aax.Orlan-Vael-Free");
    EXPECT_STREQ(info.clapIdentifier, "keldran.Orlan-Vael-Free");
    EXPECT_STREQ(info.clapPresetFactoryIdentifier, "keldran.Orlan-Vael-Free.factory");
    ASSERT_EQ(c->legalIOs().size(), 1u);
    EXPECT_EQ(c->legalIOs()[0].numInputChannels, 2);
    EXPECT_EQ(c->legalIOs()[0].numOutputChannels, 2);
    for (double rate : {8000.0, 44100.0, 48000.0, 384000.0}) EXPECT_EQ(c->latencySamples(rate), 0);
    EXPECT_EQ(c->tailSizeInSeconds(), 0.8f);
    EXPECT_EQ(c->maxFramesInProcess(), 512);
}

TEST(Client, DefaultPreset) {
    auto c = makeClient();
    ASSERT_EQ(c->presets().size(), 1u);
    const fw::Preset& p = c->presets()[0];
    EXPECT_EQ(p.name, "Default");
    // The normalized defaults of kParams again, in the same order; a changed default has to be
    // entered in both tables.
    const float expected[9] = {0.25118864f, 0, 1, 0, 1, 0.95f, 0.8487395f, 0.5f, 1};
    ASSERT_EQ(p.normalizedParams.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(p.normalizedParams[i], expected[i]) << i;
    EXPECT_TRUE(p.stateData.empty());
    EXPECT_EQ(c->currentPresetIndex(), 0);
}

// The curve is dB = 40 * log10(n) + 24, so the amplitude grows with the square of n. n = 0.5 gives
// about 11.96 dB, and 0 dB lies at 10^(-24/40) = 0.2512.
TEST(Parameters, GainMapping) {
    auto c = makeClient();
    auto* gain = static_cast<fw::FloatParameter*>(c->param(0));
    struct {
        double normalized, db;
    } rows[] = {{0.0, -INFINITY}, {1.0, 24.0}, {std::pow(10.0, -0.6), 0.0}, {0.5, 20 * std::log10(0.25) + 24}};
    for (auto r : rows) {
        gain->setFromHost(r.normalized);
        // Minus infinity is tested by class and sign, since the difference of two equal infinities
        // is NaN, which no tolerance covers.
        if (std::isinf(r.db))
            EXPECT_TRUE(std::isinf(gain->value()) && gain->value() < 0);
        else
            EXPECT_NEAR(gain->value(), r.db, 1e-9);
        EXPECT_NEAR(gain->toNormalized(r.db), r.normalized, 1e-12);
    }
    char text[16];
    gain->setFromHost(0);
    gain->toDisplayN(text, sizeof text);
    EXPECT_STREQ(text, "-inf");
    EXPECT_NEAR(gain->getNormalizedDefault(), 0.2511886, 1e-7);
}

TEST(Parameters, LinearAndBoolMappingsClamp) {
    auto c = makeClient();
    auto* ceiling = static_cast<fw::FloatParameter*>(c->param(5));
    struct {
        double in, plain;
    } rows[] = {{0, -60}, {1, 0}, {0.5, -30}, {-3, -60}, {7, 0}};
    // The mapping is -60 + 60 * n with n first held to 0..1: 0.5 gives -30, -3 counts as 0 and 7
    // as 1.
    for (auto r : rows) {
        ceiling->setFromHost(r.in);
        EXPECT_DOUBLE_EQ(ceiling->value(), r.plain);
    }
    ceiling->setFromHost(NAN);  // ignored
    // Still the 0 dB left by the last row above.
    EXPECT_DOUBLE_EQ(ceiling->value(), 0);
    auto* sw = static_cast<fw::BoolParameter*>(c->param(1));
    struct {
        double in;
        bool on;
    } bools[] = {{0.49, false}, {0.5, true}, {1, true}, {0, false}};
    // The switch turns on at 0.5 itself, not just above it.
    for (auto b : bools) {
        sw->setFromHost(b.in);
        EXPECT_EQ(sw->value(), b.on) << b.in;
    }
}

// Keeps the calls in one list in the order they arrive, so a test can check their sequence as well
// as their values. std::to_string writes a float with six decimals, hence 0.250000 in the expected
// text.
struct RecordingHost : fw::IHostCommand {
    std::vector<std::string> log;
    void beginParamEdit(int i) override { log.push_back("begin " + std::to_string(i)); }
    void paramAutomate(int i, float v) override { log.push_back("set " + std::to_string(i) + " " + std::to_string(v)); }
    void endParamEdit(int i) override { log.push_back("end " + std::to_string(i)); }
    bool requestResize(int, int) override { return false; }
};

struct CountingListener : fw::IParameterListener {
    int changed = 0, begun = 0, ended = 0;
    void onParameterChanged(fw::Parameter*) override { ++changed; }
    void onBeginParameterEdit(fw::Parameter*) override { ++begun; }
    void onEndParameterEdit(fw::Parameter*) override { ++ended; }
    void onBeginParameterHover(fw::Parameter*) override {}
    void onEndParameterHover(fw::Parameter*) override {}
};

// Between begin and end the editor owns the value. Host values outside a gesture reach the
// listeners but are not sent back to the host, which is why the log holds a single set.
TEST(Parameters, EditGestureTellsHostAndBlocksHostValues) {
    auto c = makeClient();
    RecordingHost host;
    c->setHostCommand(&host);
    CountingListener listener;
    fw::Parameter* p = c->param(5);
    p->addListener(&listener);
    p->beginParamEdit();
    p->setFromGUINormalized(0.25);
    p->setFromHost(0.75);  // ignored while the user edits
    EXPECT_DOUBLE_EQ(p->getNormalized(), 0.25);
    p->endParamEdit();
    p->setFromHost(0.75);
    EXPECT_DOUBLE_EQ(p->getNormalized(), 0.75);
    p->removeListener(&listener);
    p->setFromHost(0.5);
    // Counted are the editor's 0.25 and the host's 0.75 after the gesture; the blocked 0.75 and
    // the 0.5 after removal add nothing.
    EXPECT_EQ(listener.changed, 2);
    EXPECT_EQ(listener.begun, 1);
    EXPECT_EQ(listener.ended, 1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"begin 5", "set 5 0.250000", "end 5"}));
    EXPECT_EQ(p->listenerCount(), 0);
}

// Records, at each change it hears, how many host events came before it.
struct OrderListener : fw::IParameterListener {
    const std::vector<std::string>* hostLog = nullptr;
    std::vector<size_t> seenAt;
    // A size taken before the host was told would be one lower, so the numbers show which of the
    // two heard first.
    void onParameterChanged(fw::Parameter*) override { seenAt.push_back(hostLog->size()); }
};

TEST(Parameters, PlainEditorValuesAreClampedStoredExactlyAndReportedBeforeTheListeners) {
    // Declared before the client, so it is destroyed after it and the pointer given to
    // setHostCommand stays valid throughout. The parameters below come later and go first.
    RecordingHost host;
    auto owner = makeClient();
    fw::Client* client = owner.get();
    client->setHostCommand(&host);
    // These four are not among the client's own nine; setClient gives them the path to its host,
    // and indices 20 to 23 tell them apart in the log.
    fw::LinearFloatParameter freq{20, "Frequency", "Hz", 20.0, 10000.0, 1000.0};
    fw::GainParameter gain{21, "Gain", 6.0, 0.0};
    fw::IntegerParameter steps{22, "Steps", "", -2, 5, 0};
    fw::BoolParameter on{23, "On", false};
    for (fw::Parameter* p : std::initializer_list<fw::Parameter*>{&freq, &gain, &steps, &on}) p->setClient(client);
    OrderListener order;
    order.hostLog = &host.log;
    freq.addListener(&order);

    struct {
        double in, stored;
    } floats[] = {{2200, 2200}, {12050, 10000}, {-4, 20}, {NAN, 20}, {INFINITY, 10000}};
    // Out-of-range values go to the nearest end, 12050 to 10000 and -4 to 20. NaN has no nearest
    // end: it leaves the 20 from the row before.
    for (auto f : floats) {
        freq.setFromGUI(f.in);
        EXPECT_EQ(freq.value(), f.stored) << f.in;  // exactly: no trip through the normalized value
    }
    // Each stored value reached the host before the listener heard of it (NaN: nothing at all).
    EXPECT_EQ(order.seenAt, (std::vector<size_t>{1, 2, 3, 4}));
    // Entry 1 belongs to 12050: the host is sent the normalized form of the clamped 10000, which
    // is 1.
    EXPECT_EQ(host.log[1], "set 20 1.000000");
    gain.setFromGUI(-INFINITY);
    EXPECT_EQ(gain.value(), -INFINITY);
    gain.setFromGUI(9.0);
    EXPECT_EQ(gain.value(), 6.0);
    struct {
        int in, stored;
    } ints[] = {{3, 3}, {6, 5}, {-100, -2}};
    for (auto i : ints) {
        steps.setFromGUI(i.in);
        EXPECT_EQ(steps.value(), i.stored);
    }
    on.setFromGUI(true);
    EXPECT_TRUE(on.value());
    EXPECT_EQ(host.log.back(), "set 23 1.000000");
    freq.removeListener(&order);
}

TEST(Client, ResetSizesStateAt48k) {
    auto c = makeClient();
    c->resetFromHost(48000, 4096, 2, 2);  // the host's maximum is capped at 512
    EXPECT_EQ(c->workingBufferFrames(), 512);
    // Seconds per oversampled sample: the meter runs at four times the host rate.
    EXPECT_EQ(c->clipMeterStep(), static_cast<float>(1.0 / 48000 / 4));
    EXPECT_EQ(c->detector(0).rate, 192000.0);
    EXPECT_EQ(c->detector(1).rate, 192000.0);
    // The exponent is -rate / 800, which is -60 at 48 kHz.
    EXPECT_EQ(c->attackCoeff(), static_cast<float>(std::exp(-60.0)));
    c->resetFromHost(48000, 64, 2, 2);
    EXPECT_EQ(c->workingBufferFrames(), 64);
    // A rate of 0 must not leave infinities behind: the step becomes 0 and the attack coefficient
    // exp(0) = 1.
    c->resetFromHost(0, 0, 2, 2);
    EXPECT_EQ(c->workingBufferFrames(), 0);
    EXPECT_EQ(c->clipMeterStep(), 0.0f);
    EXPECT_EQ(c->attackCoeff(), 1.0f);
}

// tryAcquireEditor hands the editor to one holder at a time and gives null both when there is none
// and when it is held, so each success needs its releaseEditor.
TEST(Client, EditorCreatedOnceAndFlagFollowsIt) {
    auto c = makeClient<ClientWithRecorder>();
    EXPECT_EQ(c->tryAcquireEditor(), nullptr);  // no editor yet
    fw::IGraphics* g = c->createGraphicsFromHost();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(c->createGraphicsFromHost(), g);
    EXPECT_EQ(c->tryAcquireEditor(), g);
    EXPECT_EQ(c->tryAcquireEditor(), nullptr);  // held
    c->releaseEditor();
    EXPECT_EQ(c->tryAcquireEditor(), g);
    c->releaseEditor();
}

}  // namespace

namespace {

TEST(Client, LayoutsOtherThanStereoGetSilence) {
    struct {
        int inputs, outputs;
    } layouts[] = {{1, 1}, {1, 2}, {2, 1}, {0, 2}};
    for (auto l : layouts) {
        auto c = makeClient();
        c->resetFromHost(48000, 64, l.inputs, l.outputs);
        // Outputs start at 9 and inputs at 0.5, so a zero shows that silence was written, neither
        // skipped nor passed through from the input.
        std::vector<float> a(64, 0.5f), b(64, 0.5f), oa(64, 9.0f), ob(64, 9.0f);
        const float* in[2] = {a.data(), b.data()};
        float* out[2] = {oa.data(), ob.data()};
        c->processAudioFromHost(in, out, 64, {});
        for (int o = 0; o < l.outputs; ++o)
            for (float v : (o == 0 ? oa : ob)) ASSERT_EQ(v, 0.0f) << l.inputs << "->" << l.outputs;
    }
}

}  // namespace
