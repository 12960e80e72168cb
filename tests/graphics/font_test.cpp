/*
 * Draws short strings with fillText into cleared images and judges the outcome from the pixels,
 * often through inkBox, which bounds the pixels that differ from the background. Tests that need a
 * real face begin with REQUIRE_FACE, which skips them when faceBytes is empty and otherwise
 * declares a local font over those bytes. From there the tests compare drawn with measured width,
 * clipped with whole drawing, and the glyph cache before and after a second drawing. The last one
 * shares a font between two threads.
 */
#include "framework/graphics/font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace fw {
namespace {

// The face's bytes, read once and kept for the process (as embedded data would be).
const std::vector<uint8_t>& faceBytes() {
    // The static is filled on the first call, and C++ guarantees that this happens once even with
    // several threads. If the file cannot be opened the vector stays empty, which REQUIRE_FACE
    // turns into a skipped test.
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b;
        if (std::FILE* f = std::fopen(OVF_TEST_FONT, "rb")) {
            uint8_t buf[65536];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
            std::fclose(f);
        }
        return b;
    }();
    return bytes;
}

// Use this at the top level of a test body: it declares the variable font for the lines that
// follow, and both the skip and the failed assertion return from the enclosing function.
#define REQUIRE_FACE()                                                                   \
    if (faceBytes().empty()) GTEST_SKIP() << "no test font (install fonts-dejavu-core)"; \
    Font font(faceBytes().data(), faceBytes().size());                                   \
    ASSERT_TRUE(font.valid())

// Bounding box of the pixels that differ from bg.
box2i inkBox(const OwnedImage<RGBA>& img, RGBA bg) {
    box2i b{};
    bool any = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (img.at(x, y) == bg) continue;
            const box2i p{x, y, x + 1, y + 1};
            // The first differing pixel replaces b instead of expanding it, because the initial
            // box sits at the origin and would pull the result towards (0, 0). Without such a
            // pixel the box stays empty.
            b = any ? b.expand(p) : p;
            any = true;
        }
    return b;
}

TEST(Font, BadBytesGiveAnInvalidFontThatDrawsNothing) {
    const uint8_t junk[64] = {1, 2, 3, 4, 5};
    Font f(junk, sizeof junk);
    EXPECT_FALSE(f.valid());
    OwnedImage<RGBA> img(20, 20);
    fillText(img.toRef(), f, "abc", 12, 0, RGBA{255, 255, 255, 255}, 10, 10);
    // A new image is all zero, so comparing with RGBA{} finds any pixel that was drawn.
    EXPECT_TRUE(inkBox(img, RGBA{}).empty());
    EXPECT_TRUE(f.measureText("abc", 12, 0).empty());
}

TEST(Font, TruncatedFontIsInvalid) {
    REQUIRE_FACE();
    Font half(faceBytes().data(), faceBytes().size() / 2);
    EXPECT_FALSE(half.valid());
    // 40 bytes reach little further than the start of the file, whereas the half above still has
    // its beginning intact; both cuts must be noticed when the font is made.
    Font header(faceBytes().data(), 40);
    EXPECT_FALSE(header.valid());
}

TEST(Font, MeasureText) {
    REQUIRE_FACE();
    // The box is relative to the pen on the baseline with y growing downwards, so the part above
    // the baseline has negative y.
    const box2i b = font.measureText("0.00", 16, 0);
    EXPECT_GT(b.width(), 10);
    EXPECT_LT(b.min_y, 0);  // above the baseline
    EXPECT_GE(b.max_y, 0);
    EXPECT_LE(b.height(), 16);
    // Letter spacing widens the text by (n - 1) spacings.
    const box2i s = font.measureText("0.00", 16, 2);
    EXPECT_NEAR(s.width() - b.width(), 6, 1);
    // The advance counts a spacing after each of the 4 characters, 4 * 2 = 8, while the ink box
    // above has only the 3 gaps between them, 3 * 2 = 6.
    EXPECT_NEAR(font.advanceWidth("0.00", 16, 2) - font.advanceWidth("0.00", 16, 0), 8.0f, 1e-4f);
    EXPECT_TRUE(font.measureText("", 16, 0).empty());
    // Spaces move the pen but leave no ink, so the box is empty although the text is not.
    EXPECT_TRUE(font.measureText("   ", 16, 0).empty());
    EXPECT_GT(font.ascent(16), 0);
    EXPECT_LT(font.descent(16), 0);
}

