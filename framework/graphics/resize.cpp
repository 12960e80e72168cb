#include "framework/graphics/resize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/graphics/growbuffer.h"

namespace fw {

float magicKernel2013(float a) {
    if (a < 0.5f) return 0.75f - a * a;
    if (a < 1.5f) {
        const float t = a - 1.5f;
        return t * t / 2.0f;
    }
    return 0.0f;
}

float magicKernelSharp2013(float a) {
    if (a < 0.5f) return 1.0625f - 1.75f * a * a;
    if (a < 1.5f) return (4.0f * a * a - 11.0f * a + 7.0f) / 4.0f;
    if (a < 2.5f) {
        const float t = a - 2.5f;
        return -(t * t) / 8.0f;
    }
    return 0.0f;
}

float magicKernelMix(float a) {
    a = std::fabs(a);
    const float sharp = magicKernelSharp2013(a);
    const float soft = magicKernel2013(a);
    return 0.86f * sharp + 0.14f * soft;
}

// ---------------------------------------------------------------------------
// Contributors along one axis.

ResampleAxis::~ResampleAxis() {
    std::free(count_);
    std::free(offset_);
    std::free(index_);
    std::free(weight_);
}

void ResampleAxis::build(int inSize, int outSize, ResizeKernel kernel) {
    inSize = std::max(inSize, 1);
    outSize = std::max(outSize, 1);
    outSize_ = outSize;
    maxCount_ = 0;
    const double s = static_cast<double>(outSize) / static_cast<double>(inSize);
    const double stretch = s < 1.0 ? s : 1.0;  // kernel argument scale
    const double radius = static_cast<double>(kernel.support) / stretch;
    // Taps per output pixel at most.
    const size_t maxTaps = static_cast<size_t>(2.0 * std::ceil(radius) + 2.0);
    const size_t taps = static_cast<size_t>(outSize) * maxTaps;
    growBuffer(count_, capCount_, static_cast<size_t>(outSize));
    growBuffer(offset_, capOffset_, static_cast<size_t>(outSize));
    growBuffer(index_, capIndex_, taps);
    growBuffer(weight_, capWeight_, taps);

    size_t pos = 0;
    for (int i = 0; i < outSize; ++i) {
        const double center = (static_cast<double>(i) + 0.5) / s - 0.5;
        int j0 = static_cast<int>(std::ceil(center - radius));
        int j1 = static_cast<int>(std::floor(center + radius));
        float* w = weight_ + pos;
        int n = 0;
        for (int j = j0; j <= j1; ++j) {
            const float x = static_cast<float>(std::fabs((static_cast<double>(j) - center) * stretch));
            w[n++] = kernel.eval ? kernel.eval(x) : 0.0f;
        }
        // Drop zero weights at both ends.
        int lo = 0, hi = n;
        while (lo < hi && w[lo] == 0.0f) ++lo;
        while (hi > lo && w[hi - 1] == 0.0f) --hi;
        float sum = 0.0f;
        for (int k = lo; k < hi; ++k) sum += w[k];
        if (hi <= lo || !(std::fabs(sum) > 1e-8f) || !std::isfinite(sum)) {
            // Degenerate kernel: nearest source pixel.
            lo = 0;
            hi = 1;
            j0 = static_cast<int>(std::floor(center + 0.5));
            w[0] = 1.0f;
            sum = 1.0f;
        }
        const int cnt = hi - lo;
        const float inv = 1.0f / sum;
        for (int k = 0; k < cnt; ++k) {
            w[k] = w[lo + k] * inv;
            index_[pos + k] = std::clamp(j0 + lo + k, 0, inSize - 1);
        }
        count_[i] = cnt;
        offset_[i] = pos;
        pos += static_cast<size_t>(cnt);
        maxCount_ = std::max(maxCount_, cnt);
    }
}

// ---------------------------------------------------------------------------
// Pixel conversions.

namespace {

struct SrgbTables {
    float toLinear[256];
    // thresholds[v] = linear value halfway (in sRGB) between codes v - 1 and v;
    // a linear value encodes to the number of thresholds at or below it.
    float thresholds[256];
    SrgbTables() {
        auto decode = [](double s) {
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        for (int v = 0; v < 256; ++v) {
            toLinear[v] = static_cast<float>(decode(v / 255.0));
            thresholds[v] = v == 0 ? -1.0f : static_cast<float>(decode((v - 0.5) / 255.0));
        }
    }
    uint8_t encode(float lin) const {
        // Largest v with thresholds[v] <= lin (thresholds[0] is below everything).
        int v = 0;
        for (int step = 128; step > 0; step >>= 1)
            if (thresholds[v + step] <= lin) v += step;
        return static_cast<uint8_t>(v);
    }
};

const SrgbTables& srgb() {
    static const SrgbTables t;
    return t;
}

uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v + 0.5f);
}

void loadRow(const RGBA* src, int w, float* out, ResizeMode mode, const SrgbTables& t) {
    if (mode == ResizeMode::linear) {
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: bytes widened to 32-bit integers, converted
        // exactly.
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= w; x += 4) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
            float* o = out + 4 * static_cast<size_t>(x);
            _mm_storeu_ps(o, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
            _mm_storeu_ps(o + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
            _mm_storeu_ps(o + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
            _mm_storeu_ps(o + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
        }
#endif
        for (; x < w; ++x) {
            out[4 * x + 0] = src[x].r;
            out[4 * x + 1] = src[x].g;
            out[4 * x + 2] = src[x].b;
            out[4 * x + 3] = src[x].a;
        }
    } else {
        for (int x = 0; x < w; ++x) {
            const float a = static_cast<float>(src[x].a) * (1.0f / 255.0f);
            out[4 * x + 0] = t.toLinear[src[x].r] * a;
            out[4 * x + 1] = t.toLinear[src[x].g] * a;
            out[4 * x + 2] = t.toLinear[src[x].b] * a;
            out[4 * x + 3] = a;
        }
    }
}

void storeRow(const float* in, int w, RGBA* dst, ResizeMode mode, const SrgbTables& t) {
    if (mode == ResizeMode::linear) {
        int x = 0;
#if defined(__SSE2__)
        // toByte four pixels at a time: the larger of the value and 0 (a NaN
        // gives 0, as maxps returns its second operand then), at most 255,
        // plus one half, truncated; the same bytes.
        const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
        auto convert = [&](const float* p) {
            const __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), zero), top);
            return _mm_cvttps_epi32(_mm_add_ps(v, half));
        };
        for (; x + 4 <= w; x += 4) {
            const float* p = in + 4 * static_cast<size_t>(x);
            const __m128i a = _mm_packs_epi32(convert(p), convert(p + 4));
            const __m128i b = _mm_packs_epi32(convert(p + 8), convert(p + 12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(a, b));
        }
#endif
        for (; x < w; ++x)
            dst[x] = RGBA{toByte(in[4 * x]), toByte(in[4 * x + 1]), toByte(in[4 * x + 2]), toByte(in[4 * x + 3])};
    } else {
        for (int x = 0; x < w; ++x) {
            const float a = std::clamp(in[4 * x + 3], 0.0f, 1.0f);
            const uint8_t a8 = toByte(a * 255.0f);
            if (a8 == 0) {
                dst[x] = RGBA{0, 0, 0, 0};
                continue;
            }
            const float inv = 1.0f / a;
            dst[x] = RGBA{t.encode(std::min(in[4 * x] * inv, 1.0f)), t.encode(std::min(in[4 * x + 1] * inv, 1.0f)),
                          t.encode(std::min(in[4 * x + 2] * inv, 1.0f)), a8};
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------

Resizer::~Resizer() {
    freePages(tmp_, capTmp_ * sizeof(float));
    std::free(slotRow_);
    std::free(row_);
}

void Resizer::resize(ImageRef<RGBA> src, ImageRef<RGBA> dst, ResizeMode mode, ResizeKernel kernel) {
    resizeRows(src, dst, 0, dst.h, mode, kernel);
}

bool Resizer::prepare(ImageRef<RGBA> src, ImageRef<RGBA> dst, ResizeKernel kernel) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || !src.pixels || !dst.pixels) return false;
    auto same = [](ResizeKernel a, ResizeKernel b) { return a.eval == b.eval && a.support == b.support; };
    if (axIn_ != src.w || axOut_ != dst.w || !same(kx_, kernel)) {
        ax_.build(src.w, dst.w, kernel);
        axIn_ = src.w, axOut_ = dst.w, kx_ = kernel;
    }
    if (ayIn_ != src.h || ayOut_ != dst.h || !same(ky_, kernel)) {
        ay_.build(src.h, dst.h, kernel);
        ayIn_ = src.h, ayOut_ = dst.h, ky_ = kernel;
    }
    const size_t dw4 = static_cast<size_t>(dst.w) * 4;
    const int ring = std::max(ay_.maxCount(), 1);
    // The ring lives on pages of its own: a resize at a new size may need a
    // larger one, and the memory of the old goes back to the system at once.
    // Its contents are never kept between resizes.
    if (const size_t need = static_cast<size_t>(ring) * dw4; need > capTmp_) {
        freePages(tmp_, capTmp_ * sizeof(float));
        tmp_ = static_cast<float*>(allocPagesOrDie(need * sizeof(float)));
        capTmp_ = need;
    }
    growBuffer(slotRow_, capSlotRow_, static_cast<size_t>(ring));
    growBuffer(row_, capRow_, std::max(static_cast<size_t>(src.w) * 4, dw4));
    return true;
}

void Resizer::resizeRows(ImageRef<RGBA> src, ImageRef<RGBA> dst, int rowBegin, int rowEnd, ResizeMode mode,
                         ResizeKernel kernel) {
    if (!prepare(src, dst, kernel)) return;
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, dst.h);
    const SrgbTables& t = srgb();
    const size_t dw4 = static_cast<size_t>(dst.w) * 4;
    // The horizontal pass of a source row is kept in the ring slot of its
    // index: the rows one output row reads are consecutive before clamping,
    // at most maxCount of them, so they never share a slot.
    const int ring = std::max(ay_.maxCount(), 1);
    for (int i = 0; i < ring; ++i) slotRow_[i] = -1;

    // Horizontal pass of source row y, into its ring slot.
    auto horizontal = [&](int y) -> const float* {
        const int slot = y % ring;
        float* out = tmp_ + static_cast<size_t>(slot) * dw4;
        if (slotRow_[slot] == y) return out;
        slotRow_[slot] = y;
        loadRow(src.scanline(y), src.w, row_, mode, t);
        for (int x = 0; x < dst.w; ++x) {
            const int n = ax_.count(x);
            const float* w = ax_.weights(x);
            float r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < n; ++k) {
                const float* p = row_ + 4 * static_cast<size_t>(ax_.index(x, k));
                r += w[k] * p[0];
                g += w[k] * p[1];
                b += w[k] * p[2];
                a += w[k] * p[3];
            }
            out[4 * x + 0] = r;
            out[4 * x + 1] = g;
            out[4 * x + 2] = b;
            out[4 * x + 3] = a;
        }
        return out;
    };

