#include "client/main.h"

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
#include "framework/core/alloc.h"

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

OrlanLimiterClient::OrlanLimiterClient() = default;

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
    s.inputGain = std::exp(p0 * kDbToLinear);
    s.clippingOn = b(paramClippingOn);
    s.topClip = f(paramTopClipping);
    s.bottomClip = std::fabs(f(paramBottomClipping));
    s.limiterOn = b(paramLimiterOn);
    s.ceilingDb = p5;
    s.kneeDb = f(paramKnee);
    s.makeupGain = std::exp(p7 * kDbToLinear);
    s.thresholdDb = p5 - p7;
    s.mix = f(paramMix) / 100.0f;
    return s;
}

// ---- working state ----

namespace {
// The working buffers in one allocation: the fifteen of the chain plus the
// right channel's side chain (both channels' detectors run together) and
// the detectors' per-sample coefficients.
constexpr int kBufferCount = 15 + 5 + 4;
}  // namespace

void OrlanLimiterClient::freeBuffers() {
    std::free(upsampledLeft_);
    upsampledLeft_ = upsampledRight_ = inputMeter_ = preClipMid_ = postClipMid_ = clipAmountDb_ = nullptr;
    peakEnvelope_ = rmsEnvelope_ = crestFactor_ = attackMs_ = releaseMs_ = nullptr;
    levelLeft_ = levelRight_ = gainLeftDb_ = gainRightDb_ = nullptr;
    bufferFrames_ = 0;
}

void OrlanLimiterClient::resizeBuffers(int maxFrames) {
    freeBuffers();
    if (maxFrames <= 0) return;
    const size_t n = static_cast<size_t>(maxFrames) * kOversampling;
    float* block = static_cast<float*>(fw::mallocOrDie(sizeof(float) * n * kBufferCount));
    std::memset(block, 0, sizeof(float) * n * kBufferCount);
    float** slots[15] = {&upsampledLeft_, &upsampledRight_, &inputMeter_,  &preClipMid_,  &postClipMid_,
                         &clipAmountDb_,  &peakEnvelope_,   &rmsEnvelope_, &crestFactor_, &attackMs_,
                         &releaseMs_,     &levelLeft_,      &levelRight_,  &gainLeftDb_,  &gainRightDb_};
    for (int i = 0; i < 15; ++i) *slots[i] = block + n * static_cast<size_t>(i);
    bufferFrames_ = maxFrames;
}

void OrlanLimiterClient::reset(double sampleRate, int maxFrames, int numInputs, int numOutputs) {
    sampleRate_ = sampleRate;
    resizeBuffers(maxFrames);
    clipMeterDb_ = 0;
    clipHoldSeconds_ = 0;
    clipMeterStep_ = static_cast<float>((sampleRate > 0 ? 1.0 / sampleRate : 0.0) / kOversampling);
    attackCoeff_ = static_cast<float>(std::exp(-1.0 / ((attackConstant_ / sampleRate) * kOversampling)));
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

void OrlanLimiterClient::processAudio(const float* const* inputs, int numInputs, float* const* outputs,
                                      int numOutputs, int frames, fw::TimeInfo info) {
    const Snapshot s = takeSnapshot();
    // Blocks never exceed the buffers (the framework slices by the last reset).
    if (frames > bufferFrames_) frames = bufferFrames_;
    if (frames < 0) frames = 0;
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
        const float g = s.inputGain;
        for (int j = 0; j < frames; ++j) inputMeter_[j] = (inR[j] * g) * 0.5f + (inL[j] * g) * 0.5f;

        UpsamplingOpt_clean::processStereo(upsamplerLeft_, upsamplerRight_, inL, inR, upsampledLeft_,
                                           upsampledRight_, frames, kOversampling, sampleRate_);
        if (s.clippingOn) {
            clipStereo(upsampledLeft_, upsampledRight_, n, g, s.topClip, s.bottomClip, preClipMid_, postClipMid_);
            computeClippingAmount(preClipMid_, postClipMid_, n, {&clipMeterDb_, &clipHoldSeconds_, clipMeterStep_},
                                  clipAmountDb_);
        } else {
            for (int j = 0; j < n; ++j) {
                upsampledLeft_[j] *= g;
                upsampledRight_[j] *= g;
            }
            std::memset(clipAmountDb_, 0, sizeof(float) * static_cast<size_t>(n));
        }

        if (s.limiterOn) {
            const size_t stride = static_cast<size_t>(bufferFrames_) * kOversampling;
            float* extra = upsampledLeft_ + stride * 15;  // the right channel's side chain, then scratch
            float* peakRight = extra;
            float* rmsRight = extra + stride;
            float* crestRight = extra + 2 * stride;
            float* attackRight = extra + 3 * stride;
            float* releaseRight = extra + 4 * stride;
            float* scratch = extra + 5 * stride;
            peakRmsEnvelopesStereo(upsampledLeft_, upsampledRight_, n, attackCoeff_, releaseCoeff_, peakEnvelope_,
                                   rmsEnvelope_, peakRight, rmsRight);
            autoAttackRelease(peakEnvelope_, rmsEnvelope_, n, maxAttackMs_, maxReleaseMs_, crestFactor_, attackMs_,
                              releaseMs_);
            autoAttackRelease(peakRight, rmsRight, n, maxAttackMs_, maxReleaseMs_, crestRight, attackRight,
                              releaseRight);
            detectStereo(detectorLeft_, detectorRight_, upsampledLeft_, upsampledRight_, attackMs_, releaseMs_,
                         attackRight, releaseRight, n, levelLeft_, levelRight_, scratch);
            limiterGain(levelLeft_, peakEnvelope_, n, s.thresholdDb, s.kneeDb, gainLeftDb_);
            limiterGain(levelRight_, peakRight, n, s.thresholdDb, s.kneeDb, gainRightDb_);
            applyGain(upsampledLeft_, gainLeftDb_, n, s.makeupGain);
            applyGain(upsampledRight_, gainRightDb_, n, s.makeupGain);
        }

        Downsampler::processStereo(downsamplerLeft_, downsamplerRight_, upsampledLeft_, upsampledRight_, outL, outR,
                                   frames, kOversampling, sampleRate_);

        const float dry = 1.0f - s.mix, wet = s.mix;
        for (int j = 0; j < frames; ++j) {
            outL[j] = dry * (inL[j] * g) + outL[j] * wet;
            outR[j] = dry * (inR[j] * g) + outR[j] * wet;
        }
        for (int c = numInputs; c < numOutputs; ++c)
            std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));

        // Never hand the host a non-finite sample, and do not carry one on.
        for (int c = 0; c < 2; ++c) {
            float* o = outputs[c];
            for (int j = 0; j < frames; ++j) o[j] = std::isfinite(o[j]) ? o[j] : 0.0f;
        }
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