TEST(Font, CentredTextIsCentredInsideItsBox) {
    REQUIRE_FACE();
    const RGBA bg{0, 0, 0, 255};
    for (const char* text : {"-12.50", "0.0", "Free version 1.0", "Wg"}) {
        OwnedImage<RGBA> img(200, 50);
        img.toRef().fillAll(bg);
        fillText(img.toRef(), font, text, 16, 2, RGBA{255, 200, 0, 255}, 100.0f, 25.0f);
        const box2i ink = inkBox(img, bg);
        ASSERT_FALSE(ink.empty()) << text;
        // The maximum of a box is exclusive, so half of min + max is its true centre. The texts
        // differ in height and descenders, which shows that the ink itself is centred and not the
        // line; 1.5 pixels are left for rounding and soft edges.
        EXPECT_NEAR((ink.min_x + ink.max_x) / 2.0, 100.0, 1.5) << text;
        EXPECT_NEAR((ink.min_y + ink.max_y) / 2.0, 25.0, 1.5) << text;
        EXPECT_NEAR(ink.width(), font.measureText(text, 16, 2).width(), 1) << text;
    }
}

TEST(Font, OtherAlignments) {
    REQUIRE_FACE();
    const RGBA bg{0, 0, 0, 255};
    // Each call draws on a fresh image with the same anchor (100, 30), so only the alignment moves
    // the ink.
    auto draw = [&](HorizontalAlignment h, VerticalAlignment v) {
        OwnedImage<RGBA> img(200, 60);
        img.toRef().fillAll(bg);
        fillText(img.toRef(), font, "Hx", 20, 0, RGBA{255, 255, 255, 255}, 100.0f, 30.0f, h, v);
        return inkBox(img, bg);
    };
    const box2i lb = draw(HorizontalAlignment::left, VerticalAlignment::baseline);
    EXPECT_NEAR(lb.min_x, 100, 3);  // the pen starts at x (plus the left side bearing)
    EXPECT_NEAR(lb.max_y, 30, 1);   // "Hx" sits on the baseline
    const box2i rt = draw(HorizontalAlignment::right, VerticalAlignment::top);
    // Right alignment ends the ink at the anchor, and the exclusive maximum is therefore 100
    // itself; top alignment starts it at y = 30.
    EXPECT_NEAR(rt.max_x, 100, 1);
    EXPECT_NEAR(rt.min_y, 30, 1);
    const box2i cb = draw(HorizontalAlignment::center, VerticalAlignment::bottom);
    EXPECT_NEAR(cb.max_y, 30, 1);
}

TEST(Font, PaintsOnlyGlyphsInsideTheSurface) {
    REQUIRE_FACE();
    // A view in the middle of a larger image: text centred on its corner must
    // not write around the view.
    const RGBA bg{9, 9, 9, 255};
    OwnedImage<RGBA> img(60, 60);
    img.toRef().fillAll(bg);
    const box2i view{20, 20, 40, 40};
    // The anchor (0, 0) of the view is (20, 20) in the image, so much of the text falls left of
    // and above the view and has to be cut.
    fillText(img.toRef().cropImageRef(view), font, "8888", 24, 0, RGBA{255, 255, 255, 255}, 0, 0);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (!view.contains(x, y)) {
                ASSERT_EQ(img.at(x, y), bg) << x << "," << y;
            }
    // Some ink must have landed inside the view, or the check above would also pass for a call
    // that draws nothing.
    EXPECT_FALSE(inkBox(img, bg).empty());
}

