// The processing stages and the block driver.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "client/academic_downsampling_clean.h"
#include "client/academic_oversampling_clean.h"
#include "client/auto_comp.h"
#include "client/clipping.h"
#include "client/clipping_output_calculate.h"
#include "client/limiter.h"
#include "client/rms_peak_calculate.h"
#include "client/simd_kernels.h"
#include "client/attackrelease.h"
#include "framework/core/fpguard.h"
#include "reference_chain.h"
#include "test_helpers.h"

using namespace testing_support;
using ovf::OrlanLimiterClient;

namespace {

// A first call designs the filter, even for one silent sample. For factor 4 the angle is pi / 4
// and alpha is 0.5, so a2 = 0.5 / 1.5 = 1/3 and a1 = -1.41421 / 1.5 = -0.94281. The exact literals
// are float values widened to double.
TEST(Filters, CoefficientsForFactor4) {
    ovf::UpsamplingOpt_clean up;
    float in[1] = {0}, out[4];
    up.processBuffer(in, out, 1, 4, 48000);
    EXPECT_EQ(up.factor, 4);
    EXPECT_NEAR(up.b0, 0.097631074488163, 1e-15);
    EXPECT_NEAR(up.b1, 0.195262148976326, 1e-15);
    EXPECT_EQ(up.b2, up.b0);
    EXPECT_EQ(up.a1, -0.9428090453147888);
    EXPECT_EQ(up.a2, 0.3333333432674408);
    // The same design at any rate, 0 included.
    for (double rate : {8000.0, 44100.0, 96000.0, 384000.0, 22050.5, 0.0}) {
        ovf::Downsampler d;
        float os[4] = {0, 0, 0, 0}, o[1];
        d.processBuffer(os, o, 1, 4, rate);
        EXPECT_EQ(d.b0, up.b0) << rate;
        EXPECT_EQ(d.a1, up.a1) << rate;
        EXPECT_EQ(d.a2, up.a2) << rate;
    }
}

// The design takes its sin and cos from fw::math (the same bits with every
// C library); its coefficients are those of the C library's sin and cos.
TEST(Filters, DesignEqualsTheCLibrarysAtEveryFactor) {
    for (int factor = 1; factor <= 64; ++factor) {
        SCOPED_TRACE(factor);
        ovf::OversamplingFilter f;
        f.designFor(factor, 48000);
        // This is pi / factor, worked in long double and narrowed once at the end.
        const double w0 = static_cast<double>((0.5L * 48000 * 2 * 3.14159265358979323846264338327950288L) /
                                              (static_cast<long double>(factor) * 48000));
        // alpha = sin / sqrt(2) is the Butterworth choice of Q = 1 / sqrt(2) for a second-order
        // low-pass. The coefficients are divided by 1 + alpha and become float last, which the
        // exact comparison depends on.
        const double s = std::sin(w0), c = std::cos(w0), alpha = s / std::sqrt(2.0);
        EXPECT_EQ(f.b0, static_cast<float>(0.5 * (1.0 - c) / (1.0 + alpha)));
        EXPECT_EQ(f.b1, static_cast<float>((1.0 - c) / (1.0 + alpha)));
        EXPECT_EQ(f.a1, static_cast<float>(-2.0 * c / (1.0 + alpha)));
        EXPECT_EQ(f.a2, static_cast<float>((1.0 - alpha) / (1.0 + alpha)));
    }
}

// The detector's coefficients come from fw::math's exp; at the rates and
// times of the processing they are the C library's, rounded to float.
TEST(Detector, CoefficientsEqualTheCLibrarys) {
    for (double rate : {32000.0, 176400.0, 192000.0, 384000.0, 1536000.0}) {
        SCOPED_TRACE(rate);
        int differ = 0;
        // Times grow by a factor of 1.0001 from 1e-7 to 300 ms, about 218000 steps spread evenly
        // over the logarithmic scale. Mismatches are counted, so a rate that differs gives one
        // failure and not thousands.
        for (float t = 1e-7f; t <= 300.0f; t *= 1.0001f)
            differ += ovf::detectorCoefficient(rate, t) !=
                      static_cast<float>(std::exp(-0.9996723430813206 / (rate * 0.001 * static_cast<double>(t))));
        EXPECT_EQ(differ, 0);
    }
}

// The coefficients of a block's times, filled run by run: each is the
// coefficient of its own time, across runs, their ends and odd times.
TEST(Detector, CoefficientsOfRunsAreThoseOfEachTime) {
    const double rate = 192000;
    std::vector<float> times;
    // Run lengths go from 1 to 45 samples. Each third run is 80 and the others 5 + run, at most
    // 43, so neighbouring runs differ and every run has a true end.
    for (int run = 0; run < 40; ++run)
        for (int i = 0; i < (run * 7) % 45 + 1; ++i) times.push_back(run % 3 == 0 ? 80.0f : 5.0f + run);
    // -0 and 0 compare equal but have different bits, so a search for runs by == would join them;
    // each still has to get the coefficient of its own time.
    times.push_back(-0.0f);
    times.push_back(0.0f);
    times.push_back(300.0f);
    const int n = static_cast<int>(times.size());
    std::vector<float> a(n), b(n), c(n), d(n);
    // The same times feed all four inputs. The constructor's two rates are told apart by the
    // outputs checked below: a belongs to the first, c to the second.
    ovf::DetectorCoefficients(rate, rate / 2)
        .compute(times.data(), times.data(), times.data(), times.data(), n, a.data(), b.data(), c.data(), d.data());
    for (int j = 0; j < n; ++j) {
        // Bits are compared because == would take 0 for -0 and would reject equal NaNs.
        ASSERT_EQ(std::bit_cast<uint32_t>(a[j]), std::bit_cast<uint32_t>(ovf::detectorCoefficient(rate, times[j])));
        ASSERT_EQ(std::bit_cast<uint32_t>(c[j]),
                  std::bit_cast<uint32_t>(ovf::detectorCoefficient(rate / 2, times[j])));
    }
}

TEST(Filters, FirstSampleAfterDesignAndZeroCount) {
    ovf::UpsamplingOpt_clean up;
    float in[2] = {0.5f, 0.25f}, out[8];
    up.processBuffer(in, out, 0, 4, 48000);  // designs, writes nothing
    EXPECT_EQ(up.x1, 0.0);
    up.processBuffer(in, out, 2, 4, 48000);
    // With no history yet, the first output is b0 times the input times 4: 0.5 * 4 * 0.0976 =
    // 0.195. The factor 4 makes up for the three zeros put after each input sample.
    EXPECT_EQ(out[0], static_cast<float>(0.5f * 4.0f * up.b0));
    ovf::UpsamplingOpt_clean copy = up;
    up.processBuffer(in, out, 0, 4, 48000);
    EXPECT_EQ(up.x1, copy.x1);
    EXPECT_EQ(up.y1, copy.y1);
}

TEST(Filters, DcSettlesToUnityGroups) {
    ovf::UpsamplingOpt_clean up;
    std::vector<float> in(256, 1.0f), out(1024);
    up.processBuffer(in.data(), out.data(), 256, 4, 48000);
    // The last group of four, the outputs of input sample 255. The mean is taken over a whole
    // group because a steady 1 enters the filter as 4, 0, 0, 0, which keeps a ripple of that
    // period.
    const float* g = &out[1020];
    EXPECT_NEAR((g[0] + g[1] + g[2] + g[3]) / 4, 1.0, 1e-5);
    EXPECT_GT(std::fabs(g[0] - g[2]), 0.01);  // the image at the host rate is not removed
}

TEST(Filters, RoundTripSineUnityGainAndDelay) {
    ovf::UpsamplingOpt_clean up;
    ovf::Downsampler down;
    const int n = 4800;
    std::vector<float> in(n), os(n * 4), out(n);
    const double f = 200.0 / 48000;
    for (int i = 0; i < n; ++i) in[i] = static_cast<float>(std::sin(2 * M_PI * f * i));
    up.processBuffer(in.data(), os.data(), n, 4, 48000);
    down.processBuffer(os.data(), out.data(), n, 4, 48000);
    // best-fitting delay and gain over the second half
    double best = 1e9, bestDelay = 0;
    // Searches delays from 0 to 2 host samples in steps of 0.01 for the least squared error. The
    // first half is left out so the filters' start-up does not count.
    for (double d = 0; d < 2; d += 0.01) {
        double err = 0;
        for (int i = n / 2; i < n; ++i) {
            double e = out[i] - std::sin(2 * M_PI * f * (i - d));
            err += e * e;
        }
        if (err < best) best = err, bestDelay = d;
    }
    // The images of the zero-stuffing alias back in part, so gain and delay are near, not exact.
    EXPECT_NEAR(bestDelay, 0.85, 0.1);
    float peak = 0;
    for (int i = n / 2; i < n; ++i) peak = std::max(peak, std::fabs(out[i]));
    EXPECT_NEAR(peak, 1.0, 0.03);
}

// Each path has filters of its own, since a filter keeps history from call to call. The results
// must match exactly; the downsampling half can then be fed from either set of buffers.
TEST(Filters, StereoLanesEqualSingleChannel) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.5f, 1.5f);
    const int n = 300;
    std::vector<float> l(n), r(n);
    for (int i = 0; i < n; ++i) l[i] = u(rng), r[i] = u(rng);
    ovf::UpsamplingOpt_clean ul, ur, sl, sr;
    std::vector<float> ol(n * 4), or_(n * 4), pl(n * 4), pr(n * 4);
    ul.processBuffer(l.data(), ol.data(), n, 4, 44100);
    ur.processBuffer(r.data(), or_.data(), n, 4, 44100);
    ovf::UpsamplingOpt_clean::processStereo(sl, sr, l.data(), r.data(), pl.data(), pr.data(), n, 4, 44100);
    EXPECT_EQ(ol, pl);
    EXPECT_EQ(or_, pr);
    ovf::Downsampler dl, dr, tl, tr;
    std::vector<float> a(n), b(n), c(n), d(n);
    ovf::Downsampler::processStereo(tl, tr, pl.data(), pr.data(), c.data(), d.data(), n, 4, 44100);
    dl.processBuffer(ol.data(), a.data(), n, 4, 44100);
    dr.processBuffer(or_.data(), b.data(), n, 4, 44100);
    EXPECT_EQ(a, c);
    EXPECT_EQ(b, d);
}

