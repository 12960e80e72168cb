#pragma once
// The limiter's level detector: a one-pole smoother of the signal's power
// whose attack and release times change per sample.
namespace ovf {

struct AttackRelease {
    float releaseCoeff = 0;
    float attackCoeff = 0;
    float envelope = 0;  // a power (squared amplitude)
    double rate = 0;     // the oversampled rate, Hz
};

// The coefficient of a time in ms at the detector's rate.
float detectorCoefficient(double rate, float timeMs);

// Runs both channels' detectors over n samples: coefficients from the
// per-sample attack and release times, the envelope, and the level
// (square root of the envelope) into levelLeft / levelRight. scratch must
// hold 4 x n floats.
void detectStereo(AttackRelease& left, AttackRelease& right, const float* xLeft, const float* xRight,
                  const float* attackMsLeft, const float* releaseMsLeft, const float* attackMsRight,
                  const float* releaseMsRight, int n, float* levelLeft, float* levelRight, float* scratch);

}  // namespace ovf
