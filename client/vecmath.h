#pragma once
// Vector versions of the C maths functions the processing needs, accurate
// to about one unit in the last place of their results: log10f and expf on
// four floats, tanh on two doubles. SSE2 only.
#include <emmintrin.h>

#include <cstdint>

namespace ovf::vm {

inline __m128 select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
inline __m128d select(__m128d mask, __m128d a, __m128d b) {
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// log10 of four positive floats. Zero gives -inf, infinity gives infinity,
// NaN and negative values give NaN. Subnormal inputs are not expected (the
// processing runs with denormals-are-zero).
inline __m128 log10f4(__m128 x) {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128i bits = _mm_castps_si128(x);
    // x = m * 2^e with m in [0.5, 1)
    __m128i e = _mm_sub_epi32(_mm_srli_epi32(_mm_and_si128(bits, _mm_set1_epi32(0x7F800000)), 23),
                              _mm_set1_epi32(126));
    __m128 m = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007FFFFF)),
                                             _mm_set1_epi32(0x3F000000)));
    __m128 ef = _mm_cvtepi32_ps(e);
    const __m128 small = _mm_cmplt_ps(m, _mm_set1_ps(0.707106781186547524f));
    ef = _mm_sub_ps(ef, _mm_and_ps(small, one));
    // m - 1 in [sqrt(0.5) - 1, sqrt(2) - 1)
    m = _mm_sub_ps(_mm_add_ps(m, _mm_and_ps(small, m)), one);
    const __m128 z = _mm_mul_ps(m, m);
    // p(m) = c0 + c1 m + ... + c8 m^8, evaluated in pairs (shorter chains)
    const __m128 z2 = _mm_mul_ps(z, z), z4 = _mm_mul_ps(z2, z2);
    auto lin = [&](float a, float b) { return _mm_add_ps(_mm_set1_ps(a), _mm_mul_ps(_mm_set1_ps(b), m)); };
    const __m128 p01 = lin(3.3333331174e-1f, -2.4999993993e-1f);
    const __m128 p23 = lin(2.0000714765e-1f, -1.6668057665e-1f);
    const __m128 p45 = lin(1.4249322787e-1f, -1.2420140846e-1f);
    const __m128 p67 = lin(1.1676998740e-1f, -1.1514610310e-1f);
    const __m128 p03 = _mm_add_ps(p01, _mm_mul_ps(p23, z));
    const __m128 p47 = _mm_add_ps(p45, _mm_mul_ps(p67, z));
    __m128 y = _mm_add_ps(_mm_add_ps(p03, _mm_mul_ps(p47, z2)), _mm_mul_ps(_mm_set1_ps(7.0376836292e-2f), z4));
    y = _mm_mul_ps(_mm_mul_ps(y, m), z);
    y = _mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(0.5f), z));
    // log10(x) = (m + y) log10(e) + e log10(2), each constant split in two
    // so that the large parts multiply exactly.
    const __m128 l10ea = _mm_set1_ps(4.3359375e-1f), l10eb = _mm_set1_ps(7.00731903251827651129e-4f);
    const __m128 l102a = _mm_set1_ps(3.0078125e-1f), l102b = _mm_set1_ps(2.48745663981195213739e-4f);
    __m128 r = _mm_mul_ps(y, l10eb);
    r = _mm_add_ps(r, _mm_mul_ps(m, l10eb));
    r = _mm_add_ps(r, _mm_mul_ps(ef, l102b));
    r = _mm_add_ps(r, _mm_mul_ps(y, l10ea));
    r = _mm_add_ps(r, _mm_mul_ps(m, l10ea));
    r = _mm_add_ps(r, _mm_mul_ps(ef, l102a));
    // Special values.
    const __m128 inf = _mm_set1_ps(__builtin_inff());
    r = select(_mm_cmpeq_ps(x, inf), inf, r);
    r = select(_mm_cmpeq_ps(x, _mm_setzero_ps()), _mm_set1_ps(-__builtin_inff()), r);
    r = select(_mm_cmplt_ps(x, _mm_setzero_ps()), _mm_set1_ps(__builtin_nanf("")), r);
    r = select(_mm_cmpunord_ps(x, x), x, r);
    return r;
}