// A positive sample uses the bottom argument as its threshold and a negative one the top. Beyond a
// threshold t the size is t + (1 - t) * tanh((|x| - t) / (1 - t)): -0.7 with t = 0.5 gives 0.2 /
// 0.5 = 0.4 and so about -0.69, while 2 at 0.99 gives tanh(101), which rounds to 1.
TEST(Clipper, ShapeTable) {
    struct {
        float x, top, bottom, expected;
    } rows[] = {
        {0.7f, 0.5f, 0.9f, 0.7f},  // below the positive threshold (bottom)
        {-0.7f, 0.5f, 0.9f, static_cast<float>(-(0.5 + 0.5 * std::tanh(0.4)))},
        {2.0f, 0.99f, 0.99f, 1.0f},
        {-2.0f, 0.99f, 0.99f, -1.0f},
        {0.0f, 0.01f, 0.01f, 0.0f},
        {0.99f, 0.99f, 0.99f, 0.99f},  // at the threshold: tanh(0) = 0
        {1e6f, 0.5f, 0.5f, 1.0f},
    };
    for (auto r : rows) EXPECT_EQ(ovf::shapeSample(r.x, r.top, r.bottom), r.expected) << r.x;
    // The vectorised clipper agrees with the scalar shape on a sweep.
    std::vector<float> l, r, pre(4001), post(4001);
    // The channels sweep -2 to 2 in opposite directions, so one pass puts both signs through both
    // channels.
    for (int i = 0; i <= 4000; ++i) l.push_back(-2.0f + i * 0.001f), r.push_back(2.0f - i * 0.001f);
    std::vector<float> l0 = l, r0 = r;
    ovf::clipStereo(l.data(), r.data(), 4001, 1.0f, 0.3f, 0.6f, pre.data(), post.data());
    for (int i = 0; i <= 4000; ++i) {
        ASSERT_NEAR(l[i], ovf::shapeSample(l0[i], 0.3f, 0.6f), 1e-7f) << l0[i];
        ASSERT_NEAR(r[i], ovf::shapeSample(r0[i], 0.3f, 0.6f), 1e-7f) << r0[i];
        ASSERT_LE(std::fabs(l[i]), 1.0f);
    }
}

