#include "framework/core/portablemath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fw::math {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln 2 in two parts: the high one has 29 significant bits, so its product
// with any exponent (at most 11 bits) is exact.
constexpr double kLn2Hi = 0x1.62e42ff000000p-1;
constexpr double kLn2Lo = -0x1.718432a1b0e26p-35;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
// 1 / ln 10 as a sum of two doubles.
constexpr double kInvLn10Hi = 0x1.bcb7b1526e50ep-2;
constexpr double kInvLn10Lo = 0x1.95355baaafad3p-57;
// pi / 2 in three parts, the first two of 33 significant bits.
constexpr double kPio2[3] = {0x1.921fb54400000p+0, 0x1.0b4611a600000p-34, 0x1.3198a2e037073p-69};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// x rounded to the nearest integer (ties to even), for |x| < 2^51.
inline double nearest(double x) {
    constexpr double shifter = 0x1.8p52;
    return (x + shifter) - shifter;
}

// a + b = s + err exactly.
inline void twoSum(double a, double b, double& s, double& err) {
    s = a + b;
    const double bb = s - a;
    err = (a - (s - bb)) + (b - bb);
}

// The same for |a| >= |b| (or a = 0).
inline void fastTwoSum(double a, double b, double& s, double& err) {
    s = a + b;
    err = b - (s - a);
}

// a * b = p + err exactly (Dekker's product, for |a|, |b| below 2^995).
inline void twoProd(double a, double b, double& p, double& err) {
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    p = a * b;
    const double ca = splitter * a, cb = splitter * b;
    const double ah = ca - (ca - a), al = a - ah;
    const double bh = cb - (cb - b), bl = b - bh;
    err = (((ah * bh - p) + ah * bl) + al * bh) + al * bl;
}

// 2^k as a double, for k in [-1022, 1023].
inline double twoTo(int k) { return std::bit_cast<double>(static_cast<uint64_t>(k + 1023) << 52); }

// e^(hi + lo), lo a small correction of hi.
double expParts(double hi, double lo) {
    if (!(hi == hi)) return hi;  // NaN
    if (hi > 709.8) return kInf;
    if (hi < -745.2) return 0.0;
    const double k = nearest(hi * kInvLn2);
    const double a = hi - k * kLn2Hi;  // exact
    const double b = k * kLn2Lo - lo;
    const double r = a - b;
    const double rErr = (a - r) - b;
    // e^r - 1 - r on |r| <= ln(2) / 2 + a little: the Taylor series to r^14.
    constexpr double c[] = {1.0 / 87178291200.0, 1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0,
                            1.0 / 3628800.0,     1.0 / 362880.0,     1.0 / 40320.0,     1.0 / 5040.0,
                            1.0 / 720.0,         1.0 / 120.0,        1.0 / 24.0,        1.0 / 6.0,
                            0.5};
    double p = c[0];
    for (int i = 1; i < 13; ++i) p = p * r + c[i];
    const double q = (r * r) * p;
    // 1 + r + q with one final rounding of what is left
    double s, sErr, y0, yErr;
    fastTwoSum(r, q, s, sErr);
    fastTwoSum(1.0, s, y0, yErr);
    const double y = y0 + (yErr + (sErr + rErr));
    const int ki = static_cast<int>(k);
    if (ki > 1023) return (y * twoTo(1023)) * twoTo(ki - 1023);
    if (ki < -1022) return (y * twoTo(ki + 1000)) * twoTo(-1000);
    return y * twoTo(ki);
}

// ln x = hi + lo for a positive finite x, to about 2^-65 relative.
void logParts(double x, double& hi, double& lo) {
    int scale = 0;
    if (x < 0x1p-1022) {  // subnormal
        x *= 0x1p54;
        scale = -54;
    }
    // x = 2^e m with m in [sqrt(1/2), sqrt(2)): subtracting the bits of
    // sqrt(1/2) puts the exponent of that interval into the top bits.
    constexpr uint64_t off = 0x3FE6A09E667F3BCDull;
    const uint64_t t = std::bit_cast<uint64_t>(x) - off;
    const double e = static_cast<double>((static_cast<int64_t>(t) >> 52) + scale);
    const double m = std::bit_cast<double>((t & 0x000FFFFFFFFFFFFFull) + off);
    const double f = m - 1.0;  // exact
    // s = f / (2 + f) as s + sLo; ln(1 + f) = 2 atanh(s).
    double u, uErr;
    fastTwoSum(2.0, f, u, uErr);
    const double s = f / u;
    double su, suErr;
    twoProd(s, u, su, suErr);
    const double sLo = (((f - su) - suErr) - s * uErr) / u;
    // 2 atanh(s) = 2s + s^3 (2/3 + 2/5 s^2 + ... + 2/25 s^22), |s| <= 0.1716;
    // the s^3 term is at most 2^-8 of the whole.
    const double w = s * s;
    double p = 2.0 / 25.0;
    for (int k = 23; k >= 3; k -= 2) p = p * w + 2.0 / k;
    const double tail = ((s * w) * p + 2.0 * w * sLo) + e * kLn2Lo;
    double h, hErr;
    twoSum(e * kLn2Hi, 2.0 * s, h, hErr);  // both exact
    fastTwoSum(h, hErr + (2.0 * sLo + tail), hi, lo);
}

bool isOddInteger(double y) {
    if (!(std::fabs(y) < 0x1p53)) return false;
    const double h = y * 0.5;
    return y == nearest(y) && h != nearest(h);
}

