#include "client/clipping.h"

#include <cmath>

#include "client/vecmath.h"

namespace ovf {

float shapeSample(float x, float topClip, float bottomClip) {
    const double B = bottomClip, T = topClip;
    const double ax = std::fabs(static_cast<double>(x));
    if (x > 0 && ax >= B) return static_cast<float>(B + (1.0 - B) * std::tanh((ax - B) / (1.0 - B)));
    if (x < 0 && ax >= T) return static_cast<float>(-T - (1.0 - T) * std::tanh((ax - T) / (1.0 - T)));
    return x;
}

namespace {

// Shapes n samples in place, two per SSE2 register; blocks of samples that
// all pass unchanged skip the tanh.
void shapeChannel(float* x, int n, double T, double B) {
    const __m128d vB = _mm_set1_pd(B), vT = _mm_set1_pd(T);
    const __m128d oneMinusB = _mm_set1_pd(1.0 - B), oneMinusT = _mm_set1_pd(1.0 - T);
    const __m128d zero = _mm_setzero_pd();
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    const __m128d signMask = _mm_set1_pd(-0.0);
    int j = 0;
    for (; j + 2 <= n; j += 2) {
        const __m128d v = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + j))));
        const __m128d av = _mm_and_pd(v, absMask);
        const __m128d pos = _mm_and_pd(_mm_cmpgt_pd(v, zero), _mm_cmpge_pd(av, vB));
        const __m128d neg = _mm_and_pd(_mm_cmplt_pd(v, zero), _mm_cmpge_pd(av, vT));
        const __m128d shaped = _mm_or_pd(pos, neg);
        if (!_mm_movemask_pd(shaped)) continue;
        const __m128d thr = vm::select(pos, vB, vT);
        const __m128d span = vm::select(pos, oneMinusB, oneMinusT);
        const __m128d t = vm::tanhPositive2d(_mm_div_pd(_mm_sub_pd(av, thr), span));
        // -T - (1 - T) tanh(..) is the exact negation of T + (1 - T) tanh(..)
        const __m128d mag = _mm_add_pd(thr, _mm_mul_pd(span, t));
        const __m128d y = vm::select(shaped, _mm_or_pd(mag, _mm_and_pd(neg, signMask)), v);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(x + j), _mm_castps_si128(_mm_cvtpd_ps(y)));
    }
    for (; j < n; ++j) x[j] = shapeSample(x[j], static_cast<float>(T), static_cast<float>(B));
}

}  // namespace

void clipStereo(float* left, float* right, int n, float inputGain, float topClip, float bottomClip,
                float* preClipMid, float* postClipMid) {
    for (int j = 0; j < n; ++j) {
        const float R = right[j] * inputGain;
        const float L = left[j] * inputGain;
        preClipMid[j] = L * 0.5f + R * 0.5f;
        left[j] = L;
        right[j] = R;
    }
    shapeChannel(left, n, topClip, bottomClip);
    shapeChannel(right, n, topClip, bottomClip);
    for (int j = 0; j < n; ++j) postClipMid[j] = left[j] * 0.5f + right[j] * 0.5f;
}

}  // namespace ovf
