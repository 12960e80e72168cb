#pragma once
// The life of one instance as hosts drive it around the audio thread:
// activation, the first run, a rate change, re-activation and a run longer
// than any before. Each format's test supplies a driver and runs the same
// table under the allocation counter. Include it in the one source file of
// an allocation test program (it brings tests/support/allocation_counter.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/allocation_counter.h"

namespace scenario {

class AudioThreadDriver {
public:
    virtual ~AudioThreadDriver() = default;
    // [host's main thread] A new sample rate: whatever the format asks of a
    // host for that (a new instance, a new processing setup). May allocate.
    virtual void changeRate(double rate) = 0;
    virtual void activate() = 0;            // [host's main thread]
    virtual void deactivate() = 0;          // [host's main thread]
    virtual void process(int frames) = 0;   // [audio thread] with moving parameters
};

struct Step {
    enum Kind { kRate, kActivate, kDeactivate, kProcess } kind;
    int frames = 0;       // kProcess
    double rate = 0;      // kRate
    const char* what = "";
    // Steps that a host may let allocate: only the rate change.
    bool counted() const { return kind != kRate; }
};

// The host announces a maximum block of kAnnouncedMax frames.
inline constexpr int kAnnouncedMax = 256;

inline const std::vector<Step>& lifeOfAnInstance() {
    static const std::vector<Step> steps = {
        {Step::kRate, 0, 44100, "instance at 44.1 kHz"},
        {Step::kActivate, 0, 0, "activation"},
        {Step::kProcess, kAnnouncedMax, 0, "first run"},
        {Step::kProcess, 64, 0, "a shorter run"},
        {Step::kProcess, 1, 0, "one frame"},
        {Step::kProcess, 0, 0, "no frames"},
        {Step::kDeactivate, 0, 0, "deactivation"},
        {Step::kRate, 0, 96000, "rate change to 96 kHz"},
        {Step::kActivate, 0, 0, "activation at the new rate"},
        {Step::kProcess, 200, 0, "first run at the new rate"},
        {Step::kDeactivate, 0, 0, "deactivation"},
        {Step::kActivate, 0, 0, "re-activation"},
        {Step::kProcess, 100, 0, "first run after re-activation"},
        {Step::kProcess, 512, 0, "a run longer than any before"},
        {Step::kProcess, 4096, 0, "a run longer than the announced maximum"},
        {Step::kProcess, 333, 0, "an odd run"},
        {Step::kRate, 0, 8000, "rate change to 8 kHz"},
        {Step::kActivate, 0, 0, "activation at 8 kHz"},
        {Step::kProcess, 4096, 0, "first run at 8 kHz, longer than any before"},
        {Step::kDeactivate, 0, 0, "deactivation"},
    };
    return steps;
}

inline void runStep(AudioThreadDriver& d, const Step& s) {
    switch (s.kind) {
        case Step::kRate: d.changeRate(s.rate); break;
        case Step::kActivate: d.activate(); break;
        case Step::kDeactivate: d.deactivate(); break;
        case Step::kProcess: d.process(s.frames); break;
    }
}

// Runs the table; every counted step must allocate nothing.
inline void expectNoAllocationThroughLife(AudioThreadDriver& d) {
    for (const Step& step : lifeOfAnInstance()) {
        if (!step.counted()) {
            runStep(d, step);
            continue;
        }
        alloccount::Scope scope;
        runStep(d, step);
        EXPECT_EQ(scope.count(), 0) << step.what;
    }
}

}  // namespace scenario