TEST(ClipMeter, HoldsThenFallsAt48dBPerSecond) {
    const float step = static_cast<float>(1.0 / 48000 / 4);
    const int n = 48000;  // 0.25 s of oversampled samples
    std::vector<float> pre(n, 0.0f), post(n, 0.0f), out(n);
    pre[0] = 1.0f;
    post[0] = 0.5f;  // 6.02 dB taken off
    float db = 0, hold = 0;
    // db and hold belong to the caller and carry the meter from one call to the next; that is why
    // they are zeroed before the second case below.
    ovf::computeClippingAmount(pre.data(), post.data(), n, {&db, &hold, step}, out.data());
    const float amount = 20 * std::log10(2.0f);
    EXPECT_NEAR(out[0], amount, 1e-5);
    // About 9600 samples, 0.05 s at 192 kHz. The check reads two samples early to stay inside the
    // hold in spite of float rounding.
    const int holdSamples = static_cast<int>(0.05 / step);
    EXPECT_NEAR(out[holdSamples - 2], amount, 1e-5);
    // falls by 48 dB/s after the hold: 0.1 s later about 4.8 dB less
    EXPECT_NEAR(out[holdSamples + 19200], amount - 4.8, 0.01);
    // and reaches 0 within 6.02 / 48 s more
    EXPECT_EQ(out[n - 1], 0.0f);
    // over 24 dB reads 24
    pre[0] = 1.0f;
    post[0] = 0.01f;
    db = 0, hold = 0;
    ovf::computeClippingAmount(pre.data(), post.data(), 1, {&db, &hold, step}, out.data());
    EXPECT_EQ(out[0], 24.0f);
}

TEST(Limiter, KneeCases) {
    struct {
        float X, T, knee, gain;
    } rows[] = {
        {-12.0f, -3.0f, -18.0f, 0.0f},   // 9 dB below: edge of the knee
        {-3.0f, -3.0f, -18.0f, -2.25f},  // at the threshold
        {-3.0f, -3.0f, 0.0f, 0.0f},      // hard knee, at the threshold
        {3.0f, -3.0f, 0.0f, -6.0f},      // above: infinite ratio
        {20.0f, -3.0f, -18.0f, -23.0f},  // far above
        {-40.0f, -3.0f, -18.0f, 0.0f},   // far below
    };
    // A knee of -18 is 18 dB wide, 9 to each side of T. Inside it the gain is -(X - T + 9)^2 / 36,
    // so X = T gives -81 / 36 = -2.25; above it the gain is T - X, so 20 gives -23.
    for (auto r : rows) EXPECT_FLOAT_EQ(ovf::kneeGain(r.X, r.T, r.knee), r.gain) << r.X << " " << r.knee;
    // the vector gain computer agrees (no ceiling: a tiny peak envelope)
    for (auto r : rows) {
        // limiterGain takes a linear level where kneeGain takes dB, so X is converted first: -12
        // dB becomes about 0.251.
        float level = std::pow(10.0f, r.X / 20) - 1e-10f, peak = 0, g;
        ovf::limiterGain(&level, &peak, 1, r.T, r.knee, &g);
        EXPECT_NEAR(g, r.gain, 1e-4) << r.X;
    }
}

