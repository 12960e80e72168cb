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

void clipStereo(float* left, float* right, int n, float inputGain, float topClip, float bottomClip,
                float* preClipMid, float* postClipMid) {
    const __m128d B = _mm_set1_pd(bottomClip), T = _mm_set1_pd(topClip);
    const __m128d oneMinusB = _mm_sub_pd(_mm_set1_pd(1.0), B), oneMinusT = _mm_sub_pd(_mm_set1_pd(1.0), T);
    const __m128d zero = _mm_setzero_pd();
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    for (int j = 0; j < n; ++j) {
        const float R = right[j] * inputGain;
        const float L = left[j] * inputGain;
        preClipMid[j] = L * 0.5f + R * 0.5f;
        // Both channels' sample in the two lanes; positive and negative
        // shapes computed and the right one picked per lane.
        const __m128d x = _mm_cvtps_pd(_mm_set_ps(0, 0, R, L));
        const __m128d ax = _mm_and_pd(x, absMask);
        const __m128d pos = _mm_and_pd(_mm_cmpgt_pd(x, zero), _mm_cmpge_pd(ax, B));
        const __m128d neg = _mm_andnot_pd(pos, _mm_and_pd(_mm_cmplt_pd(x, zero), _mm_cmpge_pd(ax, T)));
        float sL = L, sR = R;
        if (_mm_movemask_pd(_mm_or_pd(pos, neg))) {
            const __m128d thr = vm::select(pos, B, T);
            const __m128d span = vm::select(pos, oneMinusB, oneMinusT);
            const __m128d t = vm::tanhPositive2d(_mm_div_pd(_mm_sub_pd(ax, thr), span));
            const __m128d mag = _mm_add_pd(thr, _mm_mul_pd(span, t));
            // -T - (1 - T) tanh(..) is the exact negation of T + (1 - T) tanh(..)
            const __m128d shaped = vm::select(pos, mag, _mm_xor_pd(mag, _mm_set1_pd(-0.0)));
            const __m128d y = vm::select(_mm_or_pd(pos, neg), shaped, x);
            const __m128 yf = _mm_cvtpd_ps(y);
            sL = _mm_cvtss_f32(yf);
            sR = _mm_cvtss_f32(_mm_shuffle_ps(yf, yf, 1));
        }
        left[j] = sL;
        right[j] = sR;
        postClipMid[j] = sL * 0.5f + sR * 0.5f;
    }
}

}  // namespace ovf
