#pragma once
namespace ovf {

// Peak and RMS envelopes of the squared signal of both channels, restarted
// at every block. attackCoeff and releaseCoeff are the client's constants.
void peakRmsEnvelopesStereo(const float* left, const float* right, int n, float attackCoeff, float releaseCoeff,
                            float* peakLeft, float* rmsLeft, float* peakRight, float* rmsRight);

}  // namespace ovf
