/*
 * Writes the plug-in's LV2 description as Turtle text and copies it into a caller's buffer.
 * buildManifest appends to a single string: the prefixes, the state property, one plug-in subject
 * per channel layout, one preset subject per factory preset and, with a GUI, the UI subject. The
 * parts refer to each other by name, such as vendor:ui, vendor:stateBinary and the port symbols
 * p0, p1 and so on, so a name changed in one function must change in the others. Port indices
 * follow the order in which the ports are written.
 */
#include "framework/formats/lv2/lv2manifest.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

#include "framework/formats/base64.h"
#include "framework/formats/lv2/lv2uris.h"

namespace fw::lv2 {

namespace {

constexpr const char* kContinuation = "                        ";  // 24 spaces

// printf as into a fixed buffer of `size` bytes, as the manifest's fields
// are: the text is cut to size - 1 characters.
template <size_t size>
std::string formatted(const char* format, ...) {
    // vsnprintf limits the text to 511 characters and terminates it; the substr then applies the
    // field's own limit. With size 10, one third printed with %g gives 0.333333, whose eight
    // characters fit within the nine kept.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_assert(size <= sizeof buffer);
    return std::string(buffer).substr(0, size - 1);
}

void line(std::string& out, std::string_view text) {
    out += text;
    out += '\n';
}

// Names the subject of a layout: one in and two out gives vendor:in1out2. The plug-in entry and
// the presets' lv2:appliesTo both call this, which keeps the two names identical.
std::string subjectOf(const LegalIO& io) {
    if (io.numInputChannels == 1 && io.numOutputChannels == 1) return "vendor:mono";
    if (io.numInputChannels == 2 && io.numOutputChannels == 2) return "vendor:stereo";
    return formatted<256>("vendor:in%dout%d", io.numInputChannels, io.numOutputChannels);
}

void appendPrefixes(std::string& out, const PluginInfo& info, const std::string& vendorIRI) {
    struct Prefix {
        const char* name;
        const char* iri;
    };
    static constexpr Prefix kBefore[] = {
        {"lv2", "http://lv2plug.in/ns/lv2core#"},
        {"atom", "http://lv2plug.in/ns/ext/atom#"},
        {"doap", "http://usefulinc.com/ns/doap#"},
        {"foaf", "http://xmlns.com/foaf/0.1/"},
        {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
        {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},
        {"urid", "http://lv2plug.in/ns/ext/urid#"},
        {"ui", "http://lv2plug.in/ns/extensions/ui#"},
        {"pset", "http://lv2plug.in/ns/ext/presets#"},
        {"opts", "http://lv2plug.in/ns/ext/options#"},
        {"owl", "http://www.w3.org/2002/07/owl#"},
        {"state", "http://lv2plug.in/ns/ext/state#"},
        {"xsd", "http://www.w3.org/2001/XMLSchema#"},
    };
    auto prefix = [&](const char* name, const char* iri) { line(out, std::string("@prefix ") + name + ": <" + iri + ">."); };
    for (const Prefix& p : kBefore) prefix(p.name, p.iri);
    // Needed only for rsz:minimumSize, which the MIDI output port writes under the same condition.
    if (info.sendsMIDI) prefix("rsz", "http://lv2plug.in/ns/ext/resize-port#");
    prefix("pprops", "http://lv2plug.in/ns/ext/port-props#");
    // Written without the prefix helper because vendorIRI already carries its angle brackets.
    line(out, "@prefix vendor: " + vendorIRI + ".");
    line(out, "");
}

// Declares the property under which appendPreset stores a preset's state bytes.
void appendStateProperty(std::string& out) {
    line(out, "");
    line(out, "vendor:stateBinary");
    line(out, "    a owl:DatatypeProperty ;");
    line(out, "    rdfs:label \"Dplug plugin state as base64-encoded string\" ;");
    line(out, "    rdfs:domain state:State ;");
    line(out, "    rdfs:range xsd:base64Binary .");
    line(out, "");
}

// The port list must come last, since buildParamPortConfiguration ends the whole subject with a
// full stop. Lines before it end in a semicolon to keep the subject open.
void appendPlugin(std::string& out, const Client& client, const LegalIO& io, const std::string& binaryIRI) {
    const PluginInfo& info = client.pluginInfo();
    line(out, subjectOf(io));
    // The category text brings its own leading comma, or is empty, so the type list is well formed
    // either way.
    line(out, std::string("    a lv2:Plugin") + lv2PluginCategory(info.category) + " ;");
    line(out, "    lv2:binary " + binaryIRI + " ;");
    line(out, "    doap:name " + escapeRDFString(info.pluginName ? info.pluginName : "") + " ;");
    line(out, "    doap:maintainer [ foaf:name " + escapeRDFString(info.vendorName ? info.vendorName : "") + " ] ;");
    line(out, "    lv2:requiredFeature opts:options ,");
    line(out, std::string(kContinuation) + "urid:map ;");
    line(out, "    lv2:extensionData <http://lv2plug.in/ns/ext/state#interface> ;");
    // Refers to the subject that appendUI writes, which buildManifest adds under the same hasGUI
    // test.
    if (info.hasGUI) line(out, "    ui:ui vendor:ui;");
    out += buildParamPortConfiguration(client.parameters(), io, info.receivesMIDI, info.sendsMIDI);
}

// Writes one preset, named by its position in the bank: the first is vendor:preset0. It stores the
// parameter values by port symbol and, if the preset has any, the state bytes as base64.
void appendPreset(std::string& out, const Preset& preset, int index, const std::vector<LegalIO>& ios) {
    line(out, "");
    line(out, formatted<64>("vendor:preset%d", index));
    line(out, "        a pset:Preset ;");
    line(out, "        rdfs:label " + escapeRDFString(preset.name) + " ;");
    if (!preset.stateData.empty()) {
        std::string base64;
        encodeBase64(preset.stateData, base64);
        line(out, "        state:state [");
        line(out, "            vendor:stateBinary \"\"\"" + base64 + "\"\"\"^^xsd:base64Binary ;");
        line(out, "        ] ;");
    }
    line(out, "        lv2:port [");
    // The first bracket is already open and the last is closed after the loop, so each further
    // parameter only writes the separator between two. Two parameters give [ p0 ] , [ p1 ] ;
    for (size_t j = 0; j < preset.normalizedParams.size(); ++j) {
        if (j > 0) line(out, "        ] , [");
        // The symbol has to match the one that buildParamPortConfiguration gives the parameter's
        // port, or the value would not reach it.
        line(out, formatted<64>("            lv2:symbol \"p%d\"", static_cast<int>(j)) + "; pset:value " +
                      formatted<32>("%g", static_cast<double>(preset.normalizedParams[j])) + " ");
    }
    line(out, "        ] ;");
    std::string appliesTo = "        lv2:appliesTo ";
    // A preset is not tied to a channel layout, so it is offered to every plug-in subject, with
    // commas between them.
    for (size_t i = 0; i < ios.size(); ++i) {
        if (i > 0) appliesTo += " , ";
        appliesTo += subjectOf(ios[i]);
    }
    line(out, appliesTo + " . ");
}

// Describes the editor as an X11 UI in the same binary as the plug-in. Instance access is required
// because the UI handle is the LV2Client itself.
void appendUI(std::string& out, const std::string& binaryIRI) {
    line(out, "");
    line(out, "vendor:ui");
    line(out, "    a ui:X11UI;");
    line(out, "    lv2:optionalFeature ui:noUserResize ,");
    line(out, std::string(kContinuation) + "ui:resize ,");
    line(out, std::string(kContinuation) + "ui:touch ;");
    line(out, "    lv2:requiredFeature opts:options ,");
    line(out, std::string(kContinuation) + "urid:map ,");
    line(out, std::string(kContinuation) + "<http://lv2plug.in/ns/ext/instance-access> ;");
    line(out, "    ui:binary " + binaryIRI + " .");
}

}  // namespace

// Wraps the text in angle brackets and drops the characters that Turtle forbids inside them. They
// are removed, not percent-encoded: "a b" becomes <ab>.
std::string escapeRDF_IRI2(std::string_view source) {
    std::string out = "<";
    for (const char ch : source) {
        const auto c = static_cast<unsigned char>(ch);
        // Compared as unsigned, so the bytes of UTF-8 text, from 0x80 up, are kept. As a signed
        // char they would be negative and be dropped. This test also removes a zero byte, which
        // strchr below would otherwise match as its terminator.
        if (c <= 0x20) continue;
        if (std::strchr("\"<>\\^`{|}", ch)) continue;
        out += ch;
    }
    out += '>';
    return out;
}

// Returns a quoted Turtle literal, with the quotes included, so callers must not add their own.
// The text 5" tape becomes "5\" tape", and UTF-8 bytes pass through unchanged. Callers replace a
// null name with empty text first, as a string_view cannot be made from null.
std::string escapeRDFString(std::string_view source) {
    std::string out = "\"";
    for (const char c : source) {
        switch (c) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\'': out += "\\'"; break;
            case '\\': out += "\\\\"; break;
            default: out += c; break;
        }
    }
    out += '"';
    return out;
}

// Each result starts with a comma because it continues the list after lv2:Plugin. The four
// instrument categories share one class, and a category not listed yields empty text, leaving a
// plain lv2:Plugin.
const char* lv2PluginCategory(PluginCategory category) {
    switch (category) {
        case PluginCategory::effectAnalysisAndMetering: return ", lv2:AnalyserPlugin";
        case PluginCategory::effectDelay: return ", lv2:DelayPlugin";
        case PluginCategory::effectDistortion: return ", lv2:DistortionPlugin";
        case PluginCategory::effectDynamics: return ", lv2:DynamicsPlugin";
        case PluginCategory::effectEQ: return ", lv2:EQPlugin";
        case PluginCategory::effectImaging: return ", lv2:SpatialPlugin";
        case PluginCategory::effectModulation: return ", lv2:ModulatorPlugin";
        case PluginCategory::effectPitch: return ", lv2:PitchPlugin";
        case PluginCategory::effectReverb: return ", lv2:ReverbPlugin";
        case PluginCategory::effectOther: return ", lv2:UtilityPlugin";
        case PluginCategory::instrumentDrums:
        case PluginCategory::instrumentSampler:
        case PluginCategory::instrumentSynthesizer:
        case PluginCategory::instrumentOther: return ", lv2:InstrumentPlugin";
        default: return "";
    }
}

// Writes the ports in the order LV2Client numbers them. With 3 parameters and a stereo layout, the
// controls are 0 to 2, the inputs 3 and 4, the outputs 5 and 6, the latency port 7 and the event
// input 8. A change of order here needs the same change in LV2Client's index methods.
std::string buildParamPortConfiguration(std::span<Parameter* const> params, const LegalIO& io, bool receivesMIDI,
                                        bool sendsMIDI) {
    std::string out;
    const int numParams = static_cast<int>(params.size());
    line(out, "    lv2:port");
    for (int i = 0; i < numParams; ++i) {
        const Parameter& p = *params[static_cast<size_t>(i)];
        line(out, "    [");
        line(out, "        a lv2:InputPort , lv2:ControlPort ;");
        line(out, formatted<64>("        lv2:index %d ;", i));
        line(out, formatted<64>("        lv2:symbol \"p%d\" ;", i));
        line(out, "        lv2:name " + escapeRDFString(p.name() ? p.name() : "") + " ;");
        // The value the parameter holds when the manifest is built, on the same normalized scale
        // as the 0.0 and 1.0 limits below.
        line(out, "        lv2:default " + formatted<10>("%g", p.getNormalized()) + " ;");
        line(out, "        lv2:minimum 0.0 ;");
        line(out, "        lv2:maximum 1.0 ;");
        if (!p.isAutomatable())
            line(out, "        lv2:portProperty <http://kxstudio.sf.net/ns/lv2ext/props#NonAutomable> ;");
        // The trailing comma is correct even after the last parameter, because the event input
        // port always follows.
        line(out, "    ] ,");
    }
    for (int j = 0; j < io.numInputChannels; ++j) {
        // Inputs carry the port index in their symbol as well: after 3 parameters the first is
        // input_3. Outputs below count from zero, so the first is output_0. Hosts identify ports
        // by symbol, so neither scheme can change without affecting saved connections.
        const int n = numParams + j;
        line(out, "    [");
        line(out, "        a lv2:AudioPort , lv2:InputPort ;");
        line(out, formatted<64>("        lv2:index %d;", n));
        line(out, formatted<64>("        lv2:symbol \"input_%d\" ;", n));
        line(out, formatted<64>("        lv2:name \"Input%d\" ;", n));
        line(out, "    ] ,");
    }
    for (int k = 0; k < io.numOutputChannels; ++k) {
        line(out, "    [");
        line(out, "        a lv2:AudioPort , lv2:OutputPort ;");
        line(out, formatted<64>("        lv2:index %d;", numParams + io.numInputChannels + k));
        line(out, formatted<64>("        lv2:symbol \"output_%d\" ;", k));
        line(out, formatted<64>("        lv2:name \"Output%d\" ;", k));
        line(out, "    ] ,");
    }
    // From here on the ports take their index from this counter, since whether some of them exist
    // depends on the layout and on MIDI.
    int next = numParams + io.numInputChannels + io.numOutputChannels;
    if (io.numOutputChannels > 0) {
        line(out, "    [");
        line(out, "        a lv2:ControlPort , lv2:OutputPort ;");
        line(out, formatted<64>("        lv2:index %d;", next++));
        line(out, "        lv2:designation lv2:latency ;");
        line(out, "        lv2:symbol \"latency\" ;");
        line(out, "        lv2:name \"Latency\" ;");
        line(out, "        lv2:portProperty lv2:reportsLatency, lv2:connectionOptional, pprops:notOnGUI ;");
        line(out, "    ] ,");
    }
    // Written for every plug-in, with or without MIDI, because the host's time position also
    // arrives here. MIDI only adds a second supported event type.
    line(out, "    [");
    line(out, "        a lv2:InputPort, atom:AtomPort ;");
    line(out, "        atom:bufferType atom:Sequence ;");
    line(out, "        lv2:portProperty lv2:connectionOptional ;");
    if (receivesMIDI) line(out, "        atom:supports <http://lv2plug.in/ns/ext/midi#MidiEvent> ;");
    line(out, "        atom:supports <http://lv2plug.in/ns/ext/time#Position> ;");
    line(out, "        lv2:designation lv2:control ;");
    line(out, formatted<64>("        lv2:index %d;", next++));
    line(out, "        lv2:symbol \"lv2_events_in\" ;");
    line(out, "        lv2:name \"Events Input\"");
    // No line end yet: a comma follows if there is a MIDI output port, otherwise the full stop
    // that ends the subject.
    out += "    ]";
    if (sendsMIDI) {
        line(out, " ,");
        line(out, "    [");
        line(out, "        a lv2:OutputPort, atom:AtomPort ;");
        line(out, "        atom:bufferType atom:Sequence ;");
        line(out, "        lv2:portProperty lv2:connectionOptional ;");
        line(out, "        atom:supports <http://lv2plug.in/ns/ext/midi#MidiEvent> ;");
        line(out, "        lv2:designation lv2:control ;");
        line(out, formatted<64>("        lv2:index %d;", next++));
        line(out, "        lv2:symbol \"lv2_events_out\" ;");
        line(out, "        lv2:name \"Events Output\" ;");
        line(out, "        rsz:minimumSize 2048 ;");
        out += "    ]";
    }
    line(out, " .");
    return out;
}

// The prefixes go first, since Turtle requires a prefix to be declared before its use. The
// binary's file name becomes a relative IRI, which is resolved against the location of the
// manifest.
std::string buildManifest(const Client& client, std::string_view binaryFileName) {
    const PluginInfo& info = client.pluginInfo();
    URIBuffer vendor;
    formatVendorURI(vendor, info);
    const std::string vendorIRI = escapeRDF_IRI2(vendor);
    const std::string binaryIRI = escapeRDF_IRI2(binaryFileName);

    std::string out;
    appendPrefixes(out, info, vendorIRI);
    appendStateProperty(out);
    for (const LegalIO& io : client.legalIOs()) appendPlugin(out, client, io, binaryIRI);
    const std::vector<Preset>& presets = client.presets();
    for (size_t p = 0; p < presets.size(); ++p) appendPreset(out, presets[p], static_cast<int>(p), client.legalIOs());
    if (info.hasGUI) appendUI(out, binaryIRI);
    return out;
}

// Returns the size of the text whether or not it was copied, so a caller can pass an empty span to
// learn the size and then call again. The copy is all or nothing: for 5000 bytes of text and a
// buffer of 4096, nothing is written and 5000 is returned. No terminating zero is added or
// counted.
int copyManifestOut(const std::string& text, std::span<char> output) {
    const size_t size = std::min<size_t>(text.size(), INT_MAX);
    if (output.data() && output.size() >= size) std::memcpy(output.data(), text.data(), size);
    return static_cast<int>(size);
}

}  // namespace fw::lv2
