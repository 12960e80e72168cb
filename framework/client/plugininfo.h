/*
 * Plain value types whose members have defaults, with no logic beyond packing a version into one
 * integer.
 */
#pragma once
// Identity and channel layouts that every format wrapper reads from a client.
#include <cstdint>

namespace fw {

enum class PluginCategory : int32_t {
    effectAnalysisAndMetering = 0,
    effectDelay = 1,
    effectDistortion = 2,
    effectDynamics = 3,
    effectEQ = 4,
    effectImaging = 5,
    effectModulation = 6,
    effectPitch = 7,
    effectReverb = 8,
    effectOther = 9,
    instrumentDrums = 10,
    instrumentSampler = 11,
    instrumentSynthesizer = 12,
    instrumentOther = 13,
    invalid = -1,
};

struct PluginVersion {
    int32_t major = 0, minor = 0, patch = 0;
    // Major starts at bit 16, minor at bit 8, patch at bit 0, so 1.2.3 gives 0x010203. Minor and
    // patch must stay within 0 to 255: 1.0.256 would give 0x10100, the same as 1.1.0.
    int32_t toInt() const { return (major << 16) | (minor << 8) | patch; }
};

struct PluginInfo {
    // The struct neither copies nor frees its strings, so the text must outlive it.
    const char* vendorName = "";
    // Four bytes leave no room for a terminator: not a C string.
    char vendorUniqueID[4] = {0, 0, 0, 0};
    const char* vendorSupportEmail = "";
    const char* pluginName = "";
    const char* pluginHomepage = "";
    char pluginUniqueID[4] = {0, 0, 0, 0};
    PluginVersion publicVersion{};
    bool hasGUI = false;
    bool isSynth = false;
    bool receivesMIDI = false;
    bool sendsMIDI = false;
    PluginCategory category = PluginCategory::invalid;
    const char* vstBundleIdentifier = "";
    const char* audioUnitBundleIdentifier = "";
    const char* aaxBundleIdentifier = "";
    const char* clapIdentifier = "";
    const char* clapPresetFactoryIdentifier = "";
};

struct LegalIO {
    int numInputChannels = 0;
    int numOutputChannels = 0;
};

// The host's time position for a slice.
struct TimeInfo {
    double tempo = 120.0;
    int64_t timeInSamples = 0;
    bool hostIsPlaying = false;
};

}  // namespace fw
