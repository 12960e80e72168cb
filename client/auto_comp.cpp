/*
 * Passes the envelopes and the maximum times straight to the kernel set that stageKernels returns;
 * no arithmetic happens here.
 */
#include "client/auto_comp.h"

#include "client/simd_kernels.h"

namespace ovf {

void autoAttackRelease(const float* peak, const float* rms, int n, float maxAttackMs, float maxReleaseMs,
                       float* crestFactor, float* attackMs, float* releaseMs) {
    stageKernels().autoAttackRelease(peak, rms, n, maxAttackMs, maxReleaseMs, crestFactor, attackMs, releaseMs);
}

}  // namespace ovf
