/*
 * Checks image resizing from the kernel upwards: first the kernel's values, then the weights
 * ResampleAxis builds from it, then whole pictures. Flat, smooth, checkered and half-transparent
 * sources show that colours are kept, detail is averaged and the two modes treat light and alpha
 * differently. The last tests use noise to demand exact equality, between Resizer and a plain
 * two-pass computation written out here, and between one resize and the same work split into bands
 * or threads.
 */
#include "framework/graphics/resize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fw {
namespace {

// Colours stay between 27 and 228, away from the ends of the byte range, so small overshoots of
// the kernel are not hidden by clamping. u and v are fractions of the size, which makes pictures
// of different sizes show the same scene.
OwnedImage<RGBA> smoothImage(int w, int h) {
    OwnedImage<RGBA> img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
            img.at(x, y) = RGBA{static_cast<uint8_t>(127.5 + 100 * std::sin(6.0 * u + 1.0)),
                                static_cast<uint8_t>(127.5 + 100 * std::cos(5.0 * v)),
                                static_cast<uint8_t>(40 + 150 * u * v), 255};
        }
    return img;
}

TEST(ResizeKernel, MagicKernelValues) {
    EXPECT_FLOAT_EQ(magicKernelSharp2013(0), 1.0625f);
    EXPECT_FLOAT_EQ(magicKernelSharp2013(1), 0.0f);
    EXPECT_FLOAT_EQ(magicKernelSharp2013(2), -0.03125f);
    EXPECT_FLOAT_EQ(magicKernel2013(0), 0.75f);
    EXPECT_FLOAT_EQ(magicKernel2013(1), 0.125f);
    EXPECT_FLOAT_EQ(magicKernel2013(2), 0.0f);
    // Pieces meet at 0.5, 1.5, 2.5.
    for (float a : {0.5f, 1.5f, 2.5f}) {
        EXPECT_NEAR(magicKernelSharp2013(a - 1e-4f), magicKernelSharp2013(a + 1e-4f), 1e-3f) << a;
        EXPECT_NEAR(magicKernel2013(a - 1e-4f), magicKernel2013(a + 1e-4f), 1e-3f) << a;
    }
    EXPECT_EQ(magicKernelMix(2.5f), 0.0f);
    EXPECT_EQ(magicKernelMix(3.0f), 0.0f);
    // The mix is 0.86 of the sharp kernel plus 0.14 of the soft one: at 0 that is 0.91375 + 0.105
    // = 1.01875.
    EXPECT_FLOAT_EQ(magicKernelMix(0), 0.86f * 1.0625f + 0.14f * 0.75f);
    EXPECT_FLOAT_EQ(magicKernelMix(-1.3f), magicKernelMix(1.3f));
    // Integer offsets sum to 1: flat areas keep their colour.
    const float sum = magicKernelMix(0) + 2 * magicKernelMix(1) + 2 * magicKernelMix(2);
    // In numbers: 1.01875 + 2 * 0.0175 - 2 * 0.026875 = 1. Both kernels sum to 1 by themselves, so
    // the mix does too because 0.86 + 0.14 = 1.
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_EQ(kMagicKernelMix.support, 3.0f);
}

TEST(ResampleAxis, WeightsSumToOneAndWidenWhenShrinking) {
    // The pairs are input and output length. They include equal sizes and a single pixel on either
    // side, where the kernel reaches past both ends of the input.
    for (auto [in, out] : {std::pair{735, 1103}, {735, 735}, {735, 367}, {450, 675}, {10, 3}, {3, 10}, {1, 5}, {5, 1}}) {
        ResampleAxis ax;
        ax.build(in, out, kMagicKernelMix);
        ASSERT_EQ(ax.outSize(), out);
        for (int i = 0; i < out; ++i) {
            double s = 0;
            for (int k = 0; k < ax.count(i); ++k) {
                s += ax.weights(i)[k];
                // Near the borders the kernel reaches outside the source, yet the indices must
                // stay within it, since they are used to read pixels without another check.
                ASSERT_GE(ax.index(i, k), 0);
                ASSERT_LT(ax.index(i, k), in);
            }
            ASSERT_NEAR(s, 1.0, 1e-5) << in << "->" << out << " at " << i;
        }
    }
    ResampleAxis up, down;
    up.build(100, 150, kMagicKernelMix);
    // Shrinking 100 to 25 stretches the kernel by 4: it is nonzero over 2 * 2.5 = 5 units, which
    // become 20 source pixels.
    down.build(100, 25, kMagicKernelMix);
    EXPECT_LE(up.maxCount(), 6);     // |x| < 2.5 at scale 1: at most 5 or 6 taps
    EXPECT_GE(down.maxCount(), 19);  // stretched by 4: about 20 taps
}

