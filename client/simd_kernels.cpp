/*
 * Holds one process-wide pointer to a kernel table, picked by CPU features on first use;
 * useSimdLevel swaps it, and references already taken from stageKernels keep the old table.
 */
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
namespace avx512 {
extern const StageKernels kStageKernels;
}

namespace {

bool cpuHasAvx2() { return fw::cpuFeatures().avx2; }

bool cpuHasAvx512() {
    const fw::CpuFeatures& f = fw::cpuFeatures();
    // Must cover every feature the AVX-512 build's target names, AVX2 included.
    return f.avx2 && f.avx512f && f.avx512dq;
}

std::atomic<const StageKernels*>& selected() {
    // Never null: bestSimdLevel returns only levels that pass the checks in stageKernelsFor.
    static std::atomic<const StageKernels*> k{stageKernelsFor(bestSimdLevel())};
    return k;
}

}  // namespace

const StageKernels* stageKernelsFor(SimdLevel level) {
    switch (level) {
        case SimdLevel::avx512: return cpuHasAvx512() ? &avx512::kStageKernels : nullptr;
        case SimdLevel::avx2: return cpuHasAvx2() ? &avx2::kStageKernels : nullptr;
        default: return &sse2::kStageKernels;
    }
}

SimdLevel bestSimdLevel() {
    // With AVX-512 but no VBMI2 this falls to AVX2, yet useSimdLevel still accepts avx512.
    if (cpuHasAvx512() && fw::cpuFeatures().avx512vbmi2) return SimdLevel::avx512;
    return cpuHasAvx2() ? SimdLevel::avx2 : SimdLevel::sse2;
}

const StageKernels& stageKernels() { return *selected().load(std::memory_order_relaxed); }

bool useSimdLevel(SimdLevel level) {
    const StageKernels* k = stageKernelsFor(level);
    if (!k) return false;
    // Relaxed order is enough: the pointer leads to a constant table, not to data written just
    // before.
    selected().store(k, std::memory_order_relaxed);
    return true;
}

}  // namespace ovf