TEST(Font, ClippedOrCroppedDrawingEqualsWhole) {
    REQUIRE_FACE();
    const RGBA bg{40, 40, 40, 255}, c{255, 240, 200, 255};
    const int W = 160, H = 40;
    OwnedImage<RGBA> whole(W, H), clipped(W, H), cropped(W, H);
    for (auto* im : {&whole, &clipped, &cropped}) im->toRef().fillAll(bg);
    fillText(whole.toRef(), font, "-3.75 dB", 21, 2, c, W * 0.5f, H * 0.5f);
    // The steps of 23 and 9 tile the surface without overlap, and the intersection trims the last
    // column and row. Drawing outside a tile would blend soft edges twice and make them differ
    // from the whole drawing.
    for (int x0 = 0; x0 < W; x0 += 23)
        for (int y0 = 0; y0 < H; y0 += 9) {
            const box2i r = box2i{x0, y0, x0 + 23, y0 + 9}.intersection(whole.box());
            // A clip box on the whole surface ...
            fillText(clipped.toRef(), font, "-3.75 dB", 21, 2, c, W * 0.5f, H * 0.5f,
                     HorizontalAlignment::center, VerticalAlignment::center, r);
            // ... or a view on the rectangle with the position moved, as widgets do.
            fillText(cropped.toRef().cropImageRef(r), font, "-3.75 dB", 21, 2, c,
                     W * 0.5f - static_cast<float>(r.min_x), H * 0.5f - static_cast<float>(r.min_y));
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            ASSERT_EQ(whole.at(x, y), clipped.at(x, y)) << x << "," << y;
            ASSERT_EQ(whole.at(x, y), cropped.at(x, y)) << x << "," << y;
        }
}

TEST(Font, TranslucentColourAndCache) {
    REQUIRE_FACE();
    const RGBA bg{0, 0, 0, 255};
    OwnedImage<RGBA> a(100, 30), b(100, 30);
    a.toRef().fillAll(bg);
    b.toRef().fillAll(bg);
    fillText(a.toRef(), font, "Keldran", 14, 0.5f, RGBA{255, 255, 255, 255}, 50, 15);
    const size_t cached = font.cachedGlyphCount();
    EXPECT_GT(cached, 0u);
    // Only the alpha of the colour changes, so the count stays the same as long as colour is no
    // part of what a cached glyph is looked up by.
    fillText(b.toRef(), font, "Keldran", 14, 0.5f, RGBA{255, 255, 255, 128}, 50, 15);
    EXPECT_EQ(font.cachedGlyphCount(), cached);  // same glyphs, sizes and phases: no new bitmap
    int brightest = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            // Alpha 128 over black gives about half of the opaque result: 255 becomes 128, which
            // is 255 / 2 + 1. The image's own alpha must remain 255.
            EXPECT_LE(b.at(x, y).r, a.at(x, y).r / 2 + 1);
            EXPECT_EQ(b.at(x, y).a, 255);
            brightest = std::max(brightest, int{b.at(x, y).r});
        }
    // Guards against text that is too faint or missing, which the upper limit alone would accept.
    EXPECT_GE(brightest, 126);
}

TEST(Font, TwoThreadsShareOneFont) {
    REQUIRE_FACE();
    const RGBA bg{0, 0, 0, 255};
    OwnedImage<RGBA> ref(120, 40);
    ref.toRef().fillAll(bg);
    {
        // The reference comes from a separate Font, so the shared one still has an empty cache
        // when the threads start and both fill it at the same time.
        Font other(faceBytes().data(), faceBytes().size());
        fillText(ref.toRef(), other, "12.34 %", 17, 1, RGBA{250, 250, 250, 255}, 60, 20);
    }
    OwnedImage<RGBA> out[2] = {OwnedImage<RGBA>(120, 40), OwnedImage<RGBA>(120, 40)};
    std::thread t[2];
    // k is captured by value, since the loop changes it while the threads run. Each thread draws
    // on its own image, leaving the font as the only thing they write to together.
    for (int k = 0; k < 2; ++k)
        t[k] = std::thread([&, k] {
            for (int n = 0; n < 200; ++n) {
                out[k].toRef().fillAll(bg);
                fillText(out[k].toRef(), font, "12.34 %", 17, 1, RGBA{250, 250, 250, 255}, 60, 20);
                // Off the surface: only fills the glyph cache, at new sizes.
                fillText(out[k].toRef(), font, "x", 9.0f + static_cast<float>(n % 7), 0, RGBA{255, 0, 0, 255}, -100, -100);
            }
        });
    for (auto& th : t) th.join();
    for (int k = 0; k < 2; ++k)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) ASSERT_EQ(out[k].at(x, y), ref.at(x, y));
}

}  // namespace
}  // namespace fw
