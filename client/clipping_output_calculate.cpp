#include "client/clipping_output_calculate.h"

#include "client/simd_kernels.h"

namespace ovf {

void computeClippingAmount(const float* preClipMid, const float* postClipMid, int n, ClipMeter meter, float* out) {
    // Pass 1, vectorised: the amount c of every sample into out.
    stageKernels().clipAmounts(preClipMid, postClipMid, n, out);
    // Pass 2: the held value, sample by sample.
    float db = *meter.db, hold = *meter.holdSeconds;
    const float step = meter.step;
    for (int j = 0; j < n; ++j) {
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
