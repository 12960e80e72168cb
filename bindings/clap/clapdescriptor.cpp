#include "bindings/clap/clapdescriptor.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace ovf {

namespace {

using namespace fw::clap;

// Copies text cut to the buffer less one, always zero-terminated.
template <size_t N>
void copyText(char (&buffer)[N], const char* text) {
    const size_t n = text ? strnlen(text, N - 1) : 0;
    if (n) std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// The feature word of a category; null for a category without one (or one
// outside the known range).
const char* categoryFeature(fw::PluginCategory category) {
    static constexpr const char* words[] = {
        feature::kAnalyzer,         // effectAnalysisAndMetering
        feature::kDelay,            // effectDelay
        feature::kDistortion,       // effectDistortion
        feature::kCompressor,       // effectDynamics
        feature::kEqualizer,        // effectEQ
        feature::kUtility,          // effectImaging
        feature::kChorus,           // effectModulation
        feature::kPitchCorrection,  // effectPitch
        feature::kReverb,           // effectReverb
        nullptr,                    // effectOther
        feature::kDrumMachine,      // instrumentDrums
        feature::kSampler,          // instrumentSampler
        feature::kSynthesizer,      // instrumentSynthesizer
        nullptr,                    // instrumentOther
    };
    const int i = static_cast<int>(category);
    return i >= 0 && i < static_cast<int>(std::size(words)) ? words[i] : nullptr;
}

}  // namespace

const clap_plugin_descriptor* clapBuildDescriptor(const fw::Client& client, CLAPDescriptorRecord& r) {
    const fw::PluginInfo& info = client.pluginInfo();
    clap_plugin_descriptor& d = r.descriptor;
    d.clap_version = kVersion;

    copyText(r.id, info.clapIdentifier);
    copyText(r.name, info.pluginName);
    copyText(r.vendor, info.vendorName);
    copyText(r.url, info.pluginHomepage);
    d.id = r.id;
    d.name = r.name;
    d.vendor = r.vendor;
    d.url = r.url;
    d.manual_url = r.url;
    d.support_url = r.url;

    std::snprintf(r.version, sizeof r.version, "%d.%d.%d", info.publicVersion.major, info.publicVersion.minor,
                  info.publicVersion.patch);
    r.version[sizeof r.version - 1] = '\0';
    d.version = r.version;
    d.description = "No description.";

    // The plug-in's kind, then the channel layouts, then the category. A
    // layout is that of an effect (as many inputs as outputs) or of an
    // instrument (no inputs).
    auto hasLayout = [&](int outputs) {
        const int inputs = info.isSynth ? 0 : outputs;
        for (const fw::LegalIO& io : client.legalIOs())
            if (io.numInputChannels == inputs && io.numOutputChannels == outputs) return true;
        return false;
    };
    size_t n = 0;
    r.features[n++] = info.isSynth ? feature::kInstrument : feature::kAudioEffect;
    if (hasLayout(1)) r.features[n++] = feature::kMono;
    if (hasLayout(2)) r.features[n++] = feature::kStereo;
    if (const char* word = categoryFeature(info.category)) r.features[n++] = word;
    r.features[n] = nullptr;
    d.features = r.features;
    return &d;
}

}  // namespace ovf
