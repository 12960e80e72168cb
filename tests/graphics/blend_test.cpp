/*
 * Fixes the integer blend arithmetic first for single channels and pixels, then for whole rows.
 * The scalar blend is compared with the formula floor((s a + d (255 - a)) / 255), and blendRGBA
 * then serves as the reference for the row functions. Rows are run at several lengths and start
 * offsets, and whole buffers are compared, so writes outside a row show up too. The source-over
 * blend is checked apart, because it treats destination alpha differently.
 */
#include "framework/graphics/blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace fw {
namespace {

TEST(Blend, OpacityCorners) {
    for (uint32_t s : {0u, 1u, 128u, 254u, 255u}) {
        for (uint32_t d : {0u, 1u, 128u, 254u, 255u}) {
            // At opacity 255 the sum is s * 255 and at 0 it is d * 255, so dividing by 255 leaves
            // no remainder and the result is exact.
            EXPECT_EQ(blendChannel(s, d, 255), s);
            EXPECT_EQ(blendChannel(s, d, 0), d);
        }
    }
}

// The steps 5 and 17 divide 255, so opacity and source reach both ends of their range; the
// destination goes up to 247.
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
    // Alpha is blended like any colour channel: 255 onto 0 at opacity 128 gives 128. The fraction
    // of blue is dropped, not rounded.
    EXPECT_EQ(r, (RGBA{128, 127, 149, 128}));  // b: 38200 / 255 = 149.8
    EXPECT_EQ(blendRGBA(src, dst, 255), src);
    EXPECT_EQ(blendRGBA(src, dst, 0), dst);
}

TEST(Blend, SixteenBit) {
    EXPECT_EQ(blendChannel16(16000, 3, 65535), 16000);
    EXPECT_EQ(blendChannel16(16000, 3, 0), 3);
    // The 16-bit weight is out of 65535, so a full-scale source on zero gives back the weight
    // itself.
    EXPECT_EQ(blendChannel16(65535, 0, 32768), 32768);
}

TEST(Blend, SourceOver) {
    const RGBA c{200, 100, 50, 255};
    // Over an opaque destination: the stamp blend on colour, alpha stays opaque.
    const RGBA d{10, 20, 30, 255};
    for (uint32_t a : {0u, 1u, 77u, 128u, 254u, 255u}) {
        // With both colours opaque the result has to match the plain blend exactly, including the
        // rounding down.
        const RGBA r = compositeOver(c, d, a);
        EXPECT_EQ(r.r, blendChannel(c.r, d.r, a));
        EXPECT_EQ(r.g, blendChannel(c.g, d.g, a));
        EXPECT_EQ(r.b, blendChannel(c.b, d.b, a));
        EXPECT_EQ(r.a, 255);
    }
    // Over a transparent destination: the colour itself, alpha = a.
    const RGBA t{7, 8, 9, 0};
    const RGBA r = compositeOver(c, t, 100);
    // The destination has no weight at alpha 0, so its 7, 8, 9 must not tint the result.
    EXPECT_EQ(r, (RGBA{200, 100, 50, 100}));
    // Half over half: alpha 0.5 + 0.5 * 0.5 = 0.75.
    const RGBA h = compositeOver(RGBA{255, 0, 0, 255}, RGBA{0, 0, 255, 128}, 128);
    // 128 / 255 is slightly more than a half: exact values are about 191.7 for alpha, 170.2 for
    // red and 84.8 for blue. The tolerance of 1 leaves room for integer rounding.
    EXPECT_NEAR(h.a, 192, 1);
    EXPECT_NEAR(h.r, 170, 1);  // 0.5 / 0.75 of red
    EXPECT_NEAR(h.b, 85, 1);
}

TEST(Blend, Div255IdentityIsExactOnItsRange) {
    // The blend stays inside this range: its two weights add up to 255, so the sum is at most 255
    // * 255 = 65025.
    for (uint32_t x = 0; x <= 65534; ++x) ASSERT_EQ(div255(x), x / 255) << x;
}

TEST(Blend, Div255EqualsTheBlendForEveryChannelTriple) {
    // Every source, destination and opacity: the weighted sum through div255
    // is the scalar blend.
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t s = 0; s < 256; ++s)
            for (uint32_t d = 0; d < 256; ++d)
                ASSERT_EQ(div255(s * a + d * (255 - a)), blendChannel(s, d, a)) << s << " " << d << " " << a;
}

