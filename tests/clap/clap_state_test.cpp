// clap.state and clap.preset-load of the built plug-in: the stream a fresh
// instance saves, loads into other instances, streams that deliver or take
// one byte per call, streams that end early or fail, refused chunks, and
// the factory preset loaded by its location.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/main.h"
#include "tests/clap/clap_test_host.h"
#include "tests/support/state_chunk.h"

using namespace claptest;

namespace {

using Bytes = std::vector<uint8_t>;

// Length 64, then the chunk of a fresh instance.
const Bytes kFreshStream = [] {
    // The length prefix is little-endian, so 64 is written as 40 00 00 00 and the chunk starts at
    // stream offset 4. Offsets into a stream below are therefore 4 higher than the same offsets
    // into a chunk.
    Bytes b = {0x40, 0x00, 0x00, 0x00};
    b.insert(b.end(), testsupport::kFreshChunk.begin(), testsupport::kFreshChunk.end());
    return b;
}();

// Fixture members are built before a test body runs and destroyed after it, so the library and the
// host outlive the local instances that point to them. Tests that count rescans separately for two
// instances create hosts of their own.
class CLAPStateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(lib.ok()) << lib.error(); }
    std::unique_ptr<Instance> make(TestHost& h) {
        auto i = std::make_unique<Instance>(lib, h);
        EXPECT_TRUE(i->initialized);
        return i;
    }
    // Goes through the plug-in's state extension as a host would and returns what the stream
    // collected. A failed save is reported here, but the bytes taken so far still come back.
    static Bytes save(const Instance& i, uint64_t maxPerCall = UINT64_MAX) {
        OutputStream out(maxPerCall);
        EXPECT_TRUE(i.state()->save(i.plugin, out.stream()));
        return out.bytes;
    }
    // Returns the plug-in's answer without judging it, because many callers expect false. The
    // stream starts from the first byte on each call.
    static bool load(const Instance& i, const Bytes& bytes, uint64_t maxPerCall = UINT64_MAX,
                     uint64_t failAfter = UINT64_MAX) {
        InputStream in(bytes, maxPerCall, failAfter);
        return i.state()->load(i.plugin, in.stream());
    }
    // As the chunk holds them: 32-bit floats.
    static std::vector<float> values(const Instance& i) {
        std::vector<float> v;
        for (clap_id id = 0; id < 9; ++id) v.push_back(static_cast<float>(i.value(id)));
        return v;
    }
    static void set(const Instance& i, clap_id id, double v) {
        // The value travels as a parameter event at time 0 through flush, so no activation or
        // audio processing is needed. Events the plug-in might send back have nowhere to go, as
        // the output list is null.
        InputEvents in;
        in.paramValue(0, id, v);
        i.params()->flush(i.plugin, in.list(), nullptr);
    }
    // The stream of the fresh chunk with one byte of the chunk replaced.
    static Bytes freshWith(size_t chunkOffset, uint8_t byte) {
        Bytes b = kFreshStream;
        b[4 + chunkOffset] = byte;
        return b;
    }
    PluginLibrary lib;
    TestHost host;
};

}  // namespace

TEST_F(CLAPStateTest, AFreshInstanceSaves68Bytes) {
    auto i = make(host);
    EXPECT_EQ(save(*i), kFreshStream);
    EXPECT_EQ(save(*i, 1), kFreshStream) << "a stream that takes one byte per write";
    // Three divides neither 4 nor 64, so the last write of a part is shorter than the ones before
    // it. All three saves use one instance, which also shows that saving leaves its state alone.
    EXPECT_EQ(save(*i, 3), kFreshStream);
}

TEST_F(CLAPStateTest, ALoadedStateSavesAgainByteIdentical) {
    TestHost h1, h2;
    auto a = make(h1);
    set(*a, ovf::paramCeiling, 0.5);
    set(*a, ovf::paramClippingOn, 1);
    set(*a, ovf::paramInputLevel, 0.7);
    set(*a, ovf::paramMix, 0.123456789);
    // 0.123456789 has no exact 32-bit float, so the saved mix is the rounded one. That is why the
    // comparison in the loop casts both sides to float.
    const Bytes saved = save(*a);
    ASSERT_EQ(saved.size(), 68u);
    // Whole reads, single bytes, and 5 bytes at a time: with 5, a 64-byte chunk takes twelve full
    // reads and one of 4 bytes.
    for (uint64_t perRead : {UINT64_MAX, uint64_t{1}, uint64_t{5}}) {
        auto b = make(h2);
        // All three instances share h2, whose counter goes on rising, so each round compares with
        // its own starting count.
        const int before = h2.rescans();
        ASSERT_TRUE(load(*b, saved, perRead)) << perRead;
        EXPECT_EQ(h2.rescans(), before + 1) << "the host reads the values again, once";
        EXPECT_EQ(h2.lastRescanFlags(), kParamRescanValues);
        for (clap_id id = 0; id < 9; ++id)
            EXPECT_EQ(static_cast<float>(b->value(id)), static_cast<float>(a->value(id))) << id;
        EXPECT_EQ(save(*b), saved) << perRead;
    }
    // Neither setting values by flush nor saving makes the plug-in ask the first host for a
    // rescan.
    EXPECT_EQ(h1.rescans(), 0);
}

