// The vector maths functions against libm, and every stage kernel against
// the plain one-sample rules, at each instruction-set level this CPU runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "client/academic_downsampling_clean.h"
#include "client/academic_oversampling_clean.h"
#include "client/attackrelease.h"
#include "client/clipping.h"
#include "client/limiter.h"
#include "client/rms_peak_calculate.h"
#include "client/simd_kernels.h"
#include "framework/core/fpguard.h"

using ovf::SimdLevel;
using ovf::StageKernels;

namespace {

// Levels whose kernel table comes back null are left out. The order of kSimdLevels is kept, and
// the cross-level tests take the first entry's results as the ones later levels must repeat.
std::vector<const StageKernels*> levels() {
    std::vector<const StageKernels*> out;
    for (SimdLevel l : ovf::kSimdLevels)
        if (const StageKernels* k = ovf::stageKernelsFor(l)) out.push_back(k);
    return out;
}

// |got - want| in units of the last place of want rounded to float.
double ulpError(float got, double want) {
    // want stays in double for the difference and only its rounded float sets the spacing, so even
    // a correctly rounded result shows its true error of up to half a unit.
    const float w = static_cast<float>(want);
    // There is no finite spacing at infinity: an equal infinity counts as exact, and anything else
    // gets 1e9, far above the limits used here.
    if (std::isinf(w)) return got == w ? 0 : 1e9;
    // The spacing is measured upward from |w|. At w = 1 it is 2^-23, about 1.19e-7, so a result
    // 6e-8 off scores about 0.5.
    const double ulp = static_cast<double>(std::nextafter(std::fabs(w), INFINITY)) - std::fabs(w);
    return std::fabs(static_cast<double>(got) - want) / ulp;
}

float fromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

bool sameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST(VecMath, BaselineLevelAlwaysThere) {
    ASSERT_NE(ovf::stageKernelsFor(SimdLevel::sse2), nullptr);
    EXPECT_STREQ(ovf::stageKernelsFor(SimdLevel::sse2)->name, "sse2");
    if (const StageKernels* k = ovf::stageKernelsFor(SimdLevel::avx2)) {
        EXPECT_STREQ(k->name, "avx2");
    }
    if (const StageKernels* k = ovf::stageKernelsFor(SimdLevel::avx512)) {
        EXPECT_STREQ(k->name, "avx512");
        EXPECT_NE(ovf::stageKernelsFor(SimdLevel::avx2), nullptr);
    }
    EXPECT_NE(ovf::stageKernelsFor(ovf::bestSimdLevel()), nullptr);
    // Addresses are compared, so the default table has to be the very object returned for the best
    // level, not a copy with equal contents.
    EXPECT_EQ(&ovf::stageKernels(), ovf::stageKernelsFor(ovf::bestSimdLevel()));
}

// Maximum ulp error over the whole range of each function, per level; and
// every level gives the same bits (no fused operations anywhere).
TEST(VecMath, UlpErrorTable) {
    struct Row {
        const char* name;
        double limit;
    } rows[] = {{"log10f", 1.0}, {"expf", 1.0}};
    // every 613th positive normal float, so all exponents and many mantissas
    std::vector<float> logIn;
    // The patterns run from the smallest normal float to just below infinity. With 2^23 mantissas
    // per exponent, a step of 613 leaves about 13,684 samples in each power of two, some 3.5
    // million in all.
    for (uint32_t b = 0x00800000u; b < 0x7F800000u; b += 613) logIn.push_back(fromBits(b));
    std::vector<float> expIn;
    // The ends are about ln(FLT_MIN) and ln(FLT_MAX), so the results are normal finite floats, for
    // which an error in last places is meaningful. The step gives nearly 5.9 million inputs.
    for (double v = -87.33654; v <= 88.72283; v += 3e-5) expIn.push_back(static_cast<float>(v));
    std::vector<float> firstLevel[2];
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const bool isLog = std::strcmp(row.name, "log10f") == 0;
            const std::vector<float>& in = isLog ? logIn : expIn;
            std::vector<float> out(in.size());
            (isLog ? k->log10f : k->expf)(in.data(), out.data(), static_cast<int>(in.size()));
            std::vector<float>& first = firstLevel[isLog ? 0 : 1];
            if (first.empty()) {
                first = out;
            } else {
                // Differences are counted and reported once, so a deviating level does not print a
                // failure for each of millions of inputs.
                size_t differ = 0;
                for (size_t i = 0; i < in.size(); ++i)
                    differ += std::bit_cast<uint32_t>(out[i]) != std::bit_cast<uint32_t>(first[i]);
                EXPECT_EQ(differ, 0u) << "results differ from the first level";
            }
            double worst = 0;
            float worstAt = 0;
            for (size_t i = 0; i < in.size(); ++i) {
                const double x = in[i];
                // A float converts to double exactly, and libm's double result is fine enough to
                // stand for the true value when errors are measured in float units.
                const double e = ulpError(out[i], isLog ? std::log10(x) : std::exp(x));
                if (e > worst) worst = e, worstAt = in[i];
            }
            EXPECT_LE(worst, row.limit) << "at " << worstAt;
        }
    }
}

