// Realtime factor of the whole processing chain: stereo, 48 kHz, 512-frame
// blocks of a loud music-like signal, clipper and limiter on, with the
// floating-point guard set as a host entry sets it. Next to it, the cost of
// each stage on its own (ns per host frame), so that the profile shows where
// the time goes; the chain steps its serial recursions two at a time, so it
// costs less than the sum of its stages.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "client/academic_downsampling_clean.h"
#include "client/academic_oversampling_clean.h"
#include "client/attackrelease.h"
#include "client/auto_comp.h"
#include "client/clipping.h"
#include "client/clipping_output_calculate.h"
#include "client/limiter.h"
#include "client/main.h"
#include "client/rms_peak_calculate.h"
#include "client/simd_kernels.h"
#include "framework/core/fpguard.h"

namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 512;
// Samples per channel in one block at the oversampled rate. The stages between the two resamplers
// work on this many, the host-rate ones on kBlock.
constexpr int kN = kBlock * ovf::kOversampling;
constexpr int kBlocks = 4;  // the stages run over these blocks in turn
// Set by ProfileReporter, printed at the end of main. It stays 0 when a filter leaves
// BM_ProcessChain out.
double lastRealtimeFactor = 0;

// Fills both channels with a repeatable signal: the generator starts from a fixed seed, so a
// shorter call yields the beginning of a longer one. The tones add up to at most 1.0 and the noise
// to 1.0, so the left channel can reach 1.2 * (1 + 0.8) = 2.16 and the right 1.2 * (0.9 + 1) =
// 2.28, well above full scale.
void loudSignal(std::vector<float>& l, std::vector<float>& r, size_t frames) {
    l.resize(frames);
    r.resize(frames);
    uint32_t s = 12345;
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The unsigned product wraps modulo 2^32, which is well defined and gives the same
        // sequence on any machine.
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits: dividing by 2^24 gives [0, 1), then scaling and shifting gives
        // [-1, 1).
        double noise = (static_cast<double>(s >> 8) / 16777216.0) * 2 - 1;
        // A new burst starts every 0.25 s and has decayed to exp(-7.5), about 0.0006, when the
        // next one begins.
        double burst = std::exp(-std::fmod(t, 0.25) * 30) * noise;
        double tone = 0.5 * std::sin(2 * M_PI * 110 * t) + 0.3 * std::sin(2 * M_PI * 277.2 * t) +
                      0.2 * std::sin(2 * M_PI * 1661 * t);
        l[i] = static_cast<float>(1.2 * (tone + 0.8 * burst));
        r[i] = static_cast<float>(1.2 * (0.9 * tone + burst));
    }
}

// The settings of the whole-chain benchmark.
void configure(ovf::OrlanLimiterClient& client) {
    client.resetFromHost(kRate, kBlock, 2, 2);
    client.param(ovf::paramClippingOn)->setFromHost(1.0);
    client.param(ovf::paramLimiterOn)->setFromHost(1.0);
    client.param(ovf::paramInputLevel)->setFromHost(0.35);  // about +5.7 dB into the clipper
}

// Client, settings and signal are prepared before the timed loop, so an iteration costs one
// processAudioFromHost call plus the index update. The guard is declared first and covers the
// whole function.
void BM_ProcessChain(benchmark::State& state) {
    fw::FPControlGuard guard;
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    configure(*client);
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
        // Wraps before a block could read past the end. 4 s are 192000 frames, exactly 375 blocks,
        // so the last one starts at 191488 and no tail is left out.
        if (at + kBlock > total) at = 0;
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    // Seconds of audio processed per second of wall time. A block is 512 / 48000 = 10.67 ms of
    // audio, so one that takes 0.1 ms gives a factor of about 107.
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
    // The inverted rate is elapsed time divided by frames, in seconds; ProfileReporter multiplies
    // it by 1e9 for the table.
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fw::destroyClient(client);
}
BENCHMARK(BM_ProcessChain)->MinTime(2.0)->UseRealTime();

// ---- the stages one by one ----