TEST_F(CLAPStateTest, TheFreshStreamLoadsAndChangesNothing) {
    auto i = make(host);
    const auto before = values(*i);
    ASSERT_TRUE(load(*i, kFreshStream));
    EXPECT_EQ(values(*i), before);
    // The rescan is asked for after a successful load even when no value differs.
    EXPECT_EQ(host.rescans(), 1);
}

TEST_F(CLAPStateTest, LengthZeroLoadsNothingAndAsksForNoRescan) {
    auto i = make(host);
    set(*i, ovf::paramMix, 0.5);
    const auto before = values(*i);
    EXPECT_TRUE(load(*i, {0, 0, 0, 0}));
    EXPECT_TRUE(load(*i, {0, 0, 0, 0, 0x0B, 0x20}));  // what follows is not read
    EXPECT_EQ(values(*i), before);
    EXPECT_EQ(host.rescans(), 0);
}

TEST_F(CLAPStateTest, StreamsThatEndEarlyOrFailChangeNothing) {
    // The stream carries a mix other than the default, so a load that applied part of it before
    // failing would show in the values and in the next save.
    Bytes changed = kFreshStream;
    // Stream offset 62: 4 for the length, 24 for the chunk's header, 32 for the eight values
    // before mix, and 2 for the third byte of the float.
    changed[4 + 24 + 4 * 8 + 2] = 0x00;  // mix 0.5 (00 00 00 3F) instead of 1
    const struct {
        const char* what;
        Bytes bytes;
        uint64_t perRead;
        // Counts delivered bytes, length prefix included. With 40, the stream gives the 4 length
        // bytes and 36 bytes of the chunk, then returns -1. The short streams end with 0 instead,
        // so both kinds of stop are covered.
        uint64_t failAfter;
    } cases[] = {
        {"nothing", {}, UINT64_MAX, UINT64_MAX},
        {"3 bytes", {0x40, 0, 0}, UINT64_MAX, UINT64_MAX},
        {"3 bytes, one per read", {0x40, 0, 0}, 1, UINT64_MAX},
        {"the length only", Bytes(changed.begin(), changed.begin() + 4), UINT64_MAX, UINT64_MAX},
        {"all but the last byte", Bytes(changed.begin(), changed.end() - 1), UINT64_MAX, UINT64_MAX},
        {"all but the last byte, one per read", Bytes(changed.begin(), changed.end() - 1), 1, UINT64_MAX},
        {"an error at once", changed, UINT64_MAX, 0},
        {"an error inside the length", changed, 1, 2},
        {"an error inside the chunk", changed, 7, 40},
        {"an error before the last byte", changed, 1, 67},
        {"a length of 4 GiB and ten bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0x0B, 0x20, 0xBA, 0x92, 1, 0, 0, 0, 0, 0},
         UINT64_MAX, UINT64_MAX},
    };
    for (const auto& c : cases) {
        auto i = make(host);
        const auto before = values(*i);
        EXPECT_FALSE(load(*i, c.bytes, c.perRead, c.failAfter)) << c.what;
        EXPECT_EQ(values(*i), before) << c.what;
        EXPECT_EQ(save(*i), kFreshStream) << c.what;
    }
    // The host is shared by all the cases, so this one check covers every failed load above.
    EXPECT_EQ(host.rescans(), 0);
    // The same instance loads a whole stream afterwards.
    auto i = make(host);
    EXPECT_FALSE(load(*i, Bytes(changed.begin(), changed.end() - 1)));
    EXPECT_TRUE(load(*i, changed));
    EXPECT_EQ(i->value(ovf::paramMix), 0.5);
}

TEST_F(CLAPStateTest, RefusedChunksLoadFalse) {
    Bytes magicLE = kFreshStream;
    // The chunk's first four bytes sit at stream offsets 4 to 7; here they are written in reverse
    // order.
    magicLE[4] = 0x92, magicLE[5] = 0xBA, magicLE[6] = 0x20, magicLE[7] = 0x0B;
    const struct {
        const char* what;
        Bytes bytes;
        // False where the test makes no claim about the values after the refusal. The extra
        // state's length, at chunk offset 60, comes behind the nine values.
        bool keepsValues;
    } cases[] = {
        {"magic in little-endian order", magicLE, true},
        {"chunk version 2", freshWith(4, 2), true},
        {"preset index 1", freshWith(16, 1), true},
        {"extra state longer than the chunk", freshWith(60, 100), false},
    };
    for (const auto& c : cases) {
        auto i = make(host);
        set(*i, ovf::paramCeiling, 0.25);
        const auto before = values(*i);
        EXPECT_FALSE(load(*i, c.bytes)) << c.what;
        if (c.keepsValues) {
            EXPECT_EQ(values(*i), before) << c.what;
        }
    }
    EXPECT_EQ(host.rescans(), 0);
}

