#pragma once
// The maxima the clickable read-outs keep, as plain functions of the values a
// feed call hands them. Every read-out's feed applies one of these and then
// hands its text over (ClickableReadout::sendValueText).
//
// [audio thread] None of them allocates, locks or writes outside the
// values' count; NaN values never raise a maximum (a comparison with NaN is
// false), and a count of 0 or less reads nothing.
namespace ovf {

// Where a block peak starts: a silent or empty block gives this (-200 dB).
inline constexpr float kBlockPeakFloor = 1e-10f;

// The largest magnitude of values[0 .. count), starting from `floor`.
float blockPeak(const float* values, int count, float floor = kBlockPeakFloor);

// The largest magnitude of the values, without a floor: false (and *peak
// untouched) when the call holds no number at all.
bool blockPeakWithoutFloor(const float* values, int count, float* peak);

// The larger of `running` and each value as it is (no magnitude).
float runningMaximum(float running, const float* values, int count);

// The hold: when value reaches or passes `held`, it becomes the held value
// and the text is to be handed over (true).
inline bool raiseHold(float& held, float value) {
    if (!(value >= held)) return false;
    held = value;
    return true;
}

}  // namespace ovf