TEST(VecMath, TanhAbsoluteError) {
    std::vector<double> z;
    // Zero has to be the first value and infinity the last, because the exact checks below read
    // t[0] and t.back().
    for (double v = 0; v < 25; v += 7e-5) z.push_back(v);
    z.push_back(1e-300);
    z.push_back(1e300);
    z.push_back(INFINITY);
    std::vector<double> first;
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        std::vector<double> t(z.size());
        k->tanhPositive(z.data(), t.data(), static_cast<int>(z.size()));
        if (first.empty()) first = t;
        EXPECT_EQ(std::memcmp(first.data(), t.data(), sizeof(double) * t.size()), 0) << "differs from the first level";
        double worst = 0;
        for (size_t i = 0; i < z.size(); ++i) worst = std::max(worst, std::fabs(t[i] - std::tanh(z[i])));
        // The bound is absolute because the clipper scales the tanh and adds it to a threshold.
        // Doubles just below 1 lie 1.1e-16 apart, so 5e-16 is about four and a half steps.
        EXPECT_LE(worst, 5e-16);
        EXPECT_EQ(t[0], 0.0);
        EXPECT_EQ(t.back(), 1.0);
    }
}

// Special inputs, each placed at every lane position among ordinary
// values, which must come out as if alone.
TEST(VecMath, SpecialValuesInAnyLane) {
    const float inf = INFINITY, nan = NAN;
    struct Row {
        bool isLog;
        // Results too small for a normal float are expected as plain zero: exp(-87.4) would be
        // about 1.1e-38, under the smallest normal float at about 1.18e-38.
        float x, expected;
    } rows[] = {
        {true, 0.0f, -inf},        {true, inf, inf},          {true, nan, nan},
        {true, -1.0f, nan},        {true, -inf, nan},         {true, 1.0f, 0.0f},
        {true, 1e-10f, -10.0f},    {false, 0.0f, 1.0f},       {false, -inf, 0.0f},
        {false, inf, inf},         {false, nan, nan},         {false, -100.0f, 0.0f},
        {false, 88.8f, inf},       {false, 1000.0f, inf},     {false, -87.4f, 0.0f},
    };
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.x);
            // Nine floats make one vector of eight, or two of four, with one value left over, so
            // the special value visits both full vectors and the remainder; with sixteen lanes the
            // only vector is partly filled.
            for (int at = 0; at < 9; ++at) {
                std::vector<float> in(9, 0.37f), out(9);
                in[at] = row.x;
                (row.isLog ? k->log10f : k->expf)(in.data(), out.data(), 9);
                for (int i = 0; i < 9; ++i) {
                    const float want = i == at ? row.expected : (row.isLog ? std::log10(0.37f) : std::exp(0.37f));
                    // Floats just below 10 are about 9.5e-7 apart, so this row allows one step
                    // around -10. The other special results must match exactly, with NaN judged by
                    // sameFloat.
                    if (i == at && row.x == 1e-10f)
                        EXPECT_NEAR(out[i], want, 1e-6f);
                    else if (i == at)
                        EXPECT_TRUE(sameFloat(out[i], want)) << out[i];
                    else
                        EXPECT_LE(ulpError(out[i], row.isLog ? std::log10(0.37) : std::exp(0.37)), 2.0);
                }
            }
        }
        // the largest results below overflow stay finite
        float x[2] = {88.72283f, 88.5f}, y[2];
        k->expf(x, y, 2);
        EXPECT_LE(ulpError(y[0], std::exp(static_cast<double>(x[0]))), 1.5);
        EXPECT_LE(ulpError(y[1], std::exp(static_cast<double>(x[1]))), 1.5);
    }
}

// The shaped magnitude as the vector clipper computes it without any
// shortcut: t + (1 - t) tanh((|x| - t) / (1 - t)) in double with the
// kernels' own tanh, rounded to float; x itself below the threshold.
float fullShape(const StageKernels* k, float x, float threshold) {
    // Written as a negated >= so that NaN, for which the comparison is false, also returns
    // unchanged.
    if (!(std::fabs(x) >= threshold)) return x;
    const double t = threshold, span = 1.0 - t;
    // For x = -1 and threshold 0.98: z = 0.02 / 0.02 = 1, tanh is about 0.7616, the magnitude
    // becomes about 0.9952 and copysign puts the minus back.
    double z = (std::fabs(static_cast<double>(x)) - t) / span, th;
    // A single value goes through the kernel here, which relies on a result not depending on its
    // lane or the array's length. libm's tanh could differ in the last bit and spoil the bitwise
    // comparison.
    k->tanhPositive(&z, &th, 1);
    return std::copysign(static_cast<float>(t + span * th), x);
}

