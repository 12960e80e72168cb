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
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// No "fma": the kernels compute exactly what the SSE2 ones do. (Clang, which
// builds the fuzz targets, takes the same target as a function attribute.)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512dq"))), apply_to = function)
#else
#pragma GCC target("avx2,avx512f,avx512dq")
#endif
#define OVF_SIMD_NS avx512
#define OVF_SIMD_AVX2 1
#define OVF_SIMD_AVX512 1
#include "client/simd_kernels.inc"
#if defined(__clang__)
#pragma clang attribute pop
#endif
