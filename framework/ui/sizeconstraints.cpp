/*
 * Turns a default size and a list of scale ratios into whole-pixel sizes and matches requested
 * sizes against them. The check and both searches take their sizes from sizeAt, so they round
 * alike. A fixed size is the case without ratios, treated as one size at scale 1.
 */
#include "framework/ui/sizeconstraints.h"

#include <cmath>
#include <numeric>

namespace fw {

SizeConstraints SizeConstraints::discreteRatios(int defaultWidth, int defaultHeight, std::span<const float> ratios) {
    SizeConstraints c;
    c.defaultW_ = defaultWidth;
    c.defaultH_ = defaultHeight;
    for (float r : ratios) {
        if (c.numRatios_ == kMaxRatios) break;
        // The negated test skips NaN as well; a skipped entry takes no slot.
        if (!(r > 0.0f)) continue;
        c.ratios_[c.numRatios_++] = r;
    }
    return c;
}

SizeConstraints SizeConstraints::fixedSize(int width, int height) {
    SizeConstraints c;
    c.defaultW_ = width;
    c.defaultH_ = height;
    return c;
}

void SizeConstraints::sizeAt(int i, int* width, int* height) const {
    const float r = ratio(i);
    *width = static_cast<int>(static_cast<float>(defaultW_) * r + 0.5f);
    *height = static_cast<int>(static_cast<float>(defaultH_) * r + 0.5f);
}

bool SizeConstraints::isValidSize(int width, int height) const {
    for (int i = 0; i < numSizes(); ++i) {
        int w, h;
        sizeAt(i, &w, &h);
        if (w == width && h == height) return true;
    }
    return false;
}

int SizeConstraints::nearestRatioIndex(int width, int height) const {
    // Index 0 suits sizeAt even without ratios, and the divisions below need a positive default
    // size.
    if (numRatios_ == 0 || defaultW_ <= 0 || defaultH_ <= 0) return 0;
    const float sx = static_cast<float>(width) / static_cast<float>(defaultW_);
    const float sy = static_cast<float>(height) / static_cast<float>(defaultH_);
    // With a default of 800x600, a request of 1000x600 gives (1.25 + 1.0) / 2 = 1.125.
    const float target = (sx + sy) * 0.5f;
    int best = 0;
    float bestDist = std::fabs(ratios_[0] - target);
    for (int i = 1; i < numRatios_; ++i) {
        const float d = std::fabs(ratios_[i] - target);
        if (d < bestDist) {  // strict: a tie keeps the ratio listed first
            bestDist = d;
            best = i;
        }
    }
    return best;
}

void SizeConstraints::nearestValidSize(int* width, int* height) const {
    sizeAt(nearestRatioIndex(*width, *height), width, height);
}

bool SizeConstraints::largestSizeWithin(int* width, int* height) const {
    int fitting = -1, smallest = 0;
    for (int i = 0; i < numSizes(); ++i) {
        int w, h;
        sizeAt(i, &w, &h);
        if (ratio(i) < ratio(smallest)) smallest = i;
        // Width and height still hold the limits here; they are overwritten only after the loop.
        // With a default of 800x600, ratios 0.5 and 1, and an area of 900x500, the full size is
        // too high, so 400x300 is chosen.
        if (w <= *width && h <= *height && (fitting < 0 || ratio(i) > ratio(fitting))) fitting = i;
    }
    sizeAt(fitting >= 0 ? fitting : smallest, width, height);
    return fitting >= 0;
}

bool SizeConstraints::aspectRatio(int* width, int* height) const {
    if (defaultW_ <= 0 || defaultH_ <= 0) return false;
    // For 800x600 the divisor is 200, giving 4:3.
    const int d = std::gcd(defaultW_, defaultH_);
    *width = defaultW_ / d;
    *height = defaultH_ / d;
    return true;
}

}  // namespace fw