// Around and beyond the magnitude from which the clipper writes full scale
// without a tanh, every float of a window on either side and a sweep up to
// infinity: the result is bit for bit the full computation's, and that is
// exactly +-1.0f from the threshold on. Positive samples on the left
// (bottom threshold), negative ones on the right (top threshold).
TEST(StageKernels, ClipperSaturationShortcutIsExact) {
    const float thresholds[] = {0.01f, 0.0137f, 0.1f, 0.25f, 0.5f, 0.7071f, 0.9f, 0.95f, 0.98f, 0.985f, 0.99f};
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (float bottom : thresholds)
            for (float top : {bottom, 0.99f, 0.01f}) {
                SCOPED_TRACE(testing::Message() << "bottom " << bottom << " top " << top);
                // Each side has a bound of its own because its threshold is its own; unequal pairs
                // such as bottom 0.5 and top 0.99 would expose swapped sides.
                const float sb = ovf::saturationFrom(bottom), st = ovf::saturationFrom(top);
                ASSERT_GE(sb, 1.0f);
                ASSERT_GE(st, 1.0f);
                // At the bound itself the full computation already rounds to 1.0f: the tanh is so
                // close to 1 that the remaining gap is lost in the conversion to float.
                EXPECT_EQ(fullShape(k, sb, bottom), 1.0f);
                EXPECT_EQ(fullShape(k, -st, top), -1.0f);
                std::vector<float> l, r;
                // For positive floats, neighbouring bit patterns are neighbouring values, so
                // adding i to the bits moves i floats up or down. The sum is formed in signed
                // 64-bit integers so that a negative i needs no wrapping.
                auto around = [](float s, int i) { return fromBits(static_cast<uint32_t>(
                                                       static_cast<int64_t>(std::bit_cast<uint32_t>(s)) + i)); };
                // This gives 60,001 consecutive floats on each side, centred on the bound, so a
                // shortcut that starts too early within them meets its first wrong float.
                for (int i = -30000; i <= 30000; ++i) l.push_back(around(sb, i)), r.push_back(-around(st, i));
                // Steps of 1.0007 from below the threshold up to a million take in the unchanged,
                // the curved and the saturated range.
                for (float x = 0.9f * bottom; x < 1e6f; x *= 1.0007f) l.push_back(x);
                for (float x = 0.9f * top; x < 1e6f; x *= 1.0007f) r.push_back(-x);
                l.push_back(INFINITY), r.push_back(-INFINITY);
                l.push_back(FLT_MAX), r.push_back(-FLT_MAX);
                r.resize(l.size(), -2.0f), l.resize(r.size(), 2.0f);
                // clipStereo overwrites its inputs, so the originals are kept to work out what
                // each sample should have become.
                const std::vector<float> inL = l, inR = r;
                const int n = static_cast<int>(l.size());
                std::vector<float> pre(n), post(n);
                k->clipStereo(l.data(), r.data(), n, 1.0f, ovf::clipShapeOf(top, bottom), pre.data(), post.data());
                for (int j = 0; j < n; ++j) {
                    ASSERT_EQ(std::bit_cast<uint32_t>(l[j]), std::bit_cast<uint32_t>(fullShape(k, inL[j], bottom)))
                        << inL[j];
                    ASSERT_EQ(std::bit_cast<uint32_t>(r[j]), std::bit_cast<uint32_t>(fullShape(k, inR[j], top)))
                        << inR[j];
                    if (inL[j] >= sb) {
                        ASSERT_EQ(l[j], 1.0f) << inL[j];
                    }
                    if (-inR[j] >= st) {
                        ASSERT_EQ(r[j], -1.0f) << inR[j];
                    }
                    ASSERT_EQ(post[j], l[j] * 0.5f + r[j] * 0.5f);
                }
            }
    }
}

// Saturated lanes beside lanes below the threshold, of the other sign,
// zero, NaN and infinities, at every position: each lane as if alone.
TEST(StageKernels, ClipperSaturatedLanesBesideOthers) {
    const float nan = NAN, inf = INFINITY;
    const float others[] = {0.0f, -0.0f, 0.3f, -0.3f, 0.995f, -0.995f, 1.02f, -1.02f, nan, -nan, inf, -inf, 5.0f, -5.0f};
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (float other : others)
            for (int at = 0; at < 9; ++at) {
                // Against thresholds of 0.98 and 0.99, neighbours of magnitude 3 give z above 100,
                // deep in saturation, so the odd lane sits among lanes that qualify for the
                // shortcut.
                std::vector<float> l(9, 3.0f), r(9, -3.0f), pre(9), post(9);
                l[at] = other, r[at] = other;
                const std::vector<float> inL = l, inR = r;
                k->clipStereo(l.data(), r.data(), 9, 1.0f, ovf::clipShapeOf(0.99f, 0.98f), pre.data(), post.data());
                for (int j = 0; j < 9; ++j) {
                    const float wl = ovf::shapeSample(inL[j], 0.99f, 0.98f), wr = ovf::shapeSample(inR[j], 0.99f, 0.98f);
                    // A relative 6e-8 is about 2^-24, one float step for values just under 1. NaN
                    // needs its own test, since a comparison with it is false.
                    ASSERT_TRUE(std::isnan(wl) ? std::isnan(l[j]) : std::fabs(l[j] - wl) <= std::fabs(wl) * 6e-8f)
                        << inL[j] << " " << l[j];
                    ASSERT_TRUE(std::isnan(wr) ? std::isnan(r[j]) : std::fabs(r[j] - wr) <= std::fabs(wr) * 6e-8f)
                        << inR[j] << " " << r[j];
                    if (!std::isnan(wl)) {
                        // The magnitude check cannot tell -0 from +0, so the sign bit is compared
                        // on its own.
                        ASSERT_EQ(std::signbit(l[j]), std::signbit(wl));
                    }
                }
            }
    }
}

// Random signals with odd lengths, so the partial last vector runs too.
struct Signal {
    std::vector<float> a, b;
    // The seed fixes the values, so a failure comes back on the next run; the tests add the length
    // to the seed to give each length its own data.
    Signal(int n, uint32_t seed, float lo, float hi) : a(n), b(n) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(lo, hi);
        for (int i = 0; i < n; ++i) a[i] = u(rng), b[i] = u(rng);
    }
};

