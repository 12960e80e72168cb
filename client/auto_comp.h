#pragma once
namespace ovf {

// Attack and release times (ms) from the crest factor of the peak and RMS
// envelopes: the more peaky the signal, the faster the detector.
void autoAttackRelease(const float* peak, const float* rms, int n, float maxAttackMs, float maxReleaseMs,
                       float* crestFactor, float* attackMs, float* releaseMs);

}  // namespace ovf