// 2048 samples at 192 kHz last 10.7 ms, far less than the 80 ms attack, so the smoothed level lags
// behind the sine. The ceiling holds because limiterGain also takes the peak envelope, whose
// attack coefficient exp(-60) is practically zero.
TEST(Limiter, CeilingHoldsOnFullScaleSine) {
    fw::FPControlGuard guard;
    const int n = 2048;
    std::vector<float> l(n), r(n), pl(n), ql(n), pr(n), qr(n), cl(n), al(n), rl(n), cr(n), ar(n), rr(n);
    std::vector<float> levl(n), levr(n), gl(n), gr(n), scratch(4 * n);
    for (int i = 0; i < n; ++i) l[i] = r[i] = static_cast<float>(std::sin(2 * M_PI * 1000 * i / 192000.0));
    const float attack = static_cast<float>(std::exp(-60.0));
    ovf::peakRmsEnvelopesStereo(l.data(), r.data(), n, attack, 0.02f, pl.data(), ql.data(), pr.data(), qr.data());
    ovf::autoAttackRelease(pl.data(), ql.data(), n, 80, 300, cl.data(), al.data(), rl.data());
    ovf::autoAttackRelease(pr.data(), qr.data(), n, 80, 300, cr.data(), ar.data(), rr.data());
    EXPECT_EQ(al[100], 80.0f);
    EXPECT_EQ(rl[100], 300.0f);
    ovf::AttackRelease dl{0.02f, attack, 0, 192000}, dr = dl;
    ovf::detectStereo(dl, dr, l.data(), r.data(), al.data(), rl.data(), ar.data(), rr.data(), n, levl.data(),
                      levr.data(), scratch.data());
    ovf::limiterGain(levl.data(), pl.data(), n, -3.0f, -18.0f, gl.data());
    ovf::applyGain(l.data(), gl.data(), n, 1.0f);
    const float ceiling = std::pow(10.0f, -3.0f / 20);
    // The small factor allows for float rounding; the limit itself is 10^(-3/20), about 0.708.
    for (int i = 0; i < n; ++i) ASSERT_LE(std::fabs(l[i]), ceiling * 1.000001f) << i;
}

// ---- the block driver ----

struct Rig {
    // Made without an editor, so recorder stays null and no feedback is recorded until a test
    // calls createGraphicsFromHost.
    ClientPtr<ClientWithRecorder> client = makeClient<ClientWithRecorder>();
    std::vector<float> inL, inR, outL, outR;
    explicit Rig(double rate = 48000, int maxFrames = 512) { client->resetFromHost(rate, maxFrames, 2, 2); }
    void run(int frames) {
        // 99 lies outside what the tests expect, so a sample the client did not write stands out.
        // Each run reads the inputs from their start again while the client's filters and meters
        // carry on.
        outL.assign(frames, 99.0f);
        outR.assign(frames, 99.0f);
        const float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        client->processAudioFromHost(in, out, frames, {});
    }
};

TEST(Block, SilenceGivesZerosAndStillFeedsTheEditor) {
    Rig rig;
    rig.client->createGraphicsFromHost();
    rig.inL.assign(256, 0.0f);
    rig.inR.assign(256, 0.0f);
    rig.run(256);
    for (float v : rig.outL) ASSERT_EQ(v, 0.0f);
    for (float v : rig.outR) ASSERT_EQ(v, 0.0f);
    auto& calls = rig.client->recorder->calls;
    ASSERT_EQ(calls.size(), 5u);
    // One slice makes these five calls in this order, so later tests find call c of slice s at
    // index 5 * s + c. The clip LED gets 1024 values because it is fed at four times the rate,
    // though the sample rate it is told is the host's.
    const char* order[5] = {"inputBar", "outputBar", "clipLed", "inputPeak", "outputPeak"};
    const int counts[5] = {256, 256, 1024, 256, 256};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(calls[i].name, order[i]);
        EXPECT_EQ(calls[i].count, counts[i]);
        for (float v : calls[i].values) ASSERT_EQ(v, 0.0f);
    }
    EXPECT_EQ(calls[0].sampleRate, 48000.0f);
    EXPECT_EQ(calls[2].sampleRate, 48000.0f);
}

TEST(Block, ZeroFramesMakesFiveCallsWithCountZero) {
    Rig rig;
    rig.client->createGraphicsFromHost();
    rig.run(0);
    auto& calls = rig.client->recorder->calls;
    ASSERT_EQ(calls.size(), 5u);
    for (auto& c : calls) EXPECT_EQ(c.count, 0);
}

TEST(Block, NoEditorNoFeedbackAndSlicesOf512) {
    Rig rig;
    musicLike(rig.inL, rig.inR, 1300, 48000);
    rig.run(1300);
    EXPECT_EQ(rig.client->recorder, nullptr);
    EXPECT_EQ(rig.client->tryAcquireEditor(), nullptr);
    rig.client->createGraphicsFromHost();
    rig.run(1300);
    auto& calls = rig.client->recorder->calls;
    ASSERT_EQ(calls.size(), 15u);  // three slices: 512, 512, 276
    EXPECT_EQ(calls[0].count, 512);
    EXPECT_EQ(calls[5].count, 512);
    EXPECT_EQ(calls[10].count, 276);
    EXPECT_EQ(calls[12].count, 276 * 4);
    // the output bar receives the final output of its slice
    for (int i = 0; i < 276; ++i) ASSERT_EQ(calls[11].values[i], rig.outL[1024 + i]);
}

