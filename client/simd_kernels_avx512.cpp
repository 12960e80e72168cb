// The stage kernels for CPUs with AVX-512 (foundation and DQ). The target
// pragma comes after the library headers, so that whatever the compiler
// emits out of line from them stays baseline code. The serial recursions
// keep their AVX2 form (OVF_SIMD_AVX2); the vector passes run 16 lanes.
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

// GCC 12's AVX-512 intrinsics make their "undefined" operands by
// initialising a variable from itself, which -Wuninitialized and
// -Wmaybe-uninitialized report wherever they are inlined.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// No "fma": the kernels compute exactly what the SSE2 ones do.
#pragma GCC target("avx2,avx512f,avx512dq")
#define OVF_SIMD_NS avx512
#define OVF_SIMD_AVX2 1
#define OVF_SIMD_AVX512 1
#include "client/simd_kernels.inc"
