#pragma once
// Down-sampler: the shared low-pass over the oversampled block, then the
// first of every factor samples.
#include "client/biquad.h"

namespace ovf {

struct Downsampler : OversamplingFilter {
    // Filters count x factor samples of oversampled in place, writes count samples to output.
    void processBuffer(float* oversampled, float* output, int count, int factor, double sampleRate);

    // Both channels at once; the same output as two processBuffer calls (the
    // oversampled buffers are left as they were: nothing reads them after).
    static void processStereo(Downsampler& left, Downsampler& right, const float* oversampledLeft,
                              const float* oversampledRight, float* outputLeft, float* outputRight, int count,
                              int factor, double sampleRate);
};

}  // namespace ovf
