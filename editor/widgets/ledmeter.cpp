/*
 * Feeds two rows of levels from the audio thread into an LED meter and turns them into slot
 * brightness and colour when drawn. A feed call converts its input to a 0..1 position on the
 * decibel scale, stores it as the current level, raises a pending peak with it and asks for a
 * redraw. The tick then collects the pending peaks into slowly falling holds. Drawing bends low
 * levels upward, then asks for the lit fraction and colour of a slot.
 */
#include "editor/widgets/ledmeter.h"

#include "editor/widgets/decibels.h"

#include <algorithm>
#include <cmath>

namespace ovf {

namespace {

// Drawing and levelToRatio spread the levels below this one upward.
constexpr float kRatioKneeDb = -30.0f;

// 0 below 0 (NaN too), 1 above 1.
float clamp01(float x) {
    // The negated test sends NaN to 0; std::clamp would let it through.
    if (!(x >= 0.0f)) return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

// [audio thread] Raises a to v (relaxed: the value publishes nothing else).
void atomicMax(std::atomic<float>& a, float v) {
    // A failed exchange reloads cur, so the loop compares again. If the tick swaps in 0 meanwhile,
    // v is retried against that 0 and the peak is kept. A NaN v fails cur < v and leaves a alone.
    float cur = a.load(std::memory_order_relaxed);
    while (cur < v && !a.compare_exchange_weak(cur, v, std::memory_order_relaxed)) {
    }
}

}  // namespace

template <int kSlots>
LedMeter<kSlots>::LedMeter(fw::UIContext& context, float minLevel, float maxLevel, int e0, int e1, int e2, int e3,
                           const ZoneColors& zoneColors, float visualKneeDb)
    : fw::UIElement(context, flagRaw | flagPBR | flagAnimated),
      minLevel_(minLevel),
      maxLevel_(maxLevel),
      visualKneeDb_(visualKneeDb) {
    for (int r = 0; r < 2; ++r) {
        values_[r].store(0.0f, std::memory_order_relaxed);
        pendingPeaks_[r].store(0.0f, std::memory_order_relaxed);
    }
    // Zone ends kept inside the table and ascending, so a bad end can never
    // index past it.
    int prev = 0;
    // With 128 slots, ends 10, 5, 200, 128 become 10, 10, 128, 128: the second and fourth zones
    // are empty.
    const int ends[4] = {e0, e1, e2, e3};
    for (int z = 0; z < 4; ++z) {
        prev = std::clamp(ends[z], prev, kSlots);
        rangeEnds_[static_cast<size_t>(z)] = prev;
    }
    // j runs on across the zones, so each starts where the last one ended. Slots past the fourth
    // end keep their value-initialised colour.
    int j = 0;
    for (int z = 0; z < 4; ++z)
        for (; j < rangeEnds_[static_cast<size_t>(z)]; ++j) ledColors_[static_cast<size_t>(j)] = zoneColors[static_cast<size_t>(z)];
}

template <int kSlots>
float LedMeter<kSlots>::normalise(float db) const {
    return clamp01((db - minLevel_) / (maxLevel_ - minLevel_));
}

// [audio thread]
template <int kSlots>
void LedMeter<kSlots>::publishRow(int row, float normalized) {
    // The level is overwritten by the next block, while the pending peak keeps the highest one, so
    // a short peak between two ticks still reaches the hold.
    values_[row].store(normalized, std::memory_order_relaxed);
    atomicMax(pendingPeaks_[row], normalized);
}

// [audio thread]
template <int kSlots>
void LedMeter<kSlots>::sendLinearValueToUI(const float* samples, int count, float) {
    if (count <= 0 || !samples) return;
    // Largest magnitude; a NaN sample never replaces it.
    float peak = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float a = std::fabs(samples[i]);
        if (a > peak) peak = a;
    }
    const float level = normalise(linearToDb(peak));
    publishRow(0, level);
    publishRow(1, level);
    setDirtyWhole(fw::UILayer::guiLayer);
}

// [audio thread]
template <int kSlots>
void LedMeter<kSlots>::sendValueToUI(const float* samples, int count, float) {
    if (count <= 0 || !samples) return;
    const float both[2] = {samples[0], samples[0]};
    setValuesinDb(both, 0.0f);
}

// [audio thread]
template <int kSlots>
void LedMeter<kSlots>::setValues(std::span<float> values, float) {
    setValuesinDb(values, 0.0f);
}

// [audio thread]
template <int kSlots>
void LedMeter<kSlots>::setValuesinDb(std::span<const float> valuesDb, float) {
    // A single entry updates row 0 and leaves row 1 as it was; entries after the second are
    // ignored.
    const size_t n = std::min<size_t>(valuesDb.size(), 2);
    for (size_t i = 0; i < n; ++i) publishRow(static_cast<int>(i), normalise(valuesDb[i]));
    setDirtyWhole(fw::UILayer::guiLayer);
}

// Inverse of normalise inside the scale, not of levelToRatio, whose knee it ignores. The ratio is
// not clamped.
template <int kSlots>
float LedMeter<kSlots>::ratioToLevel(float ratio) const {
    return minLevel_ + ratio * (maxLevel_ - minLevel_);
}

template <int kSlots>
float LedMeter<kSlots>::levelToRatio(float levelDb) const {
    const float r = normalise(levelDb);
    // On a -60..0 scale k is 0.5, so -52.5 dB (r = 0.125) moves up to sqrt(0.25) * 0.5 = 0.25. The
    // curve meets the straight part at k, and a scale starting at or above -30 dB has no bent
    // part.
    const float k = (kRatioKneeDb - minLevel_) / (maxLevel_ - minLevel_);
    if (k > r) return std::sqrt(r / k) * k;
    return r;
}

template <int kSlots>
float LedMeter<kSlots>::levelToVisualRatio(float levelDb) const {
    const float v = levelToRatio(levelDb);
    const float k = levelToRatio(visualKneeDb_);
    if (k > v) return static_cast<float>(std::pow(static_cast<long double>(v / k), 0.5L)) * k;
    return v;
}

// [editor's tick]
template <int kSlots>
void LedMeter<kSlots>::onAnimate(double dt, double) {
    const float fall = static_cast<float>(dt * static_cast<double>(0.07f));
    bool changed = false;
    for (int r = 0; r < 2; ++r) {
        // Taking the peak and clearing it must be one atomic step, or a peak raised between a load
        // and a store would be lost.
        const float pending = pendingPeaks_[r].exchange(0.0f, std::memory_order_relaxed);
        const float level = values_[r].load(std::memory_order_relaxed);
        const float old = holds_[r];
        float h = (old > pending ? old : pending) - fall;
        // The hold never falls below the current level, and at 0 it stops changing, so a silent
        // meter asks for no more redraws.
        if (level > h) h = level;
        if (!(h > 0.0f)) h = 0.0f;
        holds_[r] = h;
        if (h != old) changed = true;  // a NaN hold compares unequal too
    }
    if (changed) setDirtyWhole(fw::UILayer::rawOnly);
}

// [drawing thread]
template <int kSlots>
float LedMeter<kSlots>::drawnLevelOf(float g) const {
    // The exponent here is 0.8, not the square root of levelToVisualRatio: with k = 0.5, a level
    // of 0.25 is drawn at about 0.287.
    const float k = levelToRatio(visualKneeDb_);
    if (k > g) g = std::pow(g / k, 0.8f) * k;
    return g;
}

template <int kSlots>
float LedMeter<kSlots>::litFraction(int j, float g) {
    // Slot 0 stands at t = 1 and the last slot at t = 0. The edge is smoothed over one slot's
    // share of the scale: with 7 slots, slot 3 (t = 0.5) at g = 0.55 gives x = 0.65, s = 0.718 and
    // a lit fraction of about 0.28.
    const float g0 = g - 1.0f / static_cast<float>(kSlots);
    const float t = static_cast<float>(j) / static_cast<float>(-(kSlots - 1)) + 1.0f;
    float s;
    if (g0 >= t) {
        s = 0.0f;
    } else if (t >= g) {
        s = 1.0f;
    } else {
        const float x = (t - g0) / (g - g0);
        s = x * x * (3.0f - 2.0f * x);
    }
    return 1.0f - s;
}

// j must lie in 0..kSlots - 1 and f must not exceed 1, since neither is checked and the scaled
// channel has to fit a byte.
template <int kSlots>
fw::RGBA LedMeter<kSlots>::slotColor(int j, float f) const {
    if (!(f > 0.0f)) return fw::RGBA{85, 85, 85, 255};
    const fw::RGBA c = ledColors_[static_cast<size_t>(j)];
    auto dim = [f](uint8_t v) { return static_cast<uint8_t>(static_cast<float>(v) * f); };
    return fw::RGBA{dim(c.r), dim(c.g), dim(c.b), 255};
}

// [drawing thread]
template <int kSlots>
fw::Canvas& LedMeter<kSlots>::canvasFor(fw::ImageRef<fw::RGBA> rawMap, const fw::box2i& dirtyRect) {
    const fw::box2i p = position();
    canvas_.initialize(rawMap);
    canvas_.translate(static_cast<float>(p.min_x), static_cast<float>(p.min_y));
    canvas_.setClip(dirtyRect);
    return canvas_;
}

// The member definitions live in this source file, so another slot count needs its own
// instantiation here to link.
template class LedMeter<128>;
template class LedMeter<7>;

}  // namespace ovf
