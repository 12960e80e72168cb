#pragma once
// A thin vector layer so that each kernel is written once and compiled for
// three instruction sets: SSE2 (4 floats / 2 doubles, every x86-64 CPU),
// AVX2 (8 floats / 4 doubles) and AVX-512 (16 floats / 8 doubles). Every
// operation works lane by lane with the IEEE rounding of its scalar form,
// and there is no fused multiply-add: a kernel gives the same bits in every
// lane at every width. Not included directly: the kernel
// translation units (simd_kernels_*.cpp) define OVF_SIMD_NS and, for AVX2,
// OVF_SIMD_AVX2 (for AVX-512 also OVF_SIMD_AVX512) and the matching target
// pragma, then include the kernels. Everything lives in ovf::OVF_SIMD_NS,
// so the builds never share a symbol.
#include <immintrin.h>

#include <cstdint>

#ifndef OVF_SIMD_NS
#error "simd.h is included through simd_kernels.inc"
#endif

namespace ovf::OVF_SIMD_NS {

#if defined(OVF_SIMD_AVX512)

inline constexpr int kLanes = 16;  // floats per F; D holds kLanes / 2 doubles
struct F { __m512 v; };
struct D { __m512d v; };
struct I { __m512i v; };  // 32-bit integers, one per float lane
struct L { __m512i v; };  // 64-bit integers, one per double lane

// Masks are vectors here as at the other widths: all ones in a lane that
// holds, zeros elsewhere.
inline F maskOf(__mmask16 k) { return {_mm512_castsi512_ps(_mm512_maskz_set1_epi32(k, -1))}; }
inline __m512i asInt(F a) { return _mm512_castps_si512(a.v); }

inline F load(const float* p) { return {_mm512_loadu_ps(p)}; }
inline void store(float* p, F a) { _mm512_storeu_ps(p, a.v); }
inline F set1(float x) { return {_mm512_set1_ps(x)}; }
inline F zeroF() { return {_mm512_setzero_ps()}; }
inline F operator+(F a, F b) { return {_mm512_add_ps(a.v, b.v)}; }
inline F operator-(F a, F b) { return {_mm512_sub_ps(a.v, b.v)}; }
inline F operator*(F a, F b) { return {_mm512_mul_ps(a.v, b.v)}; }
inline F operator/(F a, F b) { return {_mm512_div_ps(a.v, b.v)}; }
inline F operator&(F a, F b) { return {_mm512_castsi512_ps(_mm512_and_si512(asInt(a), asInt(b)))}; }
inline F operator|(F a, F b) { return {_mm512_castsi512_ps(_mm512_or_si512(asInt(a), asInt(b)))}; }
inline F andNot(F mask, F a) { return {_mm512_castsi512_ps(_mm512_andnot_si512(asInt(mask), asInt(a)))}; }
inline F min(F a, F b) { return {_mm512_min_ps(a.v, b.v)}; }  // b if either is NaN
inline F max(F a, F b) { return {_mm512_max_ps(a.v, b.v)}; }
inline F sqrt(F a) { return {_mm512_sqrt_ps(a.v)}; }
inline F operator<(F a, F b) { return maskOf(_mm512_cmp_ps_mask(a.v, b.v, _CMP_LT_OQ)); }
inline F operator<=(F a, F b) { return maskOf(_mm512_cmp_ps_mask(a.v, b.v, _CMP_LE_OQ)); }
inline F operator>(F a, F b) { return maskOf(_mm512_cmp_ps_mask(a.v, b.v, _CMP_GT_OQ)); }
inline F operator>=(F a, F b) { return maskOf(_mm512_cmp_ps_mask(a.v, b.v, _CMP_GE_OQ)); }
inline F operator==(F a, F b) { return maskOf(_mm512_cmp_ps_mask(a.v, b.v, _CMP_EQ_OQ)); }
inline F isNan(F a) { return maskOf(_mm512_cmp_ps_mask(a.v, a.v, _CMP_UNORD_Q)); }
// mask ? a : b, bit by bit
inline F select(F mask, F a, F b) {
    return {_mm512_castsi512_ps(_mm512_ternarylogic_epi32(asInt(mask), asInt(a), asInt(b), 0xCA))};
}
inline bool any(F mask) { return _mm512_test_epi32_mask(asInt(mask), asInt(mask)) != 0; }
inline bool all(F mask) { return _mm512_test_epi32_mask(asInt(mask), asInt(mask)) == 0xFFFF; }
// any() over the lanes of lowHalf and of highHalf
inline bool anyLowHalf(F mask) { return (_mm512_test_epi32_mask(asInt(mask), asInt(mask)) & 0x00FF) != 0; }
inline bool anyHighHalf(F mask) { return (_mm512_test_epi32_mask(asInt(mask), asInt(mask)) & 0xFF00) != 0; }

inline I bits(F a) { return {_mm512_castps_si512(a.v)}; }
inline F fromBits(I a) { return {_mm512_castsi512_ps(a.v)}; }
inline I set1i(int32_t x) { return {_mm512_set1_epi32(x)}; }
inline I operator&(I a, I b) { return {_mm512_and_si512(a.v, b.v)}; }
inline I operator|(I a, I b) { return {_mm512_or_si512(a.v, b.v)}; }
inline I operator+(I a, I b) { return {_mm512_add_epi32(a.v, b.v)}; }
inline I operator-(I a, I b) { return {_mm512_sub_epi32(a.v, b.v)}; }
template <int n> I shiftLeft(I a) { return {_mm512_slli_epi32(a.v, n)}; }
template <int n> I shiftRightArith(I a) { return {_mm512_srai_epi32(a.v, n)}; }
inline F toFloat(I a) { return {_mm512_cvtepi32_ps(a.v)}; }
inline F equalBits(I a, I b) { return maskOf(_mm512_cmpeq_epi32_mask(a.v, b.v)); }

inline D set1(double x) { return {_mm512_set1_pd(x)}; }
inline D operator+(D a, D b) { return {_mm512_add_pd(a.v, b.v)}; }
inline D operator-(D a, D b) { return {_mm512_sub_pd(a.v, b.v)}; }
inline D operator*(D a, D b) { return {_mm512_mul_pd(a.v, b.v)}; }
inline D operator/(D a, D b) { return {_mm512_div_pd(a.v, b.v)}; }
inline D min(D a, D b) { return {_mm512_min_pd(a.v, b.v)}; }
inline L bits(D a) { return {_mm512_castpd_si512(a.v)}; }
inline D fromBits(L a) { return {_mm512_castsi512_pd(a.v)}; }
inline L set1l(int64_t x) { return {_mm512_set1_epi64(x)}; }
inline L operator+(L a, L b) { return {_mm512_add_epi64(a.v, b.v)}; }
template <int n> L shiftLeft(L a) { return {_mm512_slli_epi64(a.v, n)}; }
// The low and the high half of the float lanes, widened exactly.
inline D lowHalf(F a) { return {_mm512_cvtps_pd(_mm512_castps512_ps256(a.v))}; }
inline D highHalf(F a) {
    return {_mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(a.v), 1)))};
}
// Both halves rounded to float, back in one vector.
inline F narrow(D lo, D hi) {
    const __m256 l = _mm512_cvtpd_ps(lo.v), h = _mm512_cvtpd_ps(hi.v);
    return {_mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(l)), _mm256_castps_pd(h), 1))};
}
inline D loadD(const double* p) { return {_mm512_loadu_pd(p)}; }
inline void storeD(double* p, D a) { _mm512_storeu_pd(p, a.v); }

