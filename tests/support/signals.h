#pragma once
// Test material and output checks shared by the plug-in tests of every format.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace testsupport {

// Music-like test material: two chords and drum-like bursts, peaking above full scale.
inline std::vector<float> loudSignal(int frames, double rate, int channel, uint32_t seed = 1) {
    std::vector<float> s(static_cast<size_t>(frames));
    std::mt19937 rng(seed + static_cast<uint32_t>(channel));
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const double pi = 3.14159265358979323846;
    for (int j = 0; j < frames; ++j) {
        const double t = j / rate;
        double v = 0;
        for (double f : {220.0, 277.18, 329.63, 440.0}) v += 0.3 * std::sin(2 * pi * f * t * (1.0 + 0.002 * channel));
        const double beat = std::fmod(t, 0.25);
        v += 1.4 * std::exp(-beat * 40.0) * noise(rng);
        s[static_cast<size_t>(j)] = static_cast<float>(v);
    }
    return s;
}

inline bool isNormalOrZero(float v) {
    const int c = std::fpclassify(v);
    return c == FP_NORMAL || c == FP_ZERO;
}

}  // namespace testsupport