TEST(StageKernels, ClipperMatchesOneSampleRule) {
    // Three of the four rows have unequal thresholds and a gain other than 1, so swapped
    // thresholds or a forgotten gain would be noticed.
    struct Row {
        float gain, top, bottom;
    } rows[] = {{1.0f, 0.99f, 0.99f}, {2.0f, 0.5f, 0.9f}, {1.7f, 0.01f, 0.3f}, {0.5f, 0.99f, 0.01f}};
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (const Row& row : rows)
            for (int n : {1, 7, 8, 37}) {
                Signal s(n, 5 + n, -2.5f, 2.5f);
                std::vector<float> l = s.a, r = s.b, pre(n), post(n);
                k->clipStereo(l.data(), r.data(), n, row.gain, ovf::clipShapeOf(row.top, row.bottom), pre.data(),
                              post.data());
                for (int j = 0; j < n; ++j) {
                    const float L = s.a[j] * row.gain, R = s.b[j] * row.gain;
                    // pre is taken after the gain and before shaping. It needs only
                    // multiplications and one addition, so it must be equal as long as neither
                    // side fuses them.
                    ASSERT_EQ(pre[j], L * 0.5f + R * 0.5f);
                    const float sl = ovf::shapeSample(L, row.top, row.bottom);
                    const float sr = ovf::shapeSample(R, row.top, row.bottom);
                    // the tanh may differ from libm's by 1e-16: at most one float step
                    ASSERT_LE(std::fabs(l[j] - sl), std::fabs(sl) * 6e-8f) << L;
                    ASSERT_LE(std::fabs(r[j] - sr), std::fabs(sr) * 6e-8f) << R;
                    ASSERT_EQ(post[j], l[j] * 0.5f + r[j] * 0.5f);
                }
            }
    }
}

TEST(StageKernels, ClipAmountsMatchRule) {
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        // The lengths must be at least 3, because the first three samples are replaced by special
        // cases.
        for (int n : {3, 16, 29}) {
            Signal s(n, 11 + n, -1.5f, 1.5f);
            s.a[0] = 0.5f, s.b[0] = 0.5f - 5e-8f;  // lost less than 1e-7: no amount
            s.a[1] = 1e-7f, s.b[1] = 0;             // below 1e-6: no amount
            // The divisor is floored at 1e-12, so this ratio would give 240 dB before the limit.
            s.a[2] = 1.0f, s.b[2] = 0;              // limited to 24 dB
            std::vector<float> out(n);
            k->clipAmounts(s.a.data(), s.b.data(), n, out.data());
            for (int j = 0; j < n; ++j) {
                const float a = std::fabs(s.a[j]), b = std::fabs(s.b[j]);
                float c = 0;
                // The amount is the loss of level in dB: a = 1 and b = 0.5 give 20 log10(2), about
                // 6.02. The two conditions keep rounding noise and near silence from reading as
                // clipping.
                if (a > 1e-6f && a > b + 1e-7f) c = std::fmin(20.0f * std::log10(a / std::fmax(b, 1e-12f)), 24.0f);
                // The kernel's logarithm may round differently from libm's, hence an absolute part
                // for amounts near 0 and a relative part for larger ones.
                ASSERT_NEAR(out[j], c, 2e-6f + std::fabs(c) * 2.5e-7f) << j;
            }
            EXPECT_EQ(out[0], 0.0f);
            EXPECT_EQ(out[1], 0.0f);
            EXPECT_EQ(out[2], 24.0f);
        }
    }
}

// Only the basic operations: the results are exact.
TEST(StageKernels, AttackReleaseTimesExact) {
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (int n : {5, 24, 33}) {
            Signal s(n, 17 + n, 0.0f, 1.0f);
            // Shrinking every third RMS power raises the crest: 0.5 over 0.0005 makes c squared
            // about 1000, so attack is 0.16 and release 0.6 - 0.16 = 0.44, well under the maxima.
            for (int j = 0; j < n; ++j) s.b[j] *= (j % 3 == 0) ? 0.001f : 1.0f;  // peaky: short times
            std::vector<float> crest(n), atk(n), rel(n);
            k->autoAttackRelease(s.a.data(), s.b.data(), n, 80.0f, 300.0f, crest.data(), atk.data(), rel.data());
            for (int j = 0; j < n; ++j) {
                const float c = std::sqrt(s.a[j]) / std::sqrt(s.b[j] + 1e-10f);
                // 160 is twice the maximum of 80 passed above, so the attack leaves its maximum
                // once c squared passes 2.
                float a = std::fmin(160.0f / (c * c), 80.0f);
                a = a < 1e-12f ? 1e-12f : a;
                const float r = 600.0f / (c * c) - a;
                ASSERT_EQ(crest[j], c);
                ASSERT_EQ(atk[j], a);
                ASSERT_EQ(rel[j], r < 1e-7f ? 1e-7f : std::fmin(r, 300.0f));
            }
        }
    }
}

