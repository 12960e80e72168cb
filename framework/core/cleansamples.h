#pragma once
// Samples a plug-in hands back without processing them (a bypass): copied
// as they are, except that what no output may carry becomes zero. NaN and
// infinities become 0; a subnormal becomes a zero of its sign; every other
// sample (finite and normal, or a zero) is copied bit for bit.
#include <cstdint>
#include <cstring>

namespace fw {

inline float cleanSample(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t exponent = bits & 0x7F800000u;
    if (exponent == 0x7F800000u) bits = 0;               // NaN, +-inf
    else if (exponent == 0) bits &= 0x80000000u;         // subnormal (and zero): a zero of its sign
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y;
}

// [any thread] in and out are n floats each and must not overlap partially
// (the same buffer is fine). Never allocates.
inline void copyCleanSamples(const float* in, float* out, int n) {
    for (int j = 0; j < n; ++j) out[j] = cleanSample(in[j]);
}

}  // namespace fw
