#include "framework/graphics/blend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// Four pixels; a4 holds their four opacity bytes.
inline void blend4(RGBA* dst, const RGBA* src, uint32_t a4) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(a4));
    a = _mm_unpacklo_epi8(a, a);   // a0 a0 a1 a1 a2 a2 a3 a3
    a = _mm_unpacklo_epi16(a, a);  // each opacity on its pixel's four channels
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i lo = blendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i hi = blendLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(a, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}
#endif

}  // namespace

void blendRowRGBA(RGBA* dst, const RGBA* src, const L8* opacity, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const uint32_t a4 = loadOpacity4(opacity + i);
        if (a4 == 0) continue;  // four transparent pixels
        blend4(dst + i, src + i, a4);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = opacity[i].l;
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