// Where the crest factor keeps both times at their maxima the kernel skips
// their divisions: peak envelopes from well below to just above the bound
// of that shortcut (0.999 min(2, 2 maxR / (maxR + maxA)) times the RMS),
// whole vectors of them and mixed ones, at several maxima: every result
// is the one-sample rule's, bit for bit.
TEST(StageKernels, AttackReleaseShortcutIsExact) {
    struct Row {
        float maxA, maxR;
    } rows[] = {{80.0f, 300.0f}, {80.0f, 80.0f}, {300.0f, 80.0f}, {1e-3f, 1e4f}, {5.0f, 1e-7f}};
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(1e-9f, 2.0f), spread(0.9f, 1.1f);
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.maxA * 1000 + row.maxR);
            // The release stays at its maximum while 2 maxR / c2 - maxA >= maxR, that is c2 <= 2
            // maxR / (maxR + maxA); the attack does while c2 <= 2. For 80 and 300 the first limit
            // is 600 / 380, about 1.579, and is the tighter one.
            const float kappa = 2.0f * row.maxR / (row.maxR + row.maxA);
            const float ratio = 0.999f * (kappa < 2.0f ? kappa : 2.0f);
            const int n = 4096;
            std::vector<float> p(n), q(n);
            for (int j = 0; j < n; ++j) {
                q[j] = u(rng);
                const float qq = q[j] + 1e-10f;
                // around the bound, and far below it in runs of whole vectors
                p[j] = (j / 64) % 2 ? qq * ratio * spread(rng) : qq * ratio * 0.5f * spread(rng);
                // A zero peak makes c zero; the divisions then give infinity, which the limits
                // bring back to the maxima, so the shortcut has to agree there too.
                if (j % 97 == 0) p[j] = 0.0f;
                // This lands one float above the bound, in the low runs too, so a vector with a
                // single lane past it must still come out right.
                if (j % 101 == 0) p[j] = std::nextafter(qq * ratio, INFINITY);
            }
            std::vector<float> crest(n), atk(n), rel(n);
            k->autoAttackRelease(p.data(), q.data(), n, row.maxA, row.maxR, crest.data(), atk.data(), rel.data());
            for (int j = 0; j < n; ++j) {
                const float c = std::sqrt(p[j]) / std::sqrt(q[j] + 1e-10f), c2 = c * c;
                float a = 2.0f * row.maxA / c2;
                a = a > row.maxA ? row.maxA : a;
                a = a < 1e-12f ? 1e-12f : a;
                // The attack is subtracted before the release is limited. In the last row maxR
                // equals the floor of 1e-7, so both limits meet.
                const float r = 2.0f * row.maxR / c2 - a;
                const float want = r < 1e-7f ? 1e-7f : (r < row.maxR ? r : row.maxR);
                ASSERT_EQ(std::bit_cast<uint32_t>(crest[j]), std::bit_cast<uint32_t>(c)) << j;
                ASSERT_EQ(std::bit_cast<uint32_t>(atk[j]), std::bit_cast<uint32_t>(a)) << j;
                ASSERT_EQ(std::bit_cast<uint32_t>(rel[j]), std::bit_cast<uint32_t>(want)) << j;
            }
        }
    }
}

// Where every peak envelope of a vector lies at or below ceilingFreeBelow
// the kernel leaves out the ceiling's logarithm: over levels in every part
// of the knee and peak envelopes around that bound (every float of a
// window on both sides, and whole vectors below it), the gains are those of
// the kernel that always takes the logarithm (a bound of 0), bit for bit.
TEST(StageKernels, CeilingShortcutIsExact) {
    struct Row {
        float threshold, knee;
    } rows[] = {{-3.0f, -18.0f}, {-16.0f, 0.0f}, {-96.0f, -119.0f}, {0.0f, -6.0f}, {36.0f, -40.0f}, {-60.0f, -1.0f}};
    std::mt19937 rng(13);
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.threshold);
            // In the reference chain the knee's gain is never above 0, so a ceiling term of 0 or
            // more cannot win the minimum. At a threshold of -3 that holds for peaks up to
            // 10^-0.3, about 0.501.
            const float free = ovf::ceilingFreeBelow(row.threshold);
            ASSERT_GT(free, 0.0f);
            // just below the bound the ceiling term is not negative
            EXPECT_GE(row.threshold - 10.0f * std::log10(static_cast<double>(free)), 0.0);
            // Levels start 80 dB under the threshold, below the start of the widest knee here
            // (half of 119 dB), and end 20 dB over it.
            std::uniform_real_distribution<float> db(row.threshold - 80.0f, row.threshold + 20.0f);
            const int n = 8192;
            std::vector<float> level(n), peak(n), fast(n), slow(n);
            for (int j = 0; j < n; ++j) {
                level[j] = std::pow(10.0f, db(rng) / 20.0f);
                // Odd runs of 2048 step from 1024 floats below the bound to 1023 above it; even
                // runs sit at half the bound, so whole vectors qualify for the shortcut.
                const int offset = j % 2048 - 1024;  // floats around the bound (minus the 1e-10)
                peak[j] = (j / 2048) % 2 ? std::bit_cast<float>(std::bit_cast<uint32_t>(free) + offset) - 1e-10f
                                         : free * 0.5f;
            }
            k->limiterGain(level.data(), peak.data(), n, row.threshold, row.knee, free, fast.data());
            k->limiterGain(level.data(), peak.data(), n, row.threshold, row.knee, 0.0f, slow.data());
            for (int j = 0; j < n; ++j)
                ASSERT_EQ(std::bit_cast<uint32_t>(fast[j]), std::bit_cast<uint32_t>(slow[j]))
                    << level[j] << " " << peak[j];
        }
    }
}

