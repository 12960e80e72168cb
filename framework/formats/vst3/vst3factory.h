#pragma once
// VST3Factory: the plug-in factory a VST3 library hands out from
// GetPluginFactory (IPluginFactory and IPluginFactory2). It holds the
// factory information and the registered classes, each with the function
// that creates its objects, and is reference-counted.
//
// One factory lives per library at a time, in a process-wide slot: the
// first request builds it, later requests get it with an added reference,
// and releasing its last reference destroys it and empties the slot, so
// the next request builds a new one. Hosts scan on several threads at once:
// building, handing out and the last release all happen under the slot's
// lock, so concurrent first requests build one factory.
#include <atomic>
#include <mutex>
#include <vector>

#include "framework/formats/vst3/abi/factory.h"
#include "framework/formats/vst3/vst3facet.h"

namespace fw {

class VST3Factory;

// The process-wide slot of a library's factory. Constant-initialised, so
// loading the library runs nothing.
struct VST3FactorySlot {
    std::mutex lock;
    VST3Factory* factory = nullptr;
};

class VST3Factory {
public:
    // Creates one object of a class with one reference, as FUnknown.
    using CreateFunction = vst3::FUnknown* (*)(void* context);

    // [any thread] The slot's factory with an added reference; when the slot
    // is empty, build() makes one (with one reference, for the caller).
    static vst3::IPluginFactory* getOrBuild(VST3FactorySlot& slot, VST3Factory* (*build)(VST3FactorySlot& slot));

    // One reference, for the caller. The slot is the one it is stored in.
    VST3Factory(VST3FactorySlot& slot, const vst3::PFactoryInfo& info);
    VST3Factory(const VST3Factory&) = delete;
    VST3Factory& operator=(const VST3Factory&) = delete;

    void registerClass(const vst3::PClassInfo2& info, CreateFunction create, void* context);
    vst3::IPluginFactory* factoryInterface() { return facet_.as<vst3::IPluginFactory>(); }
    uint32_t referenceCount() const { return refs_.load(); }

    // ---- the interfaces [any thread] ----
    vst3::tresult queryInterface(const char* iid, void** obj);
    vst3::uint32 addRef();
    vst3::uint32 release();
    vst3::tresult getFactoryInfo(vst3::PFactoryInfo* info);
    vst3::int32 countClasses();
    vst3::tresult getClassInfo(vst3::int32 index, vst3::PClassInfo* info);
    vst3::tresult createInstance(vst3::FIDString cid, vst3::FIDString iid, void** obj);
    vst3::tresult getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info);

private:
    ~VST3Factory() = default;

    struct Class {
        vst3::PClassInfo2 info;
        CreateFunction create;
        void* context;
    };
    static const vst3::IPluginFactory2Vtbl vtbl;

    vst3::Facet<VST3Factory> facet_;
    VST3FactorySlot& slot_;
    std::atomic<uint32_t> refs_{1};
    vst3::PFactoryInfo info_;
    std::vector<Class> classes_;
};

}  // namespace fw
