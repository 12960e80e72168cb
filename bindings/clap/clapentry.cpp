// The CLAP entry of OrlanLimiterClient: the entry record clap_entry (the
// library's only export), the factory lookup, the plug-in factory and the
// preset-discovery factory.
//
// Loading the library runs nothing, and init and deinit do nothing. The
// plug-in descriptor and the preset provider's descriptor are process-wide
// records, each filled on the first request that needs it under the
// descriptor lock (made on first use) and read-only afterwards: every
// request hands out the same record with the same content. Each fill reads
// a temporary client, destroyed at once.
//
// Threads: hosts may call the factories from any thread, also at once.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "bindings/clap/clapdescriptor.h"
#include "bindings/clap/clapstatestream.h"
#include "client/main.h"
#include "framework/core/fpguard.h"
#include "framework/core/nativemutex.h"
#include "framework/formats/clap/clapclient.h"
#include "framework/formats/clap/clappresetprovider.h"
#include "state/presetbank.h"

// On Windows the build's export list names it; elsewhere the symbol is visible.
#if defined(_WIN32)
#define OVF_CLAP_EXPORT
#else
#define OVF_CLAP_EXPORT __attribute__((visibility("default")))
#endif

namespace {

using namespace fw::clap;

// ---- the process-wide records, behind the descriptor lock ----

// Never destroyed while the library is loaded; it goes with the library
// (see the end of this file).
std::atomic<fw::NativeMutex*> descriptorLock{nullptr};

ovf::CLAPDescriptorRecord pluginDescriptor;
bool pluginDescriptorFilled = false;

struct ProviderDescriptorRecord {
    clap_preset_discovery_provider_descriptor descriptor{};
    char id[128] = {};
    char vendor[128] = {};
};
ProviderDescriptorRecord providerDescriptor;
bool providerDescriptorFilled = false;

// [any thread] The plug-in descriptor, filled from `from` (or from a
// temporary client when null) if no request filled it before.
const clap_plugin_descriptor* filledPluginDescriptor(const fw::Client* from) {
    fw::NativeMutexLock lock(fw::lazyMutex(descriptorLock));
    if (!pluginDescriptorFilled) {
        if (from) {
            ovf::clapBuildDescriptor(*from, pluginDescriptor);
        } else {
            auto* temporary = fw::createClient<ovf::OrlanLimiterClient>();
            ovf::clapBuildDescriptor(*temporary, pluginDescriptor);
            fw::destroyClient(temporary);
        }
        pluginDescriptorFilled = true;
    }
    return &pluginDescriptor.descriptor;
}

// [any thread] The preset provider's descriptor, likewise.
const clap_preset_discovery_provider_descriptor* filledProviderDescriptor(const fw::Client* from) {
    fw::NativeMutexLock lock(fw::lazyMutex(descriptorLock));
    if (!providerDescriptorFilled) {
        auto fill = [](const fw::Client& client) {
            const fw::PluginInfo& info = client.pluginInfo();
            std::snprintf(providerDescriptor.id, sizeof providerDescriptor.id, "%s", info.clapPresetFactoryIdentifier);
            std::snprintf(providerDescriptor.vendor, sizeof providerDescriptor.vendor, "%s", info.vendorName);
            clap_preset_discovery_provider_descriptor& d = providerDescriptor.descriptor;
            d.clap_version = kVersion;
            d.id = providerDescriptor.id;
            d.name = "Dplug preset provider";
            d.vendor = providerDescriptor.vendor;
        };
        if (from) {
            fill(*from);
        } else {
            auto* temporary = fw::createClient<ovf::OrlanLimiterClient>();
            fill(*temporary);
            fw::destroyClient(temporary);
        }
        providerDescriptorFilled = true;
    }
    return &providerDescriptor.descriptor;
}

// ---- the wrapper's view of this plug-in's state ----

void loadPresetFromHost(fw::CLAPClient& wrapper, int index) { ovf::PresetBank(wrapper.client()).loadPresetFromHost(index); }

const fw::CLAPClient::Binding kBinding = {&ovf::clapStateSave, &ovf::clapStateLoad, &loadPresetFromHost};

// ---- the plug-in factory ----

uint32_t getPluginCount(const clap_plugin_factory* factory) { return 1; }

const clap_plugin_descriptor* getPluginDescriptor(const clap_plugin_factory* factory, uint32_t index) {
    fw::FPControlGuard guard;
    return index == 0 ? filledPluginDescriptor(nullptr) : nullptr;
}

const clap_plugin* createPlugin(const clap_plugin_factory* factory, const clap_host* host, const char* pluginId) {
    fw::FPControlGuard guard;
    // The wrapper needs a host it can speak to.
    if (!host || !versionIsCompatible(host->clap_version)) return nullptr;
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    const clap_plugin_descriptor* descriptor = filledPluginDescriptor(client);
    if (!pluginId || std::strcmp(pluginId, descriptor->id) != 0) {
        fw::destroyClient(client);
        return nullptr;
    }
    auto* wrapper = fw::mallocNew<fw::CLAPClient>(client, host, descriptor, kBinding);
    return wrapper->plugin();
}

const clap_plugin_factory kPluginFactory = {&getPluginCount, &getPluginDescriptor, &createPlugin};

// ---- the preset-discovery factory ----

uint32_t getProviderCount(const clap_preset_discovery_factory* factory) { return 1; }

const clap_preset_discovery_provider_descriptor* getProviderDescriptor(const clap_preset_discovery_factory* factory,
                                                                       uint32_t index) {
    fw::FPControlGuard guard;
    return index == 0 ? filledProviderDescriptor(nullptr) : nullptr;
}

const clap_preset_discovery_provider* createProvider(const clap_preset_discovery_factory* factory,
                                                     const clap_preset_discovery_indexer* indexer,
                                                     const char* providerId) {
    fw::FPControlGuard guard;
    if (!indexer) return nullptr;
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    const clap_preset_discovery_provider_descriptor* descriptor = filledProviderDescriptor(client);
    if (!providerId || std::strcmp(providerId, descriptor->id) != 0) {
        fw::destroyClient(client);
        return nullptr;
    }
    auto* provider = fw::mallocNew<fw::CLAPPresetProvider>(client, indexer, descriptor);
    return provider->provider();
}

const clap_preset_discovery_factory kPresetDiscoveryFactory = {&getProviderCount, &getProviderDescriptor,
                                                               &createProvider};

// ---- the entry ----

bool entryInit(const char* pluginPath) { return true; }
void entryDeinit() {}

}  // namespace

// [any thread] The factory of an id, compared byte-wise; null for any other id.
const void* clapEntryGetFactory(const char* factoryId) {
    fw::FPControlGuard guard;
    if (!factoryId) return nullptr;
    if (std::strcmp(factoryId, kPluginFactoryId) == 0) return &kPluginFactory;
    if (std::strcmp(factoryId, kPresetDiscoveryFactoryId) == 0 ||
        std::strcmp(factoryId, kPresetDiscoveryFactoryIdCompat) == 0)
        return &kPresetDiscoveryFactory;
    return nullptr;
}

// [unloading] No code of the library can run once it is unloaded: the
// descriptor lock goes with it, so unloading leaves nothing behind.
__attribute__((destructor)) static void releaseDescriptorLock() { fw::destroyLazyMutex(descriptorLock); }

extern "C" OVF_CLAP_EXPORT const clap_plugin_entry clap_entry = {kVersion, &entryInit, &entryDeinit,
                                                                 &clapEntryGetFactory};
