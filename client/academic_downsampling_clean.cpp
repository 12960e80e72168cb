/*
 * Low-passes the oversampled block and keeps the first output of each group of factor, one channel
 * at a time or both in SIMD lanes, with filter memories that carry over, so a channel's blocks
 * must come in order.
 */
#include "client/academic_downsampling_clean.h"

#include <cstring>

namespace ovf {

void Downsampler::processBuffer(float* oversampled, float* output, int count, int factor, double sampleRate) {
    designFor(factor, sampleRate);
    if (count <= 0) return;
    if (factor == 1) {
        std::memcpy(output, oversampled, sizeof(float) * static_cast<size_t>(count));
        return;
    }
    // Samples dropped below are filtered too, because each output feeds the next ones: with factor
    // 4 and count 2, indices 0 to 7 are stepped and 0 and 4 kept.
    for (int j = 0; j < count * factor; ++j) oversampled[j] = static_cast<float>(step(oversampled[j]));
    for (int j = 0; j < count; ++j) output[j] = oversampled[j * factor];
}

void Downsampler::processStereo(Downsampler& left, Downsampler& right, const float* oversampledLeft,
                                const float* oversampledRight, float* outputLeft, float* outputRight, int count,
                                int factor, double sampleRate) {
    left.designFor(factor, sampleRate);
    right.designFor(factor, sampleRate);
    if (count <= 0) return;
    if (factor == 1) {
        std::memcpy(outputLeft, oversampledLeft, sizeof(float) * static_cast<size_t>(count));
        std::memcpy(outputRight, oversampledRight, sizeof(float) * static_cast<size_t>(count));
        return;
    }
    // The lanes take their coefficients from left alone, which holds because both were just
    // designed for one factor.
    StereoFilterLanes lanes(left, right);
    for (int i = 0; i < count; ++i) {
        const float* l = oversampledLeft + i * factor;
        const float* r = oversampledRight + i * factor;
        __m128 y = _mm_cvtpd_ps(lanes.step(_mm_set_pd(r[0], l[0])));
        _mm_store_ss(outputLeft + i, y);
        _mm_store_ss(outputRight + i, _mm_shuffle_ps(y, y, 1));
        for (int k = 1; k < factor; ++k) lanes.step(_mm_set_pd(r[k], l[k]));
    }
    lanes.store(left, right);
}

}  // namespace ovf