// Every stage's input and output over kBlocks blocks of the benchmark's
// signal, as the chain computes them (one whole-block pass per stage), so
// that each stage can run alone on the data it sees in the chain.
struct StageData {
    // inL and inR hold kBlock samples, the other vectors kN. In-place steps work on copies, so the
    // input of an earlier stage is still there after a later one has run.
    struct Block {
        std::vector<float> inL, inR;      // host rate
        std::vector<float> upL, upR;      // after the up-sampler
        std::vector<float> clipL, clipR;  // after gain and clipper
        std::vector<float> pre, post;     // mid signal around the clipper
        std::vector<float> peakL, rmsL, peakR, rmsR, crestL, crestR, atkL, relL, atkR, relR;
        std::vector<float> cAtkL, cRelL, cAtkR, cRelR;  // detector coefficients
        std::vector<float> levL, levR, gainL, gainR;
        std::vector<float> outL, outR;  // after the limiter: the down-sampler's input
    };
    Block blocks[kBlocks];
    // Taken from a configured client before that client is destroyed, so the stages use the gains
    // and thresholds of the whole-chain benchmark without needing a client.
    ovf::OrlanLimiterClient::Snapshot snapshot;
    float attackCoeff = 0;
    double rate4 = kRate * ovf::kOversampling;

    // Runs 12 consecutive blocks through the stages in chain order, where each step reads what
    // earlier ones wrote: envelopes give the attack and release times, these drive the detectors,
    // and the detected levels give the limiter gains. Reordering the calls would feed a stage the
    // zeros that the buffers are filled with first.
    StageData() {
        auto* client = fw::createClient<ovf::OrlanLimiterClient>();
        configure(*client);
        snapshot = client->takeSnapshot();
        attackCoeff = client->attackCoeff();
        fw::destroyClient(client);
        std::vector<float> l, r;
        loudSignal(l, r, static_cast<size_t>(kBlock) * (kBlocks + 8));
        // The resampler, detector and meter states live outside the loop because they must carry
        // on from one block to the next.
        ovf::UpsamplingOpt_clean upL, upR;
        ovf::AttackRelease detL{0.02f, attackCoeff, 0, rate4}, detR = detL;
        float meterDb = 0, hold = 0;
        std::vector<float> meter(kN), scratch(4 * kN);
        for (int b = 0; b < kBlocks + 8; ++b) {  // the first 8 blocks settle the filters and detectors
            // Blocks 0 to 7 are all written to slot 0 as warm-up. Block 8 then overwrites that
            // slot, and blocks 9, 10 and 11 go to slots 1, 2 and 3.
            Block& k = blocks[b < 8 ? 0 : b - 8];
            auto sized = [](std::vector<float>& v, int n) { v.assign(static_cast<size_t>(n), 0.0f); };
            for (auto* v : {&k.inL, &k.inR}) sized(*v, kBlock);
            for (auto* v : {&k.upL, &k.upR, &k.clipL, &k.clipR, &k.pre, &k.post, &k.peakL, &k.rmsL, &k.peakR,
                            &k.rmsR, &k.crestL, &k.crestR, &k.atkL, &k.relL, &k.atkR, &k.relR, &k.cAtkL, &k.cRelL,
                            &k.cAtkR, &k.cRelR, &k.levL, &k.levR, &k.gainL, &k.gainR, &k.outL, &k.outR})
                sized(*v, kN);
            std::memcpy(k.inL.data(), &l[static_cast<size_t>(b) * kBlock], sizeof(float) * kBlock);
            std::memcpy(k.inR.data(), &r[static_cast<size_t>(b) * kBlock], sizeof(float) * kBlock);
            ovf::UpsamplingOpt_clean::processStereo(upL, upR, k.inL.data(), k.inR.data(), k.upL.data(),
                                                    k.upR.data(), kBlock, 4, kRate);
            // The clipper overwrites its buffers, so it gets a copy; upL and upR stay intact as
            // the input of BM_Stage_GainAndClipper.
            k.clipL = k.upL, k.clipR = k.upR;
            ovf::clipStereo(k.clipL.data(), k.clipR.data(), kN, snapshot.inputGain, snapshot.topClip,
                            snapshot.bottomClip, k.pre.data(), k.post.data());
            ovf::computeClippingAmount(k.pre.data(), k.post.data(), kN, {&meterDb, &hold, 1.0f / 192000},
                                       meter.data());
            ovf::peakRmsEnvelopesStereo(k.clipL.data(), k.clipR.data(), kN, attackCoeff, 0.02f, k.peakL.data(),
                                        k.rmsL.data(), k.peakR.data(), k.rmsR.data());
            ovf::autoAttackRelease(k.peakL.data(), k.rmsL.data(), kN, 80, 300, k.crestL.data(), k.atkL.data(),
                                   k.relL.data());
            ovf::autoAttackRelease(k.peakR.data(), k.rmsR.data(), kN, 80, 300, k.crestR.data(), k.atkR.data(),
                                   k.relR.data());
            ovf::DetectorCoefficients(rate4, rate4)
                .compute(k.atkL.data(), k.relL.data(), k.atkR.data(), k.relR.data(), kN, k.cAtkL.data(),
                         k.cRelL.data(), k.cAtkR.data(), k.cRelR.data());
            ovf::detectStereo(detL, detR, k.clipL.data(), k.clipR.data(), k.atkL.data(), k.relL.data(),
                              k.atkR.data(), k.relR.data(), kN, k.levL.data(), k.levR.data(), scratch.data());
            ovf::limiterGain(k.levL.data(), k.peakL.data(), kN, snapshot.thresholdDb, snapshot.kneeDb,
                             k.gainL.data());
            ovf::limiterGain(k.levR.data(), k.peakR.data(), kN, snapshot.thresholdDb, snapshot.kneeDb,
                             k.gainR.data());
            // applyGain also works in place. The copy keeps clipL and clipR unscaled for the
            // detector and limiter benchmarks, which read them later.
            k.outL = k.clipL, k.outR = k.clipR;
            ovf::applyGain(k.outL.data(), k.gainL.data(), kN, snapshot.makeupGain);
            ovf::applyGain(k.outR.data(), k.gainR.data(), kN, snapshot.makeupGain);
        }
    }
    static const StageData& get() {
        // Built on the first call and shared by the stage benchmarks afterwards. Those call get()
        // before their timed loop, so the construction is not measured.
        static const StageData data;
        return data;
    }
};

