#pragma once
// The drawings of the LED widgets, lying or upright: two rows (or columns)
// of LED bars with a hold marker, or of discs. The canvas is already set up
// in widget coordinates and clipped to one dirty rectangle.
#include <bit>
#include <cstdint>

#include "editor/widgets/ledmeter.h"
#include "framework/graphics/canvas.h"
#include "framework/ui/showndrawing.h"

namespace ovf {

enum class LedAxis { horizontal, vertical };

// What one drawing of an LED widget shows: each row's drawn level and hold,
// read once per drawing.
struct LedFrame {
    float level[2] = {0, 0};
    float hold[2] = {0, 0};
};

// What a drawing of an LED widget depends on besides its box: the rows'
// levels and holds as the widget holds them, bit for bit.
struct LedKey {
    uint32_t level[2] = {0, 0};
    uint32_t hold[2] = {0, 0};
    bool operator==(const LedKey&) const = default;
};

// [drawing thread] w, h: the box's size in pixels.
void drawLedBar(const LedMeter<128>& meter, const LedFrame& frame, fw::Canvas& canvas, float w, float h,
                LedAxis axis);
// [drawing thread]
void drawLedDiscs(const LedMeter<7>& meter, const LedFrame& frame, fw::Canvas& canvas, float w, float h,
                  LedAxis axis);

}  // namespace ovf

namespace ovf {

// Zone colours and visual knees of the level bars and the clipping LEDs.
inline constexpr ZoneColors kLevelBarZoneColors = {
    fw::RGBA{252, 40, 12, 255}, fw::RGBA{255, 140, 20, 255}, fw::RGBA{255, 210, 30, 255},
    fw::RGBA{150, 150, 160, 255}};
inline constexpr float kLevelBarVisualKneeDb = -30.0f;
inline constexpr ZoneColors kClippingLedZoneColors = {
    fw::RGBA{252, 0, 0, 255}, fw::RGBA{252, 40, 12, 255}, fw::RGBA{255, 140, 20, 255},
    fw::RGBA{255, 210, 30, 255}};
inline constexpr float kClippingLedVisualKneeDb = 0.0f;

// An LED widget of kSlots slots drawn along kAxis: bars with a hold marker
// (128 slots, the level bars) or discs (7 slots, the clipping LEDs).
template <int kSlots, LedAxis kAxis>
class LedWidget : public LedMeter<kSlots> {
    static_assert(kSlots == 128 || kSlots == 7);
    static constexpr bool kBars = kSlots == 128;

public:
    // Scale minLevel..maxLevel dB; zone ends (exclusive, ascending, at most kSlots).
    LedWidget(fw::UIContext& context, float minLevel, float maxLevel, int e0, int e1, int e2, int e3)
        : LedMeter<kSlots>(context, minLevel, maxLevel, e0, e1, e2, e3,
                           kBars ? kLevelBarZoneColors : kClippingLedZoneColors,
                           kBars ? kLevelBarVisualKneeDb : kClippingLedVisualKneeDb) {}

    // [drawing thread] Each dirty rectangle on its own, with the whole box's geometry.
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override {
        const fw::box2i p = this->position();
        const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
        const LedKey key = currentKey();
        LedFrame frame;
        for (int row = 0; row < 2; ++row) {
            frame.level[row] = this->drawnLevelOf(std::bit_cast<float>(key.level[row]));
            frame.hold[row] = std::bit_cast<float>(key.hold[row]);
        }
        shown_.noteDrawing(key, p, rawMap.box(), dirtyRects);
        for (const fw::box2i& r : dirtyRects) {
            fw::Canvas& canvas = this->canvasFor(rawMap, r);
            if constexpr (kBars)
                drawLedBar(*this, frame, canvas, w, h, kAxis);
            else
                drawLedDiscs(*this, frame, canvas, w, h, kAxis);
        }
    }

    // [painting thread] Levels (as published) and holds those of the drawing on show.
    bool showsCurrentDrawing() override { return shown_.shows(currentKey(), this->position()); }

private:
    LedKey currentKey() const {
        LedKey k;
        for (int row = 0; row < 2; ++row) {
            k.level[row] = std::bit_cast<uint32_t>(this->getValue(row));
            k.hold[row] = std::bit_cast<uint32_t>(this->getHold(row));
        }
        return k;
    }

    fw::ShownDrawing<LedKey> shown_;
};

}  // namespace ovf