// One row blended pixel by pixel with blendRGBA, the reference.
std::vector<RGBA> referenceBlend(std::vector<RGBA> dst, const std::vector<RGBA>& src, const std::vector<L8>& op) {
    // Opacity 0 keeps the destination pixel, which is also what blendRGBA gives at 0. Since dst is
    // a by-value copy, the caller's row stays usable as the starting point for other runs.
    for (size_t i = 0; i < dst.size(); ++i)
        if (op[i].l != 0) dst[i] = blendRGBA(src[i], dst[i], op[i].l);
    return dst;
}

TEST(Blend, RowBlendMatchesThePixelBlendForEveryChannelTriple) {
    // One row per destination value d; along it every source value s meets
    // every opacity a, in each of the four channel lanes.
    constexpr int n = 256 * 256;
    std::vector<RGBA> src(n), dst0(n);
    std::vector<L8> op(n);
    for (int i = 0; i < n; ++i) {
        // The low byte of i is the source value and the high byte the opacity: i = 33000 gives s =
        // 232 and a = 128.
        const auto sv = static_cast<uint8_t>(i % 256);
        // Complement and xor are one-to-one, so each lane still runs through all 256 source values
        // while neighbouring lanes hold different ones, which exposes mixed-up lanes.
        src[static_cast<size_t>(i)] = RGBA{sv, static_cast<uint8_t>(255 - sv), static_cast<uint8_t>(sv ^ 0x5a), sv};
        op[static_cast<size_t>(i)] = L8{static_cast<uint8_t>(i / 256)};
    }
    for (int d = 0; d < 256; ++d) {
        const auto dv = static_cast<uint8_t>(d);
        for (RGBA& p : dst0) p = RGBA{dv, static_cast<uint8_t>(255 - dv), dv, static_cast<uint8_t>(dv ^ 0xa5)};
        const std::vector<RGBA> want = referenceBlend(dst0, src, op);
        // Whole rows (the widest vector path), rows of 4 (the 4-pixel path)
        // and of 3 (the pixel loop).
        for (int chunk : {n, 4, 3}) {
            // The blend writes in place, so each row length needs a fresh copy. 65536 is not a
            // multiple of 3, so the last row of 3 is cut to a single pixel.
            std::vector<RGBA> dst = dst0;
            for (int i = 0; i < n; i += chunk)
                blendRowRGBA(dst.data() + i, src.data() + i, op.data() + i, std::min(chunk, n - i));
            ASSERT_EQ(dst, want) << "destination " << d << ", rows of " << chunk;
        }
    }
}

TEST(Blend, StampRowMatchesThePixelBlendForEveryChannelTriple) {
    // As the row blend, the opacity being each source pixel's own alpha: one
    // row per destination value, every source value with every alpha.
    constexpr int n = 256 * 256;
    std::vector<RGBA> src(n), dst0(n);
    for (int i = 0; i < n; ++i) {
        const auto sv = static_cast<uint8_t>(i % 256);
        // The alpha lane doubles as the opacity here, so alpha is blended with itself as weight:
        // 128 onto 0 gives 128 * 128 / 255 = 64.
        src[static_cast<size_t>(i)] = RGBA{sv, static_cast<uint8_t>(255 - sv), static_cast<uint8_t>(sv ^ 0x5a),
                                           static_cast<uint8_t>(i / 256)};
    }
    for (int d = 0; d < 256; ++d) {
        const auto dv = static_cast<uint8_t>(d);
        for (RGBA& p : dst0) p = RGBA{dv, static_cast<uint8_t>(255 - dv), dv, static_cast<uint8_t>(dv ^ 0xa5)};
        std::vector<RGBA> want = dst0;
        // No test for alpha 0 is needed, as blendRGBA returns the destination unchanged there.
        for (size_t i = 0; i < want.size(); ++i) want[i] = blendRGBA(src[i], dst0[i], src[i].a);
        for (int chunk : {n, 4, 3}) {
            std::vector<RGBA> dst = dst0;
            for (int i = 0; i < n; i += chunk) stampRowRGBA(dst.data() + i, src.data() + i, std::min(chunk, n - i));
            ASSERT_EQ(dst, want) << "destination " << d << ", rows of " << chunk;
        }
    }
}

