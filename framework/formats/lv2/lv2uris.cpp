/*
 * Four formatters pass their suffix to one helper, so the URIs of one PluginInfo share everything
 * before the "#"; the feature lookup is independent of them and keeps no state.
 */
#include "framework/formats/lv2/lv2uris.h"

#include <cstdio>
#include <cstring>

namespace fw::lv2 {

namespace {
// The id bytes print as unsigned values, so a byte above 0x7F gives two digits.
unsigned idByte(const PluginInfo& info, int i) { return static_cast<unsigned char>(info.pluginUniqueID[i]); }

void formatWithSuffix(URIBuffer& out, const PluginInfo& info, const char* suffix) {
    // A null homepage prints as nothing. Id bytes 'A' 'b' '1' '2' with "#ui" give "41623132#ui"
    // after the homepage.
    std::snprintf(out, kURISize, "%s%2X%2X%2X%2X%s", info.pluginHomepage ? info.pluginHomepage : "", idByte(info, 0),
                  idByte(info, 1), idByte(info, 2), idByte(info, 3), suffix);
}
}  // namespace

void formatPluginURI(URIBuffer& out, const PluginInfo& info, const LegalIO& io) {
    if (io.numInputChannels == 1 && io.numOutputChannels == 1) {
        formatWithSuffix(out, info, "#mono");
    } else if (io.numInputChannels == 2 && io.numOutputChannels == 2) {
        formatWithSuffix(out, info, "#stereo");
    } else {
        // The longest text, two 11-character ints, takes 28 characters and the zero byte. One
        // input and two outputs give "#in1out2".
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, "#in%dout%d", io.numInputChannels, io.numOutputChannels);
        formatWithSuffix(out, info, suffix);
    }
}

void formatUIURI(URIBuffer& out, const PluginInfo& info) { formatWithSuffix(out, info, "#ui"); }

void formatStateBinaryURI(URIBuffer& out, const PluginInfo& info) { formatWithSuffix(out, info, "#stateBinary"); }

void formatVendorURI(URIBuffer& out, const PluginInfo& info) { formatWithSuffix(out, info, "#"); }

const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    if (!features) return nullptr;
    // A null pointer ends the list. An entry with null data is passed over, so a later one with
    // the same URI can still match.
    for (const LV2_Feature* const* f = features; *f; ++f)
        if ((*f)->URI && (*f)->data && std::strcmp((*f)->URI, uri) == 0) return (*f)->data;
    return nullptr;
}

}  // namespace fw::lv2
