#pragma once
namespace ovf {

// Soft-knee gain computer of infinite ratio, then the ceiling that keeps the
// sample peak envelope at or below the threshold. Writes gain in dB.
void limiterGain(const float* level, const float* peakEnvelope, int n, float thresholdDb, float kneeDb,
                 float* gainDb);
// The same with ceilingFreeBelow(thresholdDb) computed once for many calls.
void limiterGain(const float* level, const float* peakEnvelope, int n, float thresholdDb, float kneeDb,
                 float ceilingFree, float* gainDb);

// A peak envelope (plus 1e-10) at or below this float gives a ceiling term
// threshold - 10 log10(P) of at least 0, whatever the rounding: 10^((threshold
// - 0.001) / 10) rounded down. The gain computer's gain is never above 0, so
// there the smaller of the two is the gain computer's and the ceiling's
// logarithm can be left out.
float ceilingFreeBelow(float thresholdDb);

// The gain computer for one level (dB in, gain dB out).
float kneeGain(float levelDb, float thresholdDb, float kneeDb);

// x = (10^(gainDb/20) x) * makeup, in place.
void applyGain(float* x, const float* gainDb, int n, float makeupGain);

}  // namespace ovf
