#pragma once
// Up-sampler: zero-stuffing by the factor (with a gain of the factor) and
// the shared low-pass.
#include "client/biquad.h"

namespace ovf {

struct UpsamplingOpt_clean : OversamplingFilter {
    // Reads count samples of input, writes count x factor samples to output.
    void processBuffer(const float* input, float* output, int count, int factor, double sampleRate);

    // Both channels at once; the same results as two processBuffer calls.
    static void processStereo(UpsamplingOpt_clean& left, UpsamplingOpt_clean& right, const float* inputLeft,
                              const float* inputRight, float* outputLeft, float* outputRight, int count,
                              int factor, double sampleRate);
};

}  // namespace ovf
