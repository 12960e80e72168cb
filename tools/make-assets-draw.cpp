/*
 * Software painter for anti-aliased artwork, from shapes to encoded PNG or JPEG bytes. A Shape
 * gives the signed distance from a point to its edge, negative inside, and a Paint gives the
 * colour there; Raster::fill samples both at pixel centres and turns the distance into coverage.
 * Glyphs arrive from stb_truetype as coverage bitmaps and go through the same Raster::blend.
 * Pixels are floats with colour already multiplied by alpha, while Paint and TextStyle colours are
 * not; rgba8 divides the alpha out again for encoding.
 */
#include "tools/make-assets-draw.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

namespace ovf::art {

namespace {

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Angle of (dx, dy) clockwise from straight up (screen y grows downward).
float clockAngle(float dx, float dy) { return std::atan2(dx, -dy); }

// Stateless bit mixing with wrapping unsigned arithmetic, so equal input gives equal noise on each
// run.
uint32_t hash(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// Uniform in -1..1.
float signedNoise(uint32_t v) { return float(hash(v) & 0xFFFFU) / 32767.5f - 1.0f; }

}  // namespace

Rgba rgb(int r, int g, int b, float alpha) {
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, alpha};
}

// Clamping t lets a gradient hold its end colours beyond its span. Colour and alpha are
// interpolated separately, so a fade to transparent keeps its hue only if both ends name the same
// colour.
Rgba lerp(Rgba from, Rgba to, float t) {
    t = clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Rgba withAlpha(Rgba c, float alpha) {
    c.a = alpha;
    return c;
}

Paint solid(Rgba c) {
    return [c](float, float) { return c; };
}

// y0 and y1 are raster coordinates, not relative to the filled shape, and must differ because
// their distance is the divisor.
Paint verticalGradient(float y0, Rgba top, float y1, Rgba bottom) {
    return [=](float, float y) { return lerp(top, bottom, (y - y0) / (y1 - y0)); };
}

Paint radialGradient(float cx, float cy, float radius, Rgba centre, Rgba edge) {
    return [=](float x, float y) { return lerp(centre, edge, length(x - cx, y - cy) / radius); };
}

// (dx, dy) may have any length but zero; normalising it makes len a distance in pixels. From (0,
// 0) along (3, 4) with len 10, the point (3, 4) lies 5 along and gets the half-way colour.
Paint linearGradient(float x0, float y0, float dx, float dy, float len, Rgba from, Rgba to) {
    const float n = length(dx, dy);
    const float ux = dx / n, uy = dy / n;
    return [=](float x, float y) { return lerp(from, to, ((x - x0) * ux + (y - y0) * uy) / len); };
}

Shape circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return length(x - cx, y - cy) - radius; };
}