TEST(Block, ClippingOffSendsZeroClipAmounts) {
    Rig rig;
    rig.client->createGraphicsFromHost();
    setPlain(*rig.client, ovf::paramInputLevel, 24.0);
    musicLike(rig.inL, rig.inR, 512, 48000);
    rig.run(512);
    // With the stage off the call still comes, filled with zeros. Index 7 below is the same call
    // of the second run, as the recorder keeps adding to its list.
    for (float v : rig.client->recorder->calls[2].values) ASSERT_EQ(v, 0.0f);
    rig.client->param(ovf::paramClippingOn)->setFromHost(1.0);
    rig.run(512);
    float most = 0;
    for (float v : rig.client->recorder->calls[7].values) most = std::max(most, v);
    EXPECT_GT(most, 1.0f);
}

TEST(Block, MixZeroIsExactlyInputTimesGain) {
    Rig rig;
    setPlain(*rig.client, ovf::paramMix, 0.0);
    setPlain(*rig.client, ovf::paramInputLevel, 6.0);
    rig.client->param(ovf::paramClippingOn)->setFromHost(1.0);
    musicLike(rig.inL, rig.inR, 512, 48000);
    rig.run(512);
    // 0.115129255 is ln(10) / 20, so 6 dB gives about 1.995. The value is narrowed to float before
    // the product because the comparison below is exact.
    const float g = std::exp(static_cast<float>(static_cast<fw::FloatParameter*>(rig.client->param(0))->value()) *
                             0.115129255f);
    for (int i = 0; i < 512; ++i) {
        ASSERT_EQ(rig.outL[i], 1.0f * (rig.inL[i] * g) + rig.outL[i] * 0.0f);
        ASSERT_EQ(rig.outL[i], rig.inL[i] * g);
        ASSERT_EQ(rig.outR[i], rig.inR[i] * g);
    }
}

TEST(Block, BothStagesOffIsJustTheFilters) {
    Rig rig;
    // Clipping is off by default, so the limiter is the one stage to turn off. Input gain at 0 dB
    // multiplies by 1 and a mix of 100 % drops the dry signal, which leaves the two filters.
    rig.client->param(ovf::paramLimiterOn)->setFromHost(0.0);
    musicLike(rig.inL, rig.inR, 512, 48000);
    rig.run(512);
    ovf::UpsamplingOpt_clean up;
    ovf::Downsampler down;
    std::vector<float> os(2048), out(512);
    up.processBuffer(rig.inL.data(), os.data(), 512, 4, 48000);
    down.processBuffer(os.data(), out.data(), 512, 4, 48000);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(rig.outL[i], out[i]);
}

TEST(Block, MinusInfinityInputIsProcessedToSilence) {
    Rig rig;
    // Normalized 0 means minus infinity dB, a gain of exp(-inf) = 0. The five feedback calls show
    // that the block still runs through the chain.
    rig.client->param(ovf::paramInputLevel)->setFromHost(0.0);
    rig.client->createGraphicsFromHost();
    musicLike(rig.inL, rig.inR, 128, 48000);
    rig.run(128);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(rig.outL[i], 0.0f);
    EXPECT_EQ(rig.client->recorder->calls.size(), 5u);
}

