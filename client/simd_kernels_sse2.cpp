// The stage kernels for every x86-64 CPU.
#include <cstring>

#define OVF_SIMD_NS sse2
#include "client/simd_kernels.inc"
