#include "framework/graphics/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "framework/core/alloc.h"

namespace fw {
namespace {

bool allZero(const OwnedImage<RGBA>& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!(img.at(x, y) == RGBA{})) return false;
    return true;
}

void scribble(OwnedImage<RGBA>& img) { img.toRef().fillAll(RGBA{1, 2, 3, 4}); }

// Small images come from the C heap, large ones (pixels on pages of their
// own) from the system: either way a size starts from zero, whether the
// allocation is new or kept, and moves hand the pixels over.
TEST(OwnedImage, SmallAndLargeImagesStartFromZeroAndMove) {
    const struct {
        int w, h;
    } sizes[] = {{4, 4}, {600, 500}, {300, 200}, {4, 4}, {1000, 700}, {0, 0}, {700, 600}};
    OwnedImage<RGBA> img;
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        img.size(s.w, s.h);
        EXPECT_EQ(img.width(), s.w);
        EXPECT_TRUE(allZero(img));
        scribble(img);
    }
    OwnedImage<RGBA> small(3, 3), large(800, 400);
    scribble(small);
    scribble(large);
    RGBA* largePixels = large.data();
    small = std::move(large);  // each now holds the other's pixels
    EXPECT_EQ(small.data(), largePixels);
    EXPECT_EQ(small.width(), 800);
    EXPECT_EQ(large.width(), 3);
    OwnedImage<RGBA> moved(std::move(small));
    EXPECT_EQ(moved.data(), largePixels);
    EXPECT_EQ(moved.at(799, 399), (RGBA{1, 2, 3, 4}));
    moved.size(10, 10);  // kept, zeroed
    EXPECT_EQ(moved.data(), largePixels);
    EXPECT_TRUE(allZero(moved));
    moved = {};
    EXPECT_EQ(moved.data(), nullptr);
}

TEST(PageBlocks, ZeroFilledCountedAndKeptWhenResized) {
    const uint64_t before = pageBlocksAllocated();
    const size_t n = kLargeBlockBytes + 100;
    auto* p = static_cast<uint8_t*>(allocPagesOrDie(n));
    EXPECT_EQ(pageBlocksAllocated(), before + 1);
    for (size_t i = 0; i < n; i += 4099) EXPECT_EQ(p[i], 0);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 7);
    const size_t grown = 3 * kLargeBlockBytes;
    p = static_cast<uint8_t*>(reallocPages(p, n, grown));
    EXPECT_EQ(pageBlocksAllocated(), before + 2);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(p[i], static_cast<uint8_t>(i * 7)) << i;
    for (size_t i = n; i < grown; i += 997) ASSERT_EQ(p[i], 0) << i;
    p = static_cast<uint8_t*>(reallocPages(p, grown, kLargeBlockBytes));
    for (size_t i = 0; i < kLargeBlockBytes; i += 13) ASSERT_EQ(p[i], static_cast<uint8_t>(i * 7)) << i;
    freePages(p, kLargeBlockBytes);
    freePages(nullptr, 0);
}

}  // namespace
}  // namespace fw