// Scratch a stage writes into (in-place stages get their input copied in:
// 16 KB per block, a small part of their cost).
struct Work {
    // Sized once when runStage creates the object, so the timed loop does not pay for allocating
    // these buffers. A buffer's role changes from stage to stage.
    std::vector<float> a = std::vector<float>(kN), b = std::vector<float>(kN), c = std::vector<float>(kN),
                       d = std::vector<float>(kN), scratch = std::vector<float>(ovf::kRecursionScratchFloats);
    std::vector<float> e = std::vector<float>(kN), f = std::vector<float>(kN), g = std::vector<float>(kN),
                       h = std::vector<float>(kN);
};

// Nanoseconds per host frame by benchmark function name: ProfileReporter writes the entries, main
// reads them. The function-local static is constructed on first use.
std::map<std::string, double>& stageCosts() {
    static std::map<std::string, double> costs;
    return costs;
}

// Runs stage(block, work) over the blocks in turn and reports ns per host frame.
template <class Stage>
void runStage(benchmark::State& state, Stage stage) {
    fw::FPControlGuard guard;
    const StageData& data = StageData::get();
    Work w;
    int b = 0;
    for (auto _ : state) {
        stage(data.blocks[b], w);
        // Makes the compiler assume that the written buffers are read, so it cannot drop the
        // stage's stores as dead.
        benchmark::ClobberMemory();
        b = (b + 1) % kBlocks;
    }
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Takes the coefficients from the up-sampler's own design and sets the remaining four fields to
// zero. The up-sampling and the down-sampling benchmark both start from it.
ovf::BiquadState designed() {
    ovf::UpsamplingOpt_clean f;
    f.designFor(ovf::kOversampling, kRate);
    return {f.b0, f.b1, f.b2, f.a1, f.a2, 0, 0, 0, 0};
}

void BM_Stage_Upsampling(benchmark::State& state) {
    ovf::BiquadState l = designed(), r = designed();
    runStage(state, [&](const StageData::Block& k, Work& w) {
        // The kernel takes an up-sampling and a down-sampling job in one call. The second job has
        // null buffers and 0 frames, so the time is that of up-sampling alone. The filter states
        // are captured by reference and run on over the iterations.
        ovf::stageKernels().resampleTogether({&l, &r, k.inL.data(), k.inR.data(), w.a.data(), w.b.data(), kBlock},
                                             {&l, &r, nullptr, nullptr, nullptr, nullptr, 0}, w.scratch.data());
    });
}

void BM_Stage_GainAndClipper(benchmark::State& state) {
    const auto s = StageData::get().snapshot;
    runStage(state, [&](const StageData::Block& k, Work& w) {
        // The blocks are const and shared, and clipStereo overwrites its input, so the stage works
        // on a fresh copy in each iteration.
        std::memcpy(w.a.data(), k.upL.data(), sizeof(float) * kN);
        std::memcpy(w.b.data(), k.upR.data(), sizeof(float) * kN);
        ovf::clipStereo(w.a.data(), w.b.data(), kN, s.inputGain, s.topClip, s.bottomClip, w.c.data(), w.d.data());
    });
}

// Splits the joint kernel into two calls, because the detectors need coefficients derived from the
// envelopes that the first call produces. Both states persist over the iterations.
void BM_Stage_DetectorAndEnvelopes(benchmark::State& state) {
    const StageData& data = StageData::get();
    float envelopes[4] = {0, 0, 0, 0}, detectors[2] = {0, 0};
    runStage(state, [&](const StageData::Block& k, Work& w) {
        const ovf::StageKernels& kernels = ovf::stageKernels();
        // the envelopes alone, then times and coefficients, then the detectors alone
        kernels.envelopesAndDetectors({k.clipL.data(), k.clipR.data(), kN, true, data.attackCoeff, 0.02f, envelopes,
                                       w.a.data(), w.b.data(), w.c.data(), w.d.data()},
                                      {nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, detectors, nullptr,
                                       nullptr},
                                      w.scratch.data());
        // From here the buffers are reused. a to d hold peak and RMS of left, then right; this
        // call puts the left times into f and g.
        ovf::autoAttackRelease(w.a.data(), w.b.data(), kN, 80, 300, w.e.data(), w.f.data(), w.g.data());
        // The right times go to h and a. Overwriting a is fine since the left peak was consumed by
        // the call above, and e is just the crest output again.
        ovf::autoAttackRelease(w.c.data(), w.d.data(), kN, 80, 300, w.e.data(), w.h.data(), w.a.data());
        // Reads the times from f, g, h and a and writes the coefficients to b, c, d and e, whose
        // earlier contents are no longer needed. Input and output buffers do not overlap.
        ovf::DetectorCoefficients(data.rate4, data.rate4)
            .compute(w.f.data(), w.g.data(), w.h.data(), w.a.data(), kN, w.b.data(), w.c.data(), w.d.data(),
                     w.e.data());
        // Now the envelope job is the empty one, with 0 frames; the detectors read the
        // coefficients and leave their levels in f and g.
        kernels.envelopesAndDetectors({nullptr, nullptr, 0, false, 0, 0, envelopes, nullptr, nullptr, nullptr, nullptr},
                                      {k.clipL.data(), k.clipR.data(), kN, w.b.data(), w.c.data(), w.d.data(),
                                       w.e.data(), detectors, w.f.data(), w.g.data()},
                                      w.scratch.data());
    });
}

void BM_Stage_LimiterGain(benchmark::State& state) {
    const auto s = StageData::get().snapshot;
    runStage(state, [&](const StageData::Block& k, Work& w) {
        ovf::limiterGain(k.levL.data(), k.peakL.data(), kN, s.thresholdDb, s.kneeDb, w.a.data());
        ovf::limiterGain(k.levR.data(), k.peakR.data(), kN, s.thresholdDb, s.kneeDb, w.b.data());
        // Gains are applied to a fresh copy of the clipped signal; on a buffer kept between
        // iterations they would compound with every pass.
        std::memcpy(w.c.data(), k.clipL.data(), sizeof(float) * kN);
        std::memcpy(w.d.data(), k.clipR.data(), sizeof(float) * kN);
        ovf::applyGain(w.c.data(), w.a.data(), kN, s.makeupGain);
        ovf::applyGain(w.d.data(), w.b.data(), kN, s.makeupGain);
    });
}

void BM_Stage_Downsampling(benchmark::State& state) {
    ovf::BiquadState l = designed(), r = designed();
    runStage(state, [&](const StageData::Block& k, Work& w) {
        // The mirror image of BM_Stage_Upsampling: the up-sampling job is empty, and the limiter's
        // output is reduced to kBlock frames per channel.
        ovf::stageKernels().resampleTogether({&l, &r, nullptr, nullptr, nullptr, nullptr, 0},
                                             {&l, &r, k.outL.data(), k.outR.data(), w.a.data(), w.b.data(), kBlock},
                                             w.scratch.data());
    });
}

void BM_Stage_Mix(benchmark::State& state) {
    const auto s = StageData::get().snapshot;
    runStage(state, [&](const StageData::Block& k, Work& w) {
        // Runs after down-sampling, hence over kBlock host-rate frames and not kN.
        ovf::mixDryWet(k.inL.data(), k.inR.data(), w.a.data(), w.b.data(), kBlock, s.inputGain, s.mix);
    });
}

void BM_Stage_Meters(benchmark::State& state) {
    const auto s = StageData::get().snapshot;
    // Meter level and hold time, updated through the pointers below and carried over the
    // iterations.
    float db = 0, hold = 0;
    runStage(state, [&](const StageData::Block& k, Work& w) {
        ovf::inputMeterOf(k.inL.data(), k.inR.data(), kBlock, s.inputGain, w.a.data());
        ovf::computeClippingAmount(k.pre.data(), k.post.data(), kN, {&db, &hold, 1.0f / 192000}, w.b.data());
    });
}

BENCHMARK(BM_Stage_Upsampling)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Stage_GainAndClipper)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Stage_DetectorAndEnvelopes)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Stage_LimiterGain)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Stage_Downsampling)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Stage_Mix)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Stage_Meters)->MinTime(0.5)->UseRealTime();

