#pragma once
// TrueType text: a Font over TrueType bytes (not copied: they must outlive the
// Font, as static embedded data does) and fillText, which draws one line of
// UTF-8 text with kerning, an extra letter spacing and anti-aliased glyphs.
//
// Size: sizePx is the pixel height from the font's highest ascender to its
// lowest descender (stb_truetype's ScaleForPixelHeight).
//
// Layout, for text drawn at (x, y): (x, y) is split into integer and
// fractional parts; the pen starts at the fractional part and advances by
// each glyph's advance, the kerning with the previous glyph and the letter
// spacing. Glyphs are placed at sub-pixel positions in quarter pixels (both
// axes). The text's ink box (measureText, integer pixels) is then aligned on
// (x, y): horizontally by its left edge, centre or right edge; vertically on
// the baseline, the ink box's centre, top or bottom. Centring uses the box's
// integer centre ((min + max) / 2, rounded toward zero), so drawings at
// positions that differ by whole pixels are the same pixels shifted.
//
// Blending: each glyph pixel's coverage c (0..255) times the colour's alpha
// gives an opacity a = (c * alpha + 127) / 255, composited source-over
// (compositeOver in blend.h). Only glyph pixels are touched, never pixels
// outside the surface or outside the clip box.
//
// Threads: the font has its own lock; fillText, measureText and the metrics
// take it, so several drawing threads may use one font. Glyph bitmaps are
// cached per (glyph, size, sub-pixel phase): drawing the same text again at the
// same size allocates nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/core/sync.h"
#include "framework/graphics/box.h"
#include "framework/graphics/image.h"

namespace fw {

enum class HorizontalAlignment : int { left = 0, center = 1, right = 2 };
enum class VerticalAlignment : int { baseline = 0, center = 1, top = 2, bottom = 3 };

class Font {
public:
    // data: a TrueType (or OpenType) file, first face. The bytes are trusted
    // (embedded data): the table directory is checked to lie inside them, the
    // tables' contents are not validated.
    Font(const uint8_t* data, size_t size);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False when the bytes are not a usable font; such a font draws and measures nothing.
    bool valid() const;

    // Ink box of the text drawn with the pen starting at (0, 0) on the baseline
    // (y grows downward, so the box's min_y is negative for letters above the
    // baseline). Empty box for an empty text or one without ink (spaces).
    box2i measureText(std::string_view text, float sizePx, float letterSpacingPx);

    // Pen advance of the whole text: sum of advances, kernings and letter spacings
    // (the letter spacing is added after every character, the last included).
    float advanceWidth(std::string_view text, float sizePx, float letterSpacingPx);

    // Vertical metrics at a size, in pixels: ascent above the baseline (positive),
    // descent (negative), line gap.
    float ascent(float sizePx);
    float descent(float sizePx);
    float lineGap(float sizePx);

    // Number of glyph bitmaps currently cached (for tests and diagnostics).
    size_t cachedGlyphCount();

private:
    friend void fillText(ImageRef<RGBA>, Font&, std::string_view, float, float, RGBA, float, float,
                         HorizontalAlignment, VerticalAlignment, box2i);
    struct Impl;
    Impl* impl_ = nullptr;
    Mutex mutex_;
};

// Draws text onto the surface (see Font for layout and blending), touching only
// pixels inside clip (intersected with the surface).
void fillText(ImageRef<RGBA> surface, Font& font, std::string_view text, float sizePx,
              float letterSpacingPx, RGBA color, float x, float y, HorizontalAlignment hAlign,
              VerticalAlignment vAlign, box2i clip);

// The same with the whole surface as clip. Defaults: centred on both axes.
inline void fillText(ImageRef<RGBA> surface, Font& font, std::string_view text, float sizePx,
                     float letterSpacingPx, RGBA color, float x, float y,
                     HorizontalAlignment hAlign = HorizontalAlignment::center,
                     VerticalAlignment vAlign = VerticalAlignment::center) {
    fillText(surface, font, text, sizePx, letterSpacingPx, color, x, y, hAlign, vAlign, surface.box());
}

}  // namespace fw
