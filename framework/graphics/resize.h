#pragma once
// Separable image resampler (8-bit RGBA images), with a kernel given as a
// function and its support radius, edges clamped (samples outside the source
// repeat the border pixels).
//
// Geometry: output pixel i of an axis has its centre at (i + 0.5) / s - 0.5 in
// source pixel coordinates, s = outSize / inSize. Upsampling (s >= 1): source
// pixel j weighs K(j - centre) over |j - centre| <= support. Downsampling
// (s < 1): the kernel is stretched by 1/s, weights K((j - centre) * s) over
// |j - centre| <= support / s. The weights of every output pixel are
// normalised to sum to 1, so a uniform image stays exactly uniform; weights
// that are 0 at either end are dropped. Each source row's horizontal pass
// goes into a float buffer (a ring of the few rows the vertical taps of an
// output row reach), then the vertical pass.
//
// Pixel modes:
// - ResizeMode::linear: four independent 8-bit channels, no alpha weighting,
//   no colour-space conversion.
// - ResizeMode::srgbStraightAlpha: r, g, b are sRGB samples and a is straight
//   alpha: colours are converted to linear light, premultiplied by alpha,
//   filtered, unpremultiplied and converted back to sRGB; alpha is filtered
//   linearly. A fully transparent pixel's colour contributes nothing.
// Results are rounded to nearest and clamped to 0..255.
#include <cstddef>
#include <cstdint>

#include "framework/graphics/image.h"

namespace fw {

// A resampling kernel: value at offset x (in source pixels at scale 1; the
// function receives |x|) and the radius beyond which it is taken as 0.
struct ResizeKernel {
    float (*eval)(float absX) = nullptr;
    float support = 0;
};

// Magic Kernel 2013 and Magic Kernel Sharp 2013, each evaluated in single precision.
float magicKernel2013(float absX);
float magicKernelSharp2013(float absX);
// The editor's kernel: 0.86f * MKS2013(|x|) + 0.14f * MK2013(|x|); 0 from 2.5 on.
float magicKernelMix(float absX);
// That kernel with the support radius of 3 pixels the editor gives it.
inline constexpr ResizeKernel kMagicKernelMix{&magicKernelMix, 3.0f};

enum class ResizeMode { linear, srgbStraightAlpha };

// The contributors of every output pixel along one axis: output pixel i reads
// source pixels first(i) .. first(i) + count(i) - 1 (indices already clamped
// to the source: a border pixel may appear several times, once per clamped
// position) with weights(i)[0 .. count(i) - 1], which sum to 1.
class ResampleAxis {
public:
    ResampleAxis() = default;
    ~ResampleAxis();
    ResampleAxis(const ResampleAxis&) = delete;
    ResampleAxis& operator=(const ResampleAxis&) = delete;

    // inSize, outSize >= 1.
    void build(int inSize, int outSize, ResizeKernel kernel);

    int outSize() const { return outSize_; }
    int count(int i) const { return count_[i]; }
    // Source index of the k-th contributor of output i (clamped to 0 .. inSize - 1).
    int index(int i, int k) const { return index_[offset_[i] + k]; }
    const float* weights(int i) const { return weight_ + offset_[i]; }
    int maxCount() const { return maxCount_; }

private:
    int outSize_ = 0;
    int maxCount_ = 0;
    int* count_ = nullptr;
    size_t* offset_ = nullptr;
    int* index_ = nullptr;
    float* weight_ = nullptr;
    size_t capCount_ = 0, capOffset_ = 0, capIndex_ = 0, capWeight_ = 0;
};

// Resizes src into dst (both non-empty; sizes taken from the views; pitches
// may have gaps). Reusable object: keeps its contributor lists and buffers, so
// repeated resizes between the same sizes allocate nothing.
class Resizer {
public:
    Resizer() = default;
    ~Resizer();
    Resizer(const Resizer&) = delete;
    Resizer& operator=(const Resizer&) = delete;

    void resize(ImageRef<RGBA> src, ImageRef<RGBA> dst, ResizeMode mode,
                ResizeKernel kernel = kMagicKernelMix);
    // Only the destination rows [rowBegin, rowEnd), the others untouched:
    // each row as the whole resize gives it.
    void resizeRows(ImageRef<RGBA> src, ImageRef<RGBA> dst, int rowBegin, int rowEnd, ResizeMode mode,
                    ResizeKernel kernel = kMagicKernelMix);

    // Builds the contributor lists and takes the buffers for these sizes
    // (what resize would take); false when there is nothing to resize.
    bool prepare(ImageRef<RGBA> src, ImageRef<RGBA> dst, ResizeKernel kernel = kMagicKernelMix);

private:
    ResampleAxis ax_, ay_;
    float* tmp_ = nullptr;  // a ring of horizontal-pass rows: (most taps of a column) x dst width x 4 floats
    size_t capTmp_ = 0;
    int* slotRow_ = nullptr;  // the source row each ring slot holds (-1: none)
    size_t capSlotRow_ = 0;
    float* row_ = nullptr;  // one source row (or one destination row) of 4 floats
    size_t capRow_ = 0;
    int axIn_ = -1, axOut_ = -1, ayIn_ = -1, ayOut_ = -1;
    ResizeKernel kx_{}, ky_{};
};

// One-shot form.
void resizeImage(ImageRef<RGBA> src, ImageRef<RGBA> dst, ResizeMode mode,
                 ResizeKernel kernel = kMagicKernelMix);
// The same pixels, bands of rows resized side by side on up to maxThreads
// threads (the calling thread included; on it alone where no thread can be
// started).
void resizeImage(ImageRef<RGBA> src, ImageRef<RGBA> dst, ResizeMode mode, int maxThreads,
                 ResizeKernel kernel = kMagicKernelMix);

}  // namespace fw