// The profile's rows, in the chain's order.
const struct {
    // Must equal the function name registered above, since main looks the cost up by it. A name
    // without a recorded cost is skipped silently, and a stage without a row is missing from both
    // table and sum.
    const char* benchmark;
    const char* stage;
} kProfileRows[] = {
    {"BM_Stage_Upsampling", "up-sampling"},
    {"BM_Stage_GainAndClipper", "gain and clipper"},
    {"BM_Stage_DetectorAndEnvelopes", "detector and envelopes"},
    {"BM_Stage_LimiterGain", "limiter gain"},
    {"BM_Stage_Downsampling", "down-sampling"},
    {"BM_Stage_Mix", "mix"},
    {"BM_Stage_Meters", "meters"},
};

// Keeps the realtime factor and every benchmark's ns per frame (the median
// when --benchmark_repetitions is given, else the single run's value; the
// rows after the median are the spread, not a cost).
class ProfileReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class still prints the usual console output; the loop below just collects
        // figures.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With 5 repetitions the five single runs are skipped, as are mean and standard
            // deviation, and the median is stored. Without repetitions the single run is stored.
            const bool use = run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1;
            if (!use) continue;
            // The bare function name, without suffixes such as the minimum time, so that it
            // matches the keys in kProfileRows.
            const std::string name = run.run_name.function_name;
            if (auto it = run.counters.find("realtime"); it != run.counters.end())
                lastRealtimeFactor = it->second.value;
            // Seconds to nanoseconds: 2.5e-8 s per frame is stored as 25.
            if (auto it = run.counters.find("ns_per_frame"); it != run.counters.end())
                stageCosts()[name] = it->second.value * 1e9;
        }
    }
};

}  // namespace

