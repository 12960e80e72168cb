#pragma once
// The vectorised stage loops, built for two instruction sets (SSE2 and
// AVX2 + FMA, see simd.h) and chosen once for the CPU the plug-in runs on.
// The stage modules (clipping, limiter, ...) call them through this table.
namespace ovf {

struct StageKernels {
    const char* name;
    // clipping.h: clipStereo
    void (*clipStereo)(float* left, float* right, int n, float inputGain, float topClip, float bottomClip,
                       float* preClipMid, float* postClipMid);
    // clipping_output_calculate.h: the clipping amount of every sample, before the hold
    void (*clipAmounts)(const float* preClipMid, const float* postClipMid, int n, float* out);
    // auto_comp.h: autoAttackRelease
    void (*autoAttackRelease)(const float* peak, const float* rms, int n, float maxAttackMs, float maxReleaseMs,
                              float* crestFactor, float* attackMs, float* releaseMs);
    // limiter.h: limiterGain and applyGain
    void (*limiterGain)(const float* level, const float* peakEnvelope, int n, float thresholdDb, float kneeDb,
                        float* gainDb);
    void (*applyGain)(float* x, const float* gainDb, int n, float makeupGain);
    // The vector maths functions over arrays (for their tests).
    void (*log10f)(const float* x, float* out, int n);
    void (*expf)(const float* x, float* out, int n);
    void (*tanhPositive)(const double* x, double* out, int n);
};

enum class SimdLevel { sse2, avx2 };

// The kernels of a level, or nullptr when this CPU cannot run them.
const StageKernels* stageKernelsFor(SimdLevel level);

// The kernels the processing uses: the best level of this CPU unless
// useSimdLevel chose another.
const StageKernels& stageKernels();

// Makes the processing use the kernels of a level (tests run both); false,
// and no change, when this CPU cannot run them.
bool useSimdLevel(SimdLevel level);

}  // namespace ovf