TEST(Resize, UniformImageStaysExactlyUniform) {
    // The colours cover both ends of the range and a partly transparent one. With alpha 77 the
    // sRGB mode has to weight the colour, undo the weighting and still round to the very same
    // bytes.
    const RGBA colours[] = {{37, 150, 220, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}, {1, 254, 128, 77}};
    // From 735x450 these are factors of about 1.5, 0.75, 1.25, 0.5, 1 and 2, so shrinking,
    // enlarging and equal size are all covered.
    const std::pair<int, int> sizes[] = {{1103, 675}, {551, 337}, {919, 562}, {367, 225}, {735, 450}, {1470, 900}};
    OwnedImage<RGBA> src(735, 450);
    for (const RGBA c : colours) {
        src.toRef().fillAll(c);
        for (auto mode : {ResizeMode::linear, ResizeMode::srgbStraightAlpha}) {
            for (auto [w, h] : sizes) {
                OwnedImage<RGBA> dst(w, h);
                resizeImage(src.toRef(), dst.toRef(), mode);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(dst.at(x, y), c) << w << "x" << h << " at " << x << "," << y;
            }
        }
    }
}

// Both images must have the same size, as the loops follow a alone. A pixel counts with its worst
// channel, so mean is the average of those worst differences and not of all channels. It is
// written only when a pointer is given.
int maxAbsDiff(const OwnedImage<RGBA>& a, const OwnedImage<RGBA>& b, double* mean = nullptr) {
    int m = 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const RGBA p = a.at(x, y), q = b.at(x, y);
            const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
            m = std::max(m, d);
            sum += d;
        }
    if (mean) *mean = sum / (a.width() * a.height());
    return m;
}

TEST(Resize, SameSizeIsNearIdentity) {
    const auto src = smoothImage(200, 120);
    for (auto mode : {ResizeMode::linear, ResizeMode::srgbStraightAlpha}) {
        OwnedImage<RGBA> dst(200, 120);
        resizeImage(src.toRef(), dst.toRef(), mode);
        // The result is close but not exact: the kernel gives the pixel itself 1.01875 and its
        // neighbours small weights, so even an unscaled resize filters a little.
        EXPECT_LE(maxAbsDiff(src, dst), 2);
    }
}

TEST(Resize, DownThenUpStaysClose) {
    const auto src = smoothImage(735, 450);
    for (auto mode : {ResizeMode::linear, ResizeMode::srgbStraightAlpha}) {
        OwnedImage<RGBA> small(367, 225), back(735, 450);
        resizeImage(src.toRef(), small.toRef(), mode);
        resizeImage(small.toRef(), back.toRef(), mode);
        double mean = 0;
        EXPECT_LE(maxAbsDiff(src, back, &mean), 6);
        // The mean catches what the maximum lets through: an error of 3 on all pixels would pass
        // the limit of 6 but fail here.
        EXPECT_LT(mean, 1.5);
    }
}

TEST(Resize, UpscalePreservesSmoothContent) {
    const auto src = smoothImage(735, 450);
    OwnedImage<RGBA> big(1103, 675);
    resizeImage(src.toRef(), big.toRef(), ResizeMode::linear);
    // Compare with the analytic picture at the output's sample positions.
    const auto expect = smoothImage(1103, 675);
    double mean = 0;
    EXPECT_LE(maxAbsDiff(expect, big, &mean), 4);
    EXPECT_LT(mean, 1.5);
}

TEST(Resize, ShrinkingAveragesInsteadOfAliasing) {
    // A one-pixel checkerboard shrunk by 4 becomes an even grey, as the kernel
    // is widened by the scale; sampling with the unstretched kernel would not.
    OwnedImage<RGBA> src(64, 64), dst(16, 16);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Neighbours alternate between 0 and 255 in both directions, so any wide enough
            // average comes near 127.5, while a few taps could favour one of the two.
            const uint8_t v = ((x + y) & 1) ? 255 : 0;
            src.at(x, y) = RGBA{v, v, v, 255};
        }
    resizeImage(src.toRef(), dst.toRef(), ResizeMode::linear);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_NEAR(dst.at(x, y).r, 128, 3) << x << "," << y;
}

