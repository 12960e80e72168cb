#pragma once
// The plug-in client base: what every format wrapper creates, resets, feeds
// with audio and asks for its editor. A product derives from it and fills in
// the build* operations, reset and processAudio.
//
// Construction is in two steps because the build* operations are virtual:
// allocate the object, then call construct() (createClient does both).
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/core/alloc.h"
#include "framework/client/graphics.h"
#include "framework/client/hostcommand.h"
#include "framework/client/params.h"
#include "framework/client/plugininfo.h"
#include "framework/client/preset.h"

namespace fw {

class Client {
public:
    static constexpr int kMaxChannels = 32;

    Client();
    virtual ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The framework construction: buildPluginInfo, buildLegalIO,
    // buildParameters, maxFramesInProcess, saveState (into a scratch buffer)
    // and buildPresets, in this order; then every parameter gets its client
    // and preset 0 becomes current.
    void construct();

    // ---- what a product provides ----
    virtual IGraphics* createGraphics() { return nullptr; }
    virtual void reset(double sampleRate, int maxFrames, int numInputs, int numOutputs) {}
    virtual int latencySamples(double sampleRate) const { return 0; }
    virtual float tailSizeInSeconds() const { return 0.0f; }
    // The most frames processAudio is ever given at once (0: no limit).
    virtual int maxFramesInProcess() const { return 0; }
    // [audio thread] inputs and outputs are distinct buffers of `frames` samples.
    virtual void processAudio(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                              int frames, TimeInfo info) = 0;
    virtual void saveState(std::vector<uint8_t>& chunk) {}
    virtual bool loadState(std::span<const uint8_t> chunk) { return true; }
    virtual PluginInfo buildPluginInfo() const = 0;
    virtual std::vector<LegalIO> buildLegalIO() const = 0;
    virtual std::vector<Parameter*> buildParameters() = 0;
    virtual std::vector<Preset*> buildPresets() { return {}; }

    // ---- framework ----
    // [audio thread, or the host's thread for activation] maxFrames passed on
    // is the smaller of the host's maximum and maxFramesInProcess().
    void resetFromHost(double sampleRate, int hostMaxFrames, int numInputs, int numOutputs);
    // [audio thread] Cuts the block into slices that processAudio accepts,
    // advancing every channel pointer and the time position by each slice.
    void processAudioFromHost(const float* const* inputs, float* const* outputs, int frames, TimeInfo info);
    // [any thread] A host value for parameter index; out-of-range indices are ignored.
    void setParameterFromHost(int index, double normalized);

    const PluginInfo& pluginInfo() const { return info_; }
    const std::vector<LegalIO>& legalIOs() const { return legalIOs_; }
    bool isLegalIO(int numInputs, int numOutputs) const;
    int maxInputs() const;
    int maxOutputs() const;
    int params() const { return static_cast<int>(params_.size()); }
    Parameter* param(int index) const {
        return index >= 0 && index < params() ? params_[static_cast<size_t>(index)] : nullptr;
    }
    std::span<Parameter* const> parameters() const { return params_; }

    // Factory presets and the current preset index (the preset bank's storage).
    std::vector<Preset>& presets() { return presets_; }
    const std::vector<Preset>& presets() const { return presets_; }
    int currentPresetIndex() const { return currentPreset_.load(std::memory_order_relaxed); }
    void setCurrentPresetIndex(int i) { currentPreset_.store(i, std::memory_order_relaxed); }
    // A preset named "Default" of every parameter's default and the extra
    // state bytes that saveState wrote during construction.
    Preset makeDefaultPreset() const;

    // The host side of parameter edits from the editor (set by the wrapper).
    void setHostCommand(IHostCommand* h) { hostCommand_ = h; }
    IHostCommand* hostCommand() const { return hostCommand_; }

    // [UI thread] Creates the editor the first time it is needed (at most
    // once per instance) and marks it available to the audio thread.
    IGraphics* createGraphicsFromHost();
    IGraphics* graphics() const { return graphics_; }

    // [audio thread] Takes the editor for the meter feedback: compare-exchange
    // of the editor-available flag from 1 to 0. Null when there is no editor
    // or another thread holds it. Give it back with releaseEditor.
    IGraphics* tryAcquireEditor();
    void releaseEditor();

    // The sample rate and maximum block of the last reset.
    double sampleRate() const { return sampleRate_; }
    int maxFramesOfLastReset() const { return lastResetMaxFrames_; }

private:
    PluginInfo info_{};
    std::vector<LegalIO> legalIOs_;
    std::vector<Parameter*> params_;
    std::vector<Preset> presets_;
    std::vector<uint8_t> stateAtConstruction_;
    std::atomic<int> currentPreset_{0};
    int maxFramesInProcess_ = 0;
    IHostCommand* hostCommand_ = nullptr;

    IGraphics* graphics_ = nullptr;
    std::atomic<int8_t> editorAvailable_{0};

    double sampleRate_ = 0;
    int lastResetMaxFrames_ = 0;
    int numInputs_ = 0;
    int numOutputs_ = 0;
};

// Allocates a client and runs the framework construction; destroy it with destroyClient.
template <typename T>
T* createClient() {
    T* c = mallocNew<T>();
    c->construct();
    return c;
}

}  // namespace fw

namespace fw {
inline void destroyClient(Client* c) { destroyFree(c); }
}  // namespace fw
