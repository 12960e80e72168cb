/*
 * Checks how a set of permitted window sizes is built from a default size and a list of ratios, or
 * from one fixed size, and how a requested size is mapped onto that set. Requests go in through
 * width and height pointers and the answer comes back through the same two variables, so the table
 * loops copy each case before the call. Nearest-size lookup may return something larger than the
 * request; the fitting lookup reports by its return value whether its answer stays inside the
 * area.
 */
#include <gtest/gtest.h>

#include "framework/ui/sizeconstraints.h"

using fw::SizeConstraints;

namespace {

// Ascending, with 1.0 at index 3, so that entry reproduces the default size itself. The expected
// sizes below follow this order.
const float kEditorRatios[] = {0.65f, 0.75f, 0.85f, 1.0f, 1.25f, 1.5f};

TEST(SizeConstraints, SixRatiosGiveTheEditorSizes) {
    const SizeConstraints c = SizeConstraints::discreteRatios(735, 450, kEditorRatios);
    // Each axis is scaled separately and rounded to the nearest pixel, halves upward: 735 * 0.85 =
    // 624.75 gives 625, and 450 * 0.75 = 337.5 gives 338.
    const int expected[6][2] = {{478, 293}, {551, 338}, {625, 383}, {735, 450}, {919, 563}, {1103, 675}};
    ASSERT_EQ(c.numSizes(), 6);
    for (int i = 0; i < 6; ++i) {
        int w, h;
        c.sizeAt(i, &w, &h);
        EXPECT_EQ(w, expected[i][0]) << i;
        EXPECT_EQ(h, expected[i][1]) << i;
        EXPECT_TRUE(c.isValidSize(w, h));
    }
    // One pixel off a listed size is already invalid; there is no tolerance.
    EXPECT_FALSE(c.isValidSize(736, 450));
    EXPECT_TRUE(c.canResize());
}

struct NearestCase {
    int w, h, expectW, expectH;
};

TEST(SizeConstraints, NearestRatioToTheMeanOfBothAxes) {
    const SizeConstraints c = SizeConstraints::discreteRatios(735, 450, kEditorRatios);
    const NearestCase cases[] = {
        {735, 450, 735, 450},     // valid sizes map to themselves
        {478, 293, 478, 293},     {1103, 675, 1103, 675},
        {0, 0, 478, 293},         // below the smallest ratio
        {5000, 5000, 1103, 675},  // above the largest
        {1103, 293, 735, 450},    // mean of 1.5 and 0.65 is 1.076: ratio 1.0
        {800, 500, 735, 450},     // 1.088 and 1.111: nearer 1.0 than 1.25
        {870, 540, 919, 563},     // 1.184 and 1.2: ratio 1.25
        {-10, -10, 478, 293},
    };
    for (const NearestCase& k : cases) {
        int w = k.w, h = k.h;
        c.nearestValidSize(&w, &h);
        EXPECT_EQ(w, k.expectW) << k.w << "x" << k.h;
        EXPECT_EQ(h, k.expectH) << k.w << "x" << k.h;
    }
}

// When fits is false, expectW and expectH still apply: the smallest size is written back although
// it exceeds the area.
struct WithinCase {
    int w, h, expectW, expectH;
    bool fits;
};

TEST(SizeConstraints, TheLargestSizeWithinAnAreaFitsOnBothAxes) {
    const SizeConstraints c = SizeConstraints::discreteRatios(735, 450, kEditorRatios);
    const WithinCase cases[] = {
        {735, 450, 735, 450, true},      // a valid size holds itself
        {478, 293, 478, 293, true},      {1103, 675, 1103, 675, true},
        {1000, 700, 919, 563, true},     // 1103 is too wide
        {900, 560, 735, 450, true},      // 919 x 563 is too wide and too high
        {1103, 400, 625, 383, true},     // the height decides
        {400, 675, 478, 293, false},     // narrower than the smallest
        {477, 293, 478, 293, false},     {478, 292, 478, 293, false},
        {5000, 300, 478, 293, true},     {1102, 675, 919, 563, true},
        {5000, 5000, 1103, 675, true},   {0, 0, 478, 293, false},
        {-10, 500, 478, 293, false},
    };
    for (const WithinCase& k : cases) {
        int w = k.w, h = k.h;
        EXPECT_EQ(c.largestSizeWithin(&w, &h), k.fits) << k.w << "x" << k.h;
        EXPECT_EQ(w, k.expectW) << k.w << "x" << k.h;
        EXPECT_EQ(h, k.expectH) << k.w << "x" << k.h;
    }
    // The ratios' order does not matter.
    const float shuffled[] = {1.0f, 1.5f, 0.65f, 1.25f, 0.85f, 0.75f};
    // With 1.0 listed first, a search stopping at the first fit would answer 735 x 450 for 1000 x
    // 700 instead of 919 x 563.
    const SizeConstraints d = SizeConstraints::discreteRatios(735, 450, shuffled);
    for (const WithinCase& k : cases) {
        int w = k.w, h = k.h;
        EXPECT_EQ(d.largestSizeWithin(&w, &h), k.fits) << k.w << "x" << k.h;
        EXPECT_EQ(w, k.expectW) << k.w << "x" << k.h;
        EXPECT_EQ(h, k.expectH) << k.w << "x" << k.h;
    }
    // A fixed size fits or not.
    const SizeConstraints fixed = SizeConstraints::fixedSize(300, 200);
    int w = 300, h = 199;
    EXPECT_FALSE(fixed.largestSizeWithin(&w, &h));
    EXPECT_EQ(h, 200);
    w = 301, h = 200;
    EXPECT_TRUE(fixed.largestSizeWithin(&w, &h));
    EXPECT_EQ(w, 300);
}

TEST(SizeConstraints, TheAspectRatioIsTheDefaultSizesInLowestTerms) {
    // The common divisor of 735 and 450 is 15, which leaves 49:30. The rounded sizes can't serve
    // here: 478 x 293 has no common divisor.
    int w = 0, h = 0;
    ASSERT_TRUE(SizeConstraints::discreteRatios(735, 450, kEditorRatios).aspectRatio(&w, &h));
    EXPECT_EQ(w, 49);
    EXPECT_EQ(h, 30);
    ASSERT_TRUE(SizeConstraints::fixedSize(300, 200).aspectRatio(&w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // A default-constructed object has no ratio to report, so the result must be checked before
    // the outputs are used.
    EXPECT_FALSE(SizeConstraints().aspectRatio(&w, &h));
}

TEST(SizeConstraints, TiesGoToTheRatioListedFirst) {
    // 125 x 125 at a 100 x 100 default asks for 1.25: exactly between 1.0 and 1.5.
    const float upward[] = {0.5f, 1.0f, 1.5f};
    // These ratios and 1.25 are exact in binary, so both distances are exactly 0.25 and only list
    // order decides.
    const float downward[] = {1.5f, 1.0f, 0.5f};
    int w = 125, h = 125;
    SizeConstraints::discreteRatios(100, 100, upward).nearestValidSize(&w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    w = 125, h = 125;
    SizeConstraints::discreteRatios(100, 100, downward).nearestValidSize(&w, &h);
    EXPECT_EQ(w, 150);
    EXPECT_EQ(h, 150);
}

TEST(SizeConstraints, FixedSizeAndUnusableRatios) {
    const SizeConstraints fixed = SizeConstraints::fixedSize(300, 200);
    int w = 900, h = 10;
    fixed.nearestValidSize(&w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_FALSE(fixed.canResize());

    const float bad[] = {0.0f, -1.0f, 2.0f};
    const SizeConstraints c = SizeConstraints::discreteRatios(100, 50, bad);
    EXPECT_EQ(c.numSizes(), 1);  // only the positive ratio is kept
    // Dropped ratios leave no gap: 2.0 stood third in the list but is now index 0, giving 200 x
    // 100.
    c.sizeAt(0, &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
}

}  // namespace