#elif defined(OVF_SIMD_AVX2)

inline constexpr int kLanes = 8;  // floats per F; D holds kLanes / 2 doubles
struct F { __m256 v; };
struct D { __m256d v; };
struct I { __m256i v; };  // 32-bit integers, one per float lane
struct L { __m256i v; };  // 64-bit integers, one per double lane

inline F load(const float* p) { return {_mm256_loadu_ps(p)}; }
inline void store(float* p, F a) { _mm256_storeu_ps(p, a.v); }
inline F set1(float x) { return {_mm256_set1_ps(x)}; }
inline F zeroF() { return {_mm256_setzero_ps()}; }
inline F operator+(F a, F b) { return {_mm256_add_ps(a.v, b.v)}; }
inline F operator-(F a, F b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline F operator*(F a, F b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline F operator/(F a, F b) { return {_mm256_div_ps(a.v, b.v)}; }
inline F operator&(F a, F b) { return {_mm256_and_ps(a.v, b.v)}; }
inline F operator|(F a, F b) { return {_mm256_or_ps(a.v, b.v)}; }
inline F andNot(F mask, F a) { return {_mm256_andnot_ps(mask.v, a.v)}; }  // a & ~mask
inline F min(F a, F b) { return {_mm256_min_ps(a.v, b.v)}; }               // b if either is NaN
inline F max(F a, F b) { return {_mm256_max_ps(a.v, b.v)}; }
inline F sqrt(F a) { return {_mm256_sqrt_ps(a.v)}; }
inline F operator<(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
inline F operator<=(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
inline F operator>(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
inline F operator>=(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
inline F operator==(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ)}; }
inline F isNan(F a) { return {_mm256_cmp_ps(a.v, a.v, _CMP_UNORD_Q)}; }
inline F select(F mask, F a, F b) { return {_mm256_blendv_ps(b.v, a.v, mask.v)}; }
inline bool any(F mask) { return _mm256_movemask_ps(mask.v) != 0; }
inline bool all(F mask) { return _mm256_movemask_ps(mask.v) == 0xFF; }
// any() over the lanes of lowHalf and of highHalf
inline bool anyLowHalf(F mask) { return (_mm256_movemask_ps(mask.v) & 0x0F) != 0; }
inline bool anyHighHalf(F mask) { return (_mm256_movemask_ps(mask.v) & 0xF0) != 0; }

inline I bits(F a) { return {_mm256_castps_si256(a.v)}; }
inline F fromBits(I a) { return {_mm256_castsi256_ps(a.v)}; }
inline I set1i(int32_t x) { return {_mm256_set1_epi32(x)}; }
inline I operator&(I a, I b) { return {_mm256_and_si256(a.v, b.v)}; }
inline I operator|(I a, I b) { return {_mm256_or_si256(a.v, b.v)}; }
inline I operator+(I a, I b) { return {_mm256_add_epi32(a.v, b.v)}; }
inline I operator-(I a, I b) { return {_mm256_sub_epi32(a.v, b.v)}; }
template <int n> I shiftLeft(I a) { return {_mm256_slli_epi32(a.v, n)}; }
template <int n> I shiftRightArith(I a) { return {_mm256_srai_epi32(a.v, n)}; }
inline F toFloat(I a) { return {_mm256_cvtepi32_ps(a.v)}; }
inline F equalBits(I a, I b) { return {_mm256_castsi256_ps(_mm256_cmpeq_epi32(a.v, b.v))}; }

inline D set1(double x) { return {_mm256_set1_pd(x)}; }
inline D operator+(D a, D b) { return {_mm256_add_pd(a.v, b.v)}; }
inline D operator-(D a, D b) { return {_mm256_sub_pd(a.v, b.v)}; }
inline D operator*(D a, D b) { return {_mm256_mul_pd(a.v, b.v)}; }
inline D operator/(D a, D b) { return {_mm256_div_pd(a.v, b.v)}; }
inline D min(D a, D b) { return {_mm256_min_pd(a.v, b.v)}; }
inline L bits(D a) { return {_mm256_castpd_si256(a.v)}; }
inline D fromBits(L a) { return {_mm256_castsi256_pd(a.v)}; }
inline L set1l(int64_t x) { return {_mm256_set1_epi64x(x)}; }
inline L operator+(L a, L b) { return {_mm256_add_epi64(a.v, b.v)}; }
template <int n> L shiftLeft(L a) { return {_mm256_slli_epi64(a.v, n)}; }
// The low and the high half of the float lanes, widened exactly.
inline D lowHalf(F a) { return {_mm256_cvtps_pd(_mm256_castps256_ps128(a.v))}; }
inline D highHalf(F a) { return {_mm256_cvtps_pd(_mm256_extractf128_ps(a.v, 1))}; }
// Both halves rounded to float, back in one vector.
inline F narrow(D lo, D hi) {
    return {_mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo.v)), _mm256_cvtpd_ps(hi.v), 1)};
}
inline D loadD(const double* p) { return {_mm256_loadu_pd(p)}; }
inline void storeD(double* p, D a) { _mm256_storeu_pd(p, a.v); }

#else  // SSE2

inline constexpr int kLanes = 4;
struct F { __m128 v; };
struct D { __m128d v; };
struct I { __m128i v; };
struct L { __m128i v; };

inline F load(const float* p) { return {_mm_loadu_ps(p)}; }
inline void store(float* p, F a) { _mm_storeu_ps(p, a.v); }
inline F set1(float x) { return {_mm_set1_ps(x)}; }
inline F zeroF() { return {_mm_setzero_ps()}; }
inline F operator+(F a, F b) { return {_mm_add_ps(a.v, b.v)}; }
inline F operator-(F a, F b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F operator*(F a, F b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F operator/(F a, F b) { return {_mm_div_ps(a.v, b.v)}; }
inline F operator&(F a, F b) { return {_mm_and_ps(a.v, b.v)}; }
inline F operator|(F a, F b) { return {_mm_or_ps(a.v, b.v)}; }
inline F andNot(F mask, F a) { return {_mm_andnot_ps(mask.v, a.v)}; }
inline F min(F a, F b) { return {_mm_min_ps(a.v, b.v)}; }
inline F max(F a, F b) { return {_mm_max_ps(a.v, b.v)}; }
inline F sqrt(F a) { return {_mm_sqrt_ps(a.v)}; }
inline F operator<(F a, F b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline F operator<=(F a, F b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline F operator>(F a, F b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
inline F operator>=(F a, F b) { return {_mm_cmpge_ps(a.v, b.v)}; }
inline F operator==(F a, F b) { return {_mm_cmpeq_ps(a.v, b.v)}; }
inline F isNan(F a) { return {_mm_cmpunord_ps(a.v, a.v)}; }
inline F select(F mask, F a, F b) { return {_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v))}; }
inline bool any(F mask) { return _mm_movemask_ps(mask.v) != 0; }
inline bool all(F mask) { return _mm_movemask_ps(mask.v) == 0xF; }
// any() over the lanes of lowHalf and of highHalf
inline bool anyLowHalf(F mask) { return (_mm_movemask_ps(mask.v) & 0x3) != 0; }
inline bool anyHighHalf(F mask) { return (_mm_movemask_ps(mask.v) & 0xC) != 0; }

inline I bits(F a) { return {_mm_castps_si128(a.v)}; }
inline F fromBits(I a) { return {_mm_castsi128_ps(a.v)}; }
inline I set1i(int32_t x) { return {_mm_set1_epi32(x)}; }
inline I operator&(I a, I b) { return {_mm_and_si128(a.v, b.v)}; }
inline I operator|(I a, I b) { return {_mm_or_si128(a.v, b.v)}; }
inline I operator+(I a, I b) { return {_mm_add_epi32(a.v, b.v)}; }
inline I operator-(I a, I b) { return {_mm_sub_epi32(a.v, b.v)}; }
template <int n> I shiftLeft(I a) { return {_mm_slli_epi32(a.v, n)}; }
template <int n> I shiftRightArith(I a) { return {_mm_srai_epi32(a.v, n)}; }
inline F toFloat(I a) { return {_mm_cvtepi32_ps(a.v)}; }
inline F equalBits(I a, I b) { return {_mm_castsi128_ps(_mm_cmpeq_epi32(a.v, b.v))}; }

inline D set1(double x) { return {_mm_set1_pd(x)}; }
inline D operator+(D a, D b) { return {_mm_add_pd(a.v, b.v)}; }
inline D operator-(D a, D b) { return {_mm_sub_pd(a.v, b.v)}; }
inline D operator*(D a, D b) { return {_mm_mul_pd(a.v, b.v)}; }
inline D operator/(D a, D b) { return {_mm_div_pd(a.v, b.v)}; }
inline D min(D a, D b) { return {_mm_min_pd(a.v, b.v)}; }
inline L bits(D a) { return {_mm_castpd_si128(a.v)}; }
inline D fromBits(L a) { return {_mm_castsi128_pd(a.v)}; }
inline L set1l(int64_t x) { return {_mm_set1_epi64x(x)}; }
inline L operator+(L a, L b) { return {_mm_add_epi64(a.v, b.v)}; }
template <int n> L shiftLeft(L a) { return {_mm_slli_epi64(a.v, n)}; }
inline D lowHalf(F a) { return {_mm_cvtps_pd(a.v)}; }
inline D highHalf(F a) { return {_mm_cvtps_pd(_mm_movehl_ps(a.v, a.v))}; }
inline F narrow(D lo, D hi) { return {_mm_movelh_ps(_mm_cvtpd_ps(lo.v), _mm_cvtpd_ps(hi.v))}; }
inline D loadD(const double* p) { return {_mm_loadu_pd(p)}; }
inline void storeD(double* p, D a) { _mm_storeu_pd(p, a.v); }

#endif

inline F abs(F a) { return fromBits(bits(a) & set1i(0x7FFFFFFF)); }
inline F signBit(F a) { return fromBits(bits(a) & set1i(static_cast<int32_t>(0x80000000u))); }

}  // namespace ovf::OVF_SIMD_NS

namespace ovf::OVF_SIMD_NS {

// Runs body(in, out, j) for j = 0, kLanes, 2 kLanes ... over n elements of
// the NI input and NO output arrays (an array may be both: body loads a
// vector before it stores it). A last partial vector runs on copies padded
// with 1.0, so that no load or store leaves the caller's arrays.
template <int NI, int NO, class Body>
inline void overVectors(int n, const float* const (&in)[NI], float* const (&out)[NO], Body body) {
    int j = 0;
    for (; j + kLanes <= n; j += kLanes) body(in, out, j);
    const int rest = n - j;
    if (rest <= 0) return;
    float padIn[NI][kLanes], padOut[NO][kLanes];
    const float* pin[NI];
    float* pout[NO];
    for (int a = 0; a < NI; ++a) {
        for (int k = 0; k < kLanes; ++k) padIn[a][k] = k < rest ? in[a][j + k] : 1.0f;
        pin[a] = padIn[a];
    }
    for (int a = 0; a < NO; ++a) pout[a] = padOut[a];
    body(pin, pout, 0);
    for (int a = 0; a < NO; ++a)
        for (int k = 0; k < rest; ++k) out[a][j + k] = padOut[a][k];
}

}  // namespace ovf::OVF_SIMD_NS
