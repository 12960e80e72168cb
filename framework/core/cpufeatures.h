#pragma once
// What the processor offers, read with cpuid on first use. The compiler's
// own __builtin_cpu_supports would link a constructor into every library
// that uses it, one that runs when the library is loaded.
#include <cpuid.h>

namespace fw {

struct CpuFeatures {
    bool avx2 = false;
    bool fma = false;
};

namespace detail {
inline CpuFeatures readCpuFeatures() {
    CpuFeatures f;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
    const bool fma = (c & bit_FMA) != 0;
    // AVX registers are usable only when the system saves them (XCR0 bits 1, 2).
    if (!(c & bit_OSXSAVE) || !(c & bit_AVX)) return f;
    unsigned xcr0 = 0, xcr0High = 0;
    __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 6u) != 6u) return f;
    f.fma = fma;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) f.avx2 = (b & bit_AVX2) != 0;
    return f;
}
}  // namespace detail

// [any thread]
inline const CpuFeatures& cpuFeatures() {
    static const CpuFeatures features = detail::readCpuFeatures();
    return features;
}

}  // namespace fw
