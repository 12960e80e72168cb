// Loads a deliverable, asks its entry points for what a host's scan asks,
// and unloads it, N times: run under valgrind, which reports what each load
// left behind. Usage: load-unload-host FORMAT LIBRARY N
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/formats/clap/clapabi.h"
#include "framework/formats/vst3/abi/controller.h"
#include "framework/formats/vst3/abi/factory.h"

namespace {

// What a host's scan asks of one format's entry points; false when an
// answer is missing.
using Scan = bool (*)(void* library);

bool scanLV2(void* library) {
    using Descriptor = const void* (*)(unsigned);
    auto plugin = reinterpret_cast<Descriptor>(dlsym(library, "lv2_descriptor"));
    auto ui = reinterpret_cast<Descriptor>(dlsym(library, "lv2ui_descriptor"));
    return plugin && ui && plugin(0) && !plugin(1) && ui(0);
}

// A Linux VST3 host: ModuleEntry, the factory and its class, one instance
// created, initialized, terminated and released, the factory released,
// ModuleExit.
bool scanVST3(void* library) {
    using namespace fw::vst3;
    auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
    auto exit = reinterpret_cast<bool (*)()>(dlsym(library, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(library, "GetPluginFactory"));
    if (!entry || !exit || !getFactory || !entry(library)) return false;
    IPluginFactory* factory = getFactory();
    if (!factory) return false;
    PFactoryInfo info{};
    PClassInfo cls{};
    bool ok = factory->getFactoryInfo(&info) == kResultOk && factory->countClasses() == 1 &&
              factory->getClassInfo(0, &cls) == kResultOk;
    void* obj = nullptr;
    if (ok && factory->createInstance(cls.cid, IComponent::iid.bytes, &obj) == kResultOk && obj) {
        auto* component = static_cast<IComponent*>(obj);
        ok = component->initialize(nullptr) == kResultOk && component->terminate() == kResultOk;
        component->release();
    } else {
        ok = false;
    }
    factory->release();
    return exit() && ok;
}

// A CLAP host: the entry's init, both factories with their descriptors, one
// plug-in created, initialized and destroyed, the entry's deinit.
bool scanCLAP(void* library) {
    using namespace fw::clap;
    const auto* entry = static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry"));
    if (!entry || !entry->init("")) return false;
    const auto* plugins = static_cast<const clap_plugin_factory*>(entry->get_factory(kPluginFactoryId));
    const auto* presets =
        static_cast<const clap_preset_discovery_factory*>(entry->get_factory(kPresetDiscoveryFactoryId));
    const clap_plugin_descriptor* d = plugins ? plugins->get_plugin_descriptor(plugins, 0) : nullptr;
    bool ok = d && plugins->get_plugin_count(plugins) == 1 && presets && presets->get_descriptor(presets, 0);
    clap_host host{};
    host.clap_version = kVersion;
    host.name = host.vendor = host.url = host.version = "load-unload-host";
    host.get_extension = [](const clap_host*, const char*) -> const void* { return nullptr; };
    host.request_restart = host.request_process = host.request_callback = [](const clap_host*) {};
    if (const clap_plugin* p = ok ? plugins->create_plugin(plugins, &host, d->id) : nullptr) {
        ok = p->init(p);
        p->destroy(p);
    } else {
        ok = false;
    }
    entry->deinit();
    return ok;
}

struct Format {
    const char* name;
    Scan scan;
};
constexpr Format kFormats[] = {
    {"lv2", &scanLV2},
    {"vst3", &scanVST3},
    {"clap", &scanCLAP},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: load-unload-host FORMAT LIBRARY N\n");
        return 2;
    }
    const Format* format = nullptr;
    for (const Format& f : kFormats)
        if (std::strcmp(f.name, argv[1]) == 0) format = &f;
    if (!format) {
        std::fprintf(stderr, "load-unload-host: no format %s\n", argv[1]);
        return 2;
    }
    const int times = std::atoi(argv[3]);
    for (int i = 0; i < times; ++i) {
        void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            std::fprintf(stderr, "load-unload-host: %s\n", dlerror());
            return 1;
        }
        if (!format->scan(library)) {
            std::fprintf(stderr, "load-unload-host: the %s entry points did not answer\n", format->name);
            return 1;
        }
        dlclose(library);
        // The library must really go: one that stays loaded hides its leaks.
        if (void* still = dlopen(argv[2], RTLD_NOW | RTLD_NOLOAD)) {
            std::fprintf(stderr, "load-unload-host: %s stays loaded after dlclose\n", argv[2]);
            dlclose(still);
            return 1;
        }
    }
    return 0;
}
