#pragma once
// SizeConstraints: the editor sizes a window may take. The discrete-ratio
// kind holds a default size and a list of scale ratios; ratio r gives the size
// (int(defaultWidth * r + 0.5f), int(defaultHeight * r + 0.5f)), computed in
// single precision. Asked for any other size, it takes the ratio nearest to
// the mean of the two requested axis scales (w / defaultWidth and
// h / defaultHeight); of two equally near ratios, the one listed first.
// Without ratios the only valid size is the default one.
//
// A host that gives the editor an area (a window it sized, a rectangle it
// offers) asks instead for the largest valid size that fits in it: every
// size grows with its ratio on both axes, so that is the size of the largest
// ratio whose size fits in width and height.
#include <span>

namespace fw {

class SizeConstraints {
public:
    static constexpr int kMaxRatios = 16;

    SizeConstraints() = default;
    // Only the first kMaxRatios ratios are kept; ratios <= 0 are skipped.
    static SizeConstraints discreteRatios(int defaultWidth, int defaultHeight, std::span<const float> ratios);
    // A fixed size (no resizing).
    static SizeConstraints fixedSize(int width, int height);

    int defaultWidth() const { return defaultW_; }
    int defaultHeight() const { return defaultH_; }
    int numSizes() const { return numRatios_ > 0 ? numRatios_ : 1; }
    float ratio(int i) const { return numRatios_ > 0 ? ratios_[i] : 1.0f; }
    // The i-th valid size, 0 <= i < numSizes().
    void sizeAt(int i, int* width, int* height) const;
    bool isValidSize(int width, int height) const;
    bool canResize() const { return numRatios_ > 1; }
    // Replaces (width, height) by the valid size of the nearest ratio.
    void nearestValidSize(int* width, int* height) const;
    // Index of the ratio nearest to the mean of the axis scales of (width, height).
    int nearestRatioIndex(int width, int height) const;
    // Replaces (width, height) by the largest valid size that fits in it, and
    // returns true; when none fits, by the smallest valid size, and returns false.
    bool largestSizeWithin(int* width, int* height) const;
    // The width : height ratio that the valid sizes keep, up to their
    // rounding to whole pixels: the default size's, in lowest terms. False
    // when the default size is empty.
    bool aspectRatio(int* width, int* height) const;

private:
    int defaultW_ = 0, defaultH_ = 0;
    float ratios_[kMaxRatios] = {};
    int numRatios_ = 0;
};

}  // namespace fw
