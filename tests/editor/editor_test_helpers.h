/*
 * Prints boxes and pixels readably in Google Test failures and compares rendered images by colour.
 * The PrintTo overloads sit in namespace fw because Google Test finds them by argument-dependent
 * lookup; sameColours prints its pixels through the RGBA one. Alpha takes no part in the
 * comparisons. A copy from copyOf owns its pixels, so it still holds a frame after the source
 * layer has been painted over.
 */
#pragma once
// Shared by the editor's tests: readable boxes, copies and comparisons of
// rendered images.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "framework/graphics/box.h"
#include "framework/graphics/image.h"

namespace fw {
inline void PrintTo(const box2i& b, std::ostream* os) {
    *os << "(" << b.min_x << ", " << b.min_y << ", " << b.max_x << ", " << b.max_y << ")";
}
inline void PrintTo(const RGBA& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace fw

namespace editortest {

inline fw::OwnedImage<fw::RGBA> copyOf(fw::ImageRef<fw::RGBA> src) {
    fw::OwnedImage<fw::RGBA> out(src.w, src.h);
    // Row by row, since source and copy may space their scanlines differently; only the w visible
    // pixels of a row are taken.
    for (int y = 0; y < src.h; ++y)
        std::memcpy(out.scanline(y), src.scanline(y), sizeof(fw::RGBA) * static_cast<size_t>(src.w));
    return out;
}

inline bool sameRGB(fw::RGBA a, fw::RGBA b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Compares the colour channels of two images inside `area`; describes the
// first difference and counts them.
inline ::testing::AssertionResult sameColours(fw::ImageRef<fw::RGBA> expected, fw::ImageRef<fw::RGBA> actual,
                                              fw::box2i area) {
    if (expected.w != actual.w || expected.h != actual.h)
        return ::testing::AssertionFailure() << "sizes differ: " << expected.w << "x" << expected.h << " and "
                                             << actual.w << "x" << actual.h;
    // The sizes are equal by now, so this keeps at() inside both images. An area that misses the
    // image leaves no pixel to compare and counts as a match.
    area = area.intersection(expected.box());
    long differing = 0;
    std::string first;
    for (int y = area.min_y; y < area.max_y; ++y)
        for (int x = area.min_x; x < area.max_x; ++x) {
            const fw::RGBA e = expected.at(x, y), a = actual.at(x, y);
            if (sameRGB(e, a)) continue;
            if (differing++ == 0)
                first = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") expected " +
                        ::testing::PrintToString(e) + ", got " + ::testing::PrintToString(a);
        }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, first " << first;
}

inline ::testing::AssertionResult sameColours(fw::ImageRef<fw::RGBA> expected, fw::ImageRef<fw::RGBA> actual) {
    return sameColours(expected, actual, expected.box());
}

}  // namespace editortest
