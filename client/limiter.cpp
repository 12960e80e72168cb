#include "client/limiter.h"

#include "client/simd_kernels.h"

namespace ovf {

float kneeGain(float X, float thresholdDb, float kneeDb) {
    const float d = X - thresholdDb;
    const float W = kneeDb < 0 ? -kneeDb : kneeDb;
    const float ad = d < 0 ? -d : d;
    float Y;
    if (2.0f * d < -W) {
        Y = X;
    } else if (2.0f * ad <= W && W > 0) {
        const float t = d + W / 2.0f;
        Y = X - (t * t) / (2.0f * W);
    } else {
        Y = thresholdDb;
    }
    return Y - X;
}

void limiterGain(const float* level, const float* peakEnvelope, int n, float thresholdDb, float kneeDb,
                 float* gainDb) {
    stageKernels().limiterGain(level, peakEnvelope, n, thresholdDb, kneeDb, gainDb);
}

void applyGain(float* x, const float* gainDb, int n, float makeupGain) {
    stageKernels().applyGain(x, gainDb, n, makeupGain);
}

}  // namespace ovf
