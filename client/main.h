#pragma once
// OrlanLimiterClient: the plug-in. Nine parameters, one stereo layout, one
// preset, and the processing chain: silence check, 4x up-sampling, input
// gain, soft clipper with its clipping meter, crest-factor peak limiter,
// 4x down-sampling, dry/wet mix, then the meter hand-off to the editor.
#include <vector>

#include "client/academic_downsampling_clean.h"
#include "client/academic_oversampling_clean.h"
#include "client/attackrelease.h"
#include "client/editorfeedback.h"
#include "framework/client/client.h"

namespace ovf {

enum ParamIndex : int {
    paramInputLevel = 0,
    paramClippingOn = 1,
    paramTopClipping = 2,
    paramBottomClipping = 3,
    paramLimiterOn = 4,
    paramCeiling = 5,
    paramKnee = 6,
    paramMakeupGain = 7,
    paramMix = 8,
    numParams = 9,
};

inline constexpr int kOversampling = 4;
// The longest slice the client processes; the framework never resets it for more.
inline constexpr int kMaxFrames = 512;

// The input meter of a block: one mono value per frame,
// (R x gain) x 0.5 + (L x gain) x 0.5.
void inputMeterOf(const float* inL, const float* inR, int frames, float inputGain, float* meter);

// The dry/wet mix into the outputs, which hold the wet signal:
// out = (1 - mix) (in x gain) + out x mix. A sample that is not finite
// becomes 0: the host never gets one.
void mixDryWet(const float* inL, const float* inR, float* outL, float* outR, int frames, float inputGain,
               float mix);

class OrlanLimiterClient : public fw::Client {
public:
    OrlanLimiterClient();
    ~OrlanLimiterClient() override;

    fw::IGraphics* createGraphics() override;
    void reset(double sampleRate, int maxFrames, int numInputs, int numOutputs) override;  // [audio thread]
    int latencySamples(double sampleRate) const override { return 0; }
    float tailSizeInSeconds() const override { return 0.8f; }
    int maxFramesInProcess() const override { return kMaxFrames; }
    void processAudio(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                      int frames, fw::TimeInfo info) override;  // [audio thread]
    std::vector<fw::Parameter*> buildParameters() override;
    std::vector<fw::Preset*> buildPresets() override;
    fw::PluginInfo buildPluginInfo() const override;
    std::vector<fw::LegalIO> buildLegalIO() const override;

    // ---- inspection, for tests and tools ----
    struct Snapshot {
        float inputGain = 0;
        bool clippingOn = false;
        float topClip = 0;
        float bottomClip = 0;
        bool limiterOn = false;
        float ceilingDb = 0;
        float kneeDb = 0;
        float makeupGain = 0;
        float thresholdDb = 0;
        float mix = 0;
    };
    Snapshot takeSnapshot() const;
    int workingBufferFrames() const { return bufferFrames_; }
    float clipMeterStep() const { return clipMeterStep_; }
    float clipMeterDb() const { return clipMeterDb_; }
    float clipHoldSeconds() const { return clipHoldSeconds_; }
    float attackCoeff() const { return attackCoeff_; }
    const AttackRelease& detector(int channel) const { return channel == 0 ? detectorLeft_ : detectorRight_; }
    const UpsamplingOpt_clean& upsampler(int channel) const { return channel == 0 ? upsamplerLeft_ : upsamplerRight_; }
    const Downsampler& downsampler(int channel) const { return channel == 0 ? downsamplerLeft_ : downsamplerRight_; }

protected:
    // Where the meter data goes; the editor by default. Tests put a recorder here.
    virtual IMeterFeedback* feedbackOf(fw::IGraphics* editor);

private:
    void reserveBuffers(int maxFrames);
    void freeBuffers();
    void sanitizeCarriedState();
    // The wet chain of a sounding block, from the inputs into the outputs.
    void runChain(const Snapshot& s, const float* inL, const float* inR, float* outL, float* outR, int frames);

    // Snapshot-derived constants and state carried across blocks.
    double sampleRate_ = 0;
    float clipMeterStep_ = 0;
    float clipMeterDb_ = 0;
    float clipHoldSeconds_ = 0;
    float attackConstant_ = 200.0f;
    float attackCoeff_ = 0;
    float releaseCoeff_ = 0.02f;
    float maxAttackMs_ = 80.0f;
    float maxReleaseMs_ = 300.0f;
    AttackRelease detectorLeft_{};
    AttackRelease detectorRight_{};
    UpsamplingOpt_clean upsamplerLeft_{};
    UpsamplingOpt_clean upsamplerRight_{};
    Downsampler downsamplerLeft_{};
    Downsampler downsamplerRight_{};

    // Working buffers, maxFrames x 4 floats each. Their room for kMaxFrames is
    // taken once, at construction; a reset only sets their length.
    int bufferFrames_ = 0;          // maxFrames of the last reset
    int bufferCapacityFrames_ = 0;  // the frames each buffer has room for
    float* upsampledLeft_ = nullptr;
    float* upsampledRight_ = nullptr;
    float* inputMeter_ = nullptr;
    float* preClipMid_ = nullptr;
    float* postClipMid_ = nullptr;
    float* clipAmountDb_ = nullptr;
    float* peakEnvelope_ = nullptr;
    float* rmsEnvelope_ = nullptr;
    float* crestFactor_ = nullptr;
    float* attackMs_ = nullptr;
    float* releaseMs_ = nullptr;
    float* levelLeft_ = nullptr;
    float* levelRight_ = nullptr;
    float* gainLeftDb_ = nullptr;
    float* gainRightDb_ = nullptr;
    float* recursionScratch_ = nullptr;  // kRecursionScratchFloats
};

}  // namespace ovf
