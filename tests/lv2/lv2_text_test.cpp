// The texts the LV2 layer makes: URIs, base64, the manifest's escapes and
// its variants for other clients than the product.
#include <gtest/gtest.h>

#include <string>

#include "framework/formats/base64.h"
#include "framework/formats/lv2/lv2manifest.h"
#include "framework/formats/lv2/lv2uris.h"
#include "tests/lv2/fake_client.h"

using namespace lv2test;

namespace {
std::string manifestOf(const FakeConfig& cfg, std::string_view binary = "libfake.so") {
    // The configuration is a static member, so it is set before the client is made, and it stays
    // set until the next call replaces it.
    FakeClient::config = cfg;
    auto* client = fw::createClient<FakeClient>();
    std::string text = fw::lv2::buildManifest(*client, binary);
    fw::destroyClient(client);
    return text;
}
// An array parameter is a pointer, so the 4 is a promise by the caller. Exactly four bytes are
// copied, without the terminating zero of a literal such as "ORVF".
fw::PluginInfo infoWith(const char* homepage, const char id[4]) {
    fw::PluginInfo info;
    info.pluginHomepage = homepage;
    std::memcpy(info.pluginUniqueID, id, 4);
    return info;
}
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

TEST(LV2Text, PluginURIsByLayout) {
    // The id is written as the hex of its bytes: 'O' is 4F, 'R' 52, 'V' 56 and 'F' 46.
    const fw::PluginInfo info = infoWith("https://x.example/", "ORVF");
    // One in and one out, or two and two, get a word of their own; the other layouts spell out
    // both counts, even when one of them is 0.
    struct Case {
        fw::LegalIO io;
        const char* uri;
    } cases[] = {
        {{1, 1}, "https://x.example/4F525646#mono"},
        {{2, 2}, "https://x.example/4F525646#stereo"},
        {{4, 2}, "https://x.example/4F525646#in4out2"},
        {{1, 2}, "https://x.example/4F525646#in1out2"},
        {{0, 2}, "https://x.example/4F525646#in0out2"},
    };
    for (const Case& c : cases) {
        fw::lv2::URIBuffer uri;
        fw::lv2::formatPluginURI(uri, info, c.io);
        EXPECT_STREQ(uri, c.uri);
    }
    fw::lv2::URIBuffer ui, state, vendor;
    fw::lv2::formatUIURI(ui, info);
    fw::lv2::formatStateBinaryURI(state, info);
    fw::lv2::formatVendorURI(vendor, info);
    EXPECT_STREQ(ui, "https://x.example/4F525646#ui");
    EXPECT_STREQ(state, "https://x.example/4F525646#stateBinary");
    // Ends at the '#', so that a name can be added straight after it.
    EXPECT_STREQ(vendor, "https://x.example/4F525646#");
}

TEST(LV2Text, IdBytesPrintPaddedWithASpaceAndLongURIsAreCut) {
    // Byte 01 prints as " 1" with a space rather than a zero, 'A' as 41 and 'z' as 7A. FF must
    // come out as two digits, which fails if a signed char is widened with its sign.
    const char low[4] = {'\x01', 'A', '\xFF', 'z'};
    fw::lv2::URIBuffer uri;
    fw::lv2::formatUIURI(uri, infoWith("h/", low));
    EXPECT_STREQ(uri, "h/ 141FF7A#ui");

    // The homepage alone overfills the buffer: 255 characters remain before the terminating zero,
    // and the id and layout are lost.
    const std::string longHome(300, 'a');
    fw::lv2::formatPluginURI(uri, infoWith(longHome.c_str(), "ORVF"), {2, 2});
    EXPECT_EQ(std::string(uri), std::string(255, 'a'));
}

TEST(LV2Text, Base64RoundTripsAndRejectsMalformedText) {
    // One byte left over gives two '=' and two bytes give one. The last row packs into the six-bit
    // values 62, 63, 62, 63, which covers the two non-alphanumeric characters.
    struct Case {
        std::string bytes, text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xfb\xff\xbf", 3), "+/+/"}};
    for (const Case& c : cases) {
        std::string text;
        fw::encodeBase64({reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()}, text);
        EXPECT_EQ(text, c.text);
        std::vector<uint8_t> out;
        ASSERT_TRUE(fw::decodeBase64(c.text, out)) << c.text;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes);
    }
    // Covers wrong lengths, padding in front, in the middle or before further text, padding alone,
    // white space, and '-' from the URL-safe alphabet.
    for (const char* bad : {"A", "AAECA", "=AAA", "A=AA", "AA=A", "Zg==Zg==", "Zm9v YmFy", "Zm9\n", "Zm-v", "===="}) {
        // Starts with one byte already present, so output left behind by a failed decode would
        // show.
        std::vector<uint8_t> out = {9};
        EXPECT_FALSE(fw::decodeBase64(bad, out)) << bad;
        EXPECT_EQ(out, std::vector<uint8_t>{9}) << "nothing appended for " << bad;
    }
}

TEST(LV2Text, StringAndIRIEscapes) {
    // The result includes its surrounding quotes. The vertical tab at the end passes through as it
    // is, while the other control characters here get a backslash form.
    EXPECT_EQ(fw::lv2::escapeRDFString("a\"b\\c'd\te\nf\rg\bh\fi\vj"), "\"a\\\"b\\\\c\\'d\\te\\nf\\rg\\bh\\fi\vj\"");
    // Characters not allowed in an IRI are dropped, not encoded: the space, quote, angle brackets,
    // backslash, caret, backtick, braces, bar and byte 01. Byte 7F and the two UTF-8 bytes stay.
    EXPECT_EQ(fw::lv2::escapeRDF_IRI2("lib orlan\"<v>\\^`{|}\x01\x7f\xc3\xa9.so"), "<liborlanv\x7f\xc3\xa9.so>");
}

TEST(LV2Text, CategoryTexts) {
    using C = fw::PluginCategory;
    // Each text begins with a comma because it is meant to follow another type in a list; an empty
    // text then adds nothing.
    EXPECT_STREQ(fw::lv2::lv2PluginCategory(C::effectDynamics), ", lv2:DynamicsPlugin");
    EXPECT_STREQ(fw::lv2::lv2PluginCategory(C::effectImaging), ", lv2:SpatialPlugin");
    EXPECT_STREQ(fw::lv2::lv2PluginCategory(C::effectOther), ", lv2:UtilityPlugin");
    EXPECT_STREQ(fw::lv2::lv2PluginCategory(C::instrumentSampler), ", lv2:InstrumentPlugin");
    EXPECT_STREQ(fw::lv2::lv2PluginCategory(C::invalid), "");
    // A number outside the named categories must fall back to the empty text as well.
    EXPECT_STREQ(fw::lv2::lv2PluginCategory(static_cast<C>(42)), "");
}

TEST(LV2Text, ManifestNamesAreEscaped) {
    FakeConfig cfg;
    cfg.name = "Fake \"Pro\" \\ Max";
    cfg.vendor = "O'Brien";
    // The quote is treated in two ways: in names it is escaped, in the binary's IRI it is removed
    // together with the space.
    const std::string text = manifestOf(cfg, "lib fake\".so");
    EXPECT_TRUE(contains(text, "    doap:name \"Fake \\\"Pro\\\" \\\\ Max\" ;\n"));
    EXPECT_TRUE(contains(text, "    doap:maintainer [ foaf:name \"O\\'Brien\" ] ;\n"));
    EXPECT_TRUE(contains(text, "    lv2:binary <libfake.so> ;\n"));
    EXPECT_TRUE(contains(text, "    ui:binary <libfake.so> .\n"));
}

TEST(LV2Text, ManifestForOtherLayoutsMIDIAndState) {
    FakeConfig cfg;
    cfg.ios = {{1, 1}, {4, 2}};
    cfg.sendsMIDI = true;
    cfg.receivesMIDI = true;
    cfg.hasGUI = false;
    cfg.automatable = false;
    // The bytes 0, 1, 2 are 24 bits that split into the values 0, 0, 4 and 2, which is the "AAEC"
    // looked for below.
    cfg.extraState = {0, 1, 2};
    const std::string text = manifestOf(cfg);
    EXPECT_TRUE(contains(text, "@prefix xsd: <http://www.w3.org/2001/XMLSchema#>.\n"
                               "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#>.\n"
                               "@prefix pprops:"));
    EXPECT_TRUE(contains(text, "\nvendor:mono\n"));
    EXPECT_TRUE(contains(text, "\nvendor:in4out2\n"));
    EXPECT_TRUE(contains(text, "        lv2:symbol \"input_3\" ;\n        lv2:name \"Input3\" ;\n"));  // 2 params + 1
    EXPECT_TRUE(contains(text, "        lv2:portProperty <http://kxstudio.sf.net/ns/lv2ext/props#NonAutomable> ;\n"));
    EXPECT_TRUE(contains(text, "        atom:supports <http://lv2plug.in/ns/ext/midi#MidiEvent> ;\n"));
    EXPECT_TRUE(contains(text, "        lv2:name \"Events Input\"\n    ] ,\n    [\n        a lv2:OutputPort, atom:AtomPort ;"));
    EXPECT_TRUE(contains(text, "        rsz:minimumSize 2048 ;\n    ] .\n"));
    EXPECT_TRUE(contains(text, "        state:state [\n            vendor:stateBinary \"\"\"AAEC\"\"\"^^xsd:base64Binary ;\n"
                               "        ] ;\n"));
    // One preset serves both layouts, so it lists both plug-ins.
    EXPECT_TRUE(contains(text, "        lv2:appliesTo vendor:mono , vendor:in4out2 . \n"));
    // With hasGUI off, neither the UI's type nor its URI may appear.
    EXPECT_FALSE(contains(text, "ui:ui"));
    EXPECT_FALSE(contains(text, "vendor:ui"));
    // The 4 -> 2 layout: 2 parameters, inputs 2..5, outputs 6..7, latency 8, events 9 and 10.
    EXPECT_TRUE(contains(text, "        lv2:index 8;\n        lv2:designation lv2:latency ;"));
    // With MIDI in both directions the two event ports follow latency, the input at 9 and the
    // output at 10.
    EXPECT_TRUE(contains(text, "        lv2:index 10;\n        lv2:symbol \"lv2_events_out\" ;"));
}

TEST(LV2Text, ManifestIsCopiedOutOnlyWhole) {
    const std::string text = "0123456789";
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(fw::lv2::copyManifestOut(text, {}), 10);
    // The buffer is declared one character too short, so the length is returned and the markers
    // must survive.
    EXPECT_EQ(fw::lv2::copyManifestOut(text, {buffer, 9}), 10);
    EXPECT_EQ(std::string(buffer, 16), std::string(16, '#'));
    EXPECT_EQ(fw::lv2::copyManifestOut(text, {buffer, 10}), 10);
    // An exact fit is written whole with no zero after it: the six markers behind the text are
    // untouched.
    EXPECT_EQ(std::string(buffer, 16), "0123456789######");
}
