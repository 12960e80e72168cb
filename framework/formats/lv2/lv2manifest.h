#pragma once
// The Turtle manifest of an LV2 bundle, written from a client: prefixes, the
// state property, one plug-in per legal I/O with its ports, the presets and
// the user interface. The text must agree with LV2Client's port order, the
// URIs of lv2uris.h and the state property of lv2state.cpp.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "framework/client/client.h"

namespace fw::lv2 {

// "<" + source without the bytes 0x00-0x20 and " < > \ ^ ` { | } + ">".
std::string escapeRDF_IRI2(std::string_view source);
// A double-quoted Turtle string; \b \t \n \f \r " ' and \ are escaped.
std::string escapeRDFString(std::string_view source);
// ", lv2:DynamicsPlugin" and its siblings; empty for an unknown category.
const char* lv2PluginCategory(PluginCategory category);
// The "lv2:port" list of one plug-in, ending in " ." and a line feed.
std::string buildParamPortConfiguration(std::span<Parameter* const> params, const LegalIO& io, bool receivesMIDI,
                                        bool sendsMIDI);
// The whole manifest of client, whose library file in the bundle is binaryFileName.
std::string buildManifest(const Client& client, std::string_view binaryFileName);

// Copies text into output when it fits whole (nothing otherwise) and returns
// the text's length. No terminating zero byte is added.
int copyManifestOut(const std::string& text, std::span<char> output);

// Builds the manifest of client class T with a temporary client of its own.
template <typename T>
int GenerateManifestFromClient_templated(std::span<char> output, std::span<const char> binaryFileName) {
    T* client = createClient<T>();
    const std::string text = buildManifest(*client, std::string_view(binaryFileName.data(), binaryFileName.size()));
    destroyClient(client);
    return copyManifestOut(text, output);
}

}  // namespace fw::lv2
