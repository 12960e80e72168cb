/*
 * Decodes UTF-8 text into glyphs with stb_truetype, measures it, and composites it onto an RGBA
 * surface. A pen walk places each glyph at a whole pixel plus a quarter-pixel phase; measuring
 * unites the glyph boxes of that walk, and drawing repeats the walk after turning the measured box
 * into an alignment offset. Rendered coverage bitmaps are kept in a hash table per font, keyed by
 * scale, glyph index and phase, so repeated text is only blended. The font's mutex guards that
 * table: the public functions that lay out text take it, while the inner methods assume it is
 * held.
 */
#include "framework/graphics/font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "framework/core/alloc.h"
#include "framework/graphics/blend.h"

// stb_truetype, compiled here with internal linkage (the include path is a
// system one, so its code is not held to our warnings).
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace fw {

namespace {

// Sub-pixel glyph positions, in 1/kPhases of a pixel on each axis.
constexpr int kPhases = 4;

// Next code point of UTF-8 text; malformed bytes give U+FFFD and advance by one.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Gives the six payload bits of the byte k places on, or -1 when it lies past the end or is
    // not a continuation byte, so a sequence cut off by the end of the text is never read beyond
    // it.
    auto cont = [&](size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int n = 0;
    uint32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= n; ++k) {
        const int c = cont(static_cast<size_t>(k));
        if (c < 0) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte appends six bits: E2 82 AC starts with 2, becomes 0x82, then
        // 0x20AC.
        cp = (cp << 6) | static_cast<uint32_t>(c);
    }
    i += static_cast<size_t>(n) + 1;
    // Overlong forms, surrogates and values above the Unicode range are caught only here, after
    // the whole sequence was consumed: C0 80 decodes to 0, below its minimum of 0x80, and gives
    // one U+FFFD for its two bytes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

// One slot of the cache table. The used flag, not the key, marks an occupied slot. Copying a Glyph
// copies only the bitmap pointer; the table owns the pixels.
struct Glyph {
    uint64_t key = 0;
    bool used = false;
    int x0 = 0, y0 = 0, w = 0, h = 0;  // bitmap box relative to the glyph's integer origin
    uint8_t* bitmap = nullptr;          // w x h coverage, may be null when empty
};

// Mixes the high bits into the low ones. The table index takes only low bits, while the scale sits
// in the upper half of the key, so without mixing one glyph at many sizes would land on the same
// slot.
uint64_t hashKey(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

}  // namespace

struct Font::Impl {
    stbtt_fontinfo info{};
    bool ok = false;
    int ascent = 0, descent = 0, lineGap = 0;

    // Glyph cache: open addressing, power-of-two table, never shrinks.
    Glyph* table = nullptr;
    size_t capacity = 0, count = 0;

    // Unused slots hold a null bitmap, which free accepts, so every slot can be passed without a
    // test.
    ~Impl() {
        for (size_t i = 0; i < capacity; ++i) std::free(table[i].bitmap);
        std::free(table);
    }

    float scaleFor(float sizePx) const { return stbtt_ScaleForPixelHeight(&info, sizePx); }

    // Linear probing from the hashed slot; the first unused slot proves the key absent. This ends
    // only because insertSlot keeps at least half the table unused, and because entries are never
    // removed one by one.
    Glyph* find(uint64_t key) {
        if (!capacity) return nullptr;
        for (size_t i = hashKey(key) & (capacity - 1);; i = (i + 1) & (capacity - 1)) {
            if (!table[i].used) return nullptr;
            if (table[i].key == key) return &table[i];
        }
    }
    // The key must not be in the table already, as no duplicate check is made. Growth moves all
    // entries, so Glyph pointers and references obtained earlier become invalid.
    Glyph* insertSlot(uint64_t key) {
        // Holds the load to one half: 256 slots take 128 glyphs, and the 129th doubles the table
        // to 512.
        if ((count + 1) * 2 > capacity) {
            const size_t newCap = capacity ? capacity * 2 : 256;
            Glyph* old = table;
            const size_t oldCap = capacity;
            table = static_cast<Glyph*>(mallocOrDie(newCap * sizeof(Glyph)));
            for (size_t i = 0; i < newCap; ++i) table[i] = Glyph{};
            capacity = newCap;
            for (size_t i = 0; i < oldCap; ++i) {
                if (!old[i].used) continue;
                // The slot depends on the capacity, so every entry is placed again under the new
                // mask; its bitmap changes hands with the copy, and only the old array is freed.
                size_t j = hashKey(old[i].key) & (capacity - 1);
                while (table[j].used) j = (j + 1) & (capacity - 1);
                table[j] = old[i];
            }
            std::free(old);
        }
        size_t j = hashKey(key) & (capacity - 1);
        while (table[j].used) j = (j + 1) & (capacity - 1);
        ++count;
        table[j].used = true;
        table[j].key = key;
        return &table[j];
    }

    // The glyph's bitmap at a scale and sub-pixel phase, rendered on first use.
    const Glyph& glyph(int index, float scale, int phaseX, int phaseY) {
        uint32_t scaleBits;
        std::memcpy(&scaleBits, &scale, sizeof scaleBits);
        // Layout of the key: exact bits of the scale in the upper 32, glyph index in bits 8 to 31,
        // phase x from bit 4, phase y from bit 0. Phases run from 0 to 3, so the fields do not
        // overlap.
        const uint64_t key = (uint64_t{scaleBits} << 32) | (static_cast<uint64_t>(index & 0xFFFFFF) << 8) |
                             static_cast<uint64_t>(phaseX << 4) | static_cast<uint64_t>(phaseY);
        if (Glyph* g = find(key)) return *g;
        Glyph* g = insertSlot(key);
        const float sx = static_cast<float>(phaseX) / kPhases, sy = static_cast<float>(phaseY) / kPhases;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, index, scale, scale, sx, sy, &x0, &y0, &x1, &y1);
        g->x0 = x0;
        g->y0 = y0;
        g->w = std::max(0, x1 - x0);
        g->h = std::max(0, y1 - y0);
        // A glyph without ink, such as a space, is cached with a null bitmap, so its box is not
        // computed again on the next use.
        g->bitmap = nullptr;
        if (g->w > 0 && g->h > 0) {
            const size_t n = static_cast<size_t>(g->w) * static_cast<size_t>(g->h);
            g->bitmap = static_cast<uint8_t*>(mallocOrDie(n));
            std::memset(g->bitmap, 0, n);
            stbtt_MakeGlyphBitmapSubpixel(&info, g->bitmap, g->w, g->h, g->w, scale, scale, sx, sy, index);
        }
        return *g;
    }

    // Calls f(glyph index, integer x, integer y, phase x, phase y) for each
    // character, the pen starting at (fracX, fracY) in [0, 1).
    template <typename F>
    void layout(std::string_view text, float sizePx, float letterSpacingPx, float fracX, float fracY,
                F&& f) {
        const float scale = scaleFor(sizePx);
        // The pen stays an unrounded float and only each glyph's position is rounded, so rounding
        // errors do not add up along the line.
        float xpos = fracX;
        const float fy = std::floor(fracY);
        int iy = static_cast<int>(fy);
        int py = static_cast<int>(std::lround((fracY - fy) * kPhases));
        if (py == kPhases) {
            py = 0;
            ++iy;
        }
        int prev = -1;
        for (size_t i = 0; i < text.size();) {
            const uint32_t cp = nextCodepoint(text, i);
            const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            if (prev >= 0) xpos += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, prev, index));
            const float fx = std::floor(xpos);
            int ix = static_cast<int>(fx);
            // Rounds to the nearest quarter pixel, which may reach the next whole pixel: at 7.9
            // the fraction gives 3.6, rounded to 4, so the glyph goes to pixel 8 with phase 0.
            int px = static_cast<int>(std::lround((xpos - fx) * kPhases));
            if (px == kPhases) {
                px = 0;
                ++ix;
            }
            f(index, ix, iy, px, py);
            int advance = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
            xpos += scale * static_cast<float>(advance);
            xpos += letterSpacingPx;
            prev = index;
        }
    }

    // Union of the ink boxes relative to a pen starting at (0, 0), not the advance width. Glyphs
    // without ink add nothing, and text with no ink at all gives the default box. Nothing is
    // rendered or cached.
    box2i measure(std::string_view text, float sizePx, float letterSpacingPx) {
        box2i area{};
        bool any = false;
        const float scale = scaleFor(sizePx);
        layout(text, sizePx, letterSpacingPx, 0.0f, 0.0f, [&](int index, int ix, int iy, int px, int py) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&info, index, scale, scale, static_cast<float>(px) / kPhases,
                                            static_cast<float>(py) / kPhases, &x0, &y0, &x1, &y1);
            if (x1 <= x0 || y1 <= y0) return;
            const box2i b{x0 + ix, y0 + iy, x1 + ix, y1 + iy};
            if (!any) {
                area = b;
                any = true;
            } else {
                area = {std::min(area.min_x, b.min_x), std::min(area.min_y, b.min_y),
                        std::max(area.max_x, b.max_x), std::max(area.max_y, b.max_y)};
            }
        });
        return area;
    }
};