TEST(Resize, TransparentColourDoesNotBleedInSrgbMode) {
    // Left half: transparent red; right half: opaque blue.
    OwnedImage<RGBA> src(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) src.at(x, y) = x < 8 ? RGBA{255, 0, 0, 0} : RGBA{0, 0, 255, 255};
    // The odd widths put the middle output column right over the seam at x = 8, so some pixels
    // must mix both halves. Both enlarging and shrinking occur.
    for (auto [w, h] : {std::pair{37, 19}, {7, 3}, {23, 8}}) {
        OwnedImage<RGBA> dst(w, h);
        resizeImage(src.toRef(), dst.toRef(), ResizeMode::srgbStraightAlpha);
        bool partial = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const RGBA p = dst.at(x, y);
                // Pixels with alpha 0 are left out, because their colour cannot be seen. In the
                // others the red must be gone entirely, however small their alpha.
                if (p.a > 0) {
                    EXPECT_EQ(p.r, 0) << w << " " << x << "," << y;
                    EXPECT_EQ(p.b, 255) << w << " " << x << "," << y;
                }
                partial |= p.a > 0 && p.a < 255;
            }
        EXPECT_TRUE(partial);  // the edge is soft in alpha
        // The linear mode has no alpha weighting: red does mix in there.
        resizeImage(src.toRef(), dst.toRef(), ResizeMode::linear);
        bool bled = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bled |= dst.at(x, y).a > 0 && dst.at(x, y).r > 0;
        // Confirms that the source really does put red within reach of visible pixels, so the zero
        // red demanded above comes from the alpha weighting.
        EXPECT_TRUE(bled);
    }
}

TEST(Resize, SrgbModeMixesInLinearLight) {
    // Black and white columns shrunk by 2: linear-light average 0.5 is sRGB 188, not 128.
    OwnedImage<RGBA> src(64, 4), dst(32, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) src.at(x, y) = (x & 1) ? RGBA{255, 255, 255, 255} : RGBA{0, 0, 0, 255};
    resizeImage(src.toRef(), dst.toRef(), ResizeMode::srgbStraightAlpha);
    // Column 16 is in the middle of the 32, where the kernel stays inside the source and the
    // borders have no influence. Alpha is 255 throughout, so only the treatment of light separates
    // the two modes.
    EXPECT_NEAR(dst.at(16, 1).g, 188, 2);
    resizeImage(src.toRef(), dst.toRef(), ResizeMode::linear);
    EXPECT_NEAR(dst.at(16, 1).g, 128, 2);
}

TEST(Resize, ReusedResizerAndPitchedViews) {
    const auto src = smoothImage(50, 40);
    OwnedImage<RGBA> a(80, 64), big(100, 100);
    // The same object serves both calls, so anything it keeps from the first must not alter the
    // second.
    Resizer r;
    r.resize(src.toRef(), a.toRef(), ResizeMode::linear);
    // The same into a view with a pitch larger than its width.
    const box2i sub{10, 20, 90, 84};
    // The fill gives the surroundings a known colour, so that a write outside the 80x64 view, for
    // instance from taking the width for the pitch, is found below.
    big.toRef().fillAll(RGBA{1, 2, 3, 4});
    r.resize(src.toRef(), big.toRef().cropImageRef(sub), ResizeMode::linear);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (sub.contains(x, y))
                ASSERT_EQ(big.at(x, y), a.at(x - sub.min_x, y - sub.min_y));
            else
                ASSERT_EQ(big.at(x, y), (RGBA{1, 2, 3, 4}));
        }
}