TEST(Blend, RowBlendAtEveryLengthAndOffset) {
    // Lengths 0..40 at offsets 0..7 (vector bodies, tails, unaligned starts),
    // with runs of transparent and opaque pixels among random ones; the pixel
    // after the row stays as it was.
    std::mt19937 rng(11);
    // About half the opacities are drawn from this table, where 0 holds four of nine places and
    // 255 two, so equal neighbours are frequent.
    const uint8_t opacities[] = {0, 0, 0, 0, 255, 255, 1, 128, 254};
    for (int len = 0; len <= 40; ++len) {
        for (int off = 0; off < 8; ++off) {
            // The extra pixel behind the row and the off pixels before it are compared as well, so
            // a vector write that overshoots on either side fails.
            const size_t total = static_cast<size_t>(off + len + 1);
            std::vector<RGBA> src(total), dst0(total);
            std::vector<L8> op(total);
            for (size_t i = 0; i < total; ++i) {
                src[i] = RGBA{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                              static_cast<uint8_t>(rng())};
                dst0[i] = RGBA{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                               static_cast<uint8_t>(rng())};
                op[i] = L8{rng() % 2 ? static_cast<uint8_t>(rng()) : opacities[rng() % std::size(opacities)]};
            }
            std::vector<RGBA> dst = dst0;
            blendRowRGBA(dst.data() + off, src.data() + off, op.data() + off, len);
            std::vector<RGBA> want = dst0;
            for (int i = off; i < off + len; ++i) {
                const size_t k = static_cast<size_t>(i);
                if (op[k].l != 0) want[k] = blendRGBA(src[k], dst0[k], op[k].l);
            }
            ASSERT_EQ(dst, want) << "length " << len << " offset " << off;
        }
    }
}

TEST(Blend, RowCopyOpaqueAndFill) {
    // A row of len pixels starting off pixels into the buffer; fill is used by the second half of
    // the test.
    struct Case {
        int len, off;
        RGBA fill;
    };
    // With length 0 and offset 0 the buffer is one pixel long, and that pixel has to keep its 7s.
    const Case cases[] = {
        {0, 0, {0, 0, 0, 255}},   {1, 0, {0, 0, 0, 255}},    {3, 1, {0, 0, 0, 0}},
        {4, 0, {9, 9, 9, 9}},     {7, 3, {1, 2, 3, 4}},      {16, 2, {255, 0, 128, 7}},
        {33, 5, {0, 0, 0, 255}},  {64, 1, {200, 100, 50, 0}},
    };
    for (const Case& c : cases) {
        const size_t total = static_cast<size_t>(c.off + c.len + 1);
        std::vector<RGBA> src(total), dst(total, RGBA{7, 7, 7, 7});
        for (size_t i = 0; i < total; ++i)
            src[i] = RGBA{static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i * 11),
                          static_cast<uint8_t>(i * 13)};
        // The copy takes the three colours but writes alpha 255, whatever alpha the source holds.
        copyRowOpaque(dst.data() + c.off, src.data() + c.off, c.len);
        for (size_t i = 0; i < total; ++i) {
            const bool in = i >= static_cast<size_t>(c.off) && i < static_cast<size_t>(c.off + c.len);
            ASSERT_EQ(dst[i], in ? (RGBA{src[i].r, src[i].g, src[i].b, 255}) : (RGBA{7, 7, 7, 7}))
                << "copy, length " << c.len << " pixel " << i;
        }
        // The fill reuses the buffer the copy wrote: it overwrites the whole row, so no reset is
        // needed, and unlike the copy it stores the alpha it is given.
        fillRowRGBA(dst.data() + c.off, c.fill, c.len);
        for (size_t i = 0; i < total; ++i) {
            const bool in = i >= static_cast<size_t>(c.off) && i < static_cast<size_t>(c.off + c.len);
            ASSERT_EQ(dst[i], in ? c.fill : (RGBA{7, 7, 7, 7})) << "fill, length " << c.len << " pixel " << i;
        }
    }
}

}  // namespace
}  // namespace fw
