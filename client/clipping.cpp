#include "client/clipping.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "client/simd_kernels.h"
#include "framework/core/portablemath.h"

namespace ovf {

float shapeSample(float x, float topClip, float bottomClip) {
    const double B = bottomClip, T = topClip;
    const double ax = std::fabs(static_cast<double>(x));
    if (x > 0 && ax >= B) return static_cast<float>(B + (1.0 - B) * std::tanh((ax - B) / (1.0 - B)));
    if (x < 0 && ax >= T) return static_cast<float>(-T - (1.0 - T) * std::tanh((ax - T) / (1.0 - T)));
    return x;
}

// With z = (|x| - t) / (1 - t) the shaped magnitude is 1 - (1 - t) 2 / (e^(2z) + 1)
// > 1 - 2 (1 - t) e^(-2z). From z0 = ln((1 - t) 2^26) / 2 + 1/2 on, that is
// above 1 - e^-1 2^-25, and the few double roundings of the computation
// (1e-15 together) keep it above 1 - 2^-25, the midpoint below 1 in float:
// it rounds to 1.0f. The float returned is t + z0 (1 - t), rounded up.
float saturationFrom(float threshold) {
    const double t = threshold, span = 1.0 - t;
    const double z0 = 0.5 * fw::math::log(span * 67108864.0) + 0.5;
    const double from = t + z0 * span;
    float f = static_cast<float>(from);
    if (static_cast<double>(f) < from) f = std::bit_cast<float>(std::bit_cast<uint32_t>(f) + 1);  // the next float up
    return f;
}

ClipShape clipShapeOf(float topClip, float bottomClip) {
    return {topClip, bottomClip, saturationFrom(topClip), saturationFrom(bottomClip)};
}

void clipStereo(float* left, float* right, int n, float inputGain, float topClip, float bottomClip,
                float* preClipMid, float* postClipMid) {
    stageKernels().clipStereo(left, right, n, inputGain, clipShapeOf(topClip, bottomClip), preClipMid, postClipMid);
}

void clipStereo(float* left, float* right, int n, float inputGain, const ClipShape& shape, float* preClipMid,
                float* postClipMid) {
    stageKernels().clipStereo(left, right, n, inputGain, shape, preClipMid, postClipMid);
}

}  // namespace ovf
