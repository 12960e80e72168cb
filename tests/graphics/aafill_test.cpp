/*
 * Checks aaFillRectFloat by filling small owned images through toRef() and reading pixels back
 * with at(). Expected values come from the blend functions with a rounded weight, or from a second
 * drawing of the same rectangle. Partly covered edges and opacities below 1 become that weight, so
 * the fill and these checks have to round alike.
 */
#include "framework/graphics/aafill.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/graphics/blend.h"

namespace fw {
namespace {

TEST(AaFillRectFloat, InteriorExactEdgesPartial) {
    OwnedImage<RGBA> img(10, 6);
    const RGBA bg{100, 100, 100, 0}, c{200, 10, 20, 77};
    img.toRef().fillAll(bg);
    // Column 1 is covered by 2 - 1.5 = 0.5 and column 6 by 6.25 - 6 = 0.25. The y edges are whole,
    // so rows 1 to 3 have no partial coverage.
    aaFillRectFloat(img.toRef(), 1.5f, 1.0f, 6.25f, 4.0f, c, 1.0f);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            RGBA expect = bg;
            if (y >= 1 && y < 4) {
                if (x >= 2 && x < 6) expect = c;  // the colour's alpha is a channel, copied
                if (x == 1) expect = blendRGBA(c, bg, 128);  // trunc(0.5 * 255 + 0.5)
                if (x == 6) expect = blendRGBA(c, bg, 64);   // trunc(0.25 * 255 + 0.5)
            }
            EXPECT_EQ(img.at(x, y), expect) << x << "," << y;
        }
}

TEST(AaFillRectFloat, CornersInAnyOrderAndOpacity) {
    OwnedImage<RGBA> a(8, 8), b(8, 8);
    aaFillRectFloat(a.toRef(), 1.2f, 1.7f, 6.6f, 5.1f, RGBA{255, 255, 255, 255}, 0.95f);
    aaFillRectFloat(b.toRef(), 6.6f, 5.1f, 1.2f, 1.7f, RGBA{255, 255, 255, 255}, 0.95f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(a.at(x, y), b.at(x, y));
    // Pixel 3,3 is fully covered, so the opacity alone sets its weight: 0.95 * 255 = 242.25,
    // rounded to 242.
    EXPECT_EQ(a.at(3, 3).r, blendChannel(255, 0, 242));  // trunc(0.95 * 255 + 0.5)
}

TEST(AaFillRectFloat, NothingAtZeroOpacityOrOutside) {
    OwnedImage<RGBA> img(8, 8);
    img.toRef().fillAll(RGBA{1, 2, 3, 4});
    aaFillRectFloat(img.toRef(), 0, 0, 8, 8, RGBA{255, 255, 255, 255}, 0.0f);
    aaFillRectFloat(img.toRef(), 9, 0, 20, 8, RGBA{255, 255, 255, 255}, 1.0f);
    // This one ends exactly at 0,0: the far edges are exclusive, so the first pixel stays
    // untouched.
    aaFillRectFloat(img.toRef(), -5, -5, 0, 0, RGBA{255, 255, 255, 255}, 1.0f);
    aaFillRectFloat(img.toRef(), 2, 2, 2, 6, RGBA{255, 255, 255, 255}, 1.0f);
    aaFillRectFloat(img.toRef(), std::numeric_limits<float>::quiet_NaN(), 2, 4, 6, RGBA{255, 255, 255, 255}, 1.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(img.at(x, y), (RGBA{1, 2, 3, 4}));
    // Clipped to the image.
    aaFillRectFloat(img.toRef(), -1e9f, -3, 1e9f, 1, RGBA{9, 9, 9, 9}, 1.0f);
    EXPECT_EQ(img.at(0, 0), (RGBA{9, 9, 9, 9}));
    EXPECT_EQ(img.at(7, 0), (RGBA{9, 9, 9, 9}));
    EXPECT_EQ(img.at(0, 1), (RGBA{1, 2, 3, 4}));
}

TEST(AaFillRectFloat, ClipBoxGivesTheSamePixels) {
    OwnedImage<RGBA> whole(30, 20), pieces(30, 20);
    auto draw = [](ImageRef<RGBA> im, box2i clip) {
        aaFillRectFloat(im, clip, 2.3f, 1.1f, 27.9f, 18.6f, RGBA{200, 100, 0, 255}, 0.1f);
        aaFillRectFloat(im, clip, 2.3f, 1.1f, 27.9f, 18.6f, RGBA{200, 100, 0, 255}, 0.95f);
    };
    draw(whole.toRef(), whole.box());
    // The two translucent fills build on each other, so a pixel missed or drawn twice at a seam
    // would differ. The last tiles reach x 35 and y 24, past the 30 by 20 image.
    for (int x0 = 0; x0 < 30; x0 += 7)
        for (int y0 = 0; y0 < 20; y0 += 6) draw(pieces.toRef(), box2i{x0, y0, x0 + 7, y0 + 6});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) EXPECT_EQ(whole.at(x, y), pieces.at(x, y));
}

TEST(AaFillRectFloat, SixteenBitDepth) {
    OwnedImage<L16> img(6, 4);
    aaFillRectFloat(img.toRef(), 0.5f, 0.0f, 6.0f, 4.0f, L16{16000}, 1.0f);
    // Column 0 is half covered; 16-bit weights run to 65535, so 0.5 becomes trunc(32767.5 + 0.5) =
    // 32768.
    EXPECT_EQ(img.at(0, 1).l, blendChannel16(16000, 0, 32768));
    EXPECT_EQ(img.at(3, 2).l, 16000);
}

}  // namespace
}  // namespace fw
