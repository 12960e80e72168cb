// The saved-state chunk: the worked example, round trips and every failure.
#include <gtest/gtest.h>

#include <cstring>

#include "../core/test_helpers.h"
#include "state/presetbank.h"
#include "tests/support/state_chunk.h"

using namespace testing_support;

namespace {

using testsupport::kFreshChunk;

// Narrows each value to float, the width the chunk stores, so that two snapshots can be compared
// for exact equality.
std::vector<float> normalizedOf(fw::Client& c) {
    std::vector<float> v;
    for (int i = 0; i < c.params(); ++i) v.push_back(static_cast<float>(c.param(i)->getNormalized()));
    return v;
}

// A chunk builder for the failure cases.
struct Chunk {
    std::vector<uint8_t> bytes;
    // Each builder method returns the chunk itself, so a case can be written as one chain in file
    // order.
    Chunk& raw(std::initializer_list<uint8_t> b) {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    // Copies the machine's own byte order: on a little-endian machine 1 becomes 01 00 00 00.
    Chunk& i32(int32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
        return *this;
    }
    // Reuses i32 on the float's bit pattern, not its converted value: 0.25f goes in as 0x3E800000.
    Chunk& f32(float v) {
        int32_t i;
        std::memcpy(&i, &v, 4);
        return i32(i);
    }
    // Writes 20 bytes: the magic in a fixed byte order, then four ints. The value count from
    // values() follows, so the first value starts at offset 24.
    Chunk& header(int32_t version = 1, int32_t preset = 0) {
        return raw({0x0B, 0x20, 0xBA, 0x92}).i32(version).i32(0).i32(0x20000).i32(preset);
    }
    // The count goes in front of the floats. A case whose count must not match its values writes
    // the count with i32 instead.
    Chunk& values(int n, float v) {
        i32(n);
        for (int i = 0; i < n; ++i) f32(v);
        return *this;
    }
};

TEST(StateChunk, FreshInstanceWritesTheWorkedExample) {
    auto c = makeClient();
    std::vector<uint8_t> chunk;
    ovf::PresetBank(*c).writeStateChunk(chunk);
    EXPECT_EQ(chunk, kFreshChunk);
}

TEST(StateChunk, RoundTripIsByteIdentical) {
    auto a = makeClient();
    setPlain(*a, ovf::paramCeiling, -7.5);
    a->param(ovf::paramClippingOn)->setFromHost(1);
    setPlain(*a, ovf::paramMix, 33.0);
    std::vector<uint8_t> first, second, third;
    ovf::PresetBank(*a).writeStateChunk(first);
    auto b = makeClient();
    // Starts true, so the check after the load passes only if the load itself writes false.
    bool error = true;
    ovf::PresetBank(*b).loadStateChunk(first, &error);
    EXPECT_FALSE(error);
    ovf::PresetBank(*b).writeStateChunk(second);
    EXPECT_EQ(first, second);
    ovf::PresetBank(*b).loadStateChunk(second, &error);  // reading again changes nothing
    ovf::PresetBank(*b).writeStateChunk(third);
    EXPECT_EQ(second, third);
    // a fresh chunk into a fresh instance changes nothing there
    auto d = makeClient();
    // Taken before the load, so the comparison covers each parameter's default and not just the
    // ones the first half of the test edits.
    const auto before = normalizedOf(*d);
    ovf::PresetBank(*d).loadStateChunk(kFreshChunk, &error);
    EXPECT_FALSE(error);
    EXPECT_EQ(normalizedOf(*d), before);
}

TEST(StateChunk, ReadingCases) {
    const float kSet = 0.25f;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool error;
        int valuesApplied;  // how many of the first parameters end at kSet
    };
    std::vector<uint8_t> cut = Chunk().header().values(9, kSet).bytes;
    // 24 bytes of header and count, 16 for four whole values and 2 of the fifth make 42 bytes. The
    // four whole values are still expected to apply, although the load reports an error.
    cut.resize(24 + 4 * 4 + 2);  // ends inside the fifth value
    // Spelled out by hand because header() fixes the order of the magic; here the same four bytes
    // are reversed.
    std::vector<uint8_t> magicLE = Chunk().raw({0x92, 0xBA, 0x20, 0x0B}).i32(1).i32(0).i32(0).i32(0).values(9, kSet).i32(0).bytes;
    // Two kinds of failure are told apart. A bad magic, version or preset index must leave all
    // parameters alone, while an error found later keeps the values already read. The extra length
    // is required in version 1 but not in version 0, and values beyond the ninth are read past
    // without an error.
    Case cases[] = {
        {"valid", Chunk().header().values(9, kSet).i32(0).bytes, false, 9},
        {"version 0, no extra length", Chunk().header(0).values(9, kSet).bytes, false, 9},
        {"negative version accepted", Chunk().header(-3).values(9, kSet).i32(0).bytes, false, 9},
        {"magic little-endian", magicLE, true, 0},
        {"version 2", Chunk().header(2).values(9, kSet).i32(0).bytes, true, 0},
        {"preset index 1", Chunk().header(1, 1).values(9, kSet).i32(0).bytes, true, 0},
        {"preset index -1", Chunk().header(1, -1).values(9, kSet).i32(0).bytes, true, 0},
        {"twelve values", Chunk().header().values(12, kSet).i32(0).bytes, false, 9},
        {"three values", Chunk().header().values(3, kSet).i32(0).bytes, false, 3},
        {"negative count", Chunk().header().i32(-5).i32(0).bytes, false, 0},
        {"cut inside the fifth value", cut, true, 4},
        {"extra length 100, nothing follows", Chunk().header().values(9, kSet).i32(100).bytes, true, 9},
        {"negative extra length", Chunk().header().values(9, kSet).i32(-1).bytes, true, 9},
        {"no extra length", Chunk().header().values(9, kSet).bytes, true, 9},
        {"trailing bytes ignored", Chunk().header().values(9, kSet).i32(2).raw({1, 2, 3, 4}).bytes, false, 9},
        {"empty", {}, true, 0},
        {"three bytes", {0x0B, 0x20, 0xBA}, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = makeClient();
        const auto before = normalizedOf(*c);
        // Starts as the opposite of the expected result, so a load that leaves the flag untouched
        // fails in both kinds of case.
        bool error = !k.error;
        ovf::PresetBank(*c).loadStateChunk(k.bytes, &error);
        EXPECT_EQ(error, k.error);
        const auto after = normalizedOf(*c);
        // Parameters below valuesApplied must hold the chunk's value and the rest their old one:
        // with "three values", 0 to 2 change and 3 to 8 stay.
        for (int i = 0; i < 9; ++i) {
            // booleans read 0.25 as off; floats keep it
            const bool isBool = dynamic_cast<fw::BoolParameter*>(c->param(i)) != nullptr;
            const float applied = isBool ? 0.0f : kSet;
            EXPECT_EQ(after[i], i < k.valuesApplied ? applied : before[i]) << i;
        }
    }
}

TEST(StateChunk, UserDragWinsOverRestore) {
    auto c = makeClient();
    fw::Parameter* ceiling = c->param(ovf::paramCeiling);
    // The edit stays open across the load. The held parameter must keep the user's 0.6 while the
    // mix, which nobody holds, takes 0.25 from the same chunk; skipping the held one is not an
    // error.
    ceiling->beginParamEdit();
    ceiling->setFromGUINormalized(0.6);
    bool error = true;
    ovf::PresetBank(*c).loadStateChunk(Chunk().header().values(9, 0.25f).i32(0).bytes, &error);
    EXPECT_FALSE(error);
    EXPECT_FLOAT_EQ(static_cast<float>(ceiling->getNormalized()), 0.6f);
    EXPECT_FLOAT_EQ(static_cast<float>(c->param(ovf::paramMix)->getNormalized()), 0.25f);
    ceiling->endParamEdit();
}

TEST(Presets, LoadingTheOnlyPresetKeepsTheEdits) {
    auto c = makeClient();
    setPlain(*c, ovf::paramKnee, -40.0);
    const auto before = normalizedOf(*c);
    ovf::PresetBank bank(*c);
    bank.loadPresetFromHost(0);
    EXPECT_EQ(normalizedOf(*c), before);
    // The preset itself must now hold the edited knee, which is why loading it does not bring the
    // default back.
    EXPECT_EQ(c->presets()[0].normalizedParams, before);
    EXPECT_EQ(bank.currentPresetIndex(), 0);
    bank.loadPresetFromHost(5);  // out of range: ignored
    EXPECT_EQ(normalizedOf(*c), before);
}

}  // namespace
