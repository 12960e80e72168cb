#pragma once
// The vectorised stage loops, built for three instruction sets (SSE2, AVX2
// and AVX-512, see simd.h) and chosen once for the CPU the plug-in runs on. Both
// compute the same floats: the choice changes the speed, never a sample or
// a meter value. The stage modules (clipping, limiter, ...) call them
// through this table.
namespace ovf {

struct ClipShape;

// One up- or down-sampling filter as the resampling kernel reads and writes
// it (plain data, copied from and back to the filter records).
struct BiquadState {
    double b0, b1, b2, a1, a2;
    double x1, x2, y1, y2;
};

// A stereo pair of filters over `frames` host frames at the factor 4. For
// the up-sampler in holds frames samples per channel and out frames x 4; for
// the down-sampler in holds frames x 4 and out receives frames (the first of
// every four filtered samples).
struct ResampleChunk {
    BiquadState* left;
    BiquadState* right;
    const float* inLeft;
    const float* inRight;
    float* outLeft;
    float* outRight;
    int frames;
};

// The limiter's peak and RMS envelopes over n samples of both channels.
// state holds {peak L, rms L, peak R, rms R} of the previous sample; when
// first is set the envelopes start afresh from sample 0 (a block's start).
struct EnvelopeChunk {
    const float* left;
    const float* right;
    int n;
    bool first;
    float attackCoeff, releaseCoeff;
    float* state;
    float* peakLeft;
    float* rmsLeft;
    float* peakRight;
    float* rmsRight;
};

// Both level detectors over n samples with per-sample coefficients;
// envelope holds {left, right} and carries on.
struct DetectorChunk {
    const float* left;
    const float* right;
    int n;
    const float* attackLeft;
    const float* releaseLeft;
    const float* attackRight;
    const float* releaseRight;
    float* envelope;
    float* levelLeft;
    float* levelRight;
};

// The four serial recursions of one round of the chain; any side may be
// empty (0 frames / samples), and the sides may differ in length.
struct RecursionRound {
    ResampleChunk up;
    EnvelopeChunk envelopes;
    DetectorChunk detectors;
    ResampleChunk down;
};

// The recursions work in pieces of this many samples and need a scratch
// area of this many floats.
inline constexpr int kRecursionPiece = 128;
inline constexpr int kRecursionScratchFloats = 26 * kRecursionPiece;

struct StageKernels {
    const char* name;
    // clipping.h: clipStereo
    void (*clipStereo)(float* left, float* right, int n, float inputGain, const ClipShape& shape,
                       float* preClipMid, float* postClipMid);
    // clipping_output_calculate.h: the clipping amount of every sample, before the hold
    void (*clipAmounts)(const float* preClipMid, const float* postClipMid, int n, float* out);
    // auto_comp.h: autoAttackRelease
    void (*autoAttackRelease)(const float* peak, const float* rms, int n, float maxAttackMs, float maxReleaseMs,
                              float* crestFactor, float* attackMs, float* releaseMs);
    // limiter.h: limiterGain and applyGain
    void (*limiterGain)(const float* level, const float* peakEnvelope, int n, float thresholdDb, float kneeDb,
                        float ceilingFree, float* gainDb);
    void (*applyGain)(float* x, const float* gainDb, int n, float makeupGain);
    // How many of x[0..n) have exactly the bits of value, from the first on.
    int (*equalRun)(const float* x, int n, float value);
    // The vector maths functions over arrays (for their tests).
    void (*log10f)(const float* x, float* out, int n);
    void (*expf)(const float* x, float* out, int n);
    void (*tanhPositive)(const double* x, double* out, int n);
    // The independent serial recursions of a round stepped in one loop, so
    // that each fills the others' latency: the up-sampler of one chunk, the
    // envelopes of an older one, the detectors of an older one still and
    // the down-sampler of the oldest.
    void (*recursions)(const RecursionRound& round, float* scratch);
    // The same with only the filters, or only the envelopes and detectors.
    void (*resampleTogether)(const ResampleChunk& up, const ResampleChunk& down, float* scratch);
    void (*envelopesAndDetectors)(const EnvelopeChunk& env, const DetectorChunk& det, float* scratch);
};

enum class SimdLevel { sse2, avx2, avx512 };
inline constexpr SimdLevel kSimdLevels[] = {SimdLevel::sse2, SimdLevel::avx2, SimdLevel::avx512};

// The kernels of a level, or nullptr when this CPU cannot run them.
const StageKernels* stageKernelsFor(SimdLevel level);

// The level the processing chooses on this CPU: AVX-512 where its 512-bit
// operations run at full speed (CPUs that also have VBMI2: AMD Zen 4 on,
// Intel Ice Lake on, not the older Xeons that slow their clock for them),
// else AVX2 where present, else SSE2. All give the same floats.
SimdLevel bestSimdLevel();

// The kernels the processing uses: those of bestSimdLevel() unless
// useSimdLevel chose another.
const StageKernels& stageKernels();

// Makes the processing use the kernels of a level (tests run both); false,
// and no change, when this CPU cannot run them.
bool useSimdLevel(SimdLevel level);

}  // namespace ovf
