#include "client/clipping_output_calculate.h"

#include "client/vecmath.h"

namespace ovf {

void computeClippingAmount(const float* preClipMid, const float* postClipMid, int n, ClipMeter meter, float* out) {
    // Pass 1, vectorised: the amount c of every sample into out.
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m128 a = _mm_and_ps(_mm_loadu_ps(preClipMid + j), absMask);
        const __m128 b = _mm_and_ps(_mm_loadu_ps(postClipMid + j), absMask);
        const __m128 clipped = _mm_and_ps(_mm_cmpgt_ps(a, _mm_set1_ps(1e-6f)),
                                          _mm_cmpgt_ps(a, _mm_add_ps(b, _mm_set1_ps(1e-7f))));
        if (_mm_movemask_ps(clipped) == 0) {
            _mm_storeu_ps(out + j, _mm_setzero_ps());
            continue;
        }
        const __m128 bp = _mm_max_ps(b, _mm_set1_ps(1e-12f));
        __m128 c = _mm_mul_ps(_mm_set1_ps(20.0f), vm::log10f4(_mm_div_ps(a, bp)));
        c = _mm_min_ps(c, _mm_set1_ps(24.0f));
        _mm_storeu_ps(out + j, _mm_and_ps(clipped, c));
    }
    for (; j < n; ++j) {
        float a = preClipMid[j] < 0 ? -preClipMid[j] : preClipMid[j];
        float b = postClipMid[j] < 0 ? -postClipMid[j] : postClipMid[j];
        float c = 0;
        if (a > 1e-6f && a > b + 1e-7f) {
            float bp = b > 1e-12f ? b : 1e-12f;
            float q[4] = {a / bp, 1, 1, 1};
            c = 20.0f * _mm_cvtss_f32(vm::log10f4(_mm_loadu_ps(q)));
            if (c > 24.0f) c = 24.0f;
        }
        out[j] = c;
    }
    // Pass 2: the held value, sample by sample.
    float db = *meter.db, hold = *meter.holdSeconds;
    const float step = meter.step;
    for (j = 0; j < n; ++j) {
        const float c = out[j];
        if (c > db) {
            db = c;
            hold = 0.05f;
        } else if (hold > 0) {
            hold -= step;
            if (hold < 0) hold = 0;
        } else {
            float fallen = db - 48.0f * step;
            db = c > fallen ? c : fallen;
            if (db < 0) db = 0;
        }
        out[j] = db;
    }
    *meter.db = db;
    *meter.holdSeconds = hold;
}

}  // namespace ovf