namespace {
bool usableSize(float sizePx) { return std::isfinite(sizePx) && sizePx > 0.0f && sizePx < 10000.0f; }

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// stb_truetype trusts its bytes; check at least that the table directory and
// every table it lists lie inside them.
bool tablesInside(const uint8_t* data, size_t size, size_t offset) {
    // A 12-byte header, with the table count big-endian at bytes 4 and 5, precedes records of 16
    // bytes: 10 tables need 172 bytes. The header is checked before the count is read, and the
    // directory before its records.
    if (offset + 12 > size) return false;
    const size_t n = (size_t{data[offset + 4]} << 8) | data[offset + 5];
    if (offset + 12 + n * 16 > size) return false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* rec = data + offset + 12 + i * 16;
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap around and pass the
        // check.
        const uint64_t start = be32(rec + 8), length = be32(rec + 12);
        if (start + length > size) return false;
    }
    return true;
}
}  // namespace

// Any early return leaves ok false, and the font then measures as empty and draws nothing.
// stb_truetype keeps the data pointer instead of copying, so the bytes must outlive the Font.
Font::Font(const uint8_t* data, size_t size) : impl_(mallocNew<Impl>()) {
    if (!data || size < 12 || size > static_cast<size_t>(INT_MAX)) return;
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !tablesInside(data, size, static_cast<size_t>(offset))) return;
    if (!stbtt_InitFont(&impl_->info, data, offset)) return;
    stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
    // The scale for a pixel height is that height divided by ascent minus descent, so a zero or
    // negative difference cannot be used. With 1900 and -500, 24 pixels give a scale of 0.01.
    impl_->ok = impl_->ascent - impl_->descent > 0;
}

