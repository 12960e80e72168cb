// fw::math against the C library: the ulp error over each function's
// ranges, the exact cases and the C99 special values.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "framework/core/portablemath.h"

namespace {

// |got - want| in units of the last place of want rounded to double.
double ulpError(double got, long double want) {
    // An infinite or zero reference has no useful ulp, so the result must equal it exactly;
    // otherwise 1e9 is returned, far above every row's limit.
    const double w = static_cast<double>(want);
    if (std::isinf(w) || w == 0) return got == w ? 0 : 1e9;
    const double aw = std::fabs(w);
    // The gap is taken upwards from the magnitude, so for a reference of 1 it is 2^-52. Below
    // DBL_MIN the spacing is constant at the smallest subnormal.
    const double ulp = aw < DBL_MIN ? std::numeric_limits<double>::denorm_min()
                                    : std::nextafter(aw, INFINITY) - aw;
    // The difference is taken against the unrounded reference, in long double, so that fractions
    // of an ulp are kept where that type is wider than double.
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
}

// The long double functions of the C library are the reference: a
// correctly rounded double has an error of at most 0.5.
TEST(PortableMath, UlpErrorTable) {
    // Both functions of a row must see the same real arguments. The 10^(x/20) reference therefore
    // divides in double before widening, and 1.7 and -3.7 are widened from their double values,
    // not written as long double literals. Otherwise the rounding of the argument would be counted
    // as an error of the function.
    struct Row {
        const char* name;
        double (*f)(double);
        long double (*ref)(long double);
        double lo, hi;
        bool logScale;  // x = e^u for u uniform in [lo, hi]
        double limit;
    } rows[] = {
        {"exp", fw::math::exp, [](long double x) { return expl(x); }, -745, 709.7, false, 1.0},
        {"exp near 0", fw::math::exp, [](long double x) { return expl(x); }, -1, 1, false, 1.0},
        {"exp subnormal results", fw::math::exp, [](long double x) { return expl(x); }, -745, -708, false, 1.0},
        {"log", fw::math::log, [](long double x) { return logl(x); }, -744, 709, true, 1.0},
        {"log near 1", fw::math::log, [](long double x) { return logl(x); }, 0.5, 2, false, 1.0},
        {"log10", fw::math::log10, [](long double x) { return log10l(x); }, -744, 709, true, 1.0},
        {"log10 near 1", fw::math::log10, [](long double x) { return log10l(x); }, 0.5, 2, false, 1.0},
        {"sin", fw::math::sin, [](long double x) { return sinl(x); }, -3.2, 3.2, false, 1.0},
        {"cos", fw::math::cos, [](long double x) { return cosl(x); }, -3.2, 3.2, false, 1.0},
        {"sin far", fw::math::sin, [](long double x) { return sinl(x); }, -1e5, 1e5, false, 1.0},
        {"cos far", fw::math::cos, [](long double x) { return cosl(x); }, -1e5, 1e5, false, 1.0},
        {"10^(x/20)", [](double x) { return fw::math::pow(10.0, x / 20); },
         [](long double x) { return powl(10.0L, static_cast<long double>(static_cast<double>(x) / 20)); }, -400, 40,
         false, 1.0},
        {"1.7^x", [](double x) { return fw::math::pow(1.7, x); },
         [](long double x) { return powl(static_cast<long double>(1.7), x); }, -1000, 1000, false, 1.0},
        {"x^-3.7", [](double x) { return fw::math::pow(x, -3.7); },
         [](long double x) { return powl(x, static_cast<long double>(-3.7)); }, -100, 100, true, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Seeded afresh for each row, so adding or reordering rows does not change the points
        // another row is tested at.
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> u(row.lo, row.hi);
        double worst = 0, worstAt = 0;
        for (int i = 0; i < 200000; ++i) {
            // Uniform exponents spread the points over all magnitudes: -744 to 709 reaches from
            // the subnormals to near the largest double. A uniform draw of x itself would almost
            // never produce a small value.
            const double x = row.logScale ? std::exp(u(rng)) : u(rng);
            const double e = ulpError(row.f(x), row.ref(x));
            if (e > worst) worst = e, worstAt = x;
        }
        EXPECT_LE(worst, row.limit) << "at " << worstAt;
    }
}

// expf is e^x in double rounded to float: within half an ulp of the float
// plus that one rounding.
TEST(PortableMath, ExpfRoundsOnce) {
    double worst = 0;
    // The bounds keep e^x a normal, finite float: e^-87 is about 1.6e-38, just above FLT_MIN, and
    // overflow starts near 88.72. Going further would change what an ulp means in the loop.
    for (float x = -87.0f; x < 88.7f; x += 0.0013f) {
        const double want = std::exp(static_cast<double>(x));
        const float w = static_cast<float>(want);
        // Both arguments are floats, so this is the spacing of floats, not of doubles, although
        // the error is measured in double.
        const double ulp = static_cast<double>(std::nextafter(w, INFINITY)) - w;
        worst = std::max(worst, std::fabs(static_cast<double>(fw::math::expf(x)) - want) / ulp);
    }
    // Rounding once costs at most half a float ulp. The extra 1e-6 float ulp is about 537 double
    // ulps, ample room for the small errors of the two double exponentials.
    EXPECT_LE(worst, 0.5 + 1e-6);
    EXPECT_EQ(fw::math::expf(-INFINITY), 0.0f);
    EXPECT_EQ(fw::math::expf(0.0f), 1.0f);
    // 89 lies past the overflow point near 88.72. At -104 the result is below 2^-150, half the
    // smallest subnormal float, so it rounds to zero.
    EXPECT_EQ(fw::math::expf(89.0f), INFINITY);
    EXPECT_EQ(fw::math::expf(-104.0f), 0.0f);
    EXPECT_TRUE(std::isnan(fw::math::expf(NAN)));
}

// The squares and square roots that the gain parameter's mapping takes.
TEST(PortableMath, PowOfTwoAndOneHalfIsExact) {
    // Arguments from e^-30 to e^30, about 1e-13 to 1e13, keep the squares clear of overflow and
    // underflow, so each comparison can demand equality with the correctly rounded product or
    // root.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-30, 30);
    for (int i = 0; i < 10000; ++i) {
        const double x = std::exp(u(rng));
        ASSERT_EQ(fw::math::pow(x, 2.0), x * x);
        ASSERT_EQ(fw::math::pow(-x, 2.0), x * x);
        ASSERT_EQ(fw::math::pow(x, 0.5), std::sqrt(x));
        ASSERT_EQ(fw::math::pow(x, 1.0), x);
    }
}

TEST(PortableMath, SpecialValues) {
    const double inf = INFINITY, nan = NAN;
    // Some rows differ from what a shortcut would give: pow(-0, 0.5) is +0 and pow(-inf, 0.5) is
    // +inf, where sqrt gives -0 and NaN. In the 2^62 row the base is one ulp above 1, yet the
    // logarithm of the result is about 2^62 * 2^-52 = 1024, past the overflow limit near 709.8.
    struct Row {
        const char* what;
        double got, want;
    } rows[] = {
        {"exp(nan)", fw::math::exp(nan), nan},
        {"exp(inf)", fw::math::exp(inf), inf},
        {"exp(-inf)", fw::math::exp(-inf), 0},
        {"exp(710)", fw::math::exp(710), inf},
        {"exp(-746)", fw::math::exp(-746), 0},
        {"exp(0)", fw::math::exp(0), 1},
        {"exp(-0)", fw::math::exp(-0.0), 1},
        {"log(0)", fw::math::log(0), -inf},
        {"log(-0)", fw::math::log(-0.0), -inf},
        {"log(-1)", fw::math::log(-1), nan},
        {"log(nan)", fw::math::log(nan), nan},
        {"log(inf)", fw::math::log(inf), inf},
        {"log(1)", fw::math::log(1), 0},
        {"log(denorm_min)", fw::math::log(4.9406564584124654e-324), -744.44007192138122},
        {"log10(1)", fw::math::log10(1), 0},
        {"log10(1000)", fw::math::log10(1000), 3},
        {"log10(1e-300)", fw::math::log10(1e-300), -300},
        {"log10(0)", fw::math::log10(0), -inf},
        {"log10(-2)", fw::math::log10(-2), nan},
        {"pow(nan, 0)", fw::math::pow(nan, 0), 1},
        {"pow(1, nan)", fw::math::pow(1, nan), 1},
        {"pow(nan, 1)", fw::math::pow(nan, 1), nan},
        {"pow(2, nan)", fw::math::pow(2, nan), nan},
        {"pow(0, 2)", fw::math::pow(0, 2), 0},
        {"pow(0, -1)", fw::math::pow(0, -1), inf},
        {"pow(-0, -1)", fw::math::pow(-0.0, -1), -inf},
        {"pow(-0, -2)", fw::math::pow(-0.0, -2), inf},
        {"pow(-0, 3)", fw::math::pow(-0.0, 3), -0.0},
        {"pow(0, 0.5)", fw::math::pow(0, 0.5), 0},
        {"pow(-0, 0.5)", fw::math::pow(-0.0, 0.5), 0},
        {"pow(inf, 0.5)", fw::math::pow(inf, 0.5), inf},
        {"pow(-inf, 0.5)", fw::math::pow(-inf, 0.5), inf},
        {"pow(-inf, 3)", fw::math::pow(-inf, 3), -inf},
        {"pow(-inf, -3)", fw::math::pow(-inf, -3), -0.0},
        {"pow(inf, -2)", fw::math::pow(inf, -2), 0},
        {"pow(-2, 3)", fw::math::pow(-2, 3), -8},
        {"pow(-2, 2)", fw::math::pow(-2, 2), 4},
        {"pow(-2, 0.5)", fw::math::pow(-2, 0.5), nan},
        {"pow(-1, inf)", fw::math::pow(-1, inf), 1},
        {"pow(0.5, inf)", fw::math::pow(0.5, inf), 0},
        {"pow(0.5, -inf)", fw::math::pow(0.5, -inf), inf},
        {"pow(2, inf)", fw::math::pow(2, inf), inf},
        {"pow(2, -inf)", fw::math::pow(2, -inf), 0},
        {"pow(10, 400)", fw::math::pow(10, 400), inf},
        {"pow(10, -400)", fw::math::pow(10, -400), 0},
        {"pow(2, -1)", fw::math::pow(2, -1), 0.5},
        {"pow(2, 10)", fw::math::pow(2, 10), 1024},
        {"pow(1 + 2^-52, 2^62)", fw::math::pow(1 + 0x1p-52, 0x1p62), inf},
        {"sin(0)", fw::math::sin(0), 0},
        {"sin(inf)", fw::math::sin(inf), nan},
        {"sin(nan)", fw::math::sin(nan), nan},
        {"cos(0)", fw::math::cos(0), 1},
        {"cos(-inf)", fw::math::cos(-inf), nan},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // NaN compares unequal to everything, itself included, so these rows need their own check;
        // its sign is not tested.
        if (std::isnan(r.want)) {
            EXPECT_TRUE(std::isnan(r.got)) << r.got;
        } else {
            EXPECT_EQ(r.got, r.want);
            // Equality treats 0 and -0 as the same, so only the sign bit tells apart rows such as
            // pow(-0, 3) and pow(0, 2).
            EXPECT_EQ(std::signbit(r.got), std::signbit(r.want));
        }
    }
    EXPECT_TRUE(std::signbit(fw::math::sin(-0.0)));
    // M_PI is pi rounded to double, so its sine is about 1.22e-16, not zero. The tolerance is
    // tight enough to fail a range reduction that uses only the rounded pi and returns 0. The
    // cosine differs from -1 by far less than an ulp, so it must be exact.
    EXPECT_NEAR(fw::math::sin(M_PI), std::sin(M_PI), 1e-30);
    EXPECT_EQ(fw::math::cos(M_PI), -1.0);
}

}  // namespace
