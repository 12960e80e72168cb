#pragma once
// Small software renderer for the editor artwork: a float RGBA raster with
// anti-aliased shapes described by signed distances, gradients, and TrueType
// text through stb_truetype. Everything is computed in a fixed order with
// plain float arithmetic, so the same program writes the same pixels.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovf::art {

// Straight-alpha colour, channels 0..1.
struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// From 8-bit channels.
Rgba rgb(int r, int g, int b, float alpha = 1.0f);
Rgba lerp(Rgba from, Rgba to, float t);
Rgba withAlpha(Rgba c, float alpha);

// Colour of a paint at a point (pixel centres are at +0.5).
using Paint = std::function<Rgba(float x, float y)>;
Paint solid(Rgba c);
Paint verticalGradient(float y0, Rgba top, float y1, Rgba bottom);
Paint radialGradient(float cx, float cy, float radius, Rgba centre, Rgba edge);
// Gradient along the direction (dx, dy) from the point (x0, y0), over `length` pixels.
Paint linearGradient(float x0, float y0, float dx, float dy, float length, Rgba from, Rgba to);

// Signed distance of a point to a shape: negative inside, in pixels.
using Shape = std::function<float(float x, float y)>;
Shape circle(float cx, float cy, float radius);
Shape roundRect(float x0, float y0, float x1, float y1, float radius);
// Segment with round caps, `width` wide.
Shape segment(float ax, float ay, float bx, float by, float width);
// Circular arc with round caps. Angles in radians, clockwise from straight up,
// from `from` to `to` (from < to).
Shape arc(float cx, float cy, float radius, float width, float from, float to);
// The outline of a shape, `width` wide, centred on its edge.
Shape outline(Shape inner, float width);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);

struct Bounds {
    float x0, y0, x1, y1;
};

// Premultiplied float RGBA pixels, top row first.
class Raster {
public:
    Raster(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    // Source-over of colour c at `coverage` (0..1) on one pixel; outside pixels are ignored.
    void blend(int x, int y, Rgba c, float coverage);
    // Fills the shape inside `area`; `feather` widens the anti-aliased edge (1 = one pixel).
    void fill(const Shape& shape, const Paint& paint, Bounds area, float feather = 1.0f);
    // Composites another raster over this one with its top-left corner at (x, y).
    void draw(const Raster& src, int x, int y);
    // Adds a deterministic signed grain of at most `amount` to the colour channels
    // (row streaks plus pixel noise: brushed metal).
    void brush(float amount, uint32_t seed);

    // Straight-alpha 8-bit RGBA, rounded.
    std::vector<uint8_t> rgba8() const;
    // 8-bit RGB of an opaque raster.
    std::vector<uint8_t> rgb8() const;

private:
    int w_, h_;
    std::vector<float> px_;  // r, g, b, a premultiplied
};

enum class Align { left, centre, right };

struct TextStyle {
    float size = 12.0f;     // pixel height from ascender to descender
    Rgba colour;
    float spacing = 0.0f;   // extra advance after each character
    Align align = Align::left;
};

// One TrueType face over its file bytes.
class Typeface {
public:
    explicit Typeface(std::vector<uint8_t> ttf);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    float advance(std::string_view text, const TextStyle& style) const;
    // Height of a capital letter at the style's size.
    float capHeight(const TextStyle& style) const;
    // Draws one line of ASCII text; (x, y) is the anchor of the alignment on the
    // baseline.
    void draw(Raster& r, std::string_view text, float x, float y, const TextStyle& style) const;
    // Same, with y the vertical centre of the capitals.
    void drawCentred(Raster& r, std::string_view text, float x, float y, const TextStyle& style) const;

private:
    struct Impl;
    Impl* impl_;
};

// Encoders (stb_image_write) into memory.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height);
std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, int quality);

}  // namespace ovf::art