Font::~Font() { destroyFree(impl_); }

// Needs no lock, since ok is written only during construction.
bool Font::valid() const { return impl_->ok; }

box2i Font::measureText(std::string_view text, float sizePx, float letterSpacingPx) {
    std::lock_guard<Mutex> g(mutex_);
    if (!impl_->ok || !usableSize(sizePx)) return {};
    return impl_->measure(text, sizePx, letterSpacingPx);
}

// Follows the same kerning, advance and spacing steps as layout, so the two must change together.
// Letter spacing is added after the last character too: two characters with spacing 2 include 4
// pixels of it.
float Font::advanceWidth(std::string_view text, float sizePx, float letterSpacingPx) {
    std::lock_guard<Mutex> g(mutex_);
    if (!impl_->ok || !usableSize(sizePx)) return 0.0f;
    const float scale = impl_->scaleFor(sizePx);
    float xpos = 0;
    int prev = -1;
    for (size_t i = 0; i < text.size();) {
        const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(nextCodepoint(text, i)));
        if (prev >= 0) xpos += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, prev, index));
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, index, &advance, &lsb);
        xpos += scale * static_cast<float>(advance);
        xpos += letterSpacingPx;
        prev = index;
    }
    return xpos;
}

float Font::ascent(float sizePx) {
    std::lock_guard<Mutex> g(mutex_);
    return impl_->ok ? impl_->scaleFor(sizePx) * static_cast<float>(impl_->ascent) : 0.0f;
}
float Font::descent(float sizePx) {
    std::lock_guard<Mutex> g(mutex_);
    return impl_->ok ? impl_->scaleFor(sizePx) * static_cast<float>(impl_->descent) : 0.0f;
}
float Font::lineGap(float sizePx) {
    std::lock_guard<Mutex> g(mutex_);
    return impl_->ok ? impl_->scaleFor(sizePx) * static_cast<float>(impl_->lineGap) : 0.0f;
}