// Selects the kernels first, so that the stage inputs, built when the first stage benchmark asks
// for them, come from the same kernels that are measured. Then it runs the benchmarks and prints
// the profile from what the reporter collected.
int main(int argc, char** argv) {
    // --kernels=sse2 (avx2, avx512) measures the kernels of that level instead of the best one.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // rfind with position 0 can match at the start alone, so this is a prefix test. The prefix
        // has 10 characters: "--kernels=avx2" leaves "avx2".
        if (arg.rfind("--kernels=", 0) != 0) continue;
        const std::string name = arg.substr(10);
        bool found = false;
        for (ovf::SimdLevel level : ovf::kSimdLevels)
            if (const ovf::StageKernels* k = ovf::stageKernelsFor(level); k && name == k->name)
                found = ovf::useSimdLevel(level);
        // An unknown name, or a level that cannot be selected, ends the program instead of
        // measuring other kernels than those asked for.
        if (!found) {
            std::fprintf(stderr, "this CPU has no kernels named %s\n", name.c_str());
            return 1;
        }
        // Removes the option before the benchmark library parses the rest. The later arguments
        // move down one place, so i steps back to examine the one that now stands here.
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    benchmark::Initialize(&argc, argv);
    ProfileReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& costs = stageCosts();
    double sum = 0;
    bool any = false;
    std::printf("\nkernels: %s\n%-28s %10s\n", ovf::stageKernels().name, "stage", "ns/frame");
    for (const auto& row : kProfileRows) {
        auto it = costs.find(row.benchmark);
        // A benchmark filter may have left stages out; the sum then covers just the rows printed.
        if (it == costs.end()) continue;
        std::printf("%-28s %10.2f\n", row.stage, it->second);
        sum += it->second;
        any = true;
    }
    if (any) std::printf("%-28s %10.2f\n", "sum of the stages", sum);
    // Independent of the stage rows, so it also appears when the chain benchmark ran alone.
    if (auto it = costs.find("BM_ProcessChain"); it != costs.end())
        std::printf("%-28s %10.2f\n", "whole chain", it->second);
    std::printf("realtime factor: %.1f\n", lastRealtimeFactor);
    return 0;
}
