// The same input and settings give the same output, bit for bit, at every
// kernel level this CPU offers: every output sample and every meter value
// handed to the editor. A stored digest of the floats of each case makes a
// change of arithmetic show as a failure to be explained, not as drift.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "client/main.h"
#include "client/simd_kernels.h"
#include "framework/core/fpguard.h"
#include "test_helpers.h"

using namespace testing_support;

namespace {

// A music-like stereo signal from basic arithmetic only (no maths library,
// so the same on every platform): three partials by rotation, a decaying
// noise burst every quarter second, peaks about +3 dBFS at amplitude 1.
void portableSignal(std::vector<float>& l, std::vector<float>& r, int frames, double amplitude, uint32_t seed) {
    l.resize(static_cast<size_t>(frames));
    r.resize(static_cast<size_t>(frames));
    // cos and sin of 2 pi f / 48000 for f = 110, 220.5 and 331 Hz
    const double rot[3][2] = {{0.9998963366753925, 0.014398468777274444},
                              {0.9995834814930123, 0.02885937501590621},
                              {0.9990614977652303, 0.0433142434205501}};
    // starting phases 0, 1 and 2 radians
    double c[3] = {1, 0.5403023058681398, -0.4161468365471424}, s[3] = {0, 0.8414709848078965, 0.9092974268256817};
    const double gain[3] = {0.45, 0.3, 0.2};
    uint32_t state = seed;
    double burst = 0;
    for (int i = 0; i < frames; ++i) {
        if (i % 12000 == 0) burst = 0.9;
        burst *= 0.99937;
        state = state * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(state >> 8) / 16777216.0) * 2 - 1;
        double tone = 0;
        for (int k = 0; k < 3; ++k) {
            tone += gain[k] * s[k];
            const double nc = c[k] * rot[k][0] - s[k] * rot[k][1];
            s[k] = c[k] * rot[k][1] + s[k] * rot[k][0];
            c[k] = nc;
        }
        l[static_cast<size_t>(i)] = static_cast<float>(amplitude * (tone + burst * noise));
        r[static_cast<size_t>(i)] = static_cast<float>(amplitude * (0.9 * tone + 1.1 * burst * noise));
    }
}

// What a render hands the host and the editor, in order.
struct Render {
    std::vector<uint32_t> outputs;  // left then right of every block
    std::vector<uint32_t> meters;   // the values of the five feedback calls of every block

    uint64_t digest() const {
        uint64_t h = 1469598103934665603ull;  // FNV-1a
        auto add = [&](uint32_t v) {
            for (int b = 0; b < 4; ++b) h = (h ^ ((v >> (8 * b)) & 0xFF)) * 1099511628211ull;
        };
        for (uint32_t v : outputs) add(v);
        for (uint32_t v : meters) add(v);
        return h;
    }
};

struct Case {
    const char* name;
    double rate;
    double inputDb;
    bool clipping;
    double topClip, bottomClip;
    bool limiter;
    double ceilingDb, kneeDb, makeupDb, mix;
    double amplitude;
    int silentFrames;  // leading silence
    uint64_t digest;
};

// Odd block sizes, so that no block ends on a vector or chunk edge.
constexpr int kBlockSizes[] = {1, 3, 17, 31, 33, 63, 127, 129, 255, 257, 511, 97, 5, 301};

