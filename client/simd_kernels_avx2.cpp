// The stage kernels for CPUs with AVX2. The target pragma comes
// after the library headers, so that whatever the compiler emits out of
// line from them stays baseline code.
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

// No "fma": the kernels compute exactly what the SSE2 ones do.
#pragma GCC target("avx2")
#define OVF_SIMD_NS avx2
#define OVF_SIMD_AVX2 1
#include "client/simd_kernels.inc"
