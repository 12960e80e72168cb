/*
 * Runs the life of a plug-in instance: construct fills the tables from the build* operations,
 * resetFromHost fixes the slice limit and channel counts, and processAudioFromHost cuts blocks by
 * them, so a reset must come before any audio is produced. The editor is shared with the audio
 * thread through editorAvailable_, where 1 means free and 0 means absent or held; the destructor
 * claims that flag too before deleting the editor.
 */
#include "framework/client/client.h"

#include <algorithm>
#include <cstring>

namespace fw {

Client::Client() = default;

Client::~Client() {
    if (graphics_) {
        // Wait until no audio thread holds the editor, then keep it for good.
        for (;;) {
            // Set afresh on each try, because a failed exchange overwrites expected with the value
            // it found.
            int8_t expected = 1;
            if (editorAvailable_.compare_exchange_weak(expected, 0, std::memory_order_seq_cst)) break;
        }
        delete graphics_;
        graphics_ = nullptr;
    }
    // The client owns its parameters; they go after the editor, whose widgets may still point at
    // them.
    for (Parameter* p : params_) delete p;
    params_.clear();
}

void Client::construct() {
    info_ = buildPluginInfo();
    legalIOs_ = buildLegalIO();
    params_ = buildParameters();
    maxFramesInProcess_ = maxFramesInProcess();
    stateAtConstruction_.clear();
    // Saved before buildPresets so that a product can call makeDefaultPreset there and get these
    // state bytes.
    saveState(stateAtConstruction_);
    std::vector<Preset*> built = buildPresets();
    for (Parameter* p : params_) p->setClient(this);
    presets_.clear();
    presets_.reserve(built.size());
    for (Preset* p : built) {
        // The contents move into presets_ and the emptied heap object is freed, so buildPresets
        // hands over ownership.
        presets_.push_back(std::move(*p));
        delete p;
    }
    currentPreset_.store(0);
}

Preset Client::makeDefaultPreset() const {
    Preset p;
    p.name = "Default";
    p.normalizedParams.reserve(params_.size());
    // Entry i belongs to parameter i, so the order of params_ is also the preset layout.
    for (Parameter* param : params_) p.normalizedParams.push_back(static_cast<float>(param->getNormalizedDefault()));
    p.stateData = stateAtConstruction_;
    return p;
}

bool Client::isLegalIO(int numInputs, int numOutputs) const {
    return std::any_of(legalIOs_.begin(), legalIOs_.end(), [&](const LegalIO& io) {
        return io.numInputChannels == numInputs && io.numOutputChannels == numOutputs;
    });
}

int Client::maxInputs() const {
    int m = 0;
    for (const LegalIO& io : legalIOs_) m = std::max(m, io.numInputChannels);
    return m;
}

int Client::maxOutputs() const {
    int m = 0;
    for (const LegalIO& io : legalIOs_) m = std::max(m, io.numOutputChannels);
    return m;
}

void Client::resetFromHost(double sampleRate, int hostMaxFrames, int numInputs, int numOutputs) {
    int maxFrames = std::max(hostMaxFrames, 0);
    // A limit of 0 means none: a host maximum of 1024 stays 1024, while a limit of 256 cuts it to
    // 256.
    if (maxFramesInProcess_ > 0) maxFrames = std::min(maxFrames, maxFramesInProcess_);
    sampleRate_ = sampleRate;
    lastResetMaxFrames_ = maxFrames;
    numInputs_ = std::clamp(numInputs, 0, kMaxChannels);
    numOutputs_ = std::clamp(numOutputs, 0, kMaxChannels);
    reset(sampleRate, maxFrames, numInputs_, numOutputs_);
}

void Client::processAudioFromHost(const float* const* inputs, float* const* outputs, int frames, TimeInfo info) {
    // The slice never exceeds what the last reset sized the buffers for, even
    // when a host hands more than it announced.
    int slice = lastResetMaxFrames_;
    if (frames < 0) frames = 0;
    if (slice <= 0) {
        // Nothing was sized: the only safe answer is silence.
        for (int c = 0; c < numOutputs_; ++c)
            if (outputs && outputs[c] && frames) std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
        return;
    }
    const float* in[kMaxChannels];
    float* out[kMaxChannels];
    int done = 0;
    // With a slice of 512, 1200 frames go out as 512, 512 and 176. A block of 0 frames still
    // reaches processAudio once, with n = 0.
    do {
        int n = std::min(slice, frames - done);
        for (int c = 0; c < numInputs_; ++c) in[c] = inputs[c] + done;
        for (int c = 0; c < numOutputs_; ++c) out[c] = outputs[c] + done;
        processAudio(in, numInputs_, out, numOutputs_, n, info);
        info.timeInSamples += n;
        done += n;
    } while (done < frames);
}

void Client::setParameterFromHost(int index, double normalized) {
    if (Parameter* p = param(index)) p->setFromHost(normalized);
}

IGraphics* Client::createGraphicsFromHost() {
    if (!graphics_ && info_.hasGUI) {
        graphics_ = createGraphics();
        // The flag is raised only after graphics_ is set, so a thread that wins it sees the
        // finished pointer. If createGraphics gave null, the next call tries again.
        if (graphics_) editorAvailable_.store(1, std::memory_order_seq_cst);
    }
    return graphics_;
}

IGraphics* Client::tryAcquireEditor() {
    int8_t expected = 1;
    if (editorAvailable_.compare_exchange_strong(expected, 0, std::memory_order_seq_cst)) return graphics_;
    return nullptr;
}

// Call it only after tryAcquireEditor returned an editor; an unpaired call would mark the editor
// free while another thread holds it.
void Client::releaseEditor() { editorAvailable_.exchange(1, std::memory_order_seq_cst); }

}  // namespace fw
