#pragma once
// The plug-in client driven directly, as the VST3 wrapper drives it, for
// comparing the built library's output with: a reset before the first block,
// blocks cut into slices of 512 frames, each changed parameter taking the
// value of its last point at or before a slice's start, and every change's
// last value applied at the end of the block; all under the host-entry
// floating-point mode.
#include <algorithm>
#include <cmath>

#include "client/main.h"
#include "framework/core/fpguard.h"
#include "state/presetbank.h"
#include "tests/vst3/vst3_test_host.h"

namespace vst3test {

inline constexpr ParamID kBypassID = 9;
inline constexpr ParamID kProgramID = 10;
inline constexpr int kHostParams = 11;
inline constexpr float kDefaults[9] = {0.25118864f, 0, 1, 0, 1, 0.95f, 0.8487395f, 0.5f, 1};

class DirectClient {
public:
    DirectClient(double rate, int maxBlock) : rate_(rate), maxBlock_(maxBlock) {
        client_ = fw::createClient<ovf::OrlanLimiterClient>();
    }
    ~DirectClient() { fw::destroyClient(client_); }
    DirectClient(const DirectClient&) = delete;

    ovf::OrlanLimiterClient& client() { return *client_; }

    void process(const float* inL, const float* inR, float* outL, float* outR, int frames,
                 const ParamChanges* changes = nullptr) {
        fw::FPControlGuard guard;
        if (first_) {
            client_->resetFromHost(rate_, maxBlock_, 2, 2);
            first_ = false;
        }
        std::vector<size_t> next(changes ? changes->queues.size() : 0, 0);
        auto applyUpTo = [&](int32 offset) {
            for (size_t q = 0; q < next.size(); ++q) {
                const ParamQueue& queue = changes->queues[q];
                bool found = false;
                double v = 0;
                while (next[q] < queue.points.size() && queue.points[next[q]].first <= offset) {
                    v = queue.points[next[q]++].second;
                    found = true;
                }
                if (found) apply(queue.id, v);
            }
        };
        for (int start = 0; start < frames; start += 512) {
            const int n = std::min(512, frames - start);
            applyUpTo(start);
            if (bypass_) {
                std::copy(inL + start, inL + start + n, outL + start);
                std::copy(inR + start, inR + start + n, outR + start);
            } else {
                const float* in[2] = {inL + start, inR + start};
                float* out[2] = {outL + start, outR + start};
                fw::TimeInfo info;
                info.timeInSamples = time_;
                client_->processAudioFromHost(in, out, n, info);
            }
            time_ += n;
        }
        applyUpTo(INT32_MAX);
    }

private:
    void apply(ParamID id, double v) {
        if (std::isnan(v)) return;
        v = std::clamp(v, 0.0, 1.0);
        if (id < 9)
            client_->setParameterFromHost(static_cast<int>(id), v);
        else if (id == kBypassID)
            bypass_ = v >= 0.5;
        else if (id == kProgramID)
            ovf::PresetBank(*client_).loadPresetFromHost(0);
    }

    ovf::OrlanLimiterClient* client_;
    double rate_;
    int maxBlock_;
    bool first_ = true;
    bool bypass_ = false;
    int64_t time_ = 0;
};

}  // namespace vst3test
