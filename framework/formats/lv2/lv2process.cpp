// LV2Client's processor side: port connection, activation and run.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <lv2/atom/util.h>

#include "framework/core/fpguard.h"
#include "framework/formats/lv2/lv2client.h"

namespace fw {

void LV2Client::connectPort(uint32_t port, void* data) {
    const uint32_t params = static_cast<uint32_t>(numParams_);
    const uint32_t inputs = static_cast<uint32_t>(numInputs_);
    const uint32_t outputs = static_cast<uint32_t>(numOutputs_);
    if (port < params) {
        paramPorts_[port] = static_cast<const float*>(data);
    } else if (port < params + inputs) {
        audioIn_[port - params] = static_cast<const float*>(data);
    } else if (port < params + inputs + outputs) {
        audioOut_[port - params - inputs] = static_cast<float*>(data);
    } else if (port == latencyPortIndex()) {
        latencyPort_ = static_cast<float*>(data);
    } else if (port == eventPortIndex()) {
        eventsIn_ = static_cast<const LV2_Atom_Sequence*>(data);
    }
    // Any other index names no port of this plug-in: ignored.
}

void LV2Client::activate() { resetDue_.store(true, std::memory_order_release); }

void LV2Client::applyControlPorts() {
    // Each changed port reaches its parameter once per run. A value outside
    // 0..1 is clamped; a NaN leaves the parameter as it is.
    for (int i = 0; i < numParams_; ++i) {
        const float* port = paramPorts_[static_cast<size_t>(i)];
        if (!port) continue;
        const float v = *port;
        const uint32_t bits = std::bit_cast<uint32_t>(v);
        uint32_t& last = lastPortBits_[static_cast<size_t>(i)];
        if (bits == last) continue;
        last = bits;
        if (std::isnan(v)) continue;
        client_->setParameterFromHost(i, std::clamp(static_cast<double>(v), 0.0, 1.0));
    }
}

void LV2Client::readTimePosition() {
    if (!eventsIn_ || eventsIn_->atom.type != urids_.atomSequence) return;
    LV2_ATOM_SEQUENCE_FOREACH(eventsIn_, ev) {
        const LV2_Atom& body = ev->body;
        if (body.type != urids_.atomObject && body.type != urids_.atomBlank) continue;
        const auto* obj = reinterpret_cast<const LV2_Atom_Object*>(&body);
        if (obj->body.otype != urids_.timePosition) continue;
        const LV2_Atom* bpm = nullptr;
        const LV2_Atom* speed = nullptr;
        const LV2_Atom* frame = nullptr;
        lv2_atom_object_get(obj, urids_.timeBeatsPerMinute, &bpm, urids_.timeSpeed, &speed, urids_.timeFrame, &frame,
                            0);
        if (bpm && bpm->type == urids_.atomFloat && bpm->size == sizeof(float)) {
            const float t = reinterpret_cast<const LV2_Atom_Float*>(bpm)->body;
            if (std::isfinite(t) && t > 0) timeInfo_.tempo = t;
        }
        if (speed && speed->type == urids_.atomFloat && speed->size == sizeof(float))
            timeInfo_.hostIsPlaying = reinterpret_cast<const LV2_Atom_Float*>(speed)->body != 0.0f;
        if (frame && frame->type == urids_.atomLong && frame->size == sizeof(int64_t))
            timeInfo_.timeInSamples = reinterpret_cast<const LV2_Atom_Long*>(frame)->body;
    }
}

void LV2Client::run(uint32_t frameCount) {
    const int frames = static_cast<int>(std::min<uint32_t>(frameCount, INT32_MAX));
    applyControlPorts();
    readTimePosition();
    if (latencyPort_) *latencyPort_ = static_cast<float>(client_->latencySamples(sampleRate_));

    if (resetDue_.exchange(false, std::memory_order_acq_rel))
        client_->resetFromHost(sampleRate_, hostMaxFrames_, numInputs_, numOutputs_);
    if (frames > 0) {
        // The slices line up with the client's own (at most the announced
        // maximum), so the run is cut where the client would cut it itself. A
        // run longer than the host announced is taken in slices of that length
        // too, with no reset: it gives what runs of the announced length give.
        // The output still depends on where the host's runs begin: the
        // processing takes its statistics per slice, so runs of 1, 64 or 333
        // frames give slightly different samples (up to about 7e-4) from runs
        // of 512.
        slicer_.process(*client_, audioIn_.data(), audioOut_.data(), frames, timeInfo_);
        timeInfo_.timeInSamples += frames;
    }
}

namespace lv2 {

namespace {
LV2Client* wrapper(LV2_Handle instance) { return static_cast<LV2Client*>(instance); }
}  // namespace

void connect_port(LV2_Handle instance, uint32_t port, void* data) {
    FPControlGuard guard;
    if (instance) wrapper(instance)->connectPort(port, data);
}

void activate(LV2_Handle instance) {
    FPControlGuard guard;
    if (instance) wrapper(instance)->activate();
}

void run(LV2_Handle instance, uint32_t frames) {
    FPControlGuard guard;
    if (instance) wrapper(instance)->run(frames);
}

void deactivate(LV2_Handle instance) {
    if (instance) wrapper(instance)->deactivate();
}

void cleanup(LV2_Handle instance) {
    FPControlGuard guard;
    destroyFree(wrapper(instance));
}

}  // namespace lv2

}  // namespace fw
