// The VST3 entry points of OrlanLimiterClient: the plug-in factory with its
// one class, and instance creation.
//
// Loading the library runs nothing. The first GetPluginFactory builds the
// factory (reading the identity of a temporary client) in a process-wide
// slot; later calls hand out the same factory with an added reference until
// the host releases it for the last time, and the next call builds a new one.
#include "bindings/vst3/vst3identity.h"
#include "bindings/vst3/vst3state.h"
#include "client/main.h"
#include "framework/core/alloc.h"
#include "framework/core/fpguard.h"
#include "framework/formats/vst3/vst3client.h"
#include "framework/formats/vst3/vst3factory.h"

// The Windows build names its exports in a .def file; elsewhere the version
// script keeps only these.
#if defined(_WIN32)
#define OVF_VST3_EXPORT
#else
#define OVF_VST3_EXPORT __attribute__((visibility("default")))
#endif

namespace {

fw::VST3FactorySlot factorySlot;

// [the host's thread] The wrapper around a new client, as FUnknown with one reference.
fw::vst3::FUnknown* createVST3Client(void* context) {
    fw::FPControlGuard guard;
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    auto* wrapper = fw::mallocNew<fw::VST3Client>(client, ovf::kVST3Hooks);
    return wrapper->unknown();
}

// Under the slot's lock: the factory and its class, from a temporary client.
fw::VST3Factory* buildFactory(fw::VST3FactorySlot& slot) {
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    const fw::PluginInfo& info = client->pluginInfo();
    auto* factory = new fw::VST3Factory(slot, ovf::vst3FactoryInfo(info));
    factory->registerClass(ovf::vst3ClassInfo(info), &createVST3Client, nullptr);
    // The temporary client is never reset and never gets an editor.
    fw::destroyClient(client);
    return factory;
}

}  // namespace

// [any thread]
fw::vst3::IPluginFactory* GetPluginFactoryInternal() {
    fw::FPControlGuard guard;
    return fw::VST3Factory::getOrBuild(factorySlot, &buildFactory);
}

extern "C" {

OVF_VST3_EXPORT fw::vst3::IPluginFactory* GetPluginFactory() { return GetPluginFactoryInternal(); }

// The module entry points of Windows, macOS and Linux hosts: nothing to do.
OVF_VST3_EXPORT bool InitDll() { return true; }
OVF_VST3_EXPORT bool ExitDll() { return true; }
OVF_VST3_EXPORT bool bundleEntry(void* bundle) { return true; }
OVF_VST3_EXPORT bool bundleExit() { return true; }
#if defined(__linux__)
OVF_VST3_EXPORT bool ModuleEntry(void* libraryHandle) { return true; }
OVF_VST3_EXPORT bool ModuleExit() { return true; }
#endif

}  // extern "C"
