// The LV2 entry points of OrlanLimiterClient: the descriptor table (one
// record per legal I/O), the UI descriptor, and instance creation.
//
// Loading the library runs nothing: the first lv2_descriptor or
// lv2ui_descriptor call builds the records once per process, concurrent
// callers wait for that build, and the records never change afterwards.
#include <algorithm>
#include <cstring>
#include <mutex>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "client/main.h"
#include "framework/core/alloc.h"
#include "framework/core/fpguard.h"
#include "framework/formats/lv2/lv2client.h"
#include "framework/formats/lv2/lv2uris.h"

namespace {

// Process-wide records, built once and kept until the library is unloaded.
// They live in the library's own zero-initialised storage, not on the heap,
// so loading runs no constructor and unloading leaves nothing behind.
constexpr uint32_t kMaxDescriptors = 4;  // legal I/O layouts offered; this plug-in has one
LV2_Descriptor lv2Descriptors[kMaxDescriptors];
fw::lv2::URIBuffer lv2DescriptorURIs[kMaxDescriptors];
uint32_t lv2DescriptorCount = 0;
LV2UI_Descriptor lv2UIDescriptor{};
fw::lv2::URIBuffer lv2UIDescriptorURI{};
bool hasUI = false;
constinit std::once_flag descriptorsOnce;

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features);

}  // namespace

// [any thread] The once-only build of the descriptor table and the UI descriptor.
void build_all_lv2_descriptors() {
    std::call_once(descriptorsOnce, [] {
        auto* client = fw::createClient<ovf::OrlanLimiterClient>();
        const fw::PluginInfo& info = client->pluginInfo();
        const std::vector<fw::LegalIO>& ios = client->legalIOs();

        const uint32_t count = static_cast<uint32_t>(std::min<size_t>(ios.size(), kMaxDescriptors));
        for (uint32_t i = 0; i < count; ++i) {
            fw::lv2::formatPluginURI(lv2DescriptorURIs[i], info, ios[i]);
            fw::lv2::fillPluginDescriptor(lv2Descriptors[i], lv2DescriptorURIs[i], &instantiate);
        }
        lv2DescriptorCount = count;

        hasUI = info.hasGUI;
        if (hasUI) {
            fw::lv2::formatUIURI(lv2UIDescriptorURI, info);
            fw::lv2::fillUIDescriptor(lv2UIDescriptor, lv2UIDescriptorURI);
        }
        // The temporary client is never reset and never gets an editor.
        fw::destroyClient(client);
    });
}

// [host's instantiation thread] The LV2Client of a new instance, or null when
// the host passed a foreign descriptor or lacks a required feature; nothing
// is left behind then.
LV2_Handle myLV2EntryPoint(const LV2_Descriptor* descriptor, double sampleRate, const char* bundlePath,
                           const LV2_Feature* const* features) {
    int index = -1;
    for (uint32_t i = 0; i < lv2DescriptorCount; ++i)
        if (descriptor == &lv2Descriptors[i]) index = static_cast<int>(i);
    if (index < 0) return nullptr;
    if (!fw::lv2::findFeature(features, LV2_URID__map)) return nullptr;
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    auto* wrapper = fw::mallocNew<fw::LV2Client>(client, index);
    if (!wrapper->instantiate(descriptor, sampleRate, bundlePath, features)) {
        fw::destroyFree(wrapper);  // destroys the client too
        return nullptr;
    }
    return wrapper;
}

namespace {
LV2_Handle instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features) {
    fw::FPControlGuard guard;
    return myLV2EntryPoint(descriptor, sampleRate, bundlePath, features);
}
}  // namespace

// [any thread]
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    fw::FPControlGuard guard;
    build_all_lv2_descriptors();
    return index < lv2DescriptorCount ? &lv2Descriptors[index] : nullptr;
}

// [any thread]
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    fw::FPControlGuard guard;
    build_all_lv2_descriptors();
    return hasUI && index == 0 ? &lv2UIDescriptor : nullptr;
}
