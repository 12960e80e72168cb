#include "client/simd_kernels.h"

#include <atomic>

#include "framework/core/cpufeatures.h"

namespace ovf {

namespace sse2 {
extern const StageKernels kStageKernels;
}
namespace avx2 {
extern const StageKernels kStageKernels;
}

namespace {

bool cpuHasAvx2() { return fw::cpuFeatures().avx2; }

std::atomic<const StageKernels*>& selected() {
    static std::atomic<const StageKernels*> k{stageKernelsFor(SimdLevel::avx2) ? &avx2::kStageKernels
                                                                                : &sse2::kStageKernels};
    return k;
}

}  // namespace

const StageKernels* stageKernelsFor(SimdLevel level) {
    if (level == SimdLevel::avx2) return cpuHasAvx2() ? &avx2::kStageKernels : nullptr;
    return &sse2::kStageKernels;
}

const StageKernels& stageKernels() { return *selected().load(std::memory_order_relaxed); }

bool useSimdLevel(SimdLevel level) {
    const StageKernels* k = stageKernelsFor(level);
    if (!k) return false;
    selected().store(k, std::memory_order_relaxed);
    return true;
}

}  // namespace ovf