// equalRun counts the leading floats with exactly the bits of a value.
TEST(StageKernels, EqualRunCountsExactBits) {
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (int n : {0, 1, 15, 16, 17, 40}) {
            // breakAt equal to n leaves the run unbroken, and the count must then be n, including
            // 0 for an empty array.
            for (int breakAt = 0; breakAt <= n; ++breakAt) {
                std::vector<float> x(n, 80.0f);
                // Odd positions differ by a single float step and even ones by a wide margin, so a
                // comparison with a tolerance would count too far.
                if (breakAt < n) x[breakAt] = breakAt % 2 ? std::nextafter(80.0f, 0.0f) : 300.0f;
                ASSERT_EQ(k->equalRun(x.data(), n, 80.0f), breakAt) << n;
            }
        }
        const float zeros[3] = {0.0f, -0.0f, 0.0f};
        // -0 equals 0 as a number but not in its bits, so the run ends after the first element.
        EXPECT_EQ(k->equalRun(zeros, 3, 0.0f), 1);
        const float nans[2] = {NAN, NAN};
        // Equal NaN bits count as a match, which an ordinary float comparison would deny.
        EXPECT_EQ(k->equalRun(nans, 2, NAN), 2);
    }
}

TEST(StageKernels, LimiterGainAndApplyMatchRule) {
    struct Row {
        float threshold, knee;
    } rows[] = {{-3.0f, -18.0f}, {-16.0f, 0.0f}, {-96.0f, -119.0f}, {0.0f, -6.0f}};
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (const Row& row : rows)
            for (int n : {6, 40, 41}) {
                Signal s(n, 23 + n, 0.0f, 1.2f);
                for (int j = 0; j < n; ++j) s.b[j] = s.b[j] * s.b[j];  // a power
                std::vector<float> g(n);
                k->limiterGain(s.a.data(), s.b.data(), n, row.threshold, row.knee, ovf::ceilingFreeBelow(row.threshold),
                               g.data());
                for (int j = 0; j < n; ++j) {
                    const float X = 20.0f * std::log10(s.a[j] + 1e-10f);
                    const float G = ovf::kneeGain(X, row.threshold, row.knee);
                    // The smaller of two gains wins: what the knee asks for and what brings the
                    // peak power to the threshold. A peak of 1 at threshold -3 allows at most -3
                    // dB.
                    const float want = std::fmin(row.threshold - 10.0f * std::log10(s.b[j] + 1e-10f), G);
                    // The check is absolute because gains are in dB and can be 0; 1e-4 dB is a
                    // factor of about 1.00001.
                    ASSERT_NEAR(g[j], want, 1e-4f) << s.a[j] << " " << s.b[j];
                }
                std::vector<float> x = s.b;
                k->applyGain(x.data(), g.data(), n, 1.5f);
                for (int j = 0; j < n; ++j) {
                    // The gain multiplies before the makeup of 1.5, as in the reference chain,
                    // since another order could round differently; the tolerance is left for the
                    // exponential.
                    const float want = (std::exp(g[j] * 0.115129255f) * s.b[j]) * 1.5f;
                    ASSERT_NEAR(x[j], want, std::fabs(want) * 3e-7f);
                }
            }
    }
}

