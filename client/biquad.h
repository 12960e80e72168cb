#pragma once
// The second-order low-pass shared by the up- and down-samplers: RBJ
// cookbook low-pass at the host's Nyquist frequency measured at the
// oversampled rate, Q = 1/sqrt(2), direct form I in double precision, each
// coefficient rounded to a 32-bit float.
#include <cmath>
#include <emmintrin.h>

#include "framework/core/portablemath.h"

namespace ovf {

struct OversamplingFilter {
    int factor = 0;  // the factor the coefficients were designed for; 0 = not yet
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    // Redesigns and clears the memories when the factor changes.
    void designFor(int newFactor, double sampleRate) {
        if (newFactor == factor) return;
        long double num = 0.5L * static_cast<long double>(sampleRate) * 2.0L * 3.14159265358979323846264338327950288L;
        long double den = static_cast<long double>(newFactor) * static_cast<long double>(sampleRate);
        double w0 = static_cast<double>(num / den);
        if (!std::isfinite(w0)) w0 = 3.14159265358979323846 / newFactor;  // a sample rate of 0
        double s = fw::math::sin(w0), c = fw::math::cos(w0);
        double alpha = s / std::sqrt(2.0);
        b0 = static_cast<float>(0.5 * (1.0 - c) / (1.0 + alpha));
        b1 = static_cast<float>((1.0 - c) / (1.0 + alpha));
        b2 = b0;
        a1 = static_cast<float>(-2.0 * c / (1.0 + alpha));
        a2 = static_cast<float>((1.0 - alpha) / (1.0 + alpha));
        x1 = x2 = y1 = y2 = 0;
        factor = newFactor;
    }

    // One filter step; returns the output in double (the memory keeps it unrounded).
    double step(double x) {
        double y = (b1 * x1 + b0 * x - a1 * y1) + (b2 * x2 - a2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    bool isFinite() const {
        return std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2);
    }
    void clearMemories() { x1 = x2 = y1 = y2 = 0; }
};

// Two filters with equal coefficients (left and right) stepped together in
// the two lanes of an SSE2 register: the same operations in the same order
// as OversamplingFilter::step, so every result is identical.
class StereoFilterLanes {
public:
    StereoFilterLanes(const OversamplingFilter& l, const OversamplingFilter& r)
        : b0_(_mm_set1_pd(l.b0)), b1_(_mm_set1_pd(l.b1)), b2_(_mm_set1_pd(l.b2)), a1_(_mm_set1_pd(l.a1)),
          a2_(_mm_set1_pd(l.a2)), x1_(_mm_set_pd(r.x1, l.x1)), x2_(_mm_set_pd(r.x2, l.x2)),
          y1_(_mm_set_pd(r.y1, l.y1)), y2_(_mm_set_pd(r.y2, l.y2)) {}

    __m128d step(__m128d x) {
        __m128d t = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(b1_, x1_), _mm_mul_pd(b0_, x)), _mm_mul_pd(a1_, y1_));
        __m128d u = _mm_sub_pd(_mm_mul_pd(b2_, x2_), _mm_mul_pd(a2_, y2_));
        __m128d y = _mm_add_pd(t, u);
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

    void store(OversamplingFilter& l, OversamplingFilter& r) const {
        _mm_storel_pd(&l.x1, x1_);
        _mm_storeh_pd(&r.x1, x1_);
        _mm_storel_pd(&l.x2, x2_);
        _mm_storeh_pd(&r.x2, x2_);
        _mm_storel_pd(&l.y1, y1_);
        _mm_storeh_pd(&r.y1, y1_);
        _mm_storel_pd(&l.y2, y2_);
        _mm_storeh_pd(&r.y2, y2_);
    }

private:
    __m128d b0_, b1_, b2_, a1_, a2_;
    __m128d x1_, x2_, y1_, y2_;
};

}  // namespace ovf
