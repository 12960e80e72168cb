#pragma once
// CLAPHost: the host as one CLAP plug-in instance sees it. It keeps the
// host's record and the host extensions the wrapper uses when the host
// offers them (gui, latency, params, tail, preset-load); none is required.
// Every call checks that the host filled the function it needs.
#include "framework/formats/clap/clapext.h"

namespace fw {

class CLAPHost {
public:
    explicit CLAPHost(const clap::clap_host* host) : host_(host) {}

    const clap::clap_host* host() const { return host_; }

    // [main thread, from the plug-in's init] Asks the host for its extensions.
    void queryExtensions();

    bool hasGui() const { return gui_ != nullptr; }
    bool hasParams() const { return params_ != nullptr; }
    bool hasLatency() const { return latency_ != nullptr; }
    bool hasTail() const { return tail_ != nullptr; }
    bool hasPresetLoad() const { return presetLoad_ != nullptr; }

    // [main thread] The host reads every parameter value again.
    void rescanParamValues() const;
    // [any thread but the audio thread] The host calls process or flush soon.
    void requestParamFlush() const;
    // [any thread] Asks the host to give the editor this size; true when accepted.
    bool requestGuiResize(uint32_t width, uint32_t height) const;
    // [main thread, while activating] The latency changed.
    void latencyChanged() const;
    // [main thread] A preset load from the host's preset browser ended.
    void presetLoaded(uint32_t locationKind, const char* location, const char* loadKey) const;
    void presetLoadFailed(uint32_t locationKind, const char* location, const char* loadKey, const char* message) const;

private:
    const void* extension(const char* id) const;

    const clap::clap_host* host_;
    const clap::clap_host_gui* gui_ = nullptr;
    const clap::clap_host_latency* latency_ = nullptr;
    const clap::clap_host_params* params_ = nullptr;
    const clap::clap_host_tail* tail_ = nullptr;
    const clap::clap_host_preset_load* presetLoad_ = nullptr;
};

}  // namespace fw
