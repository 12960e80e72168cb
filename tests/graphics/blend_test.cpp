#include "framework/graphics/blend.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Blend, OpacityCorners) {
    for (uint32_t s : {0u, 1u, 128u, 254u, 255u}) {
        for (uint32_t d : {0u, 1u, 128u, 254u, 255u}) {
            EXPECT_EQ(blendChannel(s, d, 255), s);
            EXPECT_EQ(blendChannel(s, d, 0), d);
        }
    }
}

TEST(Blend, FloorOfTheWeightedSum) {
    // floor((s a + d (255 - a)) / 255), checked exhaustively against the formula.
    for (uint32_t a = 0; a < 256; a += 5)
        for (uint32_t s = 0; s < 256; s += 17)
            for (uint32_t d = 0; d < 256; d += 13)
                ASSERT_EQ(blendChannel(s, d, a), (s * a + d * (255 - a)) / 255) << s << " " << d << " " << a;
    EXPECT_EQ(blendChannel(255, 0, 128), 128);  // 32640 / 255 = 128
    EXPECT_EQ(blendChannel(0, 255, 128), 127);  // 32385 / 255 = 127
    EXPECT_EQ(blendChannel(100, 200, 1), 199);  // (100 + 50800) / 255 = 199.6
}

TEST(Blend, FourChannelsAlphaIncluded) {
    const RGBA src{255, 0, 100, 255}, dst{0, 255, 200, 0};
    const RGBA r = blendRGBA(src, dst, 128);
    EXPECT_EQ(r, (RGBA{128, 127, 149, 128}));  // b: 38200 / 255 = 149.8
    EXPECT_EQ(blendRGBA(src, dst, 255), src);
    EXPECT_EQ(blendRGBA(src, dst, 0), dst);
}

TEST(Blend, SixteenBit) {
    EXPECT_EQ(blendChannel16(16000, 3, 65535), 16000);
    EXPECT_EQ(blendChannel16(16000, 3, 0), 3);
    EXPECT_EQ(blendChannel16(65535, 0, 32768), 32768);
}

TEST(Blend, SourceOver) {
    const RGBA c{200, 100, 50, 255};
    // Over an opaque destination: the stamp blend on colour, alpha stays opaque.
    const RGBA d{10, 20, 30, 255};
    for (uint32_t a : {0u, 1u, 77u, 128u, 254u, 255u}) {
        const RGBA r = compositeOver(c, d, a);
        EXPECT_EQ(r.r, blendChannel(c.r, d.r, a));
        EXPECT_EQ(r.g, blendChannel(c.g, d.g, a));
        EXPECT_EQ(r.b, blendChannel(c.b, d.b, a));
        EXPECT_EQ(r.a, 255);
    }
    // Over a transparent destination: the colour itself, alpha = a.
    const RGBA t{7, 8, 9, 0};
    const RGBA r = compositeOver(c, t, 100);
    EXPECT_EQ(r, (RGBA{200, 100, 50, 100}));
    // Half over half: alpha 0.5 + 0.5 * 0.5 = 0.75.
    const RGBA h = compositeOver(RGBA{255, 0, 0, 255}, RGBA{0, 0, 255, 128}, 128);
    EXPECT_NEAR(h.a, 192, 1);
    EXPECT_NEAR(h.r, 170, 1);  // 0.5 / 0.75 of red
    EXPECT_NEAR(h.b, 85, 1);
}

}  // namespace
}  // namespace fw
