/*
 * Turns two channels' samples into levels by smoothing their power, with coefficients derived from
 * each sample's attack and release times. detectStereo first fills four coefficient arrays in
 * scratch, then runs both envelopes in one SSE register and writes them back, so the next block
 * continues from there. DetectorCoefficients gives the coefficients alone, for callers that step
 * the envelopes themselves, and shares the same run-filling loop.
 */
#include "client/attackrelease.h"

#include <algorithm>
#include <bit>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

#include "client/simd_kernels.h"
#include "framework/core/portablemath.h"


namespace ovf {

namespace {
// mask must be all ones or all zeros in each lane, as the SSE compares give; ones pick a, zeros
// pick b.
inline __m128 select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
}  // namespace

namespace {

// One coefficient per time; runs of the last time (the common case) are
// filled with its coefficient.
void coefficientsOf(DetectorCoefficientCache& cache, const float* timeMs, int n, float* out) {
    const StageKernels& kernels = stageKernels();
    int j = 0;
    while (j < n) {
        if (cache.valid()) {
            const int run = kernels.equalRun(timeMs + j, n - j, std::bit_cast<float>(cache.lastBits()));
            std::fill(out + j, out + j + run, cache.lastValue());
            j += run;
            // A run may reach the end of the array; going on would read timeMs[n].
            if (j == n) break;
        }
        out[j] = cache(timeMs[j]);
        ++j;
    }
}

void coefficients(double rate, const float* attackMs, const float* releaseMs, int n, float* atk, float* rel) {
    DetectorCoefficientCache a(rate), r(rate);
    coefficientsOf(a, attackMs, n, atk);
    coefficientsOf(r, releaseMs, n, rel);
}

}  // namespace

float DetectorCoefficientCache::operator()(float timeMs) {
    uint32_t bits;
    std::memcpy(&bits, &timeMs, 4);
    // The bits of 0.0f equal the initial lastBits_, so valid_ must tell a first call from a
    // repeat.
    if (bits != lastBits_ || !valid_) {
        lastBits_ = bits;
        valid_ = true;
        // At 192000 Hz f_ is 192, so 10 ms gives exp(-0.99967 / 1920), about 0.99948.
        last_ = static_cast<float>(fw::math::exp(-0.9996723430813206 / (f_ * static_cast<double>(timeMs))));
    }
    return last_;
}

DetectorCoefficients::DetectorCoefficients(double rateLeft, double rateRight)
    : attackLeft_(rateLeft), releaseLeft_(rateLeft), attackRight_(rateRight), releaseRight_(rateRight) {}

void DetectorCoefficients::compute(const float* attackMsLeft, const float* releaseMsLeft, const float* attackMsRight,
                                   const float* releaseMsRight, int n, float* attackLeft, float* releaseLeft,
                                   float* attackRight, float* releaseRight) {
    coefficientsOf(attackLeft_, attackMsLeft, n, attackLeft);
    coefficientsOf(releaseLeft_, releaseMsLeft, n, releaseLeft);
    coefficientsOf(attackRight_, attackMsRight, n, attackRight);
    coefficientsOf(releaseRight_, releaseMsRight, n, releaseRight);
}

// The rate is scaled by 0.001 before the time is multiplied in, as in the cache's f_, so both give
// the same float.
float detectorCoefficient(double rate, float timeMs) {
    return static_cast<float>(fw::math::exp(-0.9996723430813206 / (rate * 0.001 * static_cast<double>(timeMs))));
}

void detectStereo(AttackRelease& left, AttackRelease& right, const float* xLeft, const float* xRight,
                  const float* attackMsLeft, const float* releaseMsLeft, const float* attackMsRight,
                  const float* releaseMsRight, int n, float* levelLeft, float* levelRight, float* scratch) {
    // Also keeps the reads at n - 1 after the loop inside the arrays.
    if (n <= 0) return;
    float* atkL = scratch;
    float* relL = scratch + n;
    float* atkR = scratch + 2 * n;
    float* relR = scratch + 3 * n;
    coefficients(left.rate, attackMsLeft, releaseMsLeft, n, atkL, relL);
    coefficients(right.rate, attackMsRight, releaseMsRight, n, atkR, relR);

    // Both envelopes in lanes 0 (left) and 1 (right):
    // envelope = (1 - c) e + envelope c, c the attack coefficient while the
    // envelope is below the power e, else the release one; then the larger
    // of that and -infinity, as the chain's kernel has it (which makes a
    // NaN envelope -infinity; the level is NaN either way).
    const __m128 one = _mm_set1_ps(1.0f), minusInf = _mm_set1_ps(-__builtin_inff());
    __m128 env = _mm_set_ps(0, 0, right.envelope, left.envelope);
    for (int j = 0; j < n; ++j) {
        // The 1e-10 keeps the power above zero: silence settles at a level of 1e-5, or -100 dB.
        const float eL = xLeft[j] * xLeft[j] + 1e-10f, eR = xRight[j] * xRight[j] + 1e-10f;
        const __m128 e = _mm_set_ps(0, 0, eR, eL);
        const __m128 ca = _mm_set_ps(0, 0, atkR[j], atkL[j]);
        const __m128 cr = _mm_set_ps(0, 0, relR[j], relL[j]);
        // Both candidates are computed and one is chosen per lane, without a branch. With c = 0.9,
        // an envelope of 0.25 and a power of 1 give 0.1 + 0.225 = 0.325.
        const __m128 ta = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, ca), e), _mm_mul_ps(env, ca));
        const __m128 tr = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, cr), e), _mm_mul_ps(env, cr));
        // minusInf must be the second operand, because maxps returns that one when either is NaN.
        env = _mm_max_ps(select(_mm_cmplt_ps(env, e), ta, tr), minusInf);
        // level = sqrt(envelope)
        const __m128 level = _mm_sqrt_ps(env);
        _mm_store_ss(levelLeft + j, level);
        _mm_store_ss(levelRight + j, _mm_shuffle_ps(level, level, 1));
    }
    alignas(16) float o[4];
    _mm_store_ps(o, env);
    left.envelope = o[0];
    right.envelope = o[1];
    left.attackCoeff = atkL[n - 1];
    left.releaseCoeff = relL[n - 1];
    right.attackCoeff = atkR[n - 1];
    right.releaseCoeff = relR[n - 1];
}

}  // namespace ovf
