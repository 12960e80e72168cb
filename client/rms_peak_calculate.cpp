#include "client/rms_peak_calculate.h"

#include <xmmintrin.h>


namespace ovf {

namespace {
inline __m128 select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
}  // namespace

void peakRmsEnvelopesStereo(const float* left, const float* right, int n, float attackCoeff, float releaseCoeff,
                            float* peakLeft, float* rmsLeft, float* peakRight, float* rmsRight) {
    if (n <= 0) return;
    const float oneMinusA = 1.0f - attackCoeff, oneMinusR = 1.0f - releaseCoeff;
    {
        const float sqL = left[0] * left[0], sqR = right[0] * right[0];
        const float eL = sqL + 1e-10f, eR = sqR + 1e-10f;
        const float pL = oneMinusA * sqL, pR = oneMinusA * sqR;
        peakLeft[0] = pL > sqL ? pL : sqL;
        peakRight[0] = pR > sqR ? pR : sqR;
        rmsLeft[0] = eL * oneMinusA;
        rmsRight[0] = eR * oneMinusA;
    }
    // The four recursions (peak and RMS of each channel) run in the four
    // lanes: {peak L, rms L, peak R, rms R}. The peak lanes never fall below
    // the current power; the RMS lanes have no floor.
    __m128 prev = _mm_set_ps(rmsRight[0], peakRight[0], rmsLeft[0], peakLeft[0]);
    const __m128 ca = _mm_set1_ps(attackCoeff), cr = _mm_set1_ps(releaseCoeff);
    const __m128 wa = _mm_set1_ps(oneMinusA), wr = _mm_set1_ps(oneMinusR);
    const __m128 floorMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, 0, -1));
    const __m128 minusInf = _mm_set1_ps(-__builtin_inff());
    for (int j = 1; j < n; ++j) {
        const float eL = left[j] * left[j] + 1e-10f, eR = right[j] * right[j] + 1e-10f;
        const __m128 e = _mm_set_ps(eR, eR, eL, eL);
        const __m128 ta = _mm_add_ps(_mm_mul_ps(wa, e), _mm_mul_ps(ca, prev));
        const __m128 tr = _mm_add_ps(_mm_mul_ps(wr, e), _mm_mul_ps(cr, prev));
        const __m128 v = select(_mm_cmplt_ps(prev, e), ta, tr);
        prev = _mm_max_ps(v, select(floorMask, e, minusInf));
        alignas(16) float o[4];
        _mm_store_ps(o, prev);
        peakLeft[j] = o[0];
        rmsLeft[j] = o[1];
        peakRight[j] = o[2];
        rmsRight[j] = o[3];
    }
}

}  // namespace ovf
