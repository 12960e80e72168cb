#include "client/limiter.h"

#include "client/vecmath.h"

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

namespace {
// The same rule on four levels at once.
inline __m128 kneeGain4(__m128 X, __m128 T, __m128 W, bool kneeActive) {
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 d = _mm_sub_ps(X, T);
    const __m128 below = _mm_cmplt_ps(_mm_mul_ps(two, d), _mm_sub_ps(_mm_setzero_ps(), W));
    __m128 Y = T;
    if (kneeActive) {
        const __m128 ad = _mm_and_ps(d, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
        const __m128 inside = _mm_cmple_ps(_mm_mul_ps(two, ad), W);
        const __m128 t = _mm_add_ps(d, _mm_div_ps(W, two));
        const __m128 knee = _mm_sub_ps(X, _mm_div_ps(_mm_mul_ps(t, t), _mm_mul_ps(two, W)));
        Y = vm::select(inside, knee, T);
    }
    Y = vm::select(below, X, Y);
    return _mm_sub_ps(Y, X);
}
}  // namespace

void limiterGain(const float* level, const float* peakEnvelope, int n, float thresholdDb, float kneeDb,
                 float* gainDb) {
    const float W = kneeDb < 0 ? -kneeDb : kneeDb;
    const bool kneeActive = W > 0;
    const __m128 T = _mm_set1_ps(thresholdDb), Wv = _mm_set1_ps(W);
    const __m128 tiny = _mm_set1_ps(1e-10f);
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m128 X = _mm_mul_ps(_mm_set1_ps(20.0f), vm::log10f4(_mm_add_ps(_mm_loadu_ps(level + j), tiny)));
        __m128 G = kneeGain4(X, T, Wv, kneeActive);
        const __m128 ceiling = _mm_sub_ps(
            T, _mm_mul_ps(_mm_set1_ps(10.0f), vm::log10f4(_mm_add_ps(_mm_loadu_ps(peakEnvelope + j), tiny))));
        // the smaller of the ceiling and G, G kept when it is not smaller
        G = vm::select(_mm_cmplt_ps(ceiling, G), ceiling, G);
        _mm_storeu_ps(gainDb + j, G);
    }
    for (; j < n; ++j) {
        float in[4] = {level[j] + 1e-10f, peakEnvelope[j] + 1e-10f, 1, 1};
        alignas(16) float lg[4];
        _mm_store_ps(lg, vm::log10f4(_mm_loadu_ps(in)));
        float G = kneeGain(20.0f * lg[0], thresholdDb, kneeDb);
        const float ceiling = thresholdDb - 10.0f * lg[1];
        gainDb[j] = ceiling < G ? ceiling : G;
    }
}

void applyGain(float* x, const float* gainDb, int n, float makeupGain) {
    const __m128 k = _mm_set1_ps(0.115129255f), m = _mm_set1_ps(makeupGain);
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m128 g = vm::expf4(_mm_mul_ps(_mm_loadu_ps(gainDb + j), k));
        _mm_storeu_ps(x + j, _mm_mul_ps(_mm_mul_ps(g, _mm_loadu_ps(x + j)), m));
    }
    for (; j < n; ++j) {
        float in[4] = {gainDb[j] * 0.115129255f, 0, 0, 0};
        const float g = _mm_cvtss_f32(vm::expf4(_mm_loadu_ps(in)));
        x[j] = (g * x[j]) * makeupGain;
    }
}

}  // namespace ovf
