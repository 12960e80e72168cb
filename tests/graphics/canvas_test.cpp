/*
 * Draws shapes through Canvas into small RGBA images and judges the pixels in three ways: exact
 * values where coverage is simple, summed alpha where only the area is known, and image against
 * image where two ways of drawing must agree. A canvas is bound to an image with initialize();
 * clip, translation and fill style are set after that and before the drawing they affect. Several
 * tests bind one canvas to a new target again and again, so the shift then in force has to be that
 * of the latest translate() alone.
 */
#include "framework/graphics/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "framework/graphics/blend.h"

namespace fw {
namespace {

OwnedImage<RGBA> filled(int w, int h, RGBA v) {
    OwnedImage<RGBA> img(w, h);
    img.toRef().fillAll(v);
    return img;
}

// Sum of coverage, read back from the alpha of a fill on a transparent image.
double coveredArea(const OwnedImage<RGBA>& img) {
    // Alpha equals coverage only for a single fill with an opaque colour on pixels that start at
    // alpha 0; a translucent colour would scale the sum.
    double s = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) s += img.at(x, y).a / 255.0;
    return s;
}

bool sameImage(const OwnedImage<RGBA>& a, const OwnedImage<RGBA>& b) {
    // The bounds come from a, so both images must have the same size. It stops at the first
    // difference in row order, giving one message instead of one per pixel.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.at(x, y) == b.at(x, y))) {
                ADD_FAILURE() << "first difference at " << x << "," << y;
                return false;
            }
    return true;
}

TEST(Canvas, RectInteriorExactEdgesPartial) {
    const RGBA bg{250, 250, 250, 255}, c{10, 20, 30, 255};
    auto img = filled(20, 20, bg);
    Canvas cv;
    cv.initialize(img.toRef());
    cv.fillStyle(c);
    cv.beginPath();
    cv.rect(2.5f, 3.0f, 10.0f, 6.0f);  // x 2.5..12.5, y 3..9
    cv.fill();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const RGBA p = img.at(x, y);
            const bool rows = y >= 3 && y < 9;
            if (rows && x >= 3 && x < 12) {
                EXPECT_EQ(p, c) << x << "," << y;
            } else if (rows && (x == 2 || x == 12)) {
                // Columns 2 and 12 each hold half a pixel of the rectangle, and 0.5 * 255 rounds
                // to 128.
                EXPECT_EQ(p, compositeOver(c, bg, 128)) << x << "," << y;  // half covered
            } else {
                EXPECT_EQ(p, bg) << x << "," << y;
            }
        }
    }
}

TEST(Canvas, WholePixelRectCoversExactly) {
    auto img = filled(8, 8, RGBA{});
    Canvas cv;
    cv.initialize(img.toRef());
    cv.fillStyle(RGBA{255, 255, 255, 255});
    cv.fillRect(1, 1, 3, 2);
    // Whole pixels have alpha 255 and count exactly 1.0 each, so 3 * 2 pixels can be compared
    // without a tolerance.
    EXPECT_DOUBLE_EQ(coveredArea(img), 6.0);
    EXPECT_EQ(img.at(1, 1).a, 255);
    EXPECT_EQ(img.at(3, 2).a, 255);
    EXPECT_EQ(img.at(4, 2).a, 0);
    EXPECT_EQ(img.at(1, 3).a, 0);
}

TEST(Canvas, FractionalRectArea) {
    auto img = filled(40, 40, RGBA{});
    Canvas cv;
    cv.initialize(img.toRef());
    cv.fillStyle(RGBA{0, 0, 0, 255});
    cv.fillRect(3.3f, 4.7f, 20.45f, 7.15f);
    // Edge coverage is stored in steps of 1/255, so the sum can only come near the true area of
    // about 146.22.
    EXPECT_NEAR(coveredArea(img), 20.45 * 7.15, 0.2);
}

TEST(Canvas, CircleAreaIsPiRSquared) {
    for (float r : {3.08f, 7.5f, 20.0f}) {
        auto img = filled(64, 64, RGBA{});
        Canvas cv;
        cv.initialize(img.toRef());
        cv.fillStyle(RGBA{255, 0, 0, 255});
        cv.fillCircle(32.3f, 31.6f, r);
        const double expected = std::numbers::pi * r * r;
        // The allowance grows with the area, plus a fixed part for small circles: about 0.25 at
        // radius 3.08 and 6.4 at radius 20.
        EXPECT_NEAR(coveredArea(img), expected, expected * 0.005 + 0.1) << r;
        // The centre is fully covered, far outside is untouched.
        EXPECT_EQ(img.at(32, 31).a, 255);
        EXPECT_EQ(img.at(0, 0).a, 0);
    }
}