bool isInteger(double y) { return std::fabs(y) >= 0x1p52 || y == nearest(y); }

// x = k pi/2 + r + rLo with |r| <= pi/4 (a little more near the edges);
// returns k mod 4.
int reduce(double x, double& r, double& rLo) {
    if (std::fabs(x) <= 0.785398163397448) {
        r = x;
        rLo = 0;
        return 0;
    }
    const double k = nearest(x * kTwoOverPi);
    const double a = x - k * kPio2[0];  // exact for |k| < 2^20
    double s, sErr;
    twoSum(a, -(k * kPio2[1]), s, sErr);  // k * kPio2[1] exact for |k| < 2^20
    sErr -= k * kPio2[2];
    fastTwoSum(s, sErr, r, rLo);
    return static_cast<int>(static_cast<int64_t>(k) & 3);
}

// sin and cos of r + rLo, |r| <= pi/4 (Taylor series to r^21 and r^20).
double sinKernel(double r, double rLo) {
    const double z = r * r;
    double p = 1.0 / 51090942171709440000.0;  // 1/21!
    constexpr double c[] = {-1.0 / 121645100408832000.0, 1.0 / 355687428096000.0, -1.0 / 1307674368000.0,
                            1.0 / 6227020800.0,          -1.0 / 39916800.0,       1.0 / 362880.0,
                            -1.0 / 5040.0,               1.0 / 120.0,             -1.0 / 6.0};
    for (double ci : c) p = p * z + ci;
    return r + (((r * z) * p) + rLo * (1.0 - 0.5 * z));
}

double cosKernel(double r, double rLo) {
    double z, zErr;
    twoProd(r, r, z, zErr);
    const double hz = 0.5 * z, hzErr = 0.5 * zErr;
    const double w = 1.0 - hz;
    const double corr = (1.0 - w) - hz;  // exact
    double p = 1.0 / 2432902008176640000.0;  // 1/20!
    constexpr double c[] = {-1.0 / 6402373705728000.0, 1.0 / 20922789888000.0, -1.0 / 87178291200.0,
                            1.0 / 479001600.0,         -1.0 / 3628800.0,       1.0 / 40320.0,
                            -1.0 / 720.0,              1.0 / 24.0};
    for (double ci : c) p = p * z + ci;
    return w + (corr + (((z * z) * p - hzErr) - r * rLo));
}

}  // namespace

double exp(double x) { return expParts(x, 0.0); }

double log(double x) {
    if (!(x > 0)) return x == 0 ? -kInf : kNaN;  // negative or NaN
    if (x == kInf) return kInf;
    double hi, lo;
    logParts(x, hi, lo);
    return hi;
}

double log10(double x) {
    if (!(x > 0)) return x == 0 ? -kInf : kNaN;
    if (x == kInf) return kInf;
    double hi, lo;
    logParts(x, hi, lo);
    double p, pErr;
    twoProd(hi, kInvLn10Hi, p, pErr);
    return p + (pErr + (hi * kInvLn10Lo + lo * kInvLn10Hi));
}

double pow(double x, double y) {
    if (y == 0 || x == 1) return 1.0;
    if (!(x == x) || !(y == y)) return kNaN;
    if (y == 1) return x;
    const double ax = std::fabs(x);
    if (std::fabs(y) == kInf) {
        if (ax == 1) return 1.0;
        return (ax > 1) == (y > 0) ? kInf : 0.0;
    }
    const bool odd = isOddInteger(y);
    const bool negative = x < 0 || (x == 0 && std::signbit(x));
    if (x == 0 || ax == kInf) {
        // 0^y and inf^y: 0 or inf, with x's sign for odd integer y
        const bool big = (x == 0) == (y < 0);
        const double m = big ? kInf : 0.0;
        return negative && odd ? -m : m;
    }
    if (x < 0 && !isInteger(y)) return kNaN;
    double result;
    if (y == 2) {
        result = ax * ax;
    } else if (y == 0.5) {
        result = std::sqrt(ax);
    } else if (y == -1) {
        result = 1.0 / ax;
    } else {
        double lh, ll;
        logParts(ax, lh, ll);
        const double ph = y * lh;
        if (ph > 710.0) {
            result = kInf;
        } else if (ph < -746.0) {
            result = 0.0;
        } else {
            double p, pErr;
            if (std::fabs(y) < 0x1p990) {
                twoProd(y, lh, p, pErr);
            } else {
                p = ph;
                pErr = 0;
            }
            result = expParts(p, pErr + y * ll);
        }
    }
    return x < 0 && odd ? -result : result;
}

double sin(double x) {
    if (!(std::fabs(x) < kInf)) return kNaN;
    if (std::fabs(x) < 0x1p-27) return x;  // sin x rounds to x (and keeps the sign of 0)
    double r, rLo;
    switch (reduce(x, r, rLo)) {
        case 0: return sinKernel(r, rLo);
        case 1: return cosKernel(r, rLo);
        case 2: return -sinKernel(r, rLo);
        default: return -cosKernel(r, rLo);
    }
}

double cos(double x) {
    if (!(std::fabs(x) < kInf)) return kNaN;
    double r, rLo;
    switch (reduce(x, r, rLo)) {
        case 0: return cosKernel(r, rLo);
        case 1: return -sinKernel(r, rLo);
        case 2: return -cosKernel(r, rLo);
        default: return sinKernel(r, rLo);
    }
}

float expf(float x) { return static_cast<float>(exp(static_cast<double>(x))); }

}  // namespace fw::math
