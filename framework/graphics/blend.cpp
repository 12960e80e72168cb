#include "framework/graphics/blend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "framework/core/cpufeatures.h"
#define OVF_BLEND_AVX2 1
#else
#define OVF_BLEND_AVX2 0
#endif

namespace fw {

namespace {

static_assert(sizeof(RGBA) == 4 && sizeof(L8) == 1, "pixels are packed bytes");

uint32_t loadOpacity4(const L8* op) {
    uint32_t v;
    std::memcpy(&v, op, 4);
    return v;
}

#if defined(__SSE2__)
// Eight 16-bit lanes: floor((s * a + d * (255 - a)) / 255) through div255.
inline __m128i blendLanes(__m128i s, __m128i d, __m128i a) {
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i one = _mm_set1_epi16(1);
    // At most 65025: no lane wraps, and mullo's low half is the whole product.
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(c255, a)));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Four pixels; a holds each pixel's opacity in its four channel bytes.
inline void blend4(RGBA* dst, __m128i s, __m128i a) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i lo = blendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i hi = blendLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(a, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}

inline __m128i load4(const RGBA* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Four opacity bytes, each spread over its pixel's four channels.
inline __m128i spreadOpacity4(uint32_t a4) {
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(a4));
    a = _mm_unpacklo_epi8(a, a);    // a0 a0 a1 a1 a2 a2 a3 a3
    return _mm_unpacklo_epi16(a, a);
}

// Each pixel's alpha spread over its four channels.
inline __m128i spreadAlpha4(__m128i s) {
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
    return _mm_or_si128(a, _mm_slli_epi32(a, 16));
}
#endif

#if OVF_BLEND_AVX2
// Sixteen 16-bit lanes, as blendLanes.
__attribute__((target("avx2"))) inline __m256i blendLanes16(__m256i s, __m256i d, __m256i a) {
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(c255, a)));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

// Eight pixels; a holds each pixel's opacity in its four channel bytes.
__attribute__((target("avx2"))) inline void blend8(RGBA* dst, __m256i sv, __m256i a) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    // unpacklo / unpackhi and packus work per 128-bit lane: lo holds pixels
    // 0, 1, 4, 5 and hi 2, 3, 6, 7; the pack puts them back in order.
    const __m256i lo = blendLanes16(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero),
                                    _mm256_unpacklo_epi8(a, zero));
    const __m256i hi = blendLanes16(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero),
                                    _mm256_unpackhi_epi8(a, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_packus_epi16(lo, hi));
}

// Eight pixels a step; returns how many pixels it blended (a multiple of 8).
__attribute__((target("avx2"))) int blendRowAVX2(RGBA* dst, const RGBA* src, const L8* opacity, int n) {
    // In each 128-bit lane, opacity byte k goes to the four channels of the
    // lane's pixel k.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,  //
                                            0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t a8;
        std::memcpy(&a8, opacity + i, 8);
        if (a8 == 0) continue;  // eight transparent pixels
        // Opacities 0-3 in the low lane, 4-7 in the high one (shuffles stay in their lane).
        const __m128i a128 = _mm_cvtsi64_si128(static_cast<long long>(a8));
        const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(a128), _mm_srli_si128(a128, 4), 1);
        blend8(dst + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), _mm256_shuffle_epi8(a, spread));
    }
    return i;
}

// As blendRowAVX2, each pixel's opacity its own alpha.
__attribute__((target("avx2"))) int stampRowAVX2(RGBA* dst, const RGBA* src, int n) {
    const __m256i alphas = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15,  //
                                            3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(sv, alphaBytes)) continue;  // eight transparent pixels
        blend8(dst + i, sv, _mm256_shuffle_epi8(sv, alphas));
    }
    return i;
}

bool hasAVX2() {
    return cpuFeatures().avx2;
}
#endif

}  // namespace

void blendRowRGBA(RGBA* dst, const RGBA* src, const L8* opacity, int n) {
    int i = 0;
#if OVF_BLEND_AVX2
    if (hasAVX2()) i = blendRowAVX2(dst, src, opacity, n);
#endif
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const uint32_t a4 = loadOpacity4(opacity + i);
        if (a4 == 0) continue;  // four transparent pixels
        blend4(dst + i, load4(src + i), spreadOpacity4(a4));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = opacity[i].l;
        if (a != 0) dst[i] = blendRGBA(src[i], dst[i], a);
    }
}

void stampRowRGBA(RGBA* dst, const RGBA* src, int n) {
    int i = 0;
#if OVF_BLEND_AVX2
    if (hasAVX2()) i = stampRowAVX2(dst, src, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i s = load4(src + i);
        const __m128i a = spreadAlpha4(s);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, zero)) == 0xffff) continue;  // four transparent pixels
        blend4(dst + i, s, a);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = src[i].a;
        if (a != 0) dst[i] = blendRGBA(src[i], dst[i], a);
    }
}

void copyRowOpaque(RGBA* dst, const RGBA* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));  // byte 3 of each pixel
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(s, alpha));
    }
#endif
    for (; i < n; ++i) dst[i] = RGBA{src[i].r, src[i].g, src[i].b, 255};
}

void fillRowRGBA(RGBA* dst, RGBA v, int n) {
    if (n <= 0) return;
    if (v.r == v.g && v.g == v.b && v.b == v.a) {
        std::memset(static_cast<void*>(dst), v.r, sizeof(RGBA) * static_cast<size_t>(n));
        return;
    }
    uint32_t word;
    std::memcpy(&word, &v, 4);
    int i = 0;
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi32(static_cast<int>(word));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), w);
#endif
    for (; i < n; ++i) std::memcpy(static_cast<void*>(dst + i), &word, 4);
}

}  // namespace fw
