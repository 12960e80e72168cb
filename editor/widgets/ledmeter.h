#pragma once
// LedMeter: what the LED level bars and the clipping-amount LEDs share: the
// slot colour table and zone ends, the two rows' levels on a decibel scale,
// their peak holds and the hand-over of levels from the audio thread.
//
// Hand-over, audio thread -> editor: each row's level (normalised 0..1) is
// published with one relaxed atomic store, and raised into the row's pending
// peak with an atomic maximum; then the widget marks itself dirty through the
// editor's locked dirty list. The tick takes the pending peaks by exchange
// with 0 and owns the holds; drawing reads the levels atomically and the holds
// plainly (the framework never draws a widget while its tick runs).
#include <array>
#include <atomic>
#include <span>

#include "framework/graphics/canvas.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace ovf {

// Fully lit colours of the four zones, zone 1 (the loud end) first.
using ZoneColors = std::array<fw::RGBA, 4>;

template <int kSlots>
class LedMeter : public fw::UIElement {
public:
    static constexpr int kNumSlots = kSlots;

    // [audio thread] The feed: both rows take the block's largest magnitude,
    // in dB. count <= 0 reads nothing and changes nothing.
    void sendLinearValueToUI(const float* samples, int count, float sampleRate);
    // [audio thread] Both rows from the block's first value taken as dB.
    void sendValueToUI(const float* samples, int count, float sampleRate);
    // [audio thread] Rows from a linear level; values: at most two entries.
    // Given the widget's own level array, the rows take the level's dB value;
    // any other slice supplies the values (dB) to normalise.
    void setValues(std::span<float> values, float linear);
    // [audio thread] Rows from decibel values (at most two); the float is not used.
    void setValuesinDb(std::span<const float> valuesDb, float unused);

    // [any thread] Row level (0 or 1), normalised.
    float getValue(int row) const { return values_[row & 1].load(std::memory_order_relaxed); }
    // [editor's tick / drawing thread] Row peak hold, normalised.
    float getHold(int row) const { return holds_[row & 1]; }

    float ratioToLevel(float ratio) const;
    float levelToRatio(float levelDb) const;
    float levelToVisualRatio(float levelDb) const;

    float minLevel() const { return minLevel_; }
    float maxLevel() const { return maxLevel_; }
    const std::array<int, 4>& rangeEnds() const { return rangeEnds_; }
    fw::RGBA ledColor(int slot) const { return ledColors_[static_cast<size_t>(slot)]; }

    // [drawing thread] The drawn level of a row: low levels spread upward.
    float drawnLevel(int row) const { return drawnLevelOf(getValue(row)); }
    // The drawn level of a row level.
    float drawnLevelOf(float level) const;
    // [drawing thread] Lit fraction (0..1) of slot j at drawn level g.
    static float litFraction(int j, float g);
    // The colour of slot j at lit fraction f: dark grey when unlit.
    fw::RGBA slotColor(int j, float f) const;

    // [editor's tick] Lets the holds fall by 0.07 of the scale per second.
    void onAnimate(double dt, double time) override;

protected:
    // visualKneeDb: the level under which drawing spreads low levels upward.
    LedMeter(fw::UIContext& context, float minLevel, float maxLevel, int e0, int e1, int e2, int e3,
             const ZoneColors& zoneColors, float visualKneeDb);

    // [drawing thread] Sets the canvas up on the editor layer with widget
    // coordinates and the clip of one dirty rectangle (editor pixels).
    fw::Canvas& canvasFor(fw::ImageRef<fw::RGBA> rawMap, const fw::box2i& dirtyRect);

private:
    void publishRow(int row, float normalized);  // [audio thread]
    float normalise(float db) const;

    std::array<fw::RGBA, kSlots> ledColors_{};
    std::array<int, 4> rangeEnds_{};
    std::atomic<float> values_[2];
    float holds_[2] = {0, 0};
    float minLevel_, maxLevel_;
    float visualKneeDb_;
    fw::Canvas canvas_;
    std::atomic<float> pendingPeaks_[2];
};

extern template class LedMeter<128>;
extern template class LedMeter<7>;

}  // namespace ovf
