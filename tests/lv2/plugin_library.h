#pragma once
// The built plug-in library, loaded as a host loads it (dlopen), and the
// product client driven directly for comparison.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include "bindings/lv2/lv2manifestexport.h"
#include "client/main.h"
#include "framework/core/fpguard.h"
#include "tests/support/signals.h"

namespace lv2test {

inline constexpr const char* kPluginURI = "https://orlan-vael.example.com/4F525646#stereo";
inline constexpr const char* kUIURI = "https://orlan-vael.example.com/4F525646#ui";
inline constexpr uint32_t kPorts = 15, kInL = 9, kInR = 10, kOutL = 11, kOutR = 12, kLatency = 13, kEvents = 14;

struct PluginLibrary {
    PluginLibrary() {
        // Kept mapped after the last dlclose: the descriptor records live
        // until the library is unloaded, and the leak checker must still
        // see them when the process ends.
        handle = dlopen(OVF_LV2_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) return;
        descriptor = reinterpret_cast<LV2_Descriptor_Function>(dlsym(handle, "lv2_descriptor"));
        uiDescriptor = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(handle, "lv2ui_descriptor"));
        manifest = reinterpret_cast<GenerateManifestFromClientFunction>(dlsym(handle, "GenerateManifestFromClient"));
    }
    ~PluginLibrary() {
        if (handle) dlclose(handle);
    }
    PluginLibrary(const PluginLibrary&) = delete;
    bool ok() const { return handle && descriptor && uiDescriptor && manifest; }

    void* handle = nullptr;
    LV2_Descriptor_Function descriptor = nullptr;
    LV2UI_DescriptorFunction uiDescriptor = nullptr;
    GenerateManifestFromClientFunction manifest = nullptr;
};

using testsupport::isNormalOrZero;
using testsupport::loudSignal;

// OrlanLimiterClient driven as the wrapper drives it: reset for the host's
// announced maximum on the first run (a longer run is only cut into slices),
// parameters applied at the start of each run, everything under the
// host-entry floating-point mode.
class DirectClient {
public:
    DirectClient(double rate, int hostMax) : rate_(rate), hostMax_(hostMax) {
        client_ = fw::createClient<ovf::OrlanLimiterClient>();
    }
    ~DirectClient() { fw::destroyClient(client_); }
    DirectClient(const DirectClient&) = delete;

    void run(const float* controls, const float* inL, const float* inR, float* outL, float* outR, int frames) {
        fw::FPControlGuard guard;
        for (int i = 0; i < ovf::numParams; ++i)
            if (!std::isnan(controls[i]))
                client_->setParameterFromHost(i, std::clamp(static_cast<double>(controls[i]), 0.0, 1.0));
        if (first_) {
            client_->resetFromHost(rate_, hostMax_, 2, 2);
            first_ = false;
        }
        if (frames == 0) return;
        const float* in[2] = {inL, inR};
        float* out[2] = {outL, outR};
        fw::TimeInfo info;
        info.timeInSamples = time_;
        client_->processAudioFromHost(in, out, frames, info);
        time_ += frames;
    }

private:
    ovf::OrlanLimiterClient* client_;
    double rate_;
    int hostMax_;
    bool first_ = true;
    int64_t time_ = 0;
};

}  // namespace lv2test