Render render(const Case& k) {
    fw::FPControlGuard guard;  // as every host entry sets it
    auto c = makeClient<ClientWithRecorder>();
    c->resetFromHost(k.rate, 512, 2, 2);
    c->createGraphicsFromHost();
    if (k.inputDb == -INFINITY)
        c->param(ovf::paramInputLevel)->setFromHost(0.0);
    else
        setPlain(*c, ovf::paramInputLevel, k.inputDb);
    c->param(ovf::paramClippingOn)->setFromHost(k.clipping ? 1.0 : 0.0);
    setPlain(*c, ovf::paramTopClipping, k.topClip);
    setPlain(*c, ovf::paramBottomClipping, k.bottomClip);
    c->param(ovf::paramLimiterOn)->setFromHost(k.limiter ? 1.0 : 0.0);
    setPlain(*c, ovf::paramCeiling, k.ceilingDb);
    setPlain(*c, ovf::paramKnee, k.kneeDb);
    setPlain(*c, ovf::paramMakeupGain, k.makeupDb);
    setPlain(*c, ovf::paramMix, k.mix);
    const int frames = 14000;
    std::vector<float> l, r;
    portableSignal(l, r, frames, k.amplitude, 3);
    for (int i = 0; i < k.silentFrames && i < frames; ++i) l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = 0;
    Render out;
    int at = 0;
    for (size_t b = 0; at < frames; ++b) {
        const int n = std::min(kBlockSizes[b % std::size(kBlockSizes)], frames - at);
        std::vector<float> ol(static_cast<size_t>(n)), or_(static_cast<size_t>(n));
        const float* in[2] = {&l[static_cast<size_t>(at)], &r[static_cast<size_t>(at)]};
        float* o[2] = {ol.data(), or_.data()};
        c->recorder->calls.clear();
        c->processAudioFromHost(in, o, n, {});
        for (float v : ol) out.outputs.push_back(std::bit_cast<uint32_t>(v));
        for (float v : or_) out.outputs.push_back(std::bit_cast<uint32_t>(v));
        for (const FeedbackCall& call : c->recorder->calls) {
            out.meters.push_back(static_cast<uint32_t>(call.count));
            out.meters.push_back(std::bit_cast<uint32_t>(call.sampleRate));
            for (float v : call.values) out.meters.push_back(std::bit_cast<uint32_t>(v));
        }
        at += n;
    }
    return out;
}

const Case kCases[] = {
    // name                 rate   input  clip  top    bottom  lim   ceil knee  makeup mix  ampl  silent digest
    {"defaults", 48000, 0, false, 0.99, -0.99, true, -3, -18, 0, 100, 1.0, 0, 0xcfb7189de53d4f94ull},
    {"asymmetric clipper", 48000, 6, true, 0.3, -0.8, true, -3, -18, 0, 100, 1.0, 0, 0xbe1ea9016811ff47ull},
    {"hard limiter, low ceiling, soft knee", 44100, 18, false, 0.99, -0.99, true, -24, -40, 0, 100, 1.0, 0,
     0x47eaec513587dc5eull},
    {"mix 50 %", 48000, 6, true, 0.7, -0.5, true, -6, -12, 3, 50, 1.0, 0, 0xe43d14f1502c0f79ull},
    {"input at minus infinity", 96000, -INFINITY, true, 0.5, -0.5, true, -3, -18, 0, 100, 1.0, 0,
     0x7e8301bcda69e5fbull},
    {"input at +24 dB", 48000, 24, true, 0.99, -0.99, true, -3, -18, 0, 100, 1.0, 0, 0x4f5b8ee322cabdb3ull},
    {"silence then a burst", 48000, 9, true, 0.6, -0.9, true, -6, 0, 0, 100, 2.0, 9000, 0x5d20a92e455b4f94ull},
};

std::vector<ovf::SimdLevel> levels() {
    std::vector<ovf::SimdLevel> out;
    for (ovf::SimdLevel l : ovf::kSimdLevels)
        if (ovf::stageKernelsFor(l)) out.push_back(l);
    return out;
}

TEST(BitExact, EveryLevelRendersTheSameFloatsAsTheStoredDigest) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        std::vector<Render> renders;
        for (ovf::SimdLevel level : levels()) {
            ASSERT_TRUE(ovf::useSimdLevel(level));
            renders.push_back(render(k));
        }
        ovf::useSimdLevel(ovf::bestSimdLevel());
        const Render& first = renders.front();
        for (size_t i = 1; i < renders.size(); ++i) {
            SCOPED_TRACE(ovf::stageKernelsFor(levels()[i])->name);
            ASSERT_EQ(renders[i].outputs.size(), first.outputs.size());
            size_t differ = 0;
            for (size_t j = 0; j < first.outputs.size(); ++j) differ += renders[i].outputs[j] != first.outputs[j];
            EXPECT_EQ(differ, 0u) << "output samples differ from the sse2 level";
            ASSERT_EQ(renders[i].meters.size(), first.meters.size());
            differ = 0;
            for (size_t j = 0; j < first.meters.size(); ++j) differ += renders[i].meters[j] != first.meters[j];
            EXPECT_EQ(differ, 0u) << "meter values differ from the sse2 level";
        }
        char got[32];
        std::snprintf(got, sizeof got, "0x%016llxull", static_cast<unsigned long long>(first.digest()));
        EXPECT_EQ(first.digest(), k.digest) << "digest now " << got
                                            << ": the arithmetic changed; explain why before storing it";
    }
}

}  // namespace
