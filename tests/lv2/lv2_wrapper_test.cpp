// The generic LV2 wrapper driven directly, around a small fake client:
// instantiation, ports, run, state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/formats/lv2/lv2client.h"
#include "tests/lv2/wrapper_fixture.h"

using namespace lv2test;

namespace {
// Drives the wrapper through its LV2 entry points as a host would, mostly with a fresh
// FakeInstance per case. connectAll attaches the ports; run then applies changed control values,
// resets the client when that is due and feeds it the block in slices. State goes through the
// interface that extensionData returns: save hands the client's extra bytes to StateStore as
// base64 text, and restore checks and decodes the text and gives the bytes back to the client. The
// client's counters and the output buffers show what got through.
const LV2_State_Interface* stateInterface() {
    return static_cast<const LV2_State_Interface*>(fw::lv2::extensionData(LV2_STATE__interface));
}
}  // namespace

TEST(LV2Wrapper, InstantiationNeedsTheURIDMapAndAUsableRate) {
    // The map feature and a finite rate above zero are both required, options are not. NaN has a
    // row of its own because it fails every ordering comparison, so a check like rate <= 0 would
    // let it pass.
    struct Case {
        unsigned features;
        double rate;
        bool ok;
    } cases[] = {
        {HostFeatures::kAll, 48000, true},
        {HostFeatures::kMap, 44100, true},  // no options: the default maximum block
        {HostFeatures::kOptions, 48000, false},
        {0, 48000, false},
        {HostFeatures::kAll, 0, false},
        {HostFeatures::kAll, -48000, false},
        {HostFeatures::kAll, std::numeric_limits<double>::quiet_NaN(), false},
        {HostFeatures::kAll, std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases) {
        FakeInstance inst({}, 512, c.features, c.rate);
        EXPECT_EQ(inst.instantiated, c.ok) << "features " << c.features << " rate " << c.rate;
    }
}

TEST(LV2Wrapper, MaximumBlockComesFromTheOptions) {
    struct Case {
        int32_t announced;
        unsigned features;
        int expected;
    } cases[] = {{256, HostFeatures::kAll, 256}, {4096, HostFeatures::kAll, 4096}, {0, HostFeatures::kAll, 512},
                 {-5, HostFeatures::kAll, 512}, {256, HostFeatures::kMap, 512}};
    // Without a usable announcement the wrapper falls back to 512: for 0, for -5, and in the last
    // row, where the fixture is given 256 but the host does not offer options.
    for (const Case& c : cases) {
        FakeInstance inst({}, c.announced, c.features);
        ASSERT_TRUE(inst.instantiated);
        EXPECT_EQ(inst.wrapper->hostMaxFrames(), c.expected) << c.announced;
    }
}

TEST(LV2Wrapper, ResetRunsOnTheFirstRunAfterActivateOnly) {
    FakeInstance inst({}, 128);
    inst.connectAll(1000);
    fw::lv2::activate(inst.wrapper);
    EXPECT_EQ(inst.client->resets, 0);  // activation only marks it
    fw::lv2::run(inst.wrapper, 100);
    EXPECT_EQ(inst.client->resets, 1);
    EXPECT_EQ(inst.client->lastResetFrames, 64);  // the client's own limit
    fw::lv2::run(inst.wrapper, 128);
    fw::lv2::run(inst.wrapper, 1000);  // longer than announced: sliced, not reset
    fw::lv2::run(inst.wrapper, 1000);
    EXPECT_EQ(inst.client->resets, 1);
    EXPECT_EQ(inst.client->lastResetFrames, 64);
    // A new activation marks the reset again, and the 10-frame run carries it out, which makes the
    // second reset of the test.
    fw::lv2::deactivate(inst.wrapper);
    fw::lv2::activate(inst.wrapper);
    fw::lv2::run(inst.wrapper, 10);
    EXPECT_EQ(inst.client->resets, 2);
    EXPECT_LE(inst.client->largestSlice, 64);
    EXPECT_EQ(inst.client->framesProcessed, 100 + 128 + 1000 + 1000 + 10);
}

TEST(LV2Wrapper, ARunOverTheMaximumReachesTheClientInSlicesOfTheAnnouncedLength) {
    struct Case {
        int32_t announced;
        unsigned features;
        int slice;  // the smaller of the announced maximum and the client's 64
    } cases[] = {{32, HostFeatures::kAll, 32}, {50, HostFeatures::kAll, 50}, {128, HostFeatures::kAll, 64},
                 {1, HostFeatures::kAll, 1}, {32, HostFeatures::kMap, 64}};
    for (const Case& c : cases) {
        FakeInstance inst({}, c.announced, c.features);
        inst.connectAll(1000);
        // A ramp gives each sample its own value, so a slice that is lost, repeated or put at the
        // wrong offset shows up in the output.
        for (int j = 0; j < 1000; ++j) inst.inL[static_cast<size_t>(j)] = static_cast<float>(j);
        inst.controls[0] = 1.0f;
        // A short run takes the reset out of the way, and the call count is read after it, so the
        // difference below covers the long run alone.
        fw::lv2::run(inst.wrapper, 10);
        const int callsBefore = inst.client->processCalls;
        fw::lv2::run(inst.wrapper, 1000);
        EXPECT_EQ(inst.client->resets, 1) << c.announced;
        EXPECT_EQ(inst.client->largestSlice, c.slice) << c.announced;
        // Rounded up, as the last slice may be short: a slice of 32 gives 1031 / 32 = 32 calls,
        // the last with 8 frames, and a slice of 64 gives 1063 / 64 = 16.
        EXPECT_EQ(inst.client->processCalls - callsBefore, (1000 + c.slice - 1) / c.slice) << c.announced;
        for (int j = 0; j < 1000; ++j) ASSERT_EQ(inst.outL[static_cast<size_t>(j)], 2.0f * static_cast<float>(j)) << j;
    }
}

TEST(LV2Wrapper, ControlPortValuesAreClampedAndNaNIsIgnored) {
    struct Case {
        float port;
        double expected;  // the parameter afterwards, from 0.5
    } cases[] = {
        {0.25f, 0.25},
        {1.5f, 1.0},
        {-0.5f, 0.0},
        {std::numeric_limits<float>::infinity(), 1.0},
        {-std::numeric_limits<float>::infinity(), 0.0},
        {std::numeric_limits<float>::quiet_NaN(), 0.5},
        {-std::numeric_limits<float>::quiet_NaN(), 0.5},
    };
    for (const Case& c : cases) {
        FakeInstance inst;
        inst.connectAll(16);
        // The first run settles the parameter at 0.5, so an ignored NaN can be told from a clamped
        // one, which would end at 0.0 or 1.0.
        inst.controls[0] = 0.5f;
        fw::lv2::run(inst.wrapper, 16);
        inst.controls[0] = c.port;
        fw::lv2::run(inst.wrapper, 16);
        EXPECT_EQ(inst.client->param(0)->getNormalized(), c.expected) << c.port;
        for (float v : inst.outL) EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(LV2Wrapper, OnlyChangedPortsReachTheirParameterOncePerRun) {
    // A host value is ignored while the editor edits; so a parameter under
    // edit shows whether the port was applied again.
    FakeInstance inst;
    inst.connectAll(8);
    inst.controls[1] = 0.75f;
    fw::lv2::run(inst.wrapper, 8);
    EXPECT_DOUBLE_EQ(inst.client->param(1)->getNormalized(), 0.75);
    inst.client->param(1)->beginParamEdit();
    inst.client->param(1)->setFromGUINormalized(0.1);
    // The gesture has ended, so a host value would be accepted again. If the next run applied the
    // unchanged port, 0.75 would replace the 0.1.
    inst.client->param(1)->endParamEdit();
    fw::lv2::run(inst.wrapper, 8);  // the port did not change: the editor's value stays
    EXPECT_DOUBLE_EQ(inst.client->param(1)->getNormalized(), 0.1);
    inst.controls[1] = 0.2f;
    fw::lv2::run(inst.wrapper, 8);
    // The port holds 0.2 as a float, and widened to double that differs from the double 0.2; the
    // cast compares with the value the port really delivered.
    EXPECT_DOUBLE_EQ(inst.client->param(1)->getNormalized(), static_cast<double>(0.2f));
}

TEST(LV2Wrapper, ZeroFramesUnconnectedPortsAndNullBuffersAreSafe) {
    FakeInstance inst;
    // Nothing connected at all.
    fw::lv2::run(inst.wrapper, 0);
    fw::lv2::run(inst.wrapper, 300);
    EXPECT_EQ(inst.client->framesProcessed, 300);
    // Only outputs: inputs read as silence.
    std::vector<float> out(300, 7.0f);
    // The buffer starts at 7.0, so zeros prove that it was written. The inputs and the other
    // output are still unconnected here.
    fw::lv2::connect_port(inst.wrapper, 4, out.data());
    fw::lv2::run(inst.wrapper, 300);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    // Zero frames writes the latency and processes nothing.
    inst.connectAll(16);
    const long before = inst.client->framesProcessed;
    fw::lv2::run(inst.wrapper, 0);
    EXPECT_EQ(inst.latency, 0.0f);
    EXPECT_EQ(inst.client->framesProcessed, before);
    // Ports this plug-in does not have are ignored.
    float junk = 0;
    fw::lv2::connect_port(inst.wrapper, 99, &junk);
    fw::lv2::run(inst.wrapper, 16);
}

TEST(LV2Wrapper, InPlaceBuffersGiveTheSameOutputAsSeparateOnes) {
    const int n = 700;  // several pieces
    std::vector<float> a(n), b(n);
    for (int j = 0; j < n; ++j) {
        a[static_cast<size_t>(j)] = std::sin(0.05f * static_cast<float>(j));
        b[static_cast<size_t>(j)] = std::cos(0.03f * static_cast<float>(j));
    }
    FakeInstance separate;
    separate.connectAll(n);
    separate.controls[0] = 0.5f;
    // The ports already point at these vectors, so the assigned data must have the length given to
    // connectAll; a longer vector would reallocate and leave the ports on freed memory.
    separate.inL = a;
    separate.inR = b;
    fw::lv2::run(separate.wrapper, n);

    struct Case {
        const char* what;
        bool crossed;  // left input on the right output's buffer and the other way round
    } cases[] = {{"in place", false}, {"crossed over", true}};
    for (const Case& c : cases) {
        FakeInstance inst;
        inst.connectAll(n);
        inst.controls[0] = 0.5f;
        std::vector<float> bufA = a, bufB = b;
        fw::lv2::connect_port(inst.wrapper, 2, bufA.data());
        fw::lv2::connect_port(inst.wrapper, 3, bufB.data());
        // Crossed, the left output overwrites the right input. Writing a left slice before the
        // matching right input has been read would destroy samples still needed, and the
        // comparison with the separate run would show it.
        fw::lv2::connect_port(inst.wrapper, 4, c.crossed ? bufB.data() : bufA.data());
        fw::lv2::connect_port(inst.wrapper, 5, c.crossed ? bufA.data() : bufB.data());
        fw::lv2::run(inst.wrapper, n);
        // The ports share memory, yet the client itself must not be handed an input and an output
        // in one buffer.
        EXPECT_FALSE(inst.client->sharedBuffers) << c.what;
        EXPECT_EQ(c.crossed ? bufB : bufA, separate.outL) << c.what;
        EXPECT_EQ(c.crossed ? bufA : bufB, separate.outR) << c.what;
    }
}

TEST(LV2Wrapper, StateSaveStoresTheBase64TextWithItsZeroByte) {
    // The rows cover each padding length: three bytes need none, two need one sign and a single
    // byte needs two. 0xFF shows the grouping: its bits 111111 and 11 become 63 and 48, written as
    // / and w. With no bytes there is still one entry, just the zero byte.
    struct Case {
        std::vector<uint8_t> extra;
        std::string text;
    } cases[] = {{{}, ""}, {{0, 1, 2}, "AAEC"}, {{0xFF}, "/w=="}, {{'a', 'b'}, "YWI="}};
    for (const Case& c : cases) {
        FakeConfig cfg;
        cfg.extraState = c.extra;
        FakeInstance inst(cfg);
        StateStore store;
        EXPECT_EQ(stateInterface()->save(inst.wrapper, &StateStore::store, &store, 0, nullptr), LV2_STATE_SUCCESS);
        ASSERT_EQ(store.stores, 1);
        const auto& e = store.entries.at(inst.wrapper->getStateBinaryURID());
        std::vector<uint8_t> expected(c.text.begin(), c.text.end());
        expected.push_back(0);
        EXPECT_EQ(e.value, expected);
        EXPECT_EQ(e.type, inst.host.urids.map(LV2_ATOM__String));
        EXPECT_EQ(e.flags, 3u);
        EXPECT_EQ(inst.host.urids.map(std::string(inst.wrapper->getStateBinaryURI())),
                  inst.wrapper->getStateBinaryURID());
    }
}

TEST(LV2Wrapper, StateSaveReturnsTheStoreStatus) {
    FakeInstance inst;
    StateStore store;
    store.storeStatus = LV2_STATE_ERR_NO_SPACE;
    EXPECT_EQ(stateInterface()->save(inst.wrapper, &StateStore::store, &store, 0, nullptr), LV2_STATE_ERR_NO_SPACE);
}

TEST(LV2Wrapper, StateRestoreStatusesAndWhatReachesTheClient) {
    enum Kind { kText, kTextNoZero, kOtherType, kSizeZero, kMissing };
    // loads tells a refusal of the text from one by the client: bad base64 gives 0, a refusing
    // client 1, though both return BAD_TYPE. "empty text" and "size zero" differ by the zero byte:
    // size 1 is a valid empty state and succeeds without a load, size 0 is an error.
    struct Case {
        const char* what;
        Kind kind;
        std::string text;
        bool refuse;
        LV2_State_Status status;
        int loads;
        std::vector<uint8_t> loaded;
    } cases[] = {
        {"bytes 0 1 2", kText, "AAEC", false, LV2_STATE_SUCCESS, 1, {0, 1, 2}},
        {"without zero byte", kTextNoZero, "AAEC", false, LV2_STATE_SUCCESS, 1, {0, 1, 2}},
        {"empty text", kText, "", false, LV2_STATE_SUCCESS, 0, {}},
        {"length 5", kText, "AAECA", false, LV2_STATE_ERR_BAD_TYPE, 0, {}},
        {"padding in first group", kText, "A=EC", false, LV2_STATE_ERR_BAD_TYPE, 0, {}},
        {"padding before the last group", kText, "AA==AAEC", false, LV2_STATE_ERR_BAD_TYPE, 0, {}},
        {"byte outside the alphabet", kText, "AA*C", false, LV2_STATE_ERR_BAD_TYPE, 0, {}},
        {"client refuses", kText, "AAEC", true, LV2_STATE_ERR_BAD_TYPE, 1, {0, 1, 2}},
        {"another type", kOtherType, "AAEC", false, LV2_STATE_ERR_BAD_TYPE, 0, {}},
        {"size zero", kSizeZero, "", false, LV2_STATE_ERR_BAD_TYPE, 0, {}},
        {"no property", kMissing, "", false, LV2_STATE_ERR_NO_PROPERTY, 0, {}},
    };
    for (const Case& c : cases) {
        FakeConfig cfg;
        cfg.refuseLoad = c.refuse;
        FakeInstance inst(cfg);
        // 0.3 is set before the restore, so a restore that touched the parameter would show in the
        // last check.
        inst.client->param(0)->setFromHost(0.3);
        StateStore store;
        const uint32_t key = inst.wrapper->getStateBinaryURID();
        const uint32_t string = inst.host.urids.map(LV2_ATOM__String);
        switch (c.kind) {
            case kText: store.put(key, c.text, string); break;
            case kTextNoZero: store.put(key, c.text, string, false); break;
            case kOtherType: store.put(key, c.text, inst.host.urids.map(LV2_ATOM__Chunk)); break;
            case kSizeZero: store.put(key, "", string, false); break;
            case kMissing: break;
        }
        EXPECT_EQ(stateInterface()->restore(inst.wrapper, &StateStore::retrieve, &store, 0, nullptr), c.status)
            << c.what;
        EXPECT_EQ(inst.client->loads, c.loads) << c.what;
        EXPECT_EQ(inst.client->loaded, c.loaded) << c.what;
        EXPECT_DOUBLE_EQ(inst.client->param(0)->getNormalized(), 0.3) << c.what;  // parameters untouched
    }
}

TEST(LV2Wrapper, OnlyTheStateInterfaceIsOffered) {
    EXPECT_NE(fw::lv2::extensionData(LV2_STATE__interface), nullptr);
    // A URI the wrapper does not implement and a null one both get null, which tells the host that
    // there is no such extension.
    EXPECT_EQ(fw::lv2::extensionData("http://lv2plug.in/ns/ext/worker#interface"), nullptr);
    EXPECT_EQ(fw::lv2::extensionData(nullptr), nullptr);
}
