/*
 * Computes the limiter's gain curve for a single level and passes block work to the kernels, with
 * ceilingFreeBelow supplying the bound under which a logarithm can be skipped.
 */
#include "client/limiter.h"

#include <bit>
#include <cstdint>

#include "client/simd_kernels.h"
#include "framework/core/portablemath.h"

namespace ovf {

float kneeGain(float X, float thresholdDb, float kneeDb) {
    const float d = X - thresholdDb;
    const float W = kneeDb < 0 ? -kneeDb : kneeDb;
    const float ad = d < 0 ? -d : d;
    float Y;
    if (2.0f * d < -W) {
        Y = X;
    } else if (2.0f * ad <= W && W > 0) {
        // With a threshold of -3 and a knee of -18, W is 18: a level of -3 gives t = 9 and a gain
        // of -81 / 36 = -2.25 dB. The W > 0 test avoids 0 / 0 when W is 0 and the level sits on
        // the threshold.
        const float t = d + W / 2.0f;
        Y = X - (t * t) / (2.0f * W);
    } else {
        Y = thresholdDb;
    }
    return Y - X;
}

float ceilingFreeBelow(float thresholdDb) {
    // The margin of 0.001 dB is far above the error of 10 log10f(P) (below
    // 3e-5 dB where P is at most 10^3.6).
    const double bound = fw::math::pow(10.0, (static_cast<double>(thresholdDb) - 0.001) / 10.0);
    float b = static_cast<float>(bound);
    // The cast rounds to nearest, so b can exceed the bound; b is positive, so its bits less one
    // are the float just below.
    if (static_cast<double>(b) > bound) b = std::bit_cast<float>(std::bit_cast<uint32_t>(b) - 1);  // next float down
    return b;
}

void limiterGain(const float* level, const float* peakEnvelope, int n, float thresholdDb, float kneeDb,
                 float* gainDb) {
    stageKernels().limiterGain(level, peakEnvelope, n, thresholdDb, kneeDb, ceilingFreeBelow(thresholdDb), gainDb);
}

void limiterGain(const float* level, const float* peakEnvelope, int n, float thresholdDb, float kneeDb,
                 float ceilingFree, float* gainDb) {
    stageKernels().limiterGain(level, peakEnvelope, n, thresholdDb, kneeDb, ceilingFree, gainDb);
}

void applyGain(float* x, const float* gainDb, int n, float makeupGain) {
    stageKernels().applyGain(x, gainDb, n, makeupGain);
}

}  // namespace ovf