Shape roundRect(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // Half extents of the core box spanned by the centres of the corner arcs; the radius is taken
    // off here and added back by the final subtraction.
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        // Only one of the two terms is non-zero: this one outside the core box, the min() below
        // inside it. For a box 0..10 with radius 2, hx and hy are 3: the centre gives -3 - 2 = -5,
        // the corner (10, 10) gives 2.83 - 2 = 0.83, just outside the rounding.
        const float outside = length(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Shape segment(float ax, float ay, float bx, float by, float width) {
    const float ex = bx - ax, ey = by - ay;
    const float ee = ex * ex + ey * ey;
    return [=](float x, float y) {
        // Nearest point on the line, clamped to its ends, which makes the caps round. If both ends
        // coincide, ee is 0 and the shape is a dot of diameter width.
        const float t = ee > 0.0f ? clamp01(((x - ax) * ex + (y - ay) * ey) / ee) : 0.0f;
        return length(x - ax - ex * t, y - ay - ey * t) - width * 0.5f;
    };
}

// Angles run clockwise from straight up and must satisfy -pi <= from <= to <= pi, the range
// clockAngle returns, so an arc cannot cross straight down. Outside the sweep the nearer end point
// counts, giving round caps; with from equal to to, a dot remains.
Shape arc(float cx, float cy, float radius, float width, float from, float to) {
    const float fx = cx + radius * std::sin(from), fy = cy - radius * std::cos(from);
    const float tx = cx + radius * std::sin(to), ty = cy - radius * std::cos(to);
    return [=](float x, float y) {
        const float a = clockAngle(x - cx, y - cy);
        float d;
        if (a >= from && a <= to)
            d = std::fabs(length(x - cx, y - cy) - radius);
        else
            d = std::min(length(x - fx, y - fy), length(x - tx, y - ty));
        return d - width * 0.5f;
    };
}

// The stroke is centred on the inner shape's edge, half of width to each side, so it reaches width
// / 2 beyond the shape.
Shape outline(Shape inner, float width) {
    return [=](float x, float y) { return std::fabs(inner(x, y)) - width * 0.5f; };
}

Shape intersect(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// Negating b swaps its inside and outside; the maximum is then negative only inside a and outside
// b.
Shape subtract(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Raster::Raster(int width, int height)
    : w_(width), h_(height), px_(size_t(width) * size_t(height) * 4, 0.0f) {}

// Source-over for one pixel; c carries plain colour and is multiplied by its effective alpha here.
// Positions off the raster are ignored, so callers need not clip.
void Raster::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = c.a * clamp01(coverage);
    if (a <= 0.0f) return;
    float* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    const float keep = 1.0f - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    // Alpha accumulates like colour: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    p[3] = a + p[3] * keep;
}

// Only pixels within area are visited, so it must enclose the shape plus half the feather, or the
// soft edge is cut off. feather must be above zero.
void Raster::fill(const Shape& shape, const Paint& paint, Bounds area, float feather) {
    const int x0 = std::max(0, int(std::floor(area.x0)));
    const int y0 = std::max(0, int(std::floor(area.y0)));
    const int x1 = std::min(w_, int(std::ceil(area.x1)));
    const int y1 = std::min(h_, int(std::ceil(area.y1)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            // The edge itself gets half coverage. With feather 1, distance -0.5 is full and 0.5 is
            // empty; with feather 3 the ramp runs from -1.5 to 1.5.
            const float coverage = clamp01(0.5f - shape(fx, fy) / feather);
            if (coverage > 0.0f) blend(x, y, paint(fx, fy), coverage);
        }
    }
}

void Raster::draw(const Raster& src, int x, int y) {
    for (int sy = 0; sy < src.h_; ++sy) {
        for (int sx = 0; sx < src.w_; ++sx) {
            const int dx = x + sx, dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= w_ || dy >= h_) continue;
            const float* s = &src.px_[(size_t(sy) * size_t(src.w_) + size_t(sx)) * 4];
            float* d = &px_[(size_t(dy) * size_t(w_) + size_t(dx)) * 4];
            const float keep = 1.0f - s[3];
            // The source is already multiplied by its alpha, so it is added as it is; multiplying
            // again would darken soft edges.
            for (int k = 0; k < 4; ++k) d[k] = s[k] + d[k] * keep;
        }
    }
}

// One noise value per row makes horizontal streaks, a second per pixel adds grain. The weights sum
// to 1, so no channel moves by more than amount.
void Raster::brush(float amount, uint32_t seed) {
    for (int y = 0; y < h_; ++y) {
        const float streak = signedNoise(seed ^ (uint32_t(y) * 0x9E3779B9U));
        for (int x = 0; x < w_; ++x) {
            const float grain = signedNoise(seed + uint32_t(y) * 7919U + uint32_t(x) * 104729U);
            const float delta = amount * (0.6f * streak + 0.4f * grain);
            float* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
            // Scaling by alpha and clamping to 0..alpha keeps the premultiplied colour valid and
            // leaves transparent pixels untouched.
            for (int k = 0; k < 3; ++k) p[k] = std::max(0.0f, std::min(p[3], p[k] + delta * p[3]));
        }
    }
}

std::vector<uint8_t> Raster::rgba8() const {
    std::vector<uint8_t> out(size_t(w_) * size_t(h_) * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        const float a = px_[i + 3];
        if (a <= 0.0f) continue;  // fully transparent pixels stay 0, 0, 0, 0
        for (size_t k = 0; k < 3; ++k) out[i + k] = uint8_t(std::lround(clamp01(px_[i + k] / a) * 255.0f));
        out[i + 3] = uint8_t(std::lround(clamp01(a) * 255.0f));
    }
    return out;
}

// Drops alpha without dividing it out, so translucent pixels come out as if laid over black;
// opaque ones are exact.
std::vector<uint8_t> Raster::rgb8() const {
    std::vector<uint8_t> out(size_t(w_) * size_t(h_) * 3);
    for (size_t p = 0, i = 0; i < out.size(); p += 4, i += 3)
        for (size_t k = 0; k < 3; ++k) out[i + k] = uint8_t(std::lround(clamp01(px_[p + k]) * 255.0f));
    return out;
}

struct Typeface::Impl {
    // stbtt_fontinfo points into this buffer, so it must live, unchanged, as long as info.
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};

    float scale(const TextStyle& s) const { return stbtt_ScaleForPixelHeight(&info, s.size); }
};

Typeface::Typeface(std::vector<uint8_t> ttf) : impl_(new Impl{std::move(ttf), {}}) {
    if (!stbtt_InitFont(&impl_->info, impl_->bytes.data(), stbtt_GetFontOffsetForIndex(impl_->bytes.data(), 0))) {
        // The destructor does not run when a constructor throws, so impl_ is released here.
        delete impl_;
        throw std::runtime_error("not a usable TrueType font");
    }
}

Typeface::~Typeface() { delete impl_; }

float Typeface::advance(std::string_view text, const TextStyle& style) const {
    const float s = impl_->scale(style);
    float pen = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, text[i], &adv, &lsb);
        pen += float(adv) * s;
        // Kerning and spacing apply between glyphs only: n glyphs get n - 1 spacings. A caller
        // that continues the line with another run adds one spacing itself.
        if (i + 1 < text.size()) {
            pen += float(stbtt_GetCodepointKernAdvance(&impl_->info, text[i], text[i + 1])) * s;
            pen += style.spacing;
        }
    }
    return pen;
}