    // Vertical pass: each output row as a weighted sum of horizontal rows.
    // The source rows' passes come first: row_ serves them too.
    for (int y = rowBegin; y < rowEnd; ++y) {
        const int n = ay_.count(y);
        const float* w = ay_.weights(y);
        for (int k = 0; k < n; ++k) horizontal(ay_.index(y, k));
        // Each value: w0 * in0, then + wk * ink for k = 1, 2, ... (products
        // and sums rounded one by one, four values at a time).
        for (int k = 0; k < n; ++k) {
            const float* in = tmp_ + static_cast<size_t>(ay_.index(y, k) % ring) * dw4;
            const float wk = w[k];
            size_t i = 0;
#if defined(__SSE2__)
            const __m128 vw = _mm_set1_ps(wk);
            if (k == 0)
                for (; i < dw4; i += 4) _mm_storeu_ps(row_ + i, _mm_mul_ps(vw, _mm_loadu_ps(in + i)));
            else
                for (; i < dw4; i += 4)
                    _mm_storeu_ps(row_ + i, _mm_add_ps(_mm_loadu_ps(row_ + i), _mm_mul_ps(vw, _mm_loadu_ps(in + i))));
#else
            if (k == 0)
                for (; i < dw4; ++i) row_[i] = wk * in[i];
            else
                for (; i < dw4; ++i) row_[i] += wk * in[i];
#endif
        }
        storeRow(row_, dst.w, dst.scanline(y), mode, t);
    }
}