TEST(Canvas, NonZeroWinding) {
    const RGBA c{0, 0, 0, 255};
    // A square traced twice (winding 2) is filled once, fully.
    {
        auto img = filled(20, 20, RGBA{});
        Canvas cv;
        cv.initialize(img.toRef());
        cv.fillStyle(c);
        cv.beginPath();
        cv.moveTo(2, 2);
        // Both rounds go the same way, so the winding adds up to 2 while coverage has to stop at
        // 1.
        for (int k = 0; k < 2; ++k) {
            cv.lineTo(12, 2);
            cv.lineTo(12, 12);
            cv.lineTo(2, 12);
            cv.lineTo(2, 2);
        }
        cv.fill();
        EXPECT_DOUBLE_EQ(coveredArea(img), 100.0);
    }
    // A five-pointed star drawn as one self-crossing line: the centre (winding 2) is filled.
    {
        auto img = filled(64, 64, RGBA{});
        Canvas cv;
        cv.initialize(img.toRef());
        cv.fillStyle(c);
        cv.beginPath();
        for (int k = 0; k < 5; ++k) {
            // Each step turns by 144 degrees, which skips one tip; five steps go round the centre
            // twice, hence its winding of 2. The first tip is at the top, at 32,4.
            const double t = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
            const float x = static_cast<float>(32 + 28 * std::cos(t)), y = static_cast<float>(32 + 28 * std::sin(t));
            if (k == 0) cv.moveTo(x, y); else cv.lineTo(x, y);
        }
        cv.closePath();
        cv.fill();
        EXPECT_EQ(img.at(32, 32).a, 255);  // centre
        EXPECT_EQ(img.at(32, 10).a, 255);  // inside the top point
    }
    // Two overlapping squares of the same direction fill their union once;
    // of opposite directions they leave the overlap (winding 0) empty.
    for (bool opposite : {false, true}) {
        auto img = filled(20, 20, RGBA{});
        Canvas cv;
        cv.initialize(img.toRef());
        cv.fillStyle(c);
        cv.beginPath();
        cv.rect(0, 0, 10, 10);
        if (opposite)
            cv.rect(15, 5, -10, 10);  // same square as rect(5, 5, 10, 10), traced the other way
        else
            cv.rect(5, 5, 10, 10);
        cv.fill();
        EXPECT_EQ(img.at(7, 7).a, opposite ? 0 : 255);
        EXPECT_EQ(img.at(2, 2).a, 255);
        EXPECT_EQ(img.at(12, 12).a, 255);
        // Each square covers 100 and they share 5 * 5 = 25: the union is 200 - 25 = 175, and with
        // the overlap left empty 150 remains.
        EXPECT_DOUBLE_EQ(coveredArea(img), opposite ? 150.0 : 175.0);
    }
}

TEST(Canvas, TranslucentColourScalesCoverage) {
    const RGBA bg{0, 0, 0, 255}, c{200, 100, 50, 128};
    auto img = filled(4, 4, bg);
    Canvas cv;
    cv.initialize(img.toRef());
    cv.fillStyle(c);
    cv.fillRect(0, 0, 4, 4);
    EXPECT_EQ(img.at(1, 1), compositeOver(c, bg, 128));
    // Coverage is full, so the colour's own alpha is the weight, applied once: 200 * 128 / 255 =
    // 100.4, cut to 100.
    EXPECT_EQ(img.at(1, 1), (RGBA{100, 50, 25, 255}));
}

TEST(Canvas, TranslateMovesOrigin) {
    auto a = filled(16, 16, RGBA{}), b = filled(16, 16, RGBA{});
    Canvas cv;
    cv.initialize(a.toRef());
    cv.fillRect(5.25f, 6.5f, 4, 3);
    cv.initialize(b.toRef());
    cv.translate(5, 6);
    // 5 + 0.25 and 6 + 0.5 are exact in binary floating point, so the two images can be required
    // to match pixel for pixel.
    cv.fillRect(0.25f, 0.5f, 4, 3);
    EXPECT_TRUE(sameImage(a, b));
}