float Typeface::capHeight(const TextStyle& style) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBox(&impl_->info, 'H', &x0, &y0, &x1, &y1);
    // stb's glyph boxes have y growing upward from the baseline, so y1 is the top of the H in font
    // units.
    return float(y1) * impl_->scale(style);
}

void Typeface::draw(Raster& r, std::string_view text, float x, float y, const TextStyle& style) const {
    const float s = impl_->scale(style);
    float pen = x;
    if (style.align == Align::centre) pen -= advance(text, style) * 0.5f;
    if (style.align == Align::right) pen -= advance(text, style);
    // The baseline snaps to a whole row, so 45.5 becomes 46, while x keeps its fraction: a pen at
    // 12.3 draws at column 12 with the glyph rasterised 0.3 further right.
    const int baseline = int(std::floor(y + 0.5f));
    std::vector<unsigned char> glyph;
    for (size_t i = 0; i < text.size(); ++i) {
        const int cp = static_cast<unsigned char>(text[i]);
        const float whole = std::floor(pen);
        const float frac = pen - whole;
        int gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&impl_->info, cp, s, s, frac, 0.0f, &gx0, &gy0, &gx1, &gy1);
        const int gw = gx1 - gx0, gh = gy1 - gy0;
        // A space has an empty box: nothing is drawn, but the pen still advances below.
        if (gw > 0 && gh > 0) {
            glyph.assign(size_t(gw) * size_t(gh), 0);
            stbtt_MakeCodepointBitmapSubpixel(&impl_->info, glyph.data(), gw, gh, gw, s, s, frac, 0.0f, cp);
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx)
                    r.blend(int(whole) + gx0 + gx, baseline + gy0 + gy, style.colour,
                            float(glyph[size_t(gy) * size_t(gw) + size_t(gx)]) / 255.0f);
        }
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, cp, &adv, &lsb);
        pen += float(adv) * s + style.spacing;
        if (i + 1 < text.size()) pen += float(stbtt_GetCodepointKernAdvance(&impl_->info, cp, text[i + 1])) * s;
    }
}

// Centres on the capitals, not on the full line height: with a cap height of 14, y = 100 puts the
// baseline at 107 and the capitals span 93 to 107.
void Typeface::drawCentred(Raster& r, std::string_view text, float x, float y, const TextStyle& style) const {
    draw(r, text, x, y + capHeight(style) * 0.5f, style);
}

namespace {

// The encoder may deliver its output in several pieces, so each call appends.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Expects width * height * 4 tightly packed bytes with plain, not premultiplied, colour, as rgba8
// returns them.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> out;
    // Rows unfiltered: for this artwork (flat colours, transparent corners)
    // zlib finds longer matches in the pixels themselves than in differences,
    // and a decoder has no filter to undo.
    stbi_write_force_png_filter = 0;
    if (!stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba.data(), width * 4))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

// Expects three bytes per pixel, as rgb8 returns them, since JPEG holds no alpha.
std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, int quality) {
    std::vector<uint8_t> out;
    if (!stbi_write_jpg_to_func(appendBytes, &out, width, height, 3, rgb.data(), quality))
        throw std::runtime_error("JPEG encoding failed");
    return out;
}

}  // namespace ovf::art