// The vectorised chain against the plain reference, over parameter settings,
// rates and block sizes.
void expectChainMatchesReference() {
    fw::FPControlGuard guard;
    // The numbers follow the order set below: input dB, clip, top, bottom, limit, ceiling, knee,
    // makeup, mix. The first case keeps the defaults of ref::Params.
    struct Case {
        ref::Params p;
        double rate;
        float amplitude;
    } cases[] = {
        {{}, 48000, 1.0f},
        {{12, true, 0.99f, -0.99f, true, -3, -18, 0, 100}, 44100, 1.0f},
        {{6, true, 0.3f, -0.7f, true, -10, -6, 6, 70}, 96000, 1.0f},
        {{0, true, 0.5f, -0.5f, false, -3, -18, 0, 100}, 8000, 2.0f},
        {{-6, false, 0.99f, -0.99f, true, -20, 0, 12, 50}, 384000, 1.0f},
        {{3, true, 0.01f, -0.01f, true, 0, -119, -36, 100}, 22050.5, 0.5f},
    };
    // A fixed seed gives the same block sizes on each run, so the instruction-set levels are
    // compared over the same cuts.
    std::mt19937 rng(7);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rate);
        auto c = makeClient();
        c->resetFromHost(k.rate, 512, 2, 2);
        setPlain(*c, 0, k.p.inputDb);
        c->param(1)->setFromHost(k.p.clip ? 1 : 0);
        setPlain(*c, 2, k.p.top);
        setPlain(*c, 3, k.p.bottom);
        c->param(4)->setFromHost(k.p.limit ? 1 : 0);
        setPlain(*c, 5, k.p.ceiling);
        setPlain(*c, 6, k.p.knee);
        setPlain(*c, 7, k.p.makeup);
        setPlain(*c, 8, k.p.mix);
        ref::Params p = k.p;  // the values as the parameters hold them
        auto fv = [&](int i) { return static_cast<float>(static_cast<fw::FloatParameter*>(c->param(i))->value()); };
        p.inputDb = fv(0), p.top = fv(2), p.bottom = fv(3), p.ceiling = fv(5), p.knee = fv(6), p.makeup = fv(7),
        p.mix = fv(8);
        ref::Chain chain;
        chain.reset(k.rate);
        std::vector<float> l, r;
        musicLike(l, r, 6000, k.rate, 11);
        for (auto& v : l) v *= k.amplitude;
        for (auto& v : r) v *= k.amplitude;
        size_t at = 0;
        double worst = 0;
        while (at < l.size()) {
            // Blocks of 1 to 512 frames, the last one cut to what remains of 6000. Both chains
            // keep their state between blocks, so a wrong carry-over would show in the blocks
            // after it.
            int frames = std::min<int>(std::uniform_int_distribution<int>(1, 512)(rng), static_cast<int>(l.size() - at));
            std::vector<float> ol(frames), or_(frames), el(frames), er(frames);
            const float* in[2] = {&l[at], &r[at]};
            float* out[2] = {ol.data(), or_.data()};
            c->processAudioFromHost(in, out, frames, {});
            chain.process(p, &l[at], &r[at], el.data(), er.data(), frames);
            for (int i = 0; i < frames; ++i) {
                worst = std::max(worst, static_cast<double>(std::fabs(ol[i] - el[i])));
                worst = std::max(worst, static_cast<double>(std::fabs(or_[i] - er[i])));
            }
            at += static_cast<size_t>(frames);
        }
        // The largest absolute difference over both channels and all blocks; 2e-5 is about -94 dB
        // of full scale.
        EXPECT_LT(worst, 2e-5);
    }
}

TEST(Block, MatchesReferenceChain) { expectChainMatchesReference(); }

// The same with the kernels of every instruction-set level this CPU runs.
TEST(Block, MatchesReferenceChainAtEverySimdLevel) {
    for (ovf::SimdLevel level : ovf::kSimdLevels) {
        // A level the CPU cannot run is refused and skipped. A successful call switches the
        // kernels that stageKernels returns, and they stay switched.
        if (!ovf::useSimdLevel(level)) continue;
        SCOPED_TRACE(ovf::stageKernels().name);
        expectChainMatchesReference();
    }
    // The choice outlives this test, so the best level is put back for those that follow.
    ovf::useSimdLevel(ovf::bestSimdLevel());
}

// The chain as whole-block passes of the stage functions, one stage after
// the other over the block: what processAudio computes chunk by chunk.
struct WholeBlockChain {
    ovf::UpsamplingOpt_clean upL, upR;
    ovf::Downsampler downL, downR;
    ovf::AttackRelease detL, detR;
    float meterDb = 0, holdSeconds = 0, meterStep = 0, attackCoeff = 0;
    std::vector<float> ul, ur, pre, post, clip, peakL, rmsL, peakR, rmsR, crest, atkL, relL, atkR, relR, levL, levR,
        gainL, gainR, scratch;

    // Leaves the four filters alone, as the client's reset does; clearing them here would break
    // the comparison after the mid-test reset.
    void reset(double rate) {
        meterDb = holdSeconds = 0;
        // Guards against division by 0: a rate of 0 gives a step of 0. At 48 kHz the step is 1 /
        // 192000 s and the attack coefficient below exp(-60).
        meterStep = static_cast<float>((rate > 0 ? 1.0 / rate : 0.0) / 4);
        attackCoeff = static_cast<float>(std::exp(-1.0 / ((200.0f / rate) * 4)));
        for (ovf::AttackRelease* d : {&detL, &detR}) {
            d->envelope = 0;
            d->rate = rate * 4;
            d->releaseCoeff = 0.02f;
            d->attackCoeff = attackCoeff;
        }
    }

