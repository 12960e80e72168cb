// The CLAP descriptor builder on clients of other kinds than this plug-in:
// the feature words for each channel layout and category, and long texts
// cut to their buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/clap/clapdescriptor.h"

namespace {

// Checks the text a client turns into when its CLAP descriptor is built. A test fills an Identity,
// an IdentityClient hands those values out through the client overrides, and clapBuildDescriptor
// writes the result into a CLAPDescriptorRecord. The tests then compare feature words, cut
// lengths, version text and empty strings. Client and record are locals that stay alive while the
// descriptor is read, since its pointers may lead into either. The default Identity is a plain
// stereo effect, so a test sets just the fields it is about.
struct Identity {
    std::string name = "Fake";
    std::string vendor = "Fakers";
    std::string homepage = "https://example.org/";
    bool isSynth = false;
    fw::PluginCategory category = fw::PluginCategory::effectDynamics;
    std::vector<fw::LegalIO> ios = {{2, 2}};
    fw::PluginVersion version = {2, 0, 0};
};

class IdentityClient : public fw::Client {
public:
    // id_ is filled in the initialiser list, before construct() runs in the body, so an override
    // reached from there reads finished values and resolves to this class.
    explicit IdentityClient(Identity id) : id_(std::move(id)) { construct(); }
    void processAudio(const float* const*, int, float* const*, int, int, fw::TimeInfo) override {}
    // The text pointers borrow from the strings in id_. They hold as long as this client lives and
    // id_ is not changed, which is why the client keeps its own copy of the Identity.
    fw::PluginInfo buildPluginInfo() const override {
        fw::PluginInfo info;
        info.vendorName = id_.vendor.c_str();
        info.pluginName = id_.name.c_str();
        info.pluginHomepage = id_.homepage.c_str();
        info.publicVersion = id_.version;
        info.isSynth = id_.isSynth;
        info.category = id_.category;
        info.clapIdentifier = "org.example.fake";
        return info;
    }
    std::vector<fw::LegalIO> buildLegalIO() const override { return id_.ios; }
    std::vector<fw::Parameter*> buildParameters() override { return {}; }

private:
    Identity id_;
};

// Copies the words into std::string before returning, because client and record end with this
// function. The feature list carries no count; a null pointer closes it.
std::vector<std::string> featuresOf(const Identity& id) {
    IdentityClient client(id);
    ovf::CLAPDescriptorRecord record;
    const fw::clap::clap_plugin_descriptor* d = ovf::clapBuildDescriptor(client, record);
    std::vector<std::string> words;
    for (const char* const* f = d->features; *f; ++f) words.push_back(*f);
    return words;
}

using Words = std::vector<std::string>;
using fw::PluginCategory;

}  // namespace

TEST(CLAPDescriptor, FeaturesFollowTheKindTheLayoutsAndTheCategory) {
    // The expected lists are compared as whole vectors, so order counts: kind, then mono, then
    // stereo, then the category word. An effect earns a layout word from 1 -> 1 or 2 -> 2, an
    // instrument from 0 -> 1 or 0 -> 2. So {1, 2} on an effect gives neither word, and {{2, 2},
    // {1, 1}} still gives mono first. Categories without a word of their own, and values outside
    // the range, add nothing.
    const struct {
        const char* what;
        bool isSynth;
        std::vector<fw::LegalIO> ios;
        PluginCategory category;
        Words expected;
    } cases[] = {
        {"this plug-in", false, {{2, 2}}, PluginCategory::effectDynamics, {"audio-effect", "stereo", "compressor"}},
        {"mono and stereo effect", false, {{1, 1}, {2, 2}}, PluginCategory::effectDelay,
         {"audio-effect", "mono", "stereo", "delay"}},
        {"stereo listed before mono", false, {{2, 2}, {1, 1}}, PluginCategory::effectReverb,
         {"audio-effect", "mono", "stereo", "reverb"}},
        {"only 4 -> 4", false, {{4, 4}}, PluginCategory::effectEQ, {"audio-effect", "equalizer"}},
        {"mono in, stereo out", false, {{1, 2}}, PluginCategory::effectDistortion, {"audio-effect", "distortion"}},
        {"instrument 0 -> 2", true, {{0, 2}}, PluginCategory::instrumentSynthesizer,
         {"instrument", "stereo", "synthesizer"}},
        {"instrument 0 -> 1 and 0 -> 2", true, {{0, 1}, {0, 2}}, PluginCategory::instrumentSampler,
         {"instrument", "mono", "stereo", "sampler"}},
        {"an instrument's 2 -> 2 is no instrument layout", true, {{2, 2}}, PluginCategory::instrumentDrums,
         {"instrument", "drum-machine"}},
        {"an effect's 0 -> 2 is no effect layout", false, {{0, 2}}, PluginCategory::effectAnalysisAndMetering,
         {"audio-effect", "analyzer"}},
        {"effect other", false, {{2, 2}}, PluginCategory::effectOther, {"audio-effect", "stereo"}},
        {"instrument other", true, {{0, 2}}, PluginCategory::instrumentOther, {"instrument", "stereo"}},
        {"imaging", false, {{2, 2}}, PluginCategory::effectImaging, {"audio-effect", "stereo", "utility"}},
        {"modulation", false, {{2, 2}}, PluginCategory::effectModulation, {"audio-effect", "stereo", "chorus"}},
        {"pitch", false, {{2, 2}}, PluginCategory::effectPitch, {"audio-effect", "stereo", "pitch-correction"}},
        {"category out of range", false, {{2, 2}}, static_cast<PluginCategory>(14), {"audio-effect", "stereo"}},
        {"invalid category", false, {{2, 2}}, PluginCategory::invalid, {"audio-effect", "stereo"}},
        {"no layout at all", false, {}, PluginCategory::effectDynamics, {"audio-effect", "compressor"}},
    };
    for (const auto& c : cases) {
        Identity id;
        id.isSynth = c.isSynth;
        id.ios = c.ios;
        id.category = c.category;
        EXPECT_EQ(featuresOf(id), c.expected) << c.what;
    }
}