// Counts cached variants, not distinct characters: one glyph at two sizes or two phases counts
// twice, and glyphs without ink count as well.
size_t Font::cachedGlyphCount() {
    std::lock_guard<Mutex> g(mutex_);
    return impl_->count;
}

void fillText(ImageRef<RGBA> surface, Font& font, std::string_view text, float sizePx,
              float letterSpacingPx, RGBA color, float x, float y, HorizontalAlignment hAlign,
              VerticalAlignment vAlign, box2i clip) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(letterSpacingPx)) return;
    // From here on the clip lies inside the surface, which is what keeps the pixel writes below in
    // bounds.
    clip = clip.intersection(surface.box());
    if (clip.empty() || text.empty() || color.a == 0) return;
    std::lock_guard<Mutex> lock(font.mutex_);
    Font::Impl& f = *font.impl_;
    if (!f.ok || !usableSize(sizePx)) return;
    // Keeps the conversions to int below in range, with room for adding layout offsets.
    if (std::fabs(x) > 1e7f || std::fabs(y) > 1e7f) return;

    // Integer and fractional parts of the position: the layout depends on the
    // fractional parts only.
    const float flx = std::floor(x), fly = std::floor(y);
    int ox = static_cast<int>(flx), oy = static_cast<int>(fly);
    // Floor keeps the fraction in [0, 1) for negative positions too: -2.25 splits into -3 and
    // 0.75.
    const float fracX = x - flx, fracY = y - fly;

    // Measured from phase zero whatever the fraction, so the alignment offset stays the same while
    // text moves by parts of a pixel.
    const box2i area = f.measure(text, sizePx, letterSpacingPx);
    switch (hAlign) {
        case HorizontalAlignment::left: break;
        case HorizontalAlignment::center: ox -= (area.min_x + area.max_x) / 2; break;
        case HorizontalAlignment::right: ox -= area.max_x; break;
    }
    switch (vAlign) {
        case VerticalAlignment::baseline: break;
        case VerticalAlignment::center: oy -= (area.min_y + area.max_y) / 2; break;
        // Ink above the baseline has negative y: with min_y at -12 the baseline moves 12 pixels
        // below y, putting the topmost ink row at y.
        case VerticalAlignment::top: oy -= area.min_y; break;
        case VerticalAlignment::bottom: oy -= area.max_y; break;
    }

    const float scale = f.scaleFor(sizePx);
    f.layout(text, sizePx, letterSpacingPx, fracX, fracY, [&](int index, int ix, int iy, int px, int py) {
        // The reference holds only until the next call that inserts a glyph, so it is used up
        // within this callback.
        const Glyph& g = f.glyph(index, scale, px, py);
        if (!g.bitmap) return;
        const int gx = ox + ix + g.x0, gy = oy + iy + g.y0;
        const box2i where = box2i{gx, gy, gx + g.w, gy + g.h}.intersection(clip);
        if (where.empty()) return;
        for (int yy = where.min_y; yy < where.max_y; ++yy) {
            const uint8_t* cov = g.bitmap + static_cast<size_t>(yy - gy) * static_cast<size_t>(g.w);
            RGBA* dst = surface.scanline(yy);
            for (int xx = where.min_x; xx < where.max_x; ++xx) {
                const uint32_t c = cov[xx - gx];
                if (!c) continue;
                // Scales the coverage by the colour's alpha, rounded to nearest: 128 and 128 give
                // 64, while 255 and 255 stay 255.
                const uint32_t a = (c * color.a + 127u) / 255u;
                dst[xx] = compositeOver(color, dst[xx], a);
            }
        }
    });
}

}  // namespace fw