// The paired recursions on their own, with sides of different lengths
// (longer than one scratch piece, shorter, empty) and a block start on the
// envelope side: equal, bit for bit, to the whole-array stage functions.
TEST(StageKernels, PairedRecursionsEqualSingleOnes) {
    // The guard lives to the end of the test, so the expected and the paired results are both
    // computed while it is held.
    fw::FPControlGuard guard;
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> u(-1.2f, 1.2f), t(1e-3f, 300.0f);
    const double rate = 192000;
    struct Lengths {
        int envelopes, detectors;
    } table[] = {{300, 77}, {5, 260}, {128, 128}, {1, 3}, {0, 129}, {257, 0}, {1, 0}};
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (const Lengths& len : table) {
            SCOPED_TRACE(len.envelopes * 1000 + len.detectors);
            // One slot more than the longer side keeps the arrays non-empty and leaves zeros at
            // the end. Whole arrays are compared, so a write just past a side's length is noticed.
            const int ne = len.envelopes, nd = len.detectors, m = std::max(ne, nd) + 1;
            std::vector<float> xl(m), xr(m), al(m), rl(m), ar(m), rr(m);
            // The right attack equals the left except at every seventh sample, so channels with
            // shared and with separate times both occur.
            for (int i = 0; i < m; ++i) xl[i] = u(rng), xr[i] = u(rng), al[i] = t(rng), rl[i] = t(rng),
                                        ar[i] = i % 7 ? al[i] : t(rng), rr[i] = t(rng);
            // expected: the whole-array functions
            std::vector<float> pL(m), qL(m), pR(m), qR(m), levL(m), levR(m), scratch(4 * m);
            if (ne > 0) ovf::peakRmsEnvelopesStereo(xl.data(), xr.data(), ne, 1e-26f, 0.02f, pL.data(), qL.data(),
                                                    pR.data(), qR.data());
            ovf::AttackRelease dl, dr;
            dl.rate = dr.rate = rate;
            dl.envelope = 0.25f, dr.envelope = 0.0f;
            if (nd > 0) ovf::detectStereo(dl, dr, xl.data(), xr.data(), al.data(), rl.data(), ar.data(), rr.data(), nd,
                                          levL.data(), levR.data(), scratch.data());
            // the paired kernel, with the coefficients of the same times
            std::vector<float> cal(m), crl(m), car(m), crr(m);
            // The paired kernel takes coefficients where detectStereo takes times, so the times
            // are converted beforehand, sample by sample.
            for (int i = 0; i < m; ++i) {
                cal[i] = ovf::detectorCoefficient(rate, al[i]), crl[i] = ovf::detectorCoefficient(rate, rl[i]);
                car[i] = ovf::detectorCoefficient(rate, ar[i]), crr[i] = ovf::detectorCoefficient(rate, rr[i]);
            }
            std::vector<float> gpL(m), gqL(m), gpR(m), gqR(m), glL(m), glR(m), work(ovf::kRecursionScratchFloats);
            // env begins with the same values as dl and dr, unequal so that swapped channels show.
            // state comes back with the last envelope values, pL first and qR last.
            float state[4] = {0, 0, 0, 0}, env[2] = {0.25f, 0.0f};
            const ovf::EnvelopeChunk e{xl.data(), xr.data(), ne, true, 1e-26f, 0.02f, state,
                                       gpL.data(), gqL.data(), gpR.data(), gqR.data()};
            const ovf::DetectorChunk d{xl.data(), xr.data(), nd, cal.data(), crl.data(), car.data(), crr.data(), env,
                                       glL.data(), glR.data()};
            k->envelopesAndDetectors(e, d, work.data());
            EXPECT_EQ(gpL, pL);
            EXPECT_EQ(gqL, qL);
            EXPECT_EQ(gpR, pR);
            EXPECT_EQ(gqR, qR);
            EXPECT_EQ(glL, levL);
            EXPECT_EQ(glR, levR);
            EXPECT_EQ(env[0], dl.envelope);
            EXPECT_EQ(env[1], dr.envelope);
            // With no envelope samples there is no last value to compare, and ne - 1 would be -1.
            if (ne > 0) {
                EXPECT_EQ(state[0], pL[ne - 1]);
                EXPECT_EQ(state[3], qR[ne - 1]);
            }
        }
    }
}

// A whole round of the fused recursions, all four sides with lengths of
// their own (longer than a scratch piece, shorter, empty, not a multiple of
// four, a block start on the envelope side): every result and every carried
// state equal, bit for bit, to the one-at-a-time stage functions.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // memcmp tells -0 from +0 and accepts equal NaN bits, unlike vector ==. The size check comes
    // first so that neither array is read past its end.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

