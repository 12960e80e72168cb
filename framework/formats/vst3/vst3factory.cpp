/*
 * Tells the host which classes can be created and creates their objects, through one
 * reference-counted factory shared by all requests to a slot. getOrBuild builds that factory on
 * the first request and hands it out again while it lives. registerClass fills the class list,
 * which the host reads by index and createInstance searches by class identifier. getOrBuild and
 * release take the same lock, so a new request and the last release cannot overlap.
 */
#include "framework/formats/vst3/vst3factory.h"

#include <cstring>

namespace fw {

using namespace vst3;

// Each interface's table begins with the one it extends, so this single table serves all three
// interfaces. The order of the slots is the binary interface and must not change.
const IPluginFactory2Vtbl VST3Factory::vtbl = {
    {
        {slot<&VST3Factory::queryInterface>, slot<&VST3Factory::addRef>, slot<&VST3Factory::release>},
        slot<&VST3Factory::getFactoryInfo>,
        slot<&VST3Factory::countClasses>,
        slot<&VST3Factory::getClassInfo>,
        slot<&VST3Factory::createInstance>,
    },
    slot<&VST3Factory::getClassInfo2>,
};

// The lock is held while building, so two first requests cannot make two factories; build must
// therefore not call getOrBuild for the same slot. If build returns null the slot stays empty and
// the next request tries again.
IPluginFactory* VST3Factory::getOrBuild(VST3FactorySlot& slot, VST3Factory* (*build)(VST3FactorySlot&)) {
    std::lock_guard<std::mutex> l(slot.lock);
    if (slot.factory) {
        slot.factory->refs_.fetch_add(1, std::memory_order_relaxed);
        return slot.factory->factoryInterface();
    }
    slot.factory = build(slot);
    return slot.factory ? slot.factory->factoryInterface() : nullptr;
}

VST3Factory::VST3Factory(VST3FactorySlot& slot, const PFactoryInfo& info) : slot_(slot), info_(info) {
    facet_.set(&vtbl, this);
}

void VST3Factory::registerClass(const PClassInfo2& info, CreateFunction create, void* context) {
    classes_.push_back({info, create, context});
}

tresult VST3Factory::queryInterface(const char* iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!FUnknown::iid.matches(iid) && !IPluginFactory::iid.matches(iid) && !IPluginFactory2::iid.matches(iid))
        return kNoInterface;
    addRef();
    *obj = &facet_;
    return kResultOk;
}

uint32 VST3Factory::addRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 VST3Factory::release() {
    uint32_t left;
    {
        // Under the slot's lock, so no request hands this factory out while it goes.
        std::lock_guard<std::mutex> l(slot_.lock);
        left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0 && slot_.factory == this) slot_.factory = nullptr;
    }
    // Deletes after the lock is let go, and tests the local count because another thread may
    // already have destroyed the object.
    if (left == 0) delete this;
    return left;
}

tresult VST3Factory::getFactoryInfo(PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    *info = info_;
    return kResultOk;
}

int32 VST3Factory::countClasses() { return static_cast<int32>(classes_.size()); }

tresult VST3Factory::getClassInfo(int32 index, PClassInfo* info) {
    if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
    const PClassInfo2& c = classes_[static_cast<size_t>(index)].info;
    std::memcpy(info->cid, c.cid, sizeof info->cid);
    info->cardinality = c.cardinality;
    std::memcpy(info->category, c.category, sizeof info->category);
    std::memcpy(info->name, c.name, sizeof info->name);
    return kResultOk;
}

tresult VST3Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
    *info = classes_[static_cast<size_t>(index)].info;
    return kResultOk;
}

tresult VST3Factory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid) return kInvalidArgument;
    for (const Class& c : classes_) {
        // Identifiers are compared as raw bytes of fixed length, not as text.
        if (std::memcmp(c.info.cid, cid, sizeof c.info.cid) != 0) continue;
        FUnknown* object = c.create(c.context);
        if (!object) return kOutOfMemory;
        // The caller's reference comes from queryInterface; the creation's goes.
        void* out = nullptr;
        const tresult r = object->queryInterface(iid, &out);
        // After a successful query this leaves the caller's reference alone; after a failed one it
        // gives up the new object.
        object->release();
        if (r != kResultOk || !out) return kNoInterface;
        *obj = out;
        return kResultOk;
    }
    return kNoInterface;
}

}  // namespace fw