    void process(const OrlanLimiterClient::Snapshot& s, const float* inL, const float* inR, float* outL,
                 float* outR, int frames, double rate) {
        const int n = frames * 4;
        // Cleared for each block: with clipping off nothing writes clip, and its zeros are what
        // the test compares with the client's clip LED values.
        for (auto* v : {&ul, &ur, &pre, &post, &clip, &peakL, &rmsL, &peakR, &rmsR, &crest, &atkL, &relL, &atkR, &relR,
                        &levL, &levR, &gainL, &gainR})
            v->assign(static_cast<size_t>(n), 0.0f);
        scratch.assign(static_cast<size_t>(n) * 4, 0.0f);
        const float g = s.inputGain;
        ovf::UpsamplingOpt_clean::processStereo(upL, upR, inL, inR, ul.data(), ur.data(), frames, 4, rate);
        if (s.clippingOn) {
            ovf::clipStereo(ul.data(), ur.data(), n, g, s.topClip, s.bottomClip, pre.data(), post.data());
            ovf::computeClippingAmount(pre.data(), post.data(), n, {&meterDb, &holdSeconds, meterStep}, clip.data());
        } else {
            // clipStereo applies the input gain itself, so this branch has to apply it when
            // clipping is off, or the limiter would see the signal without it.
            for (int j = 0; j < n; ++j) ul[j] *= g, ur[j] *= g;
        }
        if (s.limiterOn) {
            ovf::peakRmsEnvelopesStereo(ul.data(), ur.data(), n, attackCoeff, 0.02f, peakL.data(), rmsL.data(),
                                        peakR.data(), rmsR.data());
            // crest is an output nothing reads later, so both channels may share it. The attack
            // and release times are kept apart.
            ovf::autoAttackRelease(peakL.data(), rmsL.data(), n, 80, 300, crest.data(), atkL.data(), relL.data());
            ovf::autoAttackRelease(peakR.data(), rmsR.data(), n, 80, 300, crest.data(), atkR.data(), relR.data());
            ovf::detectStereo(detL, detR, ul.data(), ur.data(), atkL.data(), relL.data(), atkR.data(), relR.data(), n,
                              levL.data(), levR.data(), scratch.data());
            ovf::limiterGain(levL.data(), peakL.data(), n, s.thresholdDb, s.kneeDb, gainL.data());
            ovf::limiterGain(levR.data(), peakR.data(), n, s.thresholdDb, s.kneeDb, gainR.data());
            ovf::applyGain(ul.data(), gainL.data(), n, s.makeupGain);
            ovf::applyGain(ur.data(), gainR.data(), n, s.makeupGain);
        }
        ovf::Downsampler::processStereo(downL, downR, ul.data(), ur.data(), outL, outR, frames, 4, rate);
        // The dry part is the input times the gain, without filters, clipping, limiting or makeup.
        const float dry = 1.0f - s.mix, wet = s.mix;
        for (int j = 0; j < frames; ++j) {
            outL[j] = dry * (inL[j] * g) + outL[j] * wet;
            outR[j] = dry * (inR[j] * g) + outR[j] * wet;
        }
    }
};

// processAudio runs the block in staggered chunks; every sample and every
// carried state must equal the whole-block passes, bit for bit, at every
// instruction-set level, for block sizes around the chunk edges and across
// a reset between blocks.
TEST(Block, ChunkedChainEqualsWholeBlockPasses) {
    // Held for the whole test, so that the stages called directly and the client's processAudio
    // run under the same floating-point settings, which equality to the bit needs.
    fw::FPControlGuard guard;
    struct Case {
        bool clip, limit;
        double inputDb, makeup, knee;
    } cases[] = {
        {true, true, 6, 0, -18}, {false, true, 12, 6, 0}, {true, false, 9, 0, -18}, {false, false, 0, 0, -18},
        {true, true, 18, -12, -119},
    };
    // Sizes sit at and next to 32 and 128 and reach up to 512, the reset's maximum. They add up to
    // 1869 frames, so two rounds use 3738.
    const int sizes[] = {1, 3, 127, 128, 129, 512, 31, 32, 33, 64, 200, 511, 2, 96};
    for (ovf::SimdLevel level : ovf::kSimdLevels) {
        if (!ovf::useSimdLevel(level)) continue;
        SCOPED_TRACE(ovf::stageKernels().name);
        for (const Case& k : cases) {
            SCOPED_TRACE(k.inputDb);
            const double rate = 48000;
            auto c = makeClient<ClientWithRecorder>();
            c->resetFromHost(rate, 512, 2, 2);
            c->createGraphicsFromHost();
            c->param(ovf::paramClippingOn)->setFromHost(k.clip ? 1 : 0);
            c->param(ovf::paramLimiterOn)->setFromHost(k.limit ? 1 : 0);
            setPlain(*c, ovf::paramInputLevel, k.inputDb);
            setPlain(*c, ovf::paramMakeupGain, k.makeup);
            setPlain(*c, ovf::paramKnee, k.knee);
            WholeBlockChain w;
            w.reset(rate);
            std::vector<float> l, r;
            size_t total = 0;
            for (int f : sizes) total += static_cast<size_t>(f);
            musicLike(l, r, total * 2, rate, 4);
            size_t at = 0;
            for (int round = 0; round < 2; ++round) {
                if (round == 1) {  // rewinds meters and detectors, not the filters
                    c->resetFromHost(rate, 512, 2, 2);
                    w.reset(rate);
                }
                for (int frames : sizes) {
                    SCOPED_TRACE(frames);
                    std::vector<float> ol(frames), or_(frames), el(frames), er(frames);
                    const float* in[2] = {&l[at], &r[at]};
                    float* out[2] = {ol.data(), or_.data()};
                    // Emptied before each block, so index 2 below is this block's clip LED call.
                    c->recorder->calls.clear();
                    c->processAudio(in, 2, out, 2, frames, {});
                    w.process(c->takeSnapshot(), &l[at], &r[at], el.data(), er.data(), frames, rate);
                    at += static_cast<size_t>(frames);
                    ASSERT_EQ(ol, el);
                    ASSERT_EQ(or_, er);
                    ASSERT_EQ(c->recorder->calls.size(), 5u);
                    ASSERT_EQ(c->recorder->calls[2].values, w.clip);
                    for (int ch = 0; ch < 2; ++ch) {
                        const ovf::AttackRelease& d = c->detector(ch);
                        const ovf::AttackRelease& e = ch == 0 ? w.detL : w.detR;
                        ASSERT_EQ(d.envelope, e.envelope);
                        ASSERT_EQ(d.attackCoeff, e.attackCoeff);
                        ASSERT_EQ(d.releaseCoeff, e.releaseCoeff);
                        const ovf::OversamplingFilter* f[2] = {&c->upsampler(ch), &c->downsampler(ch)};
                        const ovf::OversamplingFilter* g[2] = {ch == 0 ? &w.upL : &w.upR,
                                                               ch == 0 ? &w.downL : &w.downR};
                        for (int i = 0; i < 2; ++i) {
                            // Equal output does not prove equal state; a difference here would
                            // first be heard in a later block.
                            ASSERT_EQ(f[i]->x1, g[i]->x1);
                            ASSERT_EQ(f[i]->x2, g[i]->x2);
                            ASSERT_EQ(f[i]->y1, g[i]->y1);
                            ASSERT_EQ(f[i]->y2, g[i]->y2);
                        }
                    }
                    ASSERT_EQ(c->clipMeterDb(), w.meterDb);
                    ASSERT_EQ(c->clipHoldSeconds(), w.holdSeconds);
                }
            }
        }
    }
    ovf::useSimdLevel(ovf::bestSimdLevel());
}

