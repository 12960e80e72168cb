#pragma once
namespace ovf {

// Soft-knee gain computer of infinite ratio, then the ceiling that keeps the
// sample peak envelope at or below the threshold. Writes gain in dB.
void limiterGain(const float* level, const float* peakEnvelope, int n, float thresholdDb, float kneeDb,
                 float* gainDb);

// The gain computer for one level (dB in, gain dB out).
float kneeGain(float levelDb, float thresholdDb, float kneeDb);

// x = (10^(gainDb/20) x) * makeup, in place.
void applyGain(float* x, const float* gainDb, int n, float makeupGain);

}  // namespace ovf