// A scene with curves, fractional rectangles, a self-crossing path and a translucent colour.
void drawScene(Canvas& cv) {
    cv.fillStyle(RGBA{85, 85, 85, 255});
    // The spacing of 3.4375 shifts the bars against the pixel grid, giving varied edge coverage.
    // The last one starts at 101.79, just outside the 101-pixel-wide images used here.
    for (int j = 0; j < 30; ++j) cv.fillRect(2.1f + j * 3.4375f, 1.86f, 1.890625f, 7.48f);
    cv.fillStyle(RGBA{252, 40, 12, 255});
    cv.fillCircle(29.05f, 15.6f, 9.08f);
    cv.fillStyle(RGBA{95, 120, 138, 20});
    cv.fillRect(10.3f, 4.4f, 70.7f, 30.2f);
    cv.fillStyle(RGBA{245, 245, 245, 200});
    cv.beginPath();
    cv.moveTo(60.2f, 3.1f);
    cv.lineTo(97.9f, 33.3f);
    cv.lineTo(55.5f, 30.0f);
    cv.lineTo(99.0f, 2.2f);
    // The control points at y 40 and -10 lie outside the 37-row image, so the curve is shaped by
    // points that no clip contains.
    cv.bezierCurveTo(80, 40, 70, -10, 62.6f, 20.4f);
    cv.closePath();
    cv.fill();
}

TEST(Canvas, ClippedDrawingEqualsUnclipped) {
    const RGBA bg{30, 60, 90, 255};
    auto whole = filled(101, 37, bg), pieces = filled(101, 37, bg);
    Canvas cv;
    cv.initialize(whole.toRef());
    drawScene(cv);
    // An irregular partition of the image into rectangles, each drawn on its own.
    const int xs[] = {0, 7, 8, 29, 30, 31, 55, 62, 63, 64, 97, 101};
    const int ys[] = {0, 2, 3, 15, 16, 30, 37};
    for (size_t i = 0; i + 1 < std::size(xs); ++i)
        for (size_t j = 0; j + 1 < std::size(ys); ++j) {
            cv.initialize(pieces.toRef());
            cv.setClip(box2i{xs[i], ys[j], xs[i + 1], ys[j + 1]});
            drawScene(cv);
        }
    EXPECT_TRUE(sameImage(whole, pieces));
}

// A path of one axis-aligned rectangle takes a shortcut past the cell grid;
// the same rectangle with one more point on its top edge goes through the
// grid. Both give the same pixels, for any corners, sizes of either sign,
// colours, clips and origins.
TEST(Canvas, RectangleShortcutEqualsTheGrid) {
    // Unsigned arithmetic wraps on overflow, so the sequence is the same on every run and a
    // failing k can be repeated.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The 24 bits left after the shift fit a float exactly, and the result stays below 1, so
        // the casts from 255 * next() below give at most 254.
        return static_cast<float>(seed >> 8) / 16777216.0f;  // 0..1
    };
    const RGBA bg{40, 80, 120, 200};
    for (int k = 0; k < 400; ++k) {
        const float x = -20 + 90 * next(), y = -20 + 60 * next();
        // Subtracting 0.3 makes some sizes negative: widths run from -12 to 28. Every seventh
        // width and every fifth height is well under a pixel, so both edges can fall in the same
        // pixel.
        const float w = (k % 7 == 0 ? 0.3f : 40.0f) * (next() - 0.3f), h = (k % 5 == 0 ? 0.4f : 30.0f) * (next() - 0.3f);
        const RGBA colour{static_cast<uint8_t>(255 * next()), static_cast<uint8_t>(255 * next()),
                          static_cast<uint8_t>(255 * next()), static_cast<uint8_t>(k % 3 == 0 ? 255 : 255 * next())};
        // The clip starts at 0 to 9 and ends before the image's 71 by 43 border, so rectangles get
        // cut on any side.
        const box2i clip{static_cast<int>(10 * next()), static_cast<int>(10 * next()), 40 + static_cast<int>(30 * next()),
                         20 + static_cast<int>(20 * next())};
        const float dx = k % 4 == 0 ? 3.25f : 0.0f, dy = k % 4 == 0 ? -1.5f : 0.0f;
        auto shortcut = filled(71, 43, bg), grid = filled(71, 43, bg);
        Canvas cv;
        cv.initialize(shortcut.toRef());
        cv.setClip(clip);
        cv.translate(dx, dy);
        cv.fillStyle(colour);
        cv.fillRect(x, y, w, h);
        cv.initialize(grid.toRef());
        cv.setClip(clip);
        cv.translate(dx, dy);
        cv.fillStyle(colour);
        cv.beginPath();
        cv.moveTo(x, y);
        // This point lies on the straight top edge, so it adds no area and only changes the number
        // of points.
        cv.lineTo(x + w * 0.5f, y);
        cv.lineTo(x + w, y);
        cv.lineTo(x + w, y + h);
        cv.lineTo(x, y + h);
        cv.closePath();
        cv.fill();
        ASSERT_TRUE(sameImage(shortcut, grid)) << "rect " << k << ": " << x << " " << y << " " << w << " " << h;
    }
}