// The resampler keeps only the few horizontal-pass rows an output row
// reaches: its results must be those of the plain two passes, every source
// row's horizontal sums first, then each output row's vertical sums, bit for
// bit (the editor's background and knobs depend on it).
TEST(Resize, EqualsThePlainTwoPassesBitForBit) {
    // Negative kernel weights can push sums below 0 or above 255, and converting such a float to a
    // byte is undefined, hence the limits first. The negated comparison also sends NaN to 0.
    // Adding 0.5 rounds to nearest: 127.5 gives 128 and 254.4 gives 254.
    auto toByte = [](float v) -> uint8_t {
        if (!(v > 0.0f)) return 0;
        if (v >= 255.0f) return 255;
        return static_cast<uint8_t>(v + 0.5f);
    };
    // The sizes mix directions as well: 5x300 to 17x41 grows in width and shrinks in height, and
    // 40x7 to 3x90 does the opposite.
    const struct {
        int sw, sh, dw, dh;
    } cases[] = {{735, 450, 1103, 675}, {735, 450, 478, 293}, {80, 80, 120, 120}, {96, 96, 52, 52},
                 {5, 300, 17, 41},      {1, 1, 9, 3},         {40, 7, 3, 90},     {3, 2, 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) + "x" +
                     std::to_string(c.dh));
        OwnedImage<RGBA> src(c.sw, c.sh);
        uint32_t seed = 12345;
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x) {
                // Unsigned arithmetic wraps, so the fixed seed gives the same noise on every run
                // and platform. Noise jumps from pixel to pixel, which makes a row or tap taken
                // from the wrong place show up.
                seed = seed * 1664525u + 1013904223u;
                src.at(x, y) = RGBA{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                                    static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed)};
            }
        OwnedImage<RGBA> got(c.dw, c.dh);
        Resizer r;
        r.resize(src.toRef(), got.toRef(), ResizeMode::linear);

        // The axes use the same class and kernel as the mode under test is expected to match, so
        // the comparison is about the order and arithmetic of the passes and not about the
        // weights.
        ResampleAxis ax, ay;
        ax.build(c.sw, c.dw, kMagicKernelMix);
        ay.build(c.sh, c.dh, kMagicKernelMix);
        // Holds c.sh source rows, already at the output width, with four floats per pixel. Values
        // stay unrounded and unclamped between the passes, as rounding here would change the final
        // bytes.
        std::vector<float> tmp(static_cast<size_t>(c.sh) * c.dw * 4);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                float sum[4] = {0, 0, 0, 0};
                // The taps are added in rising k. Float addition depends on its order, so another
                // order could change the last bits and, near a half, the rounded byte.
                for (int k = 0; k < ax.count(x); ++k) {
                    const RGBA p = src.at(ax.index(x, k), y);
                    const float w = ax.weights(x)[k];
                    sum[0] += w * static_cast<float>(p.r);
                    sum[1] += w * static_cast<float>(p.g);
                    sum[2] += w * static_cast<float>(p.b);
                    sum[3] += w * static_cast<float>(p.a);
                }
                for (int ch = 0; ch < 4; ++ch) tmp[(static_cast<size_t>(y) * c.dw + x) * 4 + ch] = sum[ch];
            }
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                float sum[4];
                for (int ch = 0; ch < 4; ++ch) {
                    // The sum starts with the first tap's product, so an output row needs at least
                    // one tap. Weights that sum to 1 guarantee that.
                    sum[ch] = ay.weights(y)[0] * tmp[(static_cast<size_t>(ay.index(y, 0)) * c.dw + x) * 4 + ch];
                    for (int k = 1; k < ay.count(y); ++k)
                        sum[ch] += ay.weights(y)[k] * tmp[(static_cast<size_t>(ay.index(y, k)) * c.dw + x) * 4 + ch];
                }
                const RGBA want{toByte(sum[0]), toByte(sum[1]), toByte(sum[2]), toByte(sum[3])};
                ASSERT_EQ(got.at(x, y), want) << x << ", " << y;
            }
    }
}

// Bands of rows resized side by side give the one resize's pixels, whatever
// the number of threads (more than the rows included); a band alone leaves
// the other rows as they were.
TEST(Resize, BandsOnSeveralThreadsEqualOneResize) {
    // The last two cases have only 2 and 1 output rows, so most of the thread counts below exceed
    // the rows there.
    const struct {
        int sw, sh, dw, dh;
        ResizeMode mode;
    } cases[] = {{735, 450, 1103, 675, ResizeMode::linear},
                 {735, 450, 478, 293, ResizeMode::linear},
                 {96, 96, 144, 144, ResizeMode::srgbStraightAlpha},
                 {40, 7, 3, 2, ResizeMode::linear},
                 {9, 9, 5, 1, ResizeMode::srgbStraightAlpha}};
    for (const auto& c : cases) {
        OwnedImage<RGBA> src(c.sw, c.sh);
        uint32_t seed = 777;
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x) {
                seed = seed * 1664525u + 1013904223u;
                src.at(x, y) = RGBA{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                                    static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed)};
            }
        OwnedImage<RGBA> want(c.dw, c.dh);
        // The plain call without a thread count is the reference for both the threaded runs and
        // the single band.
        resizeImage(src.toRef(), want.toRef(), c.mode);
        for (int threads : {0, 1, 2, 3, 8, 100}) {
            SCOPED_TRACE(std::to_string(c.dw) + "x" + std::to_string(c.dh) + " on " + std::to_string(threads));
            OwnedImage<RGBA> got(c.dw, c.dh);
            resizeImage(src.toRef(), got.toRef(), c.mode, threads);
            // Comparing row by row puts the number of the first wrong row into the message, which
            // points to the band it belongs to.
            for (int y = 0; y < c.dh; ++y)
                ASSERT_EQ(std::memcmp(got.scanline(y), want.scanline(y), sizeof(RGBA) * c.dw), 0) << "row " << y;
        }
        OwnedImage<RGBA> band(c.dw, c.dh);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) band.at(x, y) = RGBA{1, 2, 3, 4};
        Resizer r;
        // The band is the middle third, from y0 up to but not including y1: 675 rows give 225 to
        // 450. With 2 rows or 1 the division gives 0 and the band is the whole image.
        const int y0 = c.dh / 3, y1 = c.dh - c.dh / 3;
        // A fresh Resizer starts at y0 without having done the rows before it, so it has to gather
        // the source rows that the first output row needs by itself.
        r.resizeRows(src.toRef(), band.toRef(), y0, y1, c.mode);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x)
                ASSERT_EQ(band.at(x, y), (y >= y0 && y < y1 ? want.at(x, y) : RGBA{1, 2, 3, 4})) << x << ", " << y;
    }
}

}  // namespace
}  // namespace fw
