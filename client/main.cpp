#include "client/main.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "client/auto_comp.h"
#include "client/clipping.h"
#include "client/clipping_output_calculate.h"
#include "client/detectsilence.h"
#include "client/editorfactory.h"
#include "client/editorfeedback.h"
#include "client/limiter.h"
#include "client/pluginidentity.h"
#include "client/rms_peak_calculate.h"
#include "client/simd_kernels.h"
#include "framework/core/alloc.h"
#include "framework/core/portablemath.h"

namespace ovf {

namespace {
constexpr float kDbToLinear = 0.115129255f;  // ln(10) / 20 as a float
}  // namespace

fw::PluginInfo pluginIdentity() {
    fw::PluginInfo info;
    info.vendorName = "Keldran";
    std::memcpy(info.vendorUniqueID, "Keld", 4);
    info.vendorSupportEmail = kSupportEmail;
    info.pluginName = "Orlan-Vael-Free";
    info.pluginHomepage = kPluginHomepage;
    std::memcpy(info.pluginUniqueID, "ORVF", 4);
    info.publicVersion = {2, 0, 0};
    info.hasGUI = true;
    info.isSynth = false;
    info.receivesMIDI = false;
    info.sendsMIDI = false;
    info.category = fw::PluginCategory::effectDynamics;
    info.vstBundleIdentifier = "keldran.vst.Orlan-Vael-Free";
    info.audioUnitBundleIdentifier = "keldran.audiounit.Orlan-Vael-Free";
    info.aaxBundleIdentifier = "keldran.aax.Orlan-Vael-Free";
    info.clapIdentifier = "keldran.Orlan-Vael-Free";
    info.clapPresetFactoryIdentifier = "keldran.Orlan-Vael-Free.factory";
    return info;
}

void inputMeterOf(const float* inL, const float* inR, int frames, float inputGain, float* meter) {
    const float g = inputGain;
    for (int j = 0; j < frames; ++j) meter[j] = (inR[j] * g) * 0.5f + (inL[j] * g) * 0.5f;
}

void mixDryWet(const float* inL, const float* inR, float* outL, float* outR, int frames, float inputGain,
               float mix) {
    const float g = inputGain, dry = 1.0f - mix, wet = mix;
    for (int j = 0; j < frames; ++j) {
        const float l = dry * (inL[j] * g) + outL[j] * wet;
        const float r = dry * (inR[j] * g) + outR[j] * wet;
        outL[j] = std::isfinite(l) ? l : 0.0f;
        outR[j] = std::isfinite(r) ? r : 0.0f;
    }
}

// [any thread] The buffers get their room here, off the audio thread, so that
// no reset allocates.
OrlanLimiterClient::OrlanLimiterClient() { reserveBuffers(kMaxFrames); }

OrlanLimiterClient::~OrlanLimiterClient() { freeBuffers(); }

fw::PluginInfo OrlanLimiterClient::buildPluginInfo() const { return pluginIdentity(); }

std::vector<fw::LegalIO> OrlanLimiterClient::buildLegalIO() const { return {fw::LegalIO{2, 2}}; }

std::vector<fw::Parameter*> OrlanLimiterClient::buildParameters() {
    // The clip thresholds are float values widened to double.
    const double lo = static_cast<double>(0.01f), hi = static_cast<double>(0.99f);
    return {
        new fw::GainParameter(paramInputLevel, "Input level", 24.0, 0.0, 2.0, "%2.1f"),
        new fw::BoolParameter(paramClippingOn, "Clipping on/off", false),
        new fw::LinearFloatParameter(paramTopClipping, "Top clipping", "V", lo, hi, hi, "%2.2f"),
        new fw::LinearFloatParameter(paramBottomClipping, "Bottom clipping", "V", -hi, -lo, -hi, "%2.2f"),
        new fw::BoolParameter(paramLimiterOn, "Limiter on/off", true),
        new fw::LinearFloatParameter(paramCeiling, "Ceiling", "db", -60.0, 0.0, -3.0, "%2.2f"),
        new fw::LinearFloatParameter(paramKnee, "Knee bandwitdh", "db", -119.0, 0.0, -18.0, "%2.2f"),
        new fw::LinearFloatParameter(paramMakeupGain, "Makeup gain", "db", -36.0, 36.0, 0.0, "%2.2f"),
        new fw::LinearFloatParameter(paramMix, "Mix", "%", 0.0, 100.0, 100.0, "%2.2f"),
    };
}

std::vector<fw::Preset*> OrlanLimiterClient::buildPresets() { return {new fw::Preset(makeDefaultPreset())}; }

OrlanLimiterClient::Snapshot OrlanLimiterClient::takeSnapshot() const {
    auto f = [this](int i) { return static_cast<float>(static_cast<const fw::FloatParameter*>(param(i))->value()); };
    auto b = [this](int i) { return static_cast<const fw::BoolParameter*>(param(i))->value(); };
    Snapshot s;
    const float p0 = f(paramInputLevel), p5 = f(paramCeiling), p7 = f(paramMakeupGain);
    s.inputGain = fw::math::expf(p0 * kDbToLinear);
    s.clippingOn = b(paramClippingOn);
    s.topClip = f(paramTopClipping);
    s.bottomClip = std::fabs(f(paramBottomClipping));
    s.limiterOn = b(paramLimiterOn);
    s.ceilingDb = p5;
    s.kneeDb = f(paramKnee);
    s.makeupGain = fw::math::expf(p7 * kDbToLinear);
    s.thresholdDb = p5 - p7;
    s.mix = f(paramMix) / 100.0f;
    return s;
}

// ---- working state ----

namespace {
// The working buffers in one allocation: the fifteen of the chain plus the
// right channel's side chain (both channels' detectors run together) and
// the detectors' per-sample coefficients; then the scratch of the limiter's
// recursions.
constexpr int kBufferCount = 15 + 5 + 4;
}  // namespace

void OrlanLimiterClient::freeBuffers() {
    std::free(upsampledLeft_);
    upsampledLeft_ = upsampledRight_ = inputMeter_ = preClipMid_ = postClipMid_ = clipAmountDb_ = nullptr;
    peakEnvelope_ = rmsEnvelope_ = crestFactor_ = attackMs_ = releaseMs_ = nullptr;
    levelLeft_ = levelRight_ = gainLeftDb_ = gainRightDb_ = nullptr;
    recursionScratch_ = nullptr;
    bufferFrames_ = 0;
    bufferCapacityFrames_ = 0;
}

void OrlanLimiterClient::reserveBuffers(int maxFrames) {
    freeBuffers();
    if (maxFrames <= 0) return;
    const size_t n = static_cast<size_t>(maxFrames) * kOversampling;
    const size_t total = n * kBufferCount + kRecursionScratchFloats;
    float* block = static_cast<float*>(fw::mallocOrDie(sizeof(float) * total));
    std::memset(block, 0, sizeof(float) * total);
    recursionScratch_ = block + n * kBufferCount;
    float** slots[15] = {&upsampledLeft_, &upsampledRight_, &inputMeter_,  &preClipMid_,  &postClipMid_,
                         &clipAmountDb_,  &peakEnvelope_,   &rmsEnvelope_, &crestFactor_, &attackMs_,
                         &releaseMs_,     &levelLeft_,      &levelRight_,  &gainLeftDb_,  &gainRightDb_};
    for (int i = 0; i < 15; ++i) *slots[i] = block + n * static_cast<size_t>(i);
    bufferCapacityFrames_ = maxFrames;
}

void OrlanLimiterClient::reset(double sampleRate, int maxFrames, int numInputs, int numOutputs) {
    sampleRate_ = sampleRate;
    // The framework never asks for more than kMaxFrames, which the buffers
    // already hold: only a caller bypassing it can make this allocate.
    if (maxFrames > bufferCapacityFrames_) reserveBuffers(maxFrames);
    bufferFrames_ = std::max(maxFrames, 0);  // 0 leaves the buffers empty
    clipMeterDb_ = 0;
    clipHoldSeconds_ = 0;
    clipMeterStep_ = static_cast<float>((sampleRate > 0 ? 1.0 / sampleRate : 0.0) / kOversampling);
    attackCoeff_ = static_cast<float>(fw::math::exp(-1.0 / ((attackConstant_ / sampleRate) * kOversampling)));
    for (AttackRelease* d : {&detectorLeft_, &detectorRight_}) {
        d->envelope = 0;
        d->rate = sampleRate * kOversampling;
        d->releaseCoeff = releaseCoeff_;
        d->attackCoeff = attackCoeff_;
    }
}

fw::IGraphics* OrlanLimiterClient::createGraphics() { return createOrlanLimiterGUI(*this); }

IMeterFeedback* OrlanLimiterClient::feedbackOf(fw::IGraphics* editor) {
    return dynamic_cast<IMeterFeedback*>(editor);
}

void OrlanLimiterClient::sanitizeCarriedState() {
    // A non-finite input sample must not poison every later block: state
    // that carries over returns to rest when it is no longer finite.
    for (OversamplingFilter* f : {static_cast<OversamplingFilter*>(&upsamplerLeft_),
                                  static_cast<OversamplingFilter*>(&upsamplerRight_),
                                  static_cast<OversamplingFilter*>(&downsamplerLeft_),
                                  static_cast<OversamplingFilter*>(&downsamplerRight_)})
        if (!f->isFinite()) f->clearMemories();
    for (AttackRelease* d : {&detectorLeft_, &detectorRight_})
        if (!std::isfinite(d->envelope)) d->envelope = 0;
    if (!std::isfinite(clipMeterDb_) || !std::isfinite(clipHoldSeconds_)) {
        clipMeterDb_ = 0;
        clipHoldSeconds_ = 0;
    }
}

namespace {
BiquadState stateOf(const OversamplingFilter& f) {
    return {f.b0, f.b1, f.b2, f.a1, f.a2, f.x1, f.x2, f.y1, f.y2};
}
void storeMemories(const BiquadState& s, OversamplingFilter& f) {
    f.x1 = s.x1;
    f.x2 = s.x2;
    f.y1 = s.y1;
    f.y2 = s.y2;
}
}  // namespace

void OrlanLimiterClient::runChain(const Snapshot& s, const float* inL, const float* inR, float* outL, float* outR,
                                  int frames) {
    // The chain up-sampling -> clipper and meter -> limiter -> down-sampling
    // is latency-bound: its serial recursions (the four filters, the
    // peak/RMS envelopes, the detectors, the clip meter's hold) each wait
    // for their own previous sample. So the block goes through in chunks of
    // kChunk frames with the stages staggered: round t steps, in one loop,
    // the up-sampler of chunk t + 1, the envelopes of chunk t, the
    // detectors of chunk t - 1 and the down-sampler of chunk t - 2; then
    // the passes that the next round needs run: the gain of chunk t - 1,
    // the clipper and its meter of chunk t + 1, the times of chunk t.
    // Every recursion still sees its samples in order and carries its state
    // from chunk to chunk (the envelopes restart only at the block's first
    // sample), so the results are those of whole-block passes.
    constexpr int kChunk = 32;
    const int chunks = (frames + kChunk - 1) / kChunk;
    const int n = frames * kOversampling;
    const float g = s.inputGain;
    const StageKernels& kernels = stageKernels();

    for (OversamplingFilter* f : {static_cast<OversamplingFilter*>(&upsamplerLeft_),
                                  static_cast<OversamplingFilter*>(&upsamplerRight_),
                                  static_cast<OversamplingFilter*>(&downsamplerLeft_),
                                  static_cast<OversamplingFilter*>(&downsamplerRight_)})
        f->designFor(kOversampling, sampleRate_);
    BiquadState up[2] = {stateOf(upsamplerLeft_), stateOf(upsamplerRight_)};
    BiquadState down[2] = {stateOf(downsamplerLeft_), stateOf(downsamplerRight_)};

    const size_t stride = static_cast<size_t>(bufferCapacityFrames_) * kOversampling;
    float* extra = upsampledLeft_ + stride * 15;  // the right channel's side chain, then scratch
    float* peakRight = extra;
    float* rmsRight = extra + stride;
    float* crestRight = extra + 2 * stride;
    float* attackRight = extra + 3 * stride;
    float* releaseRight = extra + 4 * stride;
    float* coeff = extra + 5 * stride;  // attack L, release L, attack R, release R: n each
    DetectorCoefficients coefficients(detectorLeft_.rate, detectorRight_.rate);
    float envelopes[4] = {0, 0, 0, 0};
    float detectors[2] = {detectorLeft_.envelope, detectorRight_.envelope};

    // Chunk t: its first frame, its first oversampled sample and its frame
    // count (0 outside the block).
    auto first = [&](int t) { return t < 0 || t >= chunks ? 0 : t * kChunk; };
    auto at = [&](int t) { return first(t) * kOversampling; };
    auto count = [&](int t) { return t < 0 || t >= chunks ? 0 : std::min(kChunk, frames - t * kChunk); };
    auto upChunk = [&](int t) {
        const int f = first(t), o = at(t);
        return ResampleChunk{&up[0], &up[1], inL + f, inR + f, upsampledLeft_ + o, upsampledRight_ + o, count(t)};
    };
    auto downChunk = [&](int t) {
        const int f = first(t), o = at(t);
        return ResampleChunk{&down[0], &down[1], upsampledLeft_ + o, upsampledRight_ + o, outL + f, outR + f,
                             count(t)};
    };
    auto envelopeChunk = [&](int t) {
        const int o = at(t), c = s.limiterOn ? count(t) * kOversampling : 0;
        return EnvelopeChunk{upsampledLeft_ + o, upsampledRight_ + o, c, t == 0, attackCoeff_, releaseCoeff_,
                             envelopes, peakEnvelope_ + o, rmsEnvelope_ + o, peakRight + o, rmsRight + o};
    };
    auto detectorChunk = [&](int t) {
        const int o = at(t), c = s.limiterOn ? count(t) * kOversampling : 0;
        return DetectorChunk{upsampledLeft_ + o, upsampledRight_ + o, c,  coeff + o,        coeff + n + o,
                             coeff + 2 * n + o,  coeff + 3 * n + o,   detectors, levelLeft_ + o, levelRight_ + o};
    };
    const ClipShape clip = clipShapeOf(s.topClip, s.bottomClip);
    const float ceilingFree = ceilingFreeBelow(s.thresholdDb);
    // Gain and clipper of chunk t, and its clipping meter.
    auto front = [&](int t) {
        const int c = count(t) * kOversampling, o = at(t);
        if (c == 0) return;
        if (s.clippingOn) {
            clipStereo(upsampledLeft_ + o, upsampledRight_ + o, c, g, clip, preClipMid_ + o, postClipMid_ + o);
            computeClippingAmount(preClipMid_ + o, postClipMid_ + o, c,
                                  {&clipMeterDb_, &clipHoldSeconds_, clipMeterStep_}, clipAmountDb_ + o);
        } else {
            for (int j = o; j < o + c; ++j) {
                upsampledLeft_[j] *= g;
                upsampledRight_[j] *= g;
            }
            std::memset(clipAmountDb_ + o, 0, sizeof(float) * static_cast<size_t>(c));
        }
    };
    // Attack and release times and the detector coefficients of chunk t.
    auto times = [&](int t) {
        const int c = count(t) * kOversampling, o = at(t);
        if (c == 0) return;
        autoAttackRelease(peakEnvelope_ + o, rmsEnvelope_ + o, c, maxAttackMs_, maxReleaseMs_, crestFactor_ + o,
                          attackMs_ + o, releaseMs_ + o);
        autoAttackRelease(peakRight + o, rmsRight + o, c, maxAttackMs_, maxReleaseMs_, crestRight + o,
                          attackRight + o, releaseRight + o);
        coefficients.compute(attackMs_ + o, releaseMs_ + o, attackRight + o, releaseRight + o, c, coeff + o,
                             coeff + n + o, coeff + 2 * n + o, coeff + 3 * n + o);
    };
    // Gain computer, ceiling and gain of chunk t.
    auto gain = [&](int t) {
        const int c = count(t) * kOversampling, o = at(t);
        if (c == 0) return;
        limiterGain(levelLeft_ + o, peakEnvelope_ + o, c, s.thresholdDb, s.kneeDb, ceilingFree, gainLeftDb_ + o);
        limiterGain(levelRight_ + o, peakRight + o, c, s.thresholdDb, s.kneeDb, ceilingFree, gainRightDb_ + o);
        applyGain(upsampledLeft_ + o, gainLeftDb_ + o, c, s.makeupGain);
        applyGain(upsampledRight_ + o, gainRightDb_ + o, c, s.makeupGain);
    };

    kernels.resampleTogether(upChunk(0), downChunk(-1), recursionScratch_);
    front(0);
    for (int t = 0; t <= chunks + 1; ++t) {
        kernels.recursions({upChunk(t + 1), envelopeChunk(t), detectorChunk(t - 1), downChunk(t - 2)},
                           recursionScratch_);
        if (s.limiterOn) gain(t - 1);
        front(t + 1);
        if (s.limiterOn) times(t);
    }

    storeMemories(up[0], upsamplerLeft_);
    storeMemories(up[1], upsamplerRight_);
    storeMemories(down[0], downsamplerLeft_);
    storeMemories(down[1], downsamplerRight_);
    if (s.limiterOn && n > 0) {
        detectorLeft_.envelope = detectors[0];
        detectorRight_.envelope = detectors[1];
        detectorLeft_.attackCoeff = coeff[n - 1];
        detectorLeft_.releaseCoeff = coeff[2 * n - 1];
        detectorRight_.attackCoeff = coeff[3 * n - 1];
        detectorRight_.releaseCoeff = coeff[4 * n - 1];
    }
}

void OrlanLimiterClient::processAudio(const float* const* inputs, int numInputs, float* const* outputs,
                                      int numOutputs, int frames, fw::TimeInfo info) {
    const Snapshot s = takeSnapshot();
    // Blocks never exceed the buffers (the framework slices by the last reset).
    if (frames > bufferFrames_) frames = bufferFrames_;
    if (frames < 0) frames = 0;
    if (numInputs < 2 || numOutputs < 2) {
        // Only the stereo layout is legal; anything else gets silence.
        for (int c = 0; c < numOutputs; ++c)
            if (frames) std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
        return;
    }
    const int n = frames * kOversampling;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    if (isSilentBlock(inL, inR, frames)) {
        for (int c = 0; c < numOutputs; ++c)
            if (frames) std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
        if (frames) {
            std::memset(inputMeter_, 0, sizeof(float) * static_cast<size_t>(frames));
            std::memset(clipAmountDb_, 0, sizeof(float) * static_cast<size_t>(n));
        }
    } else {
        inputMeterOf(inL, inR, frames, s.inputGain, inputMeter_);
        runChain(s, inL, inR, outL, outR, frames);
        mixDryWet(inL, inR, outL, outR, frames, s.inputGain, s.mix);
        for (int c = numInputs; c < numOutputs; ++c)
            std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
        // A non-finite sample is not carried on either.
        sanitizeCarriedState();
    }

    if (fw::IGraphics* editor = tryAcquireEditor()) {
        if (IMeterFeedback* fb = feedbackOf(editor)) {
            const float rate = static_cast<float>(sampleRate_);
            fb->sendinputBargraphLinearValueToUI(inputMeter_, frames, rate);
            fb->sendoutputBargraphLinearValueToUI(outL, frames, rate);
            fb->sendoutputClippingAmtLedLinearValueToUI(clipAmountDb_, n, rate);
            fb->sendAudioInputSignalLevelToUI(inputMeter_, frames);
            fb->sendAudioOutputSignalLevelToUI(outL, frames);
        }
        releaseEditor();
    }
}

}  // namespace ovf
