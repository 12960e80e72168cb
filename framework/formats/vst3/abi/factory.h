/*
 * Describes how a host learns what a loaded library offers and creates objects from it. The host
 * calls the entry point of type GetFactoryProc, reads class records by index from 0 to
 * countClasses() - 1, and passes a record's cid with the wanted interface id to createInstance.
 * The records live in the caller's memory with text of fixed size inline, so their layout is part
 * of the contract.
 */
#pragma once
// The VST3 ABI: the plug-in factory and its information records.
#include "framework/formats/vst3/abi/base.h"

namespace fw::vst3 {

struct PFactoryInfo {
    enum FactoryFlags : int32 {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        // Bit 2 is left out, so this flag is 8 and not 4.
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };
    static constexpr int kNameSize = 64;
    static constexpr int kURLSize = 256;
    static constexpr int kEmailSize = 128;

    char8 vendor[kNameSize];
    char8 url[kURLSize];
    char8 email[kEmailSize];
    int32 flags;
};

struct PClassInfo {
    // The largest int32, given as cardinality when the number of instances has no limit.
    static constexpr int32 kManyInstances = 0x7FFFFFFF;
    static constexpr int kCategorySize = 32;
    static constexpr int kNameSize = 64;

    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];
};

struct PClassInfo2 {
    static constexpr int kVendorSize = 64;
    static constexpr int kVersionSize = 64;
    static constexpr int kSubCategoriesSize = 128;

    TUID cid;
    int32 cardinality;
    // The sizes come from PClassInfo so that the first four fields lie exactly as they do there,
    // with the additions behind them.
    char8 category[PClassInfo::kCategorySize];
    char8 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char8 vendor[kVendorSize];
    char8 version[kVersionSize];
    char8 sdkVersion[kVersionSize];
};

// The class flags of an audio module class.
enum ComponentFlags : uint32 {
    kDistributable = 1 << 0,
    kSimpleModeSupported = 1 << 1,
};

// The category of an audio processor component class.
inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";

struct IPluginFactoryVtbl {
    FUnknownVtbl unknown;
    tresult (*getFactoryInfo)(void* self, PFactoryInfo* info);
    int32 (*countClasses)(void* self);
    tresult (*getClassInfo)(void* self, int32 index, PClassInfo* info);
    // Both ids are typed as strings but hold 16 raw bytes, which may include zeros, so string
    // functions can't compare them. The object comes back in obj as the interface asked for, with
    // a reference that the caller owns.
    tresult (*createInstance)(void* self, FIDString cid, FIDString iid, void** obj);
};

struct IPluginFactory : Interface<IPluginFactoryVtbl> {
    static constexpr Uid iid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    tresult getFactoryInfo(PFactoryInfo* info) { return vtbl->getFactoryInfo(this, info); }
    int32 countClasses() { return vtbl->countClasses(this); }
    tresult getClassInfo(int32 index, PClassInfo* info) { return vtbl->getClassInfo(this, index, info); }
    tresult createInstance(FIDString cid, FIDString iid, void** obj) {
        return vtbl->createInstance(this, cid, iid, obj);
    }
};

struct IPluginFactory2Vtbl {
    // With the older table nested in front, the same object also works as an IPluginFactory.
    // Counting and creating go that way, since the IPluginFactory2 wrapper offers just the added
    // slot.
    IPluginFactoryVtbl factory;
    tresult (*getClassInfo2)(void* self, int32 index, PClassInfo2* info);
};

struct IPluginFactory2 : Interface<IPluginFactory2Vtbl> {
    static constexpr Uid iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    tresult getClassInfo2(int32 index, PClassInfo2* info) { return vtbl->getClassInfo2(this, index, info); }
};

// The library's entry point.
using GetFactoryProc = IPluginFactory* (*)();

}  // namespace fw::vst3
