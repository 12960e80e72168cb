/*
 * Turns a PluginInfo into the fixed-size records that the factory in the entry code registers. The
 * class record combines the class identifier and the subcategory text with the names and version,
 * while the factory record carries the vendor's contact data. The functions share no state and
 * return their results by value, so buildFactory can destroy its temporary client once the records
 * are made.
 */
#include "bindings/vst3/vst3identity.h"

#include <cstdio>

#include "framework/formats/vst3/vst3strings.h"

namespace ovf {

using namespace fw::vst3;

namespace {

// Each char passes through uint8 first, so a byte of 0x80 or more is not sign-extended over the
// higher bytes. The id "ABCD" gives 0x44434241.
uint32 littleEndianWord(const char id[4]) {
    return static_cast<uint32>(static_cast<uint8>(id[0])) | static_cast<uint32>(static_cast<uint8>(id[1])) << 8 |
           static_cast<uint32>(static_cast<uint8>(id[2])) << 16 | static_cast<uint32>(static_cast<uint8>(id[3])) << 24;
}

const char* orPlaceholder(const char* text, const char* placeholder) { return text && *text ? text : placeholder; }

}  // namespace

// Hosts find a plug-in again by this identifier, so changing either unique id makes saved projects
// look for a class that no longer exists.
Uid vst3ClassID(const fw::PluginInfo& info, UidOrder order) {
    return makeUid(0x0B20BA92, 0x0CE0B145, littleEndianWord(info.vendorUniqueID), littleEndianWord(info.pluginUniqueID),
                   order);
}

const char* vst3SubCategory(fw::PluginCategory category) {
    switch (category) {
        case fw::PluginCategory::effectAnalysisAndMetering: return "Fx|Analyzer";
        case fw::PluginCategory::effectDelay: return "Fx|Delay";
        case fw::PluginCategory::effectDistortion: return "Fx|Distortion";
        case fw::PluginCategory::effectDynamics: return "Fx|Dynamics";
        case fw::PluginCategory::effectEQ: return "Fx|EQ";
        case fw::PluginCategory::effectImaging: return "Fx|Spatial";
        case fw::PluginCategory::effectModulation: return "Fx|Modulation";
        case fw::PluginCategory::effectPitch: return "Fx|Pitch Shift";
        case fw::PluginCategory::effectReverb: return "Fx|Reverb";
        case fw::PluginCategory::effectOther: return "Fx";
        case fw::PluginCategory::instrumentDrums: return "Instrument|Drum";
        case fw::PluginCategory::instrumentSampler: return "Instrument|Sampler";
        // Both kinds share the synth text; an instrument without a kind of its own is still listed
        // as an instrument.
        case fw::PluginCategory::instrumentSynthesizer:
        case fw::PluginCategory::instrumentOther: return "Instrument|Synth";
        default: return "Fx";
    }
}

PFactoryInfo vst3FactoryInfo(const fw::PluginInfo& info) {
    PFactoryInfo f;
    copyToField(f.vendor, sizeof f.vendor, info.vendorName);
    copyToField(f.url, sizeof f.url, orPlaceholder(info.pluginHomepage, kVST3PlaceholderURL));
    copyToField(f.email, sizeof f.email, orPlaceholder(info.vendorSupportEmail, kVST3PlaceholderEmail));
    f.flags = PFactoryInfo::kUnicode;
    return f;
}

PClassInfo2 vst3ClassInfo(const fw::PluginInfo& info) {
    PClassInfo2 c;
    vst3ClassID(info).copyTo(c.cid);
    c.cardinality = PClassInfo::kManyInstances;
    copyToField(c.category, sizeof c.category, kVstAudioEffectClass);
    copyToField(c.name, sizeof c.name, info.pluginName);
    c.classFlags = kSimpleModeSupported;
    copyToField(c.subCategories, sizeof c.subCategories, vst3SubCategory(info.category));
    copyToField(c.vendor, sizeof c.vendor, info.vendorName);
    // snprintf cuts an overlong version to this buffer and terminates it; 1, 2 and 3 become
    // "1.2.3".
    char version[PClassInfo2::kVersionSize + 1];
    std::snprintf(version, sizeof version, "%d.%d.%d", info.publicVersion.major, info.publicVersion.minor,
                  info.publicVersion.patch);
    copyToField(c.version, sizeof c.version, version);
    copyToField(c.sdkVersion, sizeof c.sdkVersion, kVST3SDKVersion);
    return c;
}

}  // namespace ovf