TEST(CLAPDescriptor, LongTextsAreCutToTheirBuffers) {
    Identity id;
    // 200 characters come back as 127, which with the terminator makes 128 bytes.
    id.name = std::string(200, 'n');
    // With 127 characters kept, 128 is the shortest length that loses one, so this probes the
    // exact edge.
    id.vendor = std::string(128, 'v');
    // The prefix has 20 characters, so the whole is 300 long; the 255 that remain are the prefix
    // and 235 times 'h'.
    id.homepage = "https://example.org/" + std::string(280, 'h');
    IdentityClient client(id);
    ovf::CLAPDescriptorRecord record;
    const fw::clap::clap_plugin_descriptor* d = ovf::clapBuildDescriptor(client, record);
    EXPECT_EQ(std::string(d->name), std::string(127, 'n'));
    EXPECT_EQ(std::string(d->vendor), std::string(127, 'v'));
    EXPECT_EQ(std::string(d->url).size(), 255u);
    EXPECT_EQ(std::string(d->url), id.homepage.substr(0, 255));
    // These two compare addresses, not text: the manual and support links must be the very pointer
    // of url, so they are cut along with it.
    EXPECT_EQ(d->manual_url, d->url);
    EXPECT_EQ(d->support_url, d->url);
    EXPECT_STREQ(d->id, "org.example.fake");
}

TEST(CLAPDescriptor, TheVersionIsMajorMinorPatch) {
    // The last row is the longest text three non-negative 32-bit numbers can give: three times 10
    // digits and 2 dots, 32 characters plus the terminator. The middle row shows that numbers are
    // neither padded nor held to one digit.
    const struct {
        fw::PluginVersion v;
        const char* text;
    } cases[] = {{{2, 0, 0}, "2.0.0"}, {{1, 12, 345}, "1.12.345"}, {{0, 0, 1}, "0.0.1"},
                 {{2147483647, 2147483647, 2147483647}, "2147483647.2147483647.2147483647"}};
    for (const auto& c : cases) {
        Identity id;
        id.version = c.v;
        IdentityClient client(id);
        ovf::CLAPDescriptorRecord record;
        EXPECT_STREQ(ovf::clapBuildDescriptor(client, record)->version, c.text);
    }
}

TEST(CLAPDescriptor, EmptyTextsGiveEmptyStrings) {
    Identity id;
    id.name = id.vendor = id.homepage = "";
    IdentityClient client(id);
    ovf::CLAPDescriptorRecord record;
    const fw::clap::clap_plugin_descriptor* d = ovf::clapBuildDescriptor(client, record);
    EXPECT_STREQ(d->name, "");
    EXPECT_STREQ(d->vendor, "");
    EXPECT_STREQ(d->url, "");
    // The description does not come from the identity, so it stays the same fixed sentence when
    // the other texts are empty.
    EXPECT_STREQ(d->description, "No description.");
}
