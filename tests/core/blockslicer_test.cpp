// The framework's block slicer as a wrapper drives it with its own slicing
// rule: slice lengths and offsets, missing buffers, in-place buffers, and
// channel counts below those it was sized for.
#include <gtest/gtest.h>

#include <vector>

#include "framework/client/blockslicer.h"

namespace {

struct Slice {
    int offset, frames;
    bool operator==(const Slice&) const = default;
};

// Every slice forEachSlice hands out for a block of `frames` cut at `length`.
std::vector<Slice> slicesOf(fw::BlockSlicer& slicer, int length, int frames) {
    std::vector<float> l(static_cast<size_t>(frames)), r(l);
    float* channels[2] = {l.data(), r.data()};
    std::vector<Slice> slices;
    slicer.forEachSlice(length, channels, channels, frames,
                        [&](const float* const*, float* const*, int offset, int n) { slices.push_back({offset, n}); });
    return slices;
}

}  // namespace

TEST(BlockSlicer, CutsAtTheGivenLengthWithinOneToFiveHundredTwelve) {
    fw::BlockSlicer slicer;
    slicer.initialize(2, 2);
    const struct {
        int length, frames;
        std::vector<Slice> slices;
    } cases[] = {
        {512, 0, {}},
        {512, 1, {{0, 1}}},
        {512, 512, {{0, 512}}},
        {512, 1300, {{0, 512}, {512, 512}, {1024, 276}}},
        {300, 700, {{0, 300}, {300, 300}, {600, 100}}},
        {4096, 1030, {{0, 512}, {512, 512}, {1024, 6}}},  // never beyond the scratch's length
        {0, 3, {{0, 1}, {1, 1}, {2, 1}}},
        {-7, 2, {{0, 1}, {1, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slicesOf(slicer, c.length, c.frames), c.slices) << c.length << " " << c.frames;
}

TEST(BlockSlicer, MissingBuffersReadSilenceAndWriteNowhere) {
    fw::BlockSlicer slicer;
    slicer.initialize(2, 2);
    std::vector<float> left(700, 0.5f), out(700, 0.0f);
    const float* inputs[2] = {left.data(), nullptr};
    float* outputs[2] = {out.data(), nullptr};
    int slices = 0;
    slicer.forEachSlice(512, inputs, outputs, 700, [&](const float* const* in, float* const* o, int offset, int n) {
        ++slices;
        EXPECT_EQ(in[0], left.data() + offset);
        EXPECT_EQ(o[0], out.data() + offset);
        ASSERT_NE(in[1], nullptr);
        ASSERT_NE(o[1], nullptr);
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(in[1][j], 0.0f);
            o[1][j] = 9.0f;  // into the sink
        }
    });
    EXPECT_EQ(slices, 2);
    // No input array at all, nor an output array.
    slicer.forEachSlice(512, nullptr, nullptr, 100, [&](const float* const* in, float* const* o, int, int n) {
        for (int c = 0; c < 2; ++c) {
            ASSERT_NE(o[c], nullptr);
            for (int j = 0; j < n; ++j) EXPECT_EQ(in[c][j], 0.0f);  // the sink's 9s never leak into silence
        }
    });
}

TEST(BlockSlicer, AnInputOnAnOutputIsCopiedFirst) {
    fw::BlockSlicer slicer;
    slicer.initialize(2, 2);
    std::vector<float> l(600), r(600);
    for (int j = 0; j < 600; ++j) l[static_cast<size_t>(j)] = r[static_cast<size_t>(j)] = static_cast<float>(j);
    float* buffers[2] = {l.data(), r.data()};
    slicer.forEachSlice(512, buffers, buffers, 600, [&](const float* const* in, float* const* out, int offset, int n) {
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(out[c], buffers[c] + offset);
            EXPECT_NE(in[c], out[c]);
            for (int j = 0; j < n; ++j) out[c][j] = -1.0f;  // the client writes its output first
            for (int j = 0; j < n; ++j) ASSERT_EQ(in[c][j], static_cast<float>(offset + j));
        }
    });
}

TEST(BlockSlicer, FewerChannelsThanItWasSizedFor) {
    fw::BlockSlicer slicer;
    slicer.initialize(2, 2);
    slicer.setChannels(1, 2);
    EXPECT_EQ(slicer.numInputs(), 1);
    EXPECT_EQ(slicer.numOutputs(), 2);
    slicer.setChannels(5, 3);  // never more than it has room for
    EXPECT_EQ(slicer.numInputs(), 2);
    EXPECT_EQ(slicer.numOutputs(), 2);
    slicer.setChannels(0, 1);
    std::vector<float> out(300, 1.0f);
    float* outputs[2] = {out.data(), nullptr};
    int slices = 0;
    slicer.forEachSlice(512, nullptr, outputs, 300, [&](const float* const*, float* const* o, int, int) {
        ++slices;
        EXPECT_EQ(o[0], out.data());
    });
    EXPECT_EQ(slices, 1);
}