TEST_F(CLAPStateTest, AnOutputStreamThatFailsMakesSaveFalse) {
    auto i = make(host);
    const struct {
        const char* what;
        uint64_t perCall;
        // Calls are counted from 0. One byte per write with 30 here means that thirty bytes are
        // taken and the 31st write fails. Failing call 1 with unlimited writes needs a save that
        // writes at least twice.
        int failAt;
        int64_t result;
    } cases[] = {
        {"-1 on the first write", UINT64_MAX, 0, -1},
        {"0 on the first write", UINT64_MAX, 0, 0},
        {"-1 on the chunk", UINT64_MAX, 1, -1},
        {"-1 late, one byte per write", 1, 30, -1},
        {"more than it was given", UINT64_MAX, 0, 1000},
    };
    for (const auto& c : cases) {
        OutputStream out(c.perCall, c.failAt, c.result);
        EXPECT_FALSE(i->state()->save(i->plugin, out.stream())) << c.what;
    }
    EXPECT_FALSE(i->state()->save(i->plugin, nullptr));
    EXPECT_FALSE(i->state()->load(i->plugin, nullptr));
    // A stream record whose function pointer is null must be refused like a null stream, not
    // called.
    clap_ostream noWrite{nullptr, nullptr};
    clap_istream noRead{nullptr, nullptr};
    EXPECT_FALSE(i->state()->save(i->plugin, &noWrite));
    EXPECT_FALSE(i->state()->load(i->plugin, &noRead));
}

TEST_F(CLAPStateTest, AChunkOfOtherLengthsLoads) {
    // Twelve values (the last three dropped), and a version-0 chunk of three values.
    Bytes twelve(kFreshStream.begin() + 4, kFreshStream.end() - 4);
    // Chunk offset 20 holds the value count. Without its last four bytes the fresh chunk is 60
    // bytes; three more floats and six bytes of extra state make it 78.
    twelve[20] = 12;
    for (int k = 0; k < 3; ++k) twelve.insert(twelve.end(), {0x00, 0x00, 0x80, 0x3F});
    twelve.insert(twelve.end(), {2, 0, 0, 0, 0xAB, 0xCD});  // extra state, which this client accepts
    // 24 bytes of header and three floats; the chunk stops there, with no length for extra state.
    Bytes v0(kFreshStream.begin() + 4, kFreshStream.begin() + 4 + 36);
    v0[4] = 0;
    v0[20] = 3;
    // The third value starts at chunk offset 32. Clearing its third byte turns 00 00 80 3F (1)
    // into 00 00 00 3F (0.5).
    v0[24 + 8 + 2] = 0x00;  // top clipping 0.5
    auto prefixed = [](const Bytes& chunk) {
        const auto n = static_cast<uint32_t>(chunk.size());
        // Lowest byte first: a chunk of 78 bytes gets the prefix 4E 00 00 00.
        Bytes s = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
        s.insert(s.end(), chunk.begin(), chunk.end());
        return s;
    };
    auto i = make(host);
    set(*i, ovf::paramMix, 0.5);
    ASSERT_TRUE(load(*i, prefixed(twelve)));
    // Mix was 0.5 before the load, so 1.0 can come only from the chunk.
    EXPECT_EQ(i->value(ovf::paramMix), 1.0);
    set(*i, ovf::paramCeiling, 0.25);
    ASSERT_TRUE(load(*i, prefixed(v0)));
    EXPECT_EQ(i->value(ovf::paramTopClipping), 0.5);
    EXPECT_EQ(i->value(ovf::paramCeiling), 0.25) << "a parameter the chunk does not mention";
}

TEST_F(CLAPStateTest, TheFactoryPresetLoadsByItsLocation) {
    auto i = make(host);
    // This local name hides the fixture's load(), which goes through the state extension instead.
    const auto* load = i->ext<clap_plugin_preset_load>(kExtPresetLoad);
    ASSERT_NE(load, nullptr);
    set(*i, ovf::paramCeiling, 0.25);
    set(*i, ovf::paramMix, 0.5);
    // The current preset keeps the edits, so loading it again changes nothing.
    EXPECT_TRUE(load->from_location(i->plugin, kPresetLocationPlugin, nullptr, "0"));
    EXPECT_EQ(i->value(ovf::paramCeiling), 0.25);
    EXPECT_EQ(host.presetsLoaded(), std::vector<std::string>{"0"});
    EXPECT_EQ(host.rescans(), 1);
    // The key must be exactly "0": signs, spaces and leading zeros are refused, and the last key
    // is too large for 64 bits.
    for (const char* key : {"1", "00", "-0", "+0", "0 ", " 0", "", "x", "99999999999999999999"})
        EXPECT_FALSE(load->from_location(i->plugin, kPresetLocationPlugin, nullptr, key)) << "'" << key << "'";
    EXPECT_FALSE(load->from_location(i->plugin, kPresetLocationPlugin, nullptr, nullptr));
    EXPECT_FALSE(load->from_location(i->plugin, kPresetLocationFile, "/tmp/x.orvf", "0"));
    // Nine keys, the null key and the file location: one error reported for each refusal.
    EXPECT_EQ(host.presetErrors().size(), 11u);
    EXPECT_EQ(host.rescans(), 1);
    EXPECT_EQ(host.presetsLoaded().size(), 1u);
}