TEST(StageKernels, FusedRecursionsEqualSingleOnes) {
    fw::FPControlGuard guard;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.3f, 1.3f), t(1e-3f, 300.0f);
    const double rate = 192000;
    struct Lengths {
        int up, envelopes, detectors, down;  // frames for the filters, samples for the others
    } table[] = {{32, 128, 128, 32}, {40, 300, 77, 9}, {0, 127, 128, 32}, {5, 0, 0, 70},
                 {32, 1, 3, 0},      {1, 2, 0, 1},     {0, 0, 0, 0},      {64, 256, 256, 64}};
    for (const StageKernels* k : levels()) {
        SCOPED_TRACE(k->name);
        for (const Lengths& len : table) {
            SCOPED_TRACE(testing::Message() << len.up << " " << len.envelopes << " " << len.detectors << " "
                                            << len.down);
            // Four samples per frame for the filters plus the longer envelope or detector run,
            // with four spare: each array fits any of the uses, and its untouched tail takes part
            // in the comparisons.
            const int m = 4 * std::max({len.up, len.down, 1}) + std::max(len.envelopes, len.detectors) + 4;
            std::vector<float> xl(m), xr(m), yl(m), yr(m), al(m), rl(m), ar(m), rr(m);
            for (int i = 0; i < m; ++i) {
                xl[i] = u(rng), xr[i] = u(rng), yl[i] = u(rng), yr[i] = u(rng);
                al[i] = t(rng), rl[i] = t(rng), ar[i] = i % 7 ? al[i] : t(rng), rr[i] = t(rng);
            }
            std::vector<float> cal(m), crl(m), car(m), crr(m);
            for (int i = 0; i < m; ++i) {
                cal[i] = ovf::detectorCoefficient(rate, al[i]), crl[i] = ovf::detectorCoefficient(rate, rl[i]);
                car[i] = ovf::detectorCoefficient(rate, ar[i]), crr[i] = ovf::detectorCoefficient(rate, rr[i]);
            }
            // expected: the one-at-a-time functions
            ovf::UpsamplingOpt_clean upL, upR;
            ovf::Downsampler downL, downR;
            for (ovf::OversamplingFilter* f : {static_cast<ovf::OversamplingFilter*>(&upL),
                                               static_cast<ovf::OversamplingFilter*>(&upR),
                                               static_cast<ovf::OversamplingFilter*>(&downL),
                                               static_cast<ovf::OversamplingFilter*>(&downR)}) {
                // rate / 4 is the base rate of 48000. The memories are written after designFor, so
                // whatever it does to them cannot replace these values; the calls below repeat the
                // same factor and rate.
                f->designFor(4, rate / 4);
                f->x1 = u(rng), f->x2 = u(rng), f->y1 = u(rng), f->y2 = u(rng);  // memories from earlier blocks
            }
            auto state = [](const ovf::OversamplingFilter& f) {
                return ovf::BiquadState{f.b0, f.b1, f.b2, f.a1, f.a2, f.x1, f.x2, f.y1, f.y2};
            };
            // These copies must be taken before the expected functions run, because those advance
            // the filters' memories; taken later, the fused round would start from the end state.
            ovf::BiquadState kUp[2] = {state(upL), state(upR)}, kDown[2] = {state(downL), state(downR)};
            std::vector<float> wantUpL(m), wantUpR(m), wantDownL(m), wantDownR(m);
            ovf::UpsamplingOpt_clean::processStereo(upL, upR, xl.data(), xr.data(), wantUpL.data(), wantUpR.data(),
                                                    len.up, 4, rate / 4);
            // Copies go to processStereo so that yl and yr reach the detectors and the fused round
            // unchanged.
            std::vector<float> downInL = yl, downInR = yr;
            ovf::Downsampler::processStereo(downL, downR, downInL.data(), downInR.data(), wantDownL.data(),
                                            wantDownR.data(), len.down, 4, rate / 4);
            std::vector<float> pL(m), qL(m), pR(m), qR(m), levL(m), levR(m), scratch(4 * m);
            if (len.envelopes > 0)
                ovf::peakRmsEnvelopesStereo(xl.data(), xr.data(), len.envelopes, 1e-26f, 0.02f, pL.data(), qL.data(),
                                            pR.data(), qR.data());
            ovf::AttackRelease dl, dr;
            dl.rate = dr.rate = rate;
            dl.envelope = 0.25f, dr.envelope = 0.0f;
            if (len.detectors > 0)
                ovf::detectStereo(dl, dr, yl.data(), yr.data(), al.data(), rl.data(), ar.data(), rr.data(),
                                  len.detectors, levL.data(), levR.data(), scratch.data());
            // the fused round
            std::vector<float> gUpL(m), gUpR(m), gDownL(m), gDownR(m), gpL(m), gqL(m), gpR(m), gqR(m), glL(m),
                glR(m), work(ovf::kRecursionScratchFloats);
            float envState[4] = {0, 0, 0, 0}, env[2] = {0.25f, 0.0f};
            // The members are filled by position: up filters, envelopes, detectors, down filters.
            // The first two read xl and xr, the last two yl and yr, and each writes arrays of its
            // own, so no part needs another's result.
            const ovf::RecursionRound round{
                {&kUp[0], &kUp[1], xl.data(), xr.data(), gUpL.data(), gUpR.data(), len.up},
                {xl.data(), xr.data(), len.envelopes, true, 1e-26f, 0.02f, envState, gpL.data(), gqL.data(),
                 gpR.data(), gqR.data()},
                {yl.data(), yr.data(), len.detectors, cal.data(), crl.data(), car.data(), crr.data(), env, glL.data(),
                 glR.data()},
                {&kDown[0], &kDown[1], yl.data(), yr.data(), gDownL.data(), gDownR.data(), len.down}};
            k->recursions(round, work.data());
            EXPECT_TRUE(sameBits(gUpL, wantUpL)) << "gUpL";
            EXPECT_TRUE(sameBits(gUpR, wantUpR)) << "gUpR";
            EXPECT_TRUE(sameBits(gDownL, wantDownL)) << "gDownL";
            EXPECT_TRUE(sameBits(gDownR, wantDownR)) << "gDownR";
            EXPECT_TRUE(sameBits(gpL, pL)) << "gpL";
            EXPECT_TRUE(sameBits(gqL, qL)) << "gqL";
            EXPECT_TRUE(sameBits(gpR, pR)) << "gpR";
            EXPECT_TRUE(sameBits(gqR, qR)) << "gqR";
            EXPECT_TRUE(sameBits(glL, levL)) << "glL";
            EXPECT_TRUE(sameBits(glR, levR)) << "glR";
            // f and g list the filters in the same order, so each expected filter meets the state
            // that the kernel advanced from its copy.
            const ovf::OversamplingFilter* f[4] = {&upL, &upR, &downL, &downR};
            const ovf::BiquadState* g[4] = {&kUp[0], &kUp[1], &kDown[0], &kDown[1]};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(g[i]->x1, f[i]->x1);
                EXPECT_EQ(g[i]->x2, f[i]->x2);
                EXPECT_EQ(g[i]->y1, f[i]->y1);
                EXPECT_EQ(g[i]->y2, f[i]->y2);
            }
            EXPECT_EQ(env[0], dl.envelope);
            EXPECT_EQ(env[1], dr.envelope);
            // An empty run has no last value to compare. The four slots are pL, qL, pR and qR in
            // turn.
            if (len.envelopes > 0) {
                EXPECT_EQ(envState[0], pL[len.envelopes - 1]);
                EXPECT_EQ(envState[1], qL[len.envelopes - 1]);
                EXPECT_EQ(envState[2], pR[len.envelopes - 1]);
                EXPECT_EQ(envState[3], qR[len.envelopes - 1]);
            }
        }
    }
}

}  // namespace
