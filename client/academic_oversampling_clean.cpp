/*
 * Puts each input sample at the head of a group of factor outputs, zeros the rest and smooths the
 * result with the low-pass. The mono path stuffs the whole block and then filters it in place,
 * while the stereo path feeds the filter directly, sample by sample. At factor 1 both copy without
 * stepping the filter.
 */
#include "client/academic_oversampling_clean.h"

#include <cstring>

namespace ovf {

void UpsamplingOpt_clean::processBuffer(const float* input, float* output, int count, int factor,
                                        double sampleRate) {
    designFor(factor, sampleRate);
    if (count <= 0) return;
    if (factor == 1) {
        std::memcpy(output, input, sizeof(float) * static_cast<size_t>(count));
        return;
    }
    // Zero-stuffing spreads a sample's level over factor outputs, so the gain restores it: 0.5 at
    // factor 4 becomes 2, 0, 0, 0, whose mean is again 0.5.
    const float gain = static_cast<float>(factor);
    for (int i = 0; i < count; ++i) {
        output[i * factor] = input[i] * gain;
        for (int k = 1; k < factor; ++k) output[i * factor + k] = 0.0f;
    }
    for (int j = 0; j < count * factor; ++j) output[j] = static_cast<float>(step(output[j]));
}

void UpsamplingOpt_clean::processStereo(UpsamplingOpt_clean& left, UpsamplingOpt_clean& right,
                                        const float* inputLeft, const float* inputRight, float* outputLeft,
                                        float* outputRight, int count, int factor, double sampleRate) {
    left.designFor(factor, sampleRate);
    right.designFor(factor, sampleRate);
    if (count <= 0) return;
    if (factor == 1) {
        std::memcpy(outputLeft, inputLeft, sizeof(float) * static_cast<size_t>(count));
        std::memcpy(outputRight, inputRight, sizeof(float) * static_cast<size_t>(count));
        return;
    }
    const float gain = static_cast<float>(factor);
    StereoFilterLanes lanes(left, right);
    const __m128d zero = _mm_setzero_pd();
    for (int i = 0; i < count; ++i) {
        // The gain is applied in float before widening, as in processBuffer, so both paths round
        // alike.
        __m128d x = _mm_set_pd(static_cast<double>(inputRight[i] * gain), static_cast<double>(inputLeft[i] * gain));
        __m128 y = _mm_cvtpd_ps(lanes.step(x));
        float* l = outputLeft + i * factor;
        float* r = outputRight + i * factor;
        _mm_store_ss(l, y);
        _mm_store_ss(r, _mm_shuffle_ps(y, y, 1));
        for (int k = 1; k < factor; ++k) {
            y = _mm_cvtpd_ps(lanes.step(zero));
            _mm_store_ss(l + k, y);
            _mm_store_ss(r + k, _mm_shuffle_ps(y, y, 1));
        }
    }
    // Without this the next block would start from the memories of before this one.
    lanes.store(left, right);
}

}  // namespace ovf