void resizeImage(ImageRef<RGBA> src, ImageRef<RGBA> dst, ResizeMode mode, ResizeKernel kernel) {
    Resizer r;
    r.resize(src, dst, mode, kernel);
}

void resizeImage(ImageRef<RGBA> src, ImageRef<RGBA> dst, ResizeMode mode, int maxThreads, ResizeKernel kernel) {
    constexpr int kMaxBands = 8;
    const int bands = std::clamp(std::min(maxThreads, dst.h), 1, kMaxBands);
    // Each band's resampler takes its memory here: the calling thread's heap
    // serves it, and the threads allocate nothing.
    Resizer resizers[kMaxBands];
    for (int i = 0; i < bands; ++i)
        if (!resizers[i].prepare(src, dst, kernel)) return;
    auto band = [&](int i) {
        resizers[i].resizeRows(src, dst, dst.h * i / bands, dst.h * (i + 1) / bands, mode, kernel);
    };
    std::thread threads[kMaxBands];
    int started = 0;
    for (; started + 1 < bands; ++started) {
        try {
            threads[started] = std::thread(band, started);
        } catch (...) {
            break;  // the bands left are resized here
        }
    }
    for (int i = started; i < bands; ++i) band(i);
    for (int i = 0; i < started; ++i) threads[i].join();
}

}  // namespace fw
