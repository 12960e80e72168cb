#pragma once
// Comparing what a window shows with the image it should show, the same for
// every platform's window tests: RGB only (windows do not show alpha), the
// first differing pixel for failure messages, and a PPM to look at.
#include <cstdio>
#include <string>

#include "framework/graphics/image.h"

namespace pixeltest {

// Index of the first pixel whose RGB differs, 0 when the sizes differ, -1 when none does.
inline long firstDifference(const fw::OwnedImage<fw::RGBA>& shown, fw::ImageRef<fw::RGBA> expected) {
    if (shown.width() != expected.w || shown.height() != expected.h) return 0;
    for (int y = 0; y < expected.h; ++y) {
        for (int x = 0; x < expected.w; ++x) {
            const fw::RGBA a = shown.at(x, y), b = expected.at(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) return static_cast<long>(y) * expected.w + x;
        }
    }
    return -1;
}

inline bool sameRGB(const fw::OwnedImage<fw::RGBA>& shown, fw::ImageRef<fw::RGBA> expected) {
    return firstDifference(shown, expected) < 0;
}

// Writes an image as a binary PPM.
inline void writePPM(const std::string& path, fw::ImageRef<fw::RGBA> img) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", img.w, img.h);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const fw::RGBA p = img.at(x, y);
            const unsigned char rgb[3] = {p.r, p.g, p.b};
            std::fwrite(rgb, 1, 3, f);
        }
    }
    std::fclose(f);
}

}  // namespace pixeltest
