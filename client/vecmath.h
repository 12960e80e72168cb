#pragma once
// Vector versions of the C maths functions the processing needs, on the
// vector layer of simd.h (so built once per instruction set): log10f and
// expf of floats, tanh of non-negative doubles. They use only the basic
// IEEE operations, never a fused multiply-add, so every instruction set
// (and every compiler that does not contract) gives the same bits.
// Accuracy against the C library (tests/core/simd_test.cpp; checked once
// over every float of their ranges too): log10f within 0.64 ulp, expf
// within 1 ulp, tanh within a few 1e-16 absolute. Rare special inputs
// take a branch that is not taken in normal processing.
#include "client/simd.h"

namespace ovf::OVF_SIMD_NS {

// log10 of positive normal floats. 0 gives -inf, infinity gives infinity,
// NaN and negative values give NaN. Subnormal inputs are not supported (the
// processing only takes logarithms of values of at least 1e-10).
inline F log10f(F x) {
    // x = 2^e m with m in [sqrt(1/2), sqrt(2)): subtracting the bits of
    // sqrt(1/2) puts the exponent of the right interval into the top bits.
    const I off = set1i(0x3F3504F3);
    const I t = bits(x) - off;
    const F e = toFloat(shiftRightArith<23>(t));
    const F f = fromBits((t & set1i(0x007FFFFF)) + off) - set1(1.0f);  // m - 1, exact
    // ln(1 + f) = f - f^2/2 + f^3 P(f) on [sqrt(1/2) - 1, sqrt(2) - 1]
    // (the classic single-precision minimax polynomial).
    const F z = f * f;
    F p = set1(7.0376836292e-2f);
    p = p * f + set1(-1.1514610310e-1f);
    p = p * f + set1(1.1676998740e-1f);
    p = p * f + set1(-1.2420140846e-1f);
    p = p * f + set1(1.4249322787e-1f);
    p = p * f + set1(-1.6668057665e-1f);
    p = p * f + set1(2.0000714765e-1f);
    p = p * f + set1(-2.4999993993e-1f);
    p = p * f + set1(3.3333331174e-1f);
    // Without a fused multiply-add the big terms must come out exact: a
    // float cut to its top 12 bits (hi) squares exactly, and times a
    // constant of 7 bits it multiplies exactly.
    const I top12 = set1i(static_cast<int32_t>(0xFFFFF000u));
    const F fh = fromBits(bits(f) & top12), fl = f - fh;
    // -f^2/2 = yh + (the part with fl), yh exact
    const F yh = (set1(-0.5f) * fh) * fh;
    const F yl = (set1(-0.5f) * fl) * (fh + f) + (p * f) * z;
    // ln(1 + f) = f + yh + yl as u + uLo (|f| > |yh| > |yl|)
    const F t1 = f + yh, w = yl + ((f - t1) + yh);
    const F u = t1 + w, uLo = (t1 - u) + w;
    // log10(x) = e log10(2) + u log10(e), each constant as a 7-bit high
    // part and a float low part: e hi and uh hi are exact, and so is their
    // sum's rounding error (|e hi| >= |uh hi| unless e = 0).
    const F log10eHi = set1(0.43359375f), log10eLo = set1(7.007318782e-4f);
    const F log10of2Hi = set1(0.30078125f), log10of2Lo = set1(2.487456659e-4f);
    const F uh = fromBits(bits(u) & top12), ul = (u - uh) + uLo;
    const F a = e * log10of2Hi, b = uh * log10eHi;
    const F s = a + b, sLo = (a - s) + b;
    const F small = ul * log10eHi + (u * log10eLo + e * log10of2Lo);
    F r = s + (sLo + small);
    const F inf = set1(__builtin_inff());
    const F ordinary = (x > zeroF()) & (x < inf);  // false for NaN
    if (__builtin_expect(!all(ordinary), 0)) {
        r = select(x == inf, inf, r);
        r = select(x == zeroF(), set1(-__builtin_inff()), r);
        r = select(x < zeroF(), set1(__builtin_nanf("")), r);
        r = select(isNan(x), x, r);
    }
    return r;
}

// e^x of floats. Results below the smallest normal float are 0 (the
// processing flushes them anyway), above the largest float infinity; NaN
// stays NaN.
inline F expf(F x) {
    // n = x / ln 2 rounded to nearest: adding 1.5 * 2^23 leaves n in the low
    // mantissa bits of k.
    const F shifter = set1(12582912.0f);
    const F k = x * set1(1.44269504089f) + shifter;
    const F n = k - shifter;
    F r = n * set1(-0.693359375f) + x;  // x - n ln 2 in two parts, the first product exact
    r = n * set1(2.12194440e-4f) + r;
    // e^r on |r| <= ln(2) / 2 (the classic single-precision minimax polynomial)
    F p = set1(1.9875691500e-4f);
    p = p * r + set1(1.3981999507e-3f);
    p = p * r + set1(8.3334519073e-3f);
    p = p * r + set1(4.1665795894e-2f);
    p = p * r + set1(1.6666665459e-1f);
    p = p * r + set1(5.0000001201e-1f);
    p = (p * (r * r) + r) + set1(1.0f);
    // 2^n from the low bits of k: valid for n in [-126, 127]
    const I nBits = bits(k) - set1i(0x4B400000);
    F y = p * fromBits(shiftLeft<23>(nBits + set1i(127)));
    // x in [-126 ln 2, 127.5 ln 2]: n in [-126, 127] and the product is normal
    const F lo = set1(-87.33654f), hi = set1(88.37626f);
    const F inRange = (x >= lo) & (x <= hi);  // false for NaN
    if (__builtin_expect(!all(inRange), 0)) {
        // up to ln(FLT_MAX): n may be 128, so scale by 2^(n-1) and then 2
        const F big = (p * fromBits(shiftLeft<23>(nBits + set1i(126)))) * set1(2.0f);
        y = select(x > hi, select(x <= set1(88.72283f), big, set1(__builtin_inff())), y);
        y = andNot(x < lo, y);
        y = select(isNan(x), x, y);
    }
    return y;
}

// tanh of non-negative doubles as 1 - 2 / (e^(2z) + 1). Where the
// processing uses it the result is added to a threshold of at least 0.01
// and rounded to float, so the absolute error near 0 (about 1e-16) is far
// below what counts. NaN is not expected (the caller shapes only finite or
// infinite magnitudes).
inline D tanhPositive(D z) {
    // tanh(z) rounds to 1 for z above about 19; the cap keeps e^(2z) finite.
    const D w = min(z + z, set1(40.0));
    const D shifter = set1(6755399441055744.0);  // 1.5 * 2^52
    const D k = w * set1(1.4426950408889634074) + shifter;
    const D n = k - shifter;
    D r = n * set1(-6.93147180369123816490e-01) + w;  // the product exact
    r = n * set1(-1.90821492927058770002e-10) + r;
    // e^r on |r| <= ln(2) / 2 by its Taylor series to degree 12
    D p = set1(1.0 / 479001600);
    constexpr double c[] = {1.0 / 39916800, 1.0 / 3628800, 1.0 / 362880, 1.0 / 40320, 1.0 / 5040, 1.0 / 720,
                            1.0 / 120,      1.0 / 24,      1.0 / 6,      1.0 / 2,     1.0,        1.0};
    for (double ci : c) p = p * r + set1(ci);
    // 2^n from the low bits of k (n in [0, 58])
    const D e = p * fromBits(shiftLeft<52>(bits(k) + set1l(1023)));
    return set1(1.0) - set1(2.0) / (e + set1(1.0));
}

}  // namespace ovf::OVF_SIMD_NS
