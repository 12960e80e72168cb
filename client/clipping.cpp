#include "client/clipping.h"

#include <cmath>

#include "client/simd_kernels.h"

namespace ovf {

float shapeSample(float x, float topClip, float bottomClip) {
    const double B = bottomClip, T = topClip;
    const double ax = std::fabs(static_cast<double>(x));
    if (x > 0 && ax >= B) return static_cast<float>(B + (1.0 - B) * std::tanh((ax - B) / (1.0 - B)));
    if (x < 0 && ax >= T) return static_cast<float>(-T - (1.0 - T) * std::tanh((ax - T) / (1.0 - T)));
    return x;
}

void clipStereo(float* left, float* right, int n, float inputGain, float topClip, float bottomClip,
                float* preClipMid, float* postClipMid) {
    stageKernels().clipStereo(left, right, n, inputGain, topClip, bottomClip, preClipMid, postClipMid);
}

}  // namespace ovf
