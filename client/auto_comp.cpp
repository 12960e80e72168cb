#include "client/auto_comp.h"

#include <cmath>

namespace ovf {

void autoAttackRelease(const float* peak, const float* rms, int n, float maxAttackMs, float maxReleaseMs,
                       float* crestFactor, float* attackMs, float* releaseMs) {
    const float attackScale = 2.0f * maxAttackMs, releaseScale = 2.0f * maxReleaseMs;
    for (int j = 0; j < n; ++j) {
        const float c = std::sqrt(peak[j]) / std::sqrt(rms[j] + 1e-10f);
        crestFactor[j] = c;
        const float c2 = c * c;
        float a = attackScale / c2;
        a = a > maxAttackMs ? maxAttackMs : a;
        a = a < 1e-12f ? 1e-12f : a;
        attackMs[j] = a;
        float r = releaseScale / c2 - a;
        r = r < 1e-7f ? 1e-7f : (r < maxReleaseMs ? r : maxReleaseMs);
        releaseMs[j] = r;
    }
}

}  // namespace ovf