TEST(Canvas, ClipLimitsTouchedPixels) {
    const RGBA bg{1, 2, 3, 255};
    auto img = filled(20, 20, bg);
    Canvas cv;
    cv.initialize(img.toRef());
    cv.setClip(box2i{5, 5, 10, 10});
    cv.fillStyle(RGBA{255, 255, 255, 255});
    // The rectangle covers the whole image, which leaves the clip as the only limit; its far edges
    // are exclusive, so 9 is the last column and row painted.
    cv.fillRect(-100, -100, 300, 300);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool in = x >= 5 && x < 10 && y >= 5 && y < 10;
            EXPECT_EQ(img.at(x, y), (in ? RGBA{255, 255, 255, 255} : bg)) << x << "," << y;
        }
}

TEST(Canvas, ShapesOutsideAndDegenerateInputsDoNothing) {
    const RGBA bg{1, 2, 3, 255};
    auto img = filled(10, 10, bg);
    auto ref = filled(10, 10, bg);
    Canvas cv;
    cv.initialize(img.toRef());
    cv.fillStyle(RGBA{255, 0, 0, 255});
    cv.fillRect(20, 20, 5, 5);
    cv.fillRect(-10, 2, 5, 5);
    cv.fillRect(2, 2, 0, 5);
    cv.fillCircle(5, 5, 0);
    // NaN and infinite sizes drop the whole shape, in contrast to the huge but finite rectangle at
    // the end of this test.
    cv.fillRect(std::numeric_limits<float>::quiet_NaN(), 2, 3, 3);
    cv.fillRect(2, 2, std::numeric_limits<float>::infinity(), 3);
    cv.beginPath();
    cv.fill();
    // This comparison has to come before the huge fill, which does paint the image.
    EXPECT_TRUE(sameImage(img, ref));
    // Huge coordinates clamp, the visible part still fills.
    cv.fillRect(-1e9f, -1e9f, 2e9f, 2e9f);
    // The fill runs from -1e9 to 1e9 on both axes, so even the last pixel is fully covered.
    EXPECT_EQ(img.at(9, 9), (RGBA{255, 0, 0, 255}));
}

TEST(Canvas, CroppedViewsWithMovedOriginEqualUnclipped) {
    // The other way to draw dirty rectangles: a view on each, the origin moved
    // back by the rectangle's corner.
    const RGBA bg{30, 60, 90, 255};
    auto whole = filled(101, 37, bg), pieces = filled(101, 37, bg);
    Canvas cv;
    cv.initialize(whole.toRef());
    drawScene(cv);
    for (int x0 = 0; x0 < 101; x0 += 13)
        for (int y0 = 0; y0 < 37; y0 += 11) {
            // The last column of tiles would reach x 104 and the last row y 44; the intersection
            // cuts them to the 101 by 37 image before the view is taken.
            const box2i r = box2i{x0, y0, x0 + 13, y0 + 11}.intersection(whole.box());
            cv.initialize(pieces.toRef().cropImageRef(r));
            // The view's pixel 0,0 is the tile's corner, so for a tile at x 13 the scene moves by
            // -13. Whole-pixel shifts keep each edge at the same place within its pixel.
            cv.translate(static_cast<float>(-r.min_x), static_cast<float>(-r.min_y));
            drawScene(cv);
        }
    EXPECT_TRUE(sameImage(whole, pieces));
}

}  // namespace
}  // namespace fw
