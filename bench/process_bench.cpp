// Realtime factor of the whole processing chain: stereo, 48 kHz, 512-frame
// blocks of a loud music-like signal, clipper and limiter on, with the
// floating-point guard set as a host entry sets it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "client/main.h"
#include "framework/core/fpguard.h"

namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 512;
double lastRealtimeFactor = 0;

void loudSignal(std::vector<float>& l, std::vector<float>& r, size_t frames) {
    l.resize(frames);
    r.resize(frames);
    uint32_t s = 12345;
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / kRate;
        s = s * 1664525u + 1013904223u;
        double noise = (static_cast<double>(s >> 8) / 16777216.0) * 2 - 1;
        double burst = std::exp(-std::fmod(t, 0.25) * 30) * noise;
        double tone = 0.5 * std::sin(2 * M_PI * 110 * t) + 0.3 * std::sin(2 * M_PI * 277.2 * t) +
                      0.2 * std::sin(2 * M_PI * 1661 * t);
        l[i] = static_cast<float>(1.2 * (tone + 0.8 * burst));
        r[i] = static_cast<float>(1.2 * (0.9 * tone + burst));
    }
}

void BM_ProcessChain(benchmark::State& state) {
    fw::FPControlGuard guard;
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    client->resetFromHost(kRate, kBlock, 2, 2);
    client->param(ovf::paramClippingOn)->setFromHost(1.0);
    client->param(ovf::paramLimiterOn)->setFromHost(1.0);
    client->param(ovf::paramInputLevel)->setFromHost(0.35);  // about +5.7 dB into the clipper
    const size_t total = static_cast<size_t>(kRate) * 4;  // 4 s of audio, looped
    std::vector<float> l, r, ol(kBlock), or_(kBlock);
    loudSignal(l, r, total);
    size_t at = 0;
    for (auto _ : state) {
        const float* in[2] = {&l[at], &r[at]};
        float* out[2] = {ol.data(), or_.data()};
        client->processAudioFromHost(in, out, kBlock, {});
        benchmark::DoNotOptimize(ol.data());
        at += kBlock;
        if (at + kBlock > total) at = 0;
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
    fw::destroyClient(client);
}
BENCHMARK(BM_ProcessChain)->MinTime(2.0)->UseRealTime();

// Reports the realtime factor on a last line of its own.
class RealtimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median aggregate, else the single run's value
        // (the rows after the median are the spread, not a factor).
        for (const Run& run : runs) {
            auto it = run.counters.find("realtime");
            if (it == run.counters.end()) continue;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") lastRealtimeFactor = it->second.value;
            } else if (run.repetitions <= 1) {
                lastRealtimeFactor = it->second.value;
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RealtimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("realtime factor: %.1f\n", lastRealtimeFactor);
    return 0;
}
