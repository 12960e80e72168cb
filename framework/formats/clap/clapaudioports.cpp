// CLAPClient's audio ports: one main input and one main output with the
// channel counts of the client's first legal I/O; a configuration request
// is accepted only when it asks for that same layout. The latency the
// client reports at the activation's sample rate.
#include <cstdio>
#include <cstring>

#include "framework/core/fpguard.h"
#include "framework/formats/clap/clapcallbacks.h"
#include "framework/formats/clap/clapclient.h"

namespace fw {

using namespace clap;

namespace {
const char* portTypeOf(int channels) {
    if (channels == 1) return kPortMono;
    if (channels == 2) return kPortStereo;
    return nullptr;
}
}  // namespace

uint32_t CLAPClient::audioPortCount(bool isInput) const { return (isInput ? numInputs_ : numOutputs_) > 0 ? 1 : 0; }

bool CLAPClient::audioPortInfo(uint32_t index, bool isInput, clap_audio_port_info* info) const {
    if (!info || index >= audioPortCount(isInput)) return false;
    const int channels = isInput ? numInputs_ : numOutputs_;
    *info = clap_audio_port_info{};
    info->id = 0;  // ids may be the same in both directions
    std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Input" : "Output");
    info->flags = kAudioPortIsMain;
    info->channel_count = static_cast<uint32_t>(channels);
    info->port_type = portTypeOf(channels);
    // The processing reads its inputs before writing: the host may process in place.
    info->in_place_pair = audioPortCount(!isInput) ? 0 : kInvalidId;
    return true;
}

bool CLAPClient::canApplyConfiguration(const clap_audio_port_configuration_request* requests, uint32_t count) const {
    if (count > 0 && !requests) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const clap_audio_port_configuration_request& r = requests[i];
        const int channels = r.is_input ? numInputs_ : numOutputs_;
        if (r.port_index >= audioPortCount(r.is_input)) return false;
        if (r.channel_count != static_cast<uint32_t>(channels)) return false;
        const char* type = portTypeOf(channels);
        if (r.port_type && (!type || std::strcmp(r.port_type, type) != 0)) return false;
    }
    return true;
}

uint32_t CLAPClient::latency() const {
    const int samples = client_->latencySamples(sampleRate_);
    return samples > 0 ? static_cast<uint32_t>(samples) : 0;
}

namespace clapcallbacks {

namespace {

uint32_t audioPortsCount(const clap_plugin* plugin, bool isInput) {  // [main thread]
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    return w ? w->audioPortCount(isInput) : 0;
}

bool audioPortsGet(const clap_plugin* plugin, uint32_t index, bool isInput, clap_audio_port_info* info) {
    FPControlGuard guard;  // [main thread]
    const CLAPClient* w = CLAPClient::from(plugin);
    return w && w->audioPortInfo(index, isInput, info);
}

// [main thread, not active]
bool canApplyConfiguration(const clap_plugin* plugin, const clap_audio_port_configuration_request* requests,
                           uint32_t count) {
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    return w && !w->isActive() && w->canApplyConfiguration(requests, count);
}

// [main thread, not active] The only layout there is stays applied.
bool applyConfiguration(const clap_plugin* plugin, const clap_audio_port_configuration_request* requests,
                        uint32_t count) {
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    return w && !w->isActive() && w->canApplyConfiguration(requests, count);
}

uint32_t latencyGet(const clap_plugin* plugin) {  // [main thread]
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    return w ? w->latency() : 0;
}

}  // namespace

const clap_plugin_audio_ports kAudioPorts = {&audioPortsCount, &audioPortsGet};
const clap_plugin_configurable_audio_ports kConfigurableAudioPorts = {&canApplyConfiguration, &applyConfiguration};
const clap_plugin_latency kLatency = {&latencyGet};

}  // namespace clapcallbacks

}  // namespace fw
