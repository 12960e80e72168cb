/*
 * Draws the two rows of a meter into an area of w by h, as 128 rectangular slots or as discs on a
 * 7-slot scale. Both functions compute distances along and across the bar and swap x and y only
 * when filling, so one body serves the lying and the upright form. A margin of 6% is kept on each
 * side. Slot numbers rise from the loud end, which is at the right when lying and at the top when
 * upright; the frame supplies levels and holds, the meter the colours and zone ends.
 */
#include "editor/widgets/leddraw.h"

#include <cstring>

namespace ovf {

namespace {

const fw::RGBA kHoldColor{245, 245, 245, 255};

// One rectangle given along and across the bar.
void fillAlongAcross(fw::Canvas& c, LedAxis axis, float along, float alongLength, float across,
                     float acrossLength, fw::RGBA color) {
    c.fillStyle(color);
    c.beginPath();
    if (axis == LedAxis::horizontal)
        c.rect(along, across, alongLength, acrossLength);
    else
        c.rect(across, along, acrossLength, alongLength);
    c.fill();
}

}  // namespace

// [drawing thread]
void drawLedBar(const LedMeter<128>& meter, const LedFrame& frame, fw::Canvas& canvas, float w, float h,
                LedAxis axis) {
    const bool lying = axis == LedAxis::horizontal;
    const float mW = 0.06f * w, mH = 0.06f * h;
    // Along the bar: from the loud end (right, or top when upright).
    const float alongSize = lying ? w : h, alongMargin = lying ? mW : mH;
    const float acrossMargin = lying ? mH : mW, acrossSize = lying ? h : w;
    // The factor is 1/128, so u is the length of one slot: lying with w = 400, the margins are 24
    // each and u = 352 / 128 = 2.75 pixels.
    const float u = ((alongSize - alongMargin) - alongMargin) * 0.0078125f;
    const float rowSize = ((acrossSize - acrossMargin) - acrossMargin) * 0.5f;
    const std::array<int, 4>& e = meter.rangeEnds();

    for (int r = 0; r < 2; ++r) {
        const float g = frame.level[r];
        const float hold = frame.hold[r];
        const float rowStart = acrossMargin + (static_cast<float>(r) + 0.15f) * rowSize;
        // The offsets add up to 0.15 + 0.35 - 0.425 = 0.075 of a row, so an LED 0.85 of a row wide
        // leaves 0.075 free on both sides.
        const float ledAcross = rowStart + 0.35f * rowSize - 0.85f * rowSize * 0.5f;
        const float ledAcrossLength = 0.85f * rowSize;

        auto slot = [&](int j) {
            const float fj = static_cast<float>(j);
            // Both branches come to the middle of slot j, (j + 0.5)·u from the loud end of the
            // inner area.
            const float centre = lying ? (w - mW) - (fj + 0.9f) * u + 0.4f * u : mH + (fj + 0.1f) * u + 0.4f * u;
            const float f = LedMeter<128>::litFraction(j, g);
            // A lit slot fills 0.55 of its length and stands apart from its neighbours; an unlit
            // one reaches 0.1·u past each end, so adjacent unlit slots overlap without a seam.
            const float len = f > 0.0f ? 0.55f * u : 1.2f * u;
            fillAlongAcross(canvas, axis, centre - len * 0.5f, len, ledAcross, ledAcrossLength, meter.slotColor(j, f));
        };
        auto holdMarker = [&] {
            if (!(hold > 0.0f)) return;
            // Maps the hold to slot middles: 1 gives 0.5, the middle of slot 0, and values near 0
            // approach 127.5, the middle of slot 127.
            const float pos = (1.0f - hold) * 127.0f + 0.5f;
            // Both forms put the marker's middle 0.458·u from pos towards the loud end: 0.35 +
            // 0.036 + 0.072 when lying, 0.35 + 0.18 - 0.072 when upright.
            const float along = lying ? (w - mW) - pos * u + 0.35f * u + 0.3f * (0.12f * u)
                                      : mH + pos * u - 0.35f * u - 1.5f * (0.12f * u);
            fillAlongAcross(canvas, axis, along, 1.2f * (0.12f * u), rowStart + 0.075f * rowSize - 1.0f,
                            ledAcrossLength, kHoldColor);
        };

        for (int j = 0; j < e[0]; ++j) slot(j);
        // Starting one past the previous end leaves slot e[0] undrawn, which makes the gap between
        // zones.
        for (int j = e[0] + 1; j < e[1]; ++j) slot(j);
        for (int j = e[1] + 1; j < e[2]; ++j) slot(j);
        // The marker follows every slot of the last zone: its thin edges
        // build up to nearly full coverage.
        for (int j = e[2] + 1; j < e[3]; ++j) {
            slot(j);
            holdMarker();
        }
    }
}

// [drawing thread]
void drawLedDiscs(const LedMeter<7>& meter, const LedFrame& frame, fw::Canvas& canvas, float w, float h,
                  LedAxis axis) {
    const bool lying = axis == LedAxis::horizontal;
    const float mW = 0.06f * w, mH = 0.06f * h;
    const float alongSize = lying ? w : h, alongMargin = lying ? mW : mH;
    const float acrossMargin = lying ? mH : mW, acrossSize = lying ? h : w;
    const float p = ((alongSize - alongMargin) - alongMargin) / 7.0f;
    const float rowSize = (acrossSize - 2.0f * acrossMargin) * 0.5f;
    // The radius follows the row size and not the pitch p: a row of 20 pixels gives 7 when lying
    // and 8.5 when upright, and discs overlap once p is below twice that.
    const float radius = (lying ? 0.7f : 0.85f) * rowSize * 0.5f;
    const std::array<int, 4>& e = meter.rangeEnds();

    for (int r = 0; r < 2; ++r) {
        const float g = frame.level[r];
        // 0.15 + 0.35 places the disc's centre in the middle of its row.
        const float across = (static_cast<float>(r) + 0.15f) * rowSize + acrossMargin + 0.35f * rowSize;
        auto disc = [&](int j) {
            const float fj = static_cast<float>(j);
            const float along = lying ? w - (mW + (fj + 0.1f) * p) + 0.4f * p : mH + (fj + 0.1f) * p + 0.4f * p;
            canvas.fillStyle(meter.slotColor(j, LedMeter<7>::litFraction(j, g)));
            if (lying)
                canvas.fillCircle(along, across, radius);
            else
                canvas.fillCircle(across, along, radius);
        };
        // The first zone and the zone ends are never drawn.
        for (int j = e[0] + 1; j < e[1]; ++j) disc(j);
        for (int j = e[1] + 1; j < e[2]; ++j) disc(j);
        for (int j = e[2] + 1; j < e[3]; ++j) disc(j);
    }
}

}  // namespace ovf
