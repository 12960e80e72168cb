#include "tools/make-assets-art.h"

#include <array>
#include <cmath>
#include <string>

namespace ovf::art {

namespace {

constexpr float kPi = 3.14159265358979f;

float degrees(float d) { return d * kPi / 180.0f; }

struct Box {
    float l, t, r, b;
    float cx() const { return (l + r) * 0.5f; }
    float cy() const { return (t + b) * 0.5f; }
};

// Where the editor places its widgets at 735 x 450 (left, top, right, bottom).
constexpr Box kClipSwitch{8, 80, 40, 112};
constexpr Box kTopCurve{69, 86, 149, 166};
constexpr Box kBottomCurve{149, 166, 229, 246};
constexpr Box kTopLabel{154, 89, 254, 119};
constexpr Box kBottomLabel{48, 207, 148, 237};
constexpr Box kClipLed{155, 32, 195, 52};
constexpr Box kLimiterSwitch{258, 80, 290, 112};
constexpr Box kCeilingKnob{320, 110, 400, 190};
constexpr Box kCeilingLabel{310, 70, 410, 110};
constexpr Box kKneeKnob{460, 110, 540, 190};
constexpr Box kKneeLabel{449, 70, 549, 110};
constexpr Box kMakeupKnob{610, 100, 706, 196};
constexpr Box kMakeupLabel{608, 70, 708, 110};
constexpr Box kInputBar{245, 318, 745, 338};
constexpr Box kInputPeak{200, 313, 300, 343};
constexpr Box kOutputPeak{200, 338, 300, 368};
constexpr Box kInputKnob{224, 413, 256, 445};
constexpr Box kMixKnob{461, 413, 493, 445};
constexpr Box kVersionLabel{5, 343, 105, 373};

// Section frames and the areas drawn behind the widgets.
constexpr Box kHeader{0, 0, 735, 26};
constexpr Box kClipperFrame{5, 30, 250, 274};
constexpr Box kLimiterFrame{253, 30, 730, 274};
constexpr Box kBadgeFrame{5, 290, 172, 382};
constexpr Box kMeterFrame{176, 290, 730, 382};
constexpr Box kCurveScreen{52, 84, 246, 250};
// The meter window's left edge lies where the bars' first LEDs begin
// (6 % of the bar's width past its left end, less the LED's own half width).
constexpr Box kMeterWindow{275, 316, 718, 365};
// Right edge of the IN and OUT captions.
constexpr float kPeakCaptionRight = 218.0f;
constexpr float kFooterTop = 394.0f;

// Palette.
const Rgba kPanelTop = rgb(47, 50, 55);
const Rgba kPanelBottom = rgb(31, 33, 37);
const Rgba kTitle = rgb(222, 218, 208);
const Rgba kAccent = rgb(232, 160, 52);
const Rgba kAccentMuted = rgb(190, 140, 70);
const Rgba kDim = rgb(150, 150, 146);
const Rgba kShadow = rgb(0, 0, 0, 0.75f);
const Rgba kPlateTop = rgb(236, 230, 212);
const Rgba kPlateBottom = rgb(214, 206, 184);

Bounds around(Box b, float pad) { return {b.l - pad, b.t - pad, b.r + pad, b.b + pad}; }

void fillBox(Raster& r, Box b, float radius, const Paint& paint, float feather = 1.0f) {
    r.fill(roundRect(b.l, b.t, b.r, b.b, radius), paint, around(b, feather + 1.0f), feather);
}

void strokeBox(Raster& r, Box b, float radius, float width, const Paint& paint) {
    r.fill(outline(roundRect(b.l, b.t, b.r, b.b, radius), width), paint, around(b, width + 1.0f));
}

void hline(Raster& r, float x0, float x1, float y, float width, Rgba c) {
    r.fill(segment(x0, y, x1, y, width), solid(c), {x0 - width, y - width, x1 + width, y + width});
}

void vline(Raster& r, float x, float y0, float y1, float width, Rgba c) {
    r.fill(segment(x, y0, x, y1, width), solid(c), {x - width, y0 - width, x + width, y1 + width});
}

// Text engraved into the panel: a dark copy one pixel lower, then the text.
void engrave(const Typeface& face, Raster& r, std::string_view text, float x, float baseline, TextStyle style) {
    TextStyle shadow = style;
    shadow.colour = withAlpha(kShadow, kShadow.a * style.colour.a);
    face.draw(r, text, x, baseline + 1.0f, shadow);
    face.draw(r, text, x, baseline, style);
}

TextStyle titleStyle(Align align) { return {13.5f, kTitle, 0.3f, align}; }

TextStyle headingStyle() { return {10.5f, kAccentMuted, 1.6f, Align::left}; }

// A recessed section with a faint lighter face and a thin bevel.
void sectionFrame(Raster& r, Box b) {
    fillBox(r, {b.l, b.t + 1.0f, b.r, b.b + 1.0f}, 7.0f, solid(rgb(255, 255, 255, 0.05f)));
    fillBox(r, b, 7.0f, verticalGradient(b.t, rgb(18, 19, 22, 0.55f), b.b, rgb(24, 25, 28, 0.35f)));
    strokeBox(r, b, 7.0f, 1.0f, solid(rgb(0, 0, 0, 0.55f)));
}

// A light display plate, inset, for black text.
void plate(Raster& r, Box b, float radius) {
    fillBox(r, {b.l - 1.0f, b.t - 1.0f, b.r + 1.0f, b.b + 1.5f}, radius + 1.0f, solid(rgb(0, 0, 0, 0.6f)));
    fillBox(r, b, radius, verticalGradient(b.t, kPlateTop, b.b, kPlateBottom));
    // Inner shadow along the top edge.
    r.fill(intersect(roundRect(b.l, b.t, b.r, b.b, radius), roundRect(b.l - 4, b.t - 4, b.r + 4, b.t + 2.5f, 2)),
           verticalGradient(b.t, rgb(60, 50, 30, 0.35f), b.t + 3.0f, rgb(60, 50, 30, 0.0f)), around(b, 1));
}

// A peak read-out's plate: 20 pixels high around the read-out's centre line,
// from left of its text to under the meter window's edge.
Box peakPlate(Box readout) { return {223.0f, readout.cy() - 10.0f, 277.0f, readout.cy() + 10.0f}; }

// Plate of about plateWidth x plateHeight around the centre of a value label's box.
Box plateFor(Box label, float plateWidth, float plateHeight) {
    return {label.cx() - plateWidth * 0.5f, label.cy() - plateHeight * 0.5f, label.cx() + plateWidth * 0.5f,
            label.cy() + plateHeight * 0.5f};
}

// A dark round socket under a small knob or switch.
void socket(Raster& r, float cx, float cy, float radius) {
    r.fill(circle(cx, cy + 1.0f, radius + 1.0f), solid(rgb(255, 255, 255, 0.06f)),
           {cx - radius - 3, cy - radius - 3, cx + radius + 3, cy + radius + 4});
    r.fill(circle(cx, cy, radius), radialGradient(cx, cy - radius * 0.4f, radius * 1.6f, rgb(12, 13, 15), rgb(22, 23, 26)),
           {cx - radius - 2, cy - radius - 2, cx + radius + 2, cy + radius + 2});
}

// Position along the LED bars of a level in dB, matching how the bars light
// their LEDs: the scale runs from -60 to +6 dB over 128 slots inside a 6 %
// margin, levels below -30 dB are spread upward by a 0.8 power, and the slot
// that a level half lights sits 1/256 of the scale below it.
float meterX(float db) {
    const float minLevel = -60.0f, maxLevel = 6.0f;
    const float width = kInputBar.r - kInputBar.l;
    const float margin = 0.06f * width;
    const float pitch = (width - 2.0f * margin) / 128.0f;
    float ratio = std::fmin(1.0f, std::fmax(0.0f, (db - minLevel) / (maxLevel - minLevel)));
    const float knee = (-30.0f - minLevel) / (maxLevel - minLevel);
    if (knee > ratio) ratio = std::pow(ratio / knee, 0.8f) * knee;
    return kInputBar.l + width - margin - ((1.0f - ratio + 1.0f / 256.0f) * 127.0f + 0.5f) * pitch;
}

void meterScale(const Typeface& face, Raster& r) {
    struct Mark {
        float db;
        const char* text;
    };
    static constexpr std::array<Mark, 12> kMajor{{{-60, "-60"}, {-50, "-50"}, {-40, "-40"}, {-30, "-30"},
                                                   {-20, "-20"}, {-15, "-15"}, {-10, "-10"}, {-6, "-6"},
                                                   {-3, "-3"}, {0, "0"}, {3, "+3"}, {6, "+6"}}};
    static constexpr std::array<float, 17> kMinor{-55, -45, -35, -25, -9, -8, -7, -5, -4, -2, -1, 1, 2, 4, 5, -12, -18};
    const float top = kMeterWindow.t, bottom = kMeterWindow.b;
    for (const float db : kMinor) {
        const float x = meterX(db);
        vline(r, x, top - 3.5f, top - 1.5f, 1.0f, withAlpha(kDim, 0.7f));
        vline(r, x, bottom + 1.5f, bottom + 3.5f, 1.0f, withAlpha(kDim, 0.7f));
    }
    for (const Mark& m : kMajor) {
        const float x = meterX(m.db);
        const Rgba c = m.db >= 0.0f ? kAccent : kTitle;
        vline(r, x, top - 5.5f, top - 1.5f, 1.2f, c);
        vline(r, x, bottom + 1.5f, bottom + 5.5f, 1.2f, c);
        engrave(face, r, m.text, x, top - 8.0f, {10.0f, c, 0.0f, Align::centre});
    }
    engrave(face, r, "dB", meterX(-60.0f) - 14.0f, top - 8.0f, {10.0f, kDim, 0.0f, Align::right});
}

void header(const Typeface& face, Raster& r) {
    r.fill(roundRect(-10, -10, kHeader.r + 10, kHeader.b, 0), verticalGradient(0, rgb(20, 21, 24), kHeader.b, rgb(14, 15, 17)),
           {0, 0, kHeader.r, kHeader.b + 1});
    hline(r, 0, kHeader.r, kHeader.b + 0.5f, 1.0f, rgb(255, 255, 255, 0.08f));
    const TextStyle name{20.0f, kTitle, 0.2f, Align::left};
    const std::string_view first = "Orlan-Vael";
    engrave(face, r, first, 12.0f, 19.0f, name);
    TextStyle edition = name;
    edition.colour = kAccent;
    engrave(face, r, "-Free", 12.0f + face.advance(first, name) + name.spacing, 19.0f, edition);
    engrave(face, r, "SOFT CLIPPER  /  PEAK LIMITER", 723.0f, 17.0f, {10.5f, kDim, 1.4f, Align::right});
}

void clipperSection(const Typeface& face, Raster& r) {
    sectionFrame(r, kClipperFrame);
    engrave(face, r, "SOFT CLIPPER", kClipperFrame.l + 9.0f, 45.0f, headingStyle());

    // Clip-amount LED: caption and a dark well for its discs.
    engrave(face, r, "CLIP", kClipLed.l - 6.0f, 45.5f, {10.5f, kDim, 1.2f, Align::right});
    fillBox(r, {kClipLed.l + 2.0f, kClipLed.t + 0.5f, kClipLed.r - 3.0f, kClipLed.b - 0.5f}, 4.0f,
            solid(rgb(10, 10, 12)));
    strokeBox(r, {kClipLed.l + 2.0f, kClipLed.t + 0.5f, kClipLed.r - 3.0f, kClipLed.b - 0.5f}, 4.0f, 1.0f,
              solid(rgb(255, 255, 255, 0.07f)));

    socket(r, kClipSwitch.cx(), kClipSwitch.cy(), 17.5f);
    engrave(face, r, "Clipping on/off", kClipSwitch.l, 66.0f, titleStyle(Align::left));

    // The curve screen: both curves and their values, with the zero line where
    // the two halves of the wave meet.
    const Box s = kCurveScreen;
    plate(r, s, 5.0f);
    const Rgba grid = rgb(90, 80, 60, 0.14f);
    for (float x = kTopCurve.l; x <= kBottomCurve.r + 0.5f; x += 20.0f) vline(r, x, s.t + 3, s.b - 3, 1.0f, grid);
    for (float y = kTopCurve.t; y <= kBottomCurve.b + 0.5f; y += 20.0f) hline(r, s.l + 3, s.r - 3, y, 1.0f, grid);
    hline(r, s.l + 3, s.r - 3, kTopCurve.b, 1.0f, rgb(90, 75, 55, 0.55f));
    engrave(face, r, "Top clipping", kTopLabel.cx(), s.t - 5.0f, titleStyle(Align::centre));
    engrave(face, r, "Bottom clipping", kBottomLabel.cx(), s.b + 13.0f, titleStyle(Align::centre));
}

void limiterSection(const Typeface& face, Raster& r) {
    sectionFrame(r, kLimiterFrame);
    engrave(face, r, "PEAK LIMITER", kLimiterFrame.l + 9.0f, 45.0f, headingStyle());
    socket(r, kLimiterSwitch.cx(), kLimiterSwitch.cy(), 17.5f);
    engrave(face, r, "Limiter on/off", kLimiterSwitch.l, 66.0f, titleStyle(Align::left));

    struct Control {
        Box knob, label;
        const char* title;
    };
    const std::array<Control, 3> controls{{{kCeilingKnob, kCeilingLabel, "Ceiling"},
                                           {kKneeKnob, kKneeLabel, "Knee bandwitdh"},
                                           {kMakeupKnob, kMakeupLabel, "Makeup gain"}}};
    for (const Control& c : controls) {
        plate(r, plateFor(c.label, 96.0f, 24.0f), 4.0f);
        engrave(face, r, c.title, c.knob.cx(), 211.0f, titleStyle(Align::centre));
    }
}

void meterSection(const Typeface& face, Raster& r) {
    sectionFrame(r, kMeterFrame);
    // The peak read-outs' plates run into the meter window, which covers their
    // right ends: each read-out reads as the first cell of its bar, and its
    // plate reaches as close to the bar's first LED as the window's edge. The
    // read-outs keep their text size at every editor size, so the plates are
    // wide enough for their widest text at the small sizes too.
    for (const Box peak : {kInputPeak, kOutputPeak}) plate(r, peakPlate(peak), 3.0f);
    const TextStyle mark{12.0f, kAccentMuted, 1.0f, Align::right};
    engrave(face, r, "IN", kPeakCaptionRight, kInputPeak.cy() + face.capHeight(mark) * 0.5f, mark);
    engrave(face, r, "OUT", kPeakCaptionRight, kOutputPeak.cy() + face.capHeight(mark) * 0.5f, mark);

    const Box w = kMeterWindow;
    fillBox(r, {w.l, w.t + 1.0f, w.r, w.b + 1.0f}, 4.0f, solid(rgb(255, 255, 255, 0.07f)));
    fillBox(r, w, 4.0f, verticalGradient(w.t, rgb(4, 4, 5), w.b, rgb(12, 12, 14)));
    // Divider between the two bars.
    hline(r, w.l + 4, w.r - 4, (w.t + w.b) * 0.5f, 1.0f, rgb(255, 255, 255, 0.05f));
    meterScale(face, r);
}

void badge(const Typeface& face, Raster& r) {
    sectionFrame(r, kBadgeFrame);
    engrave(face, r, "Keldran", kVersionLabel.cx(), 329.0f, {20.0f, kTitle, 1.5f, Align::centre});
    hline(r, kVersionLabel.cx() - 30.0f, kVersionLabel.cx() + 30.0f, 336.5f, 1.0f, withAlpha(kAccent, 0.8f));
    plate(r, {kVersionLabel.l + 1.0f, kVersionLabel.cy() - 10.0f, kVersionLabel.r - 1.0f, kVersionLabel.cy() + 10.0f}, 3.0f);
}

void footer(const Typeface& face, Raster& r) {
    r.fill(roundRect(-10, kFooterTop, kPanelWidth + 10, kPanelHeight + 10, 0),
           verticalGradient(kFooterTop, rgb(22, 23, 26), kPanelHeight, rgb(16, 17, 19)),
           {0, kFooterTop - 1, kPanelWidth, kPanelHeight});
    hline(r, 0, kPanelWidth, kFooterTop - 0.5f, 1.0f, rgb(0, 0, 0, 0.7f));
    hline(r, 0, kPanelWidth, kFooterTop + 0.5f, 1.0f, rgb(255, 255, 255, 0.07f));
    socket(r, kInputKnob.cx(), kInputKnob.cy(), 17.5f);
    socket(r, kMixKnob.cx(), kMixKnob.cy(), 17.5f);
    engrave(face, r, "Input level", kInputKnob.l - 8.0f, kInputKnob.cy() + 4.0f, titleStyle(Align::right));
    engrave(face, r, "Mix", kMixKnob.l - 8.0f, kMixKnob.cy() + 4.0f, titleStyle(Align::right));
}

}  // namespace

Raster panel(const Typeface& face) {
    Raster r(kPanelWidth, kPanelHeight);
    r.fill(roundRect(-10, -10, kPanelWidth + 10, kPanelHeight + 10, 0),
           verticalGradient(0, kPanelTop, kPanelHeight, kPanelBottom), {0, 0, kPanelWidth, kPanelHeight});
    r.brush(0.012f, 0x4F525646U);
    r.fill(roundRect(-10, -10, kPanelWidth + 10, kPanelHeight + 10, 0),
           radialGradient(kPanelWidth * 0.5f, kPanelHeight * 0.45f, 480.0f, rgb(0, 0, 0, 0.0f), rgb(0, 0, 0, 0.35f)),
           {0, 0, kPanelWidth, kPanelHeight});
    header(face, r);
    clipperSection(face, r);
    limiterSection(face, r);
    badge(face, r);
    meterSection(face, r);
    footer(face, r);
    return r;
}

Raster switchImage(bool on) {
    Raster r(kSwitchSize, kSwitchSize);
    const float c = kSwitchSize * 0.5f;
    const Bounds all{0, 0, float(kSwitchSize), float(kSwitchSize)};
    // Chrome bezel, dark well, then the cap: raised when off, pressed in when on.
    r.fill(circle(c, c, 15.5f), verticalGradient(1, rgb(120, 124, 132), 31, rgb(26, 27, 30)), all);
    r.fill(circle(c, c, 13.5f), solid(rgb(10, 10, 12)), all);
    if (on)
        r.fill(circle(c, c + 0.5f, 11.5f), verticalGradient(5, rgb(40, 42, 46), 28, rgb(72, 76, 84)), all);
    else
        r.fill(circle(c, c - 0.5f, 12.0f), verticalGradient(4, rgb(96, 100, 110), 28, rgb(46, 49, 54)), all);
    r.fill(outline(circle(c, on ? c + 0.5f : c - 0.5f, on ? 11.5f : 12.0f), 1.0f),
           verticalGradient(4, rgb(255, 255, 255, on ? 0.10f : 0.28f), 28, rgb(0, 0, 0, 0.3f)), all);
    // Indicator lamp.
    const float ly = on ? c + 0.5f : c - 0.5f;
    if (on) {
        r.fill(circle(c, ly, 8.5f), radialGradient(c, ly, 8.5f, rgb(255, 170, 40, 0.55f), rgb(255, 150, 30, 0.0f)), all);
        r.fill(circle(c, ly, 4.5f), radialGradient(c - 1.0f, ly - 1.5f, 5.0f, rgb(255, 244, 200), rgb(255, 160, 36)), all);
    } else {
        r.fill(circle(c, ly, 4.5f), radialGradient(c - 1.0f, ly - 1.5f, 5.0f, rgb(96, 70, 40), rgb(40, 28, 18)), all);
    }
    r.fill(outline(circle(c, ly, 4.5f), 1.0f), solid(rgb(0, 0, 0, 0.55f)), all);
    return r;
}

Raster knobFrame(int size, float position) {
    Raster r(size, size);
    const float s = float(size);
    const float k = s / 80.0f;
    const float c = s * 0.5f;
    const Bounds all{0, 0, s, s};
    const float start = degrees(-135.0f), sweep = degrees(270.0f);
    const float angle = start + sweep * position;

    // Value ring: a dark track over the whole sweep and an amber arc up to the position.
    const float ringRadius = 0.455f * s;
    r.fill(arc(c, c, ringRadius, 0.075f * s, start, start + sweep), solid(rgb(8, 8, 10)), all);
    r.fill(arc(c, c, ringRadius, 0.042f * s, start, angle), solid(kAccent), all);

    // Body with a soft shadow, a bevel and a grip skirt that turns with the knob.
    const float body = 0.37f * s;
    r.fill(circle(c, c + 1.5f * k, body), solid(rgb(0, 0, 0, 0.6f)), all, 3.0f * k);
    r.fill(circle(c, c, body), verticalGradient(c - body, rgb(92, 96, 104), c + body, rgb(28, 30, 34)), all);
    for (int i = 0; i < 30; ++i) {
        const float a = angle + degrees(12.0f) * float(i);
        const float dx = std::sin(a), dy = -std::cos(a);
        r.fill(segment(c + dx * 0.315f * s, c + dy * 0.315f * s, c + dx * 0.355f * s, c + dy * 0.355f * s, 0.018f * s),
               solid(rgb(0, 0, 0, 0.35f)), all);
    }
    r.fill(outline(circle(c, c, body - 0.5f), 1.0f * k),
           verticalGradient(c - body, rgb(255, 255, 255, 0.35f), c + body, rgb(255, 255, 255, 0.02f)), all);

    // Cap: brushed face lit from above.
    const float cap = 0.29f * s;
    r.fill(circle(c, c, cap + 0.8f * k), solid(rgb(0, 0, 0, 0.5f)), all);
    r.fill(circle(c, c, cap), verticalGradient(c - cap, rgb(74, 78, 86), c + cap, rgb(40, 42, 47)), all);
    r.fill(circle(c, c, cap), radialGradient(c, c - cap * 0.6f, cap * 1.2f, rgb(255, 255, 255, 0.12f), rgb(255, 255, 255, 0.0f)),
           all);

    // Pointer.
    const float dx = std::sin(angle), dy = -std::cos(angle);
    r.fill(segment(c + dx * 0.09f * s, c + dy * 0.09f * s, c + dx * 0.33f * s, c + dy * 0.33f * s, 0.06f * s),
           solid(rgb(0, 0, 0, 0.45f)), all, 1.5f);
    r.fill(segment(c + dx * 0.10f * s, c + dy * 0.10f * s, c + dx * 0.32f * s, c + dy * 0.32f * s, 0.045f * s),
           solid(rgb(246, 242, 232)), all);
    return r;
}

Raster knobFilmstrip(int size) {
    Raster strip(size, size * kKnobFrames);
    for (int f = 0; f < kKnobFrames; ++f) strip.draw(knobFrame(size, float(f) / float(kKnobFrames - 1)), 0, f * size);
    return strip;
}

}  // namespace ovf::art
