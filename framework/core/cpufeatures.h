#pragma once
// What the processor offers, read with cpuid on first use. The compiler's
// own __builtin_cpu_supports would link a constructor into every library
// that uses it, one that runs when the library is loaded.
#include <cpuid.h>

namespace fw {

struct CpuFeatures {
    bool avx2 = false;
    bool fma = false;
    bool avx512f = false, avx512dq = false, avx512vbmi2 = false;  // with the system saving the 512-bit state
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
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return f;
    f.avx2 = (b & bit_AVX2) != 0;
    // AVX-512 registers: XCR0 bits 5 to 7 (opmask, upper halves, upper sixteen) besides 1 and 2.
    if ((xcr0 & 0xE6u) == 0xE6u) {
        f.avx512f = (b & bit_AVX512F) != 0;
        f.avx512dq = (b & bit_AVX512DQ) != 0;
        f.avx512vbmi2 = (c & bit_AVX512VBMI2) != 0;
    }
    return f;
}
}  // namespace detail

// [any thread]
inline const CpuFeatures& cpuFeatures() {
    static const CpuFeatures features = detail::readCpuFeatures();
    return features;
}

}  // namespace fw