TEST(Block, NonFiniteInputDoesNotLatch) {
    // 3e38 is finite, but times the upsampler's 4 it exceeds the largest float, about 3.4e38.
    for (float bad : {NAN, INFINITY, -INFINITY, 3e38f}) {
        SCOPED_TRACE(bad);
        Rig rig;
        rig.client->param(ovf::paramClippingOn)->setFromHost(1.0);
        musicLike(rig.inL, rig.inR, 256, 48000);
        rig.inL[100] = bad;
        rig.run(256);
        for (float v : rig.outL) ASSERT_TRUE(std::isfinite(v));
        for (float v : rig.outR) ASSERT_TRUE(std::isfinite(v));
        // A second, ordinary block on the same client shows whether the bad sample stayed in a
        // filter, an envelope or the meter.
        musicLike(rig.inL, rig.inR, 256, 48000, 5);
        rig.run(256);
        float peak = 0;
        for (float v : rig.outL) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.1f);  // sound again, not silence
        EXPECT_TRUE(rig.client->upsampler(0).isFinite());
        EXPECT_TRUE(std::isfinite(rig.client->detector(0).envelope));
        EXPECT_TRUE(std::isfinite(rig.client->clipMeterDb()));
    }
}

TEST(Block, LongerThanTheResetNeverOverruns) {
    // reset for 64 frames, then a host block of 1000 and a direct call of 1000
    Rig rig(48000, 64);
    rig.client->createGraphicsFromHost();
    musicLike(rig.inL, rig.inR, 1000, 48000);
    rig.run(1000);  // sliced by 64
    // 1000 / 64 leaves 15 full slices and one of 40, so 16 slices of five calls each.
    EXPECT_EQ(rig.client->recorder->calls.size(), 5u * 16);
    for (float v : rig.outL) ASSERT_NE(v, 99.0f);
    const float* in[2] = {rig.inL.data(), rig.inR.data()};
    float* out[2] = {rig.outL.data(), rig.outR.data()};
    rig.client->processAudio(in, 2, out, 2, 1000, {});  // clamps to its buffers
    // after a reset with no room at all the host gets silence
    rig.client->resetFromHost(48000, 0, 2, 2);
    rig.run(100);
    for (float v : rig.outL) ASSERT_EQ(v, 0.0f);
}

TEST(Block, ResetRewindsMetersButNotFilters) {
    Rig rig;
    rig.client->param(ovf::paramClippingOn)->setFromHost(1.0);
    // 12 dB of input drives the clipper, so the meter stands above 0 before the reset; otherwise
    // its zero afterwards would prove nothing.
    setPlain(*rig.client, 0, 12.0);
    musicLike(rig.inL, rig.inR, 512, 48000);
    rig.run(512);
    EXPECT_GT(rig.client->clipMeterDb(), 0.0f);
    const double y1 = rig.client->upsampler(0).y1;
    rig.client->resetFromHost(48000, 512, 2, 2);
    EXPECT_EQ(rig.client->clipMeterDb(), 0.0f);
    EXPECT_EQ(rig.client->detector(0).envelope, 0.0f);
    EXPECT_EQ(rig.client->upsampler(0).y1, y1);
}

TEST(Block, OutputStaysNormalAndBoundedAtEveryRate) {
    fw::FPControlGuard guard;
    for (double rate : {8000.0, 11025.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 47999.7}) {
        SCOPED_TRACE(rate);
        auto c = makeClient();
        c->resetFromHost(rate, 512, 2, 2);
        c->param(ovf::paramClippingOn)->setFromHost(1.0);
        std::vector<float> l, r, ol(4096), or_(4096);
        musicLike(l, r, 4096, rate);
        const float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), or_.data()};
        c->processAudioFromHost(in, out, 4096, {});
        for (float v : ol) {
            ASSERT_TRUE(std::isfinite(v));
            // Zero or normal, so no subnormal number gets out; those can be very slow to compute
            // with.
            ASSERT_TRUE(v == 0.0f || std::fpclassify(v) == FP_NORMAL);
            ASSERT_LE(std::fabs(v), 1.0f);
        }
    }
}

}  // namespace
