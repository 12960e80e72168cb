/*
 * Builds a client owned by a smart pointer, sets its parameters in plain units, synthesises a
 * repeatable stereo signal and captures the meter values sent to an editor. A client from
 * makeClient goes back through fw::destroyClient when its pointer is released. With
 * ClientWithRecorder, the recorder exists only once createGraphics has run; from then on each
 * hand-off is appended to its calls list in arrival order.
 */
#pragma once
// Shared fixtures for the client tests.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/main.h"
#include "framework/client/client.h"

namespace testing_support {

struct ClientDeleter {
    void operator()(fw::Client* c) const { fw::destroyClient(c); }
};
template <typename T>
using ClientPtr = std::unique_ptr<T, ClientDeleter>;

template <typename T = ovf::OrlanLimiterClient>
ClientPtr<T> makeClient() {
    return ClientPtr<T>(fw::createClient<T>());
}

// Sets a parameter by its plain value through the host path.
inline void setPlain(fw::Client& c, int index, double plain) {
    fw::Parameter* p = c.param(index);
    // setFromHost takes the normalized value, so a float parameter's plain value is mapped first.
    // Other kinds get the number unchanged, which suits a switch given 0 or 1.
    if (auto* f = dynamic_cast<fw::FloatParameter*>(p))
        p->setFromHost(f->toNormalized(plain));
    else
        p->setFromHost(plain);
}

// A loud, music-like stereo signal: a few partials, a decaying burst every
// 0.25 s, peaks around +3 dBFS.
inline void musicLike(std::vector<float>& l, std::vector<float>& r, size_t frames, double rate, uint32_t seed = 1) {
    l.resize(frames);
    r.resize(frames);
    uint32_t s = seed;
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        double beat = std::fmod(t, 0.25);
        s = s * 1664525u + 1013904223u;
        // The top 24 bits of s divided by 2^24 give 0 to just under 1, then -1 to just under 1.
        // The generator wraps at 32 bits, so one seed repeats the same noise.
        double noise = (static_cast<double>(s >> 8) / 16777216.0) * 2 - 1;
        double burst = std::exp(-beat * 30) * noise * 0.9;
        double tone = 0.45 * std::sin(2 * M_PI * 110 * t) + 0.3 * std::sin(2 * M_PI * 220.5 * t + 1) +
                      0.2 * std::sin(2 * M_PI * 331 * t + 2);
        l[i] = static_cast<float>(1.0 * (tone + burst));
        r[i] = static_cast<float>(1.0 * (tone * 0.9 + burst * 1.1));
    }
}

// Records every meter hand-off in order.
struct FeedbackCall {
    std::string name;
    int count;
    float sampleRate;
    std::vector<float> values;
};

class RecordingEditor : public fw::IGraphics, public ovf::IMeterFeedback {
public:
    std::vector<FeedbackCall> calls;
    void* openUI(void*, void*, fw::GraphicsBackend) override { return nullptr; }
    void closeUI() override {}
    void getGUISize(int* w, int* h) override { *w = 735, *h = 450; }
    void record(const char* n, const float* v, int count, float rate) {
        // Copies the values, because the pointer is the caller's and may be reused after the call.
        calls.push_back({n, count, rate, std::vector<float>(v, v + count)});
    }
    void sendinputBargraphLinearValueToUI(const float* v, int c, float r) override { record("inputBar", v, c, r); }
    void sendoutputBargraphLinearValueToUI(const float* v, int c, float r) override { record("outputBar", v, c, r); }
    void sendoutputClippingAmtLedLinearValueToUI(const float* v, int c, float r) override {
        record("clipLed", v, c, r);
    }
    // Peak hand-offs carry no rate, so 0 is stored.
    void sendAudioInputSignalLevelToUI(const float* v, int c) override { record("inputPeak", v, c, 0); }
    void sendAudioOutputSignalLevelToUI(const float* v, int c) override { record("outputPeak", v, c, 0); }
};

class ClientWithRecorder : public ovf::OrlanLimiterClient {
public:
    RecordingEditor* recorder = nullptr;
    fw::IGraphics* createGraphics() override {
        recorder = new RecordingEditor();
        return recorder;
    }
};

}  // namespace testing_support