// e^x of four floats; results below the smallest normal float are 0.
inline __m128 expf4(__m128 x) {
    const __m128 hi = _mm_set1_ps(88.3762626647949f), lo = _mm_set1_ps(-87.3365447505531f);
    const __m128 nan = _mm_cmpunord_ps(x, x);
    const __m128 over = _mm_cmpgt_ps(x, hi), under = _mm_cmplt_ps(x, lo);
    __m128 xc = _mm_min_ps(_mm_max_ps(x, lo), hi);
    // n = round(x / ln 2)
    __m128 fx = _mm_add_ps(_mm_mul_ps(xc, _mm_set1_ps(1.44269504088896341f)), _mm_set1_ps(0.5f));
    __m128i n = _mm_cvttps_epi32(fx);
    __m128 nf = _mm_cvtepi32_ps(n);
    // floor for negative values
    const __m128 fix = _mm_and_ps(_mm_cmpgt_ps(nf, fx), _mm_set1_ps(1.0f));
    nf = _mm_sub_ps(nf, fix);
    n = _mm_cvtps_epi32(nf);
    xc = _mm_sub_ps(xc, _mm_mul_ps(nf, _mm_set1_ps(0.693359375f)));
    xc = _mm_sub_ps(xc, _mm_mul_ps(nf, _mm_set1_ps(-2.12194440e-4f)));
    const __m128 z = _mm_mul_ps(xc, xc);
    __m128 y = _mm_set1_ps(1.9875691500e-4f);
    y = _mm_add_ps(_mm_mul_ps(y, xc), _mm_set1_ps(1.3981999507e-3f));
    y = _mm_add_ps(_mm_mul_ps(y, xc), _mm_set1_ps(8.3334519073e-3f));
    y = _mm_add_ps(_mm_mul_ps(y, xc), _mm_set1_ps(4.1665795894e-2f));
    y = _mm_add_ps(_mm_mul_ps(y, xc), _mm_set1_ps(1.6666665459e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, xc), _mm_set1_ps(5.0000001201e-1f));
    y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(y, z), xc), _mm_set1_ps(1.0f));
    // y * 2^n, in two halves so that n = 128 does not overflow the exponent
    __m128i n1 = _mm_srai_epi32(n, 1);
    __m128i n2 = _mm_sub_epi32(n, n1);
    __m128 p1 = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n1, _mm_set1_epi32(127)), 23));
    __m128 p2 = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n2, _mm_set1_epi32(127)), 23));
    __m128 r = _mm_mul_ps(_mm_mul_ps(y, p1), p2);
    r = select(over, _mm_set1_ps(__builtin_inff()), r);
    r = _mm_andnot_ps(under, r);
    return select(nan, x, r);
}

// e^x of two doubles, relative error about 1e-16; overflow gives infinity,
// underflow 0.
inline __m128d exp2d(__m128d x) {
    const __m128d hi = _mm_set1_pd(709.78), lo = _mm_set1_pd(-708.39);
    const __m128d nan = _mm_cmpunord_pd(x, x);
    const __m128d over = _mm_cmpgt_pd(x, hi), under = _mm_cmplt_pd(x, lo);
    __m128d xc = _mm_min_pd(_mm_max_pd(x, lo), hi);
    // n = nearest integer to x / ln 2 (cvtpd rounds to nearest)
    __m128i n32 = _mm_cvtpd_epi32(_mm_mul_pd(xc, _mm_set1_pd(1.4426950408889634074)));
    __m128d nf = _mm_cvtepi32_pd(n32);
    __m128d r = _mm_sub_pd(xc, _mm_mul_pd(nf, _mm_set1_pd(6.93147180369123816490e-01)));
    r = _mm_sub_pd(r, _mm_mul_pd(nf, _mm_set1_pd(1.90821492927058770002e-10)));
    // e^r on |r| <= 0.35 by its Taylor series to degree 12, in pairs
    const __m128d r2 = _mm_mul_pd(r, r), r4 = _mm_mul_pd(r2, r2), r8 = _mm_mul_pd(r4, r4);
    auto lin = [&](double c0, double c1) { return _mm_add_pd(_mm_set1_pd(c0), _mm_mul_pd(_mm_set1_pd(c1), r)); };
    const __m128d q0 = lin(1.0, 1.0), q1 = lin(1.0 / 2, 1.0 / 6), q2 = lin(1.0 / 24, 1.0 / 120);
    const __m128d q3 = lin(1.0 / 720, 1.0 / 5040), q4 = lin(1.0 / 40320, 1.0 / 362880);
    const __m128d q5 = lin(1.0 / 3628800, 1.0 / 39916800), q6 = _mm_set1_pd(1.0 / 479001600);
    const __m128d s0 = _mm_add_pd(q0, _mm_mul_pd(q1, r2)), s1 = _mm_add_pd(q2, _mm_mul_pd(q3, r2));
    const __m128d s2 = _mm_add_pd(q4, _mm_mul_pd(q5, r2));
    const __m128d t0 = _mm_add_pd(s0, _mm_mul_pd(s1, r4)), t1 = _mm_add_pd(s2, _mm_mul_pd(q6, r4));
    const __m128d p = _mm_add_pd(t0, _mm_mul_pd(t1, r8));
    // scale by 2^n in two halves (n up to 1024)
    __m128i h1 = _mm_srai_epi32(n32, 1);
    __m128i h2 = _mm_sub_epi32(n32, h1);
    __m128i h1_64 = _mm_unpacklo_epi32(h1, _mm_srai_epi32(h1, 31));
    __m128i h2_64 = _mm_unpacklo_epi32(h2, _mm_srai_epi32(h2, 31));
    __m128d sc1 = _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi64(h1_64, _mm_set1_epi64x(1023)), 52));
    __m128d sc2 = _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi64(h2_64, _mm_set1_epi64x(1023)), 52));
    __m128d res = _mm_mul_pd(_mm_mul_pd(p, sc1), sc2);
    res = select(over, _mm_set1_pd(__builtin_inf()), res);
    res = _mm_andnot_pd(under, res);
    return select(nan, x, res);
}

// tanh of two non-negative doubles as 1 - 2 / (e^(2z) + 1). Where the
// processing uses it the result is added to a threshold of at least 0.01
// and rounded to float, so the cancellation near 0 is far below what counts.
inline __m128d tanhPositive2d(__m128d z) {
    const __m128d one = _mm_set1_pd(1.0);
    __m128d e = exp2d(_mm_add_pd(z, z));
    return _mm_sub_pd(one, _mm_div_pd(_mm_set1_pd(2.0), _mm_add_pd(e, one)));
}

}  // namespace ovf::vm
