#pragma once
// The limiter's level detector: a one-pole smoother of the signal's power
// whose attack and release times change per sample.
#include <cstdint>
namespace ovf {

struct AttackRelease {
    float releaseCoeff = 0;
    float attackCoeff = 0;
    float envelope = 0;  // a power (squared amplitude)
    double rate = 0;     // the oversampled rate, Hz
};

// exp(-0.9996723430813206 / (F x t)) with F = rate / 1000. Times repeat from
// one sample to the next (they sit at their maxima for most signals), so the
// last argument and result are remembered: the result is the same number,
// computed once.
class DetectorCoefficientCache {
public:
    explicit DetectorCoefficientCache(double rate) : f_(rate * 0.001) {}
    bool valid() const { return valid_; }
    uint32_t lastBits() const { return lastBits_; }
    float lastValue() const { return last_; }
    float operator()(float timeMs);

private:
    double f_;
    uint32_t lastBits_ = 0;
    bool valid_ = false;
    float last_ = 0;
};

// The detectors' per-sample coefficients of a block computed piece by
// piece: each of the four time arrays keeps its cache from one piece to the
// next.
class DetectorCoefficients {
public:
    DetectorCoefficients(double rateLeft, double rateRight);
    void compute(const float* attackMsLeft, const float* releaseMsLeft, const float* attackMsRight,
                 const float* releaseMsRight, int n, float* attackLeft, float* releaseLeft, float* attackRight,
                 float* releaseRight);

private:
    DetectorCoefficientCache attackLeft_, releaseLeft_, attackRight_, releaseRight_;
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
