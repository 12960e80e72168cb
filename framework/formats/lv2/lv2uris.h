#pragma once
// The URIs that name an LV2 plug-in, its user interface and its state
// property, all made from the homepage and the four bytes of the plug-in id
// ("%2X" each), and the lookup of host features by URI.
#include <cstddef>

#include <lv2/core/lv2.h>

#include "framework/client/plugininfo.h"

namespace fw::lv2 {

inline constexpr size_t kURISize = 256;  // each URI holds at most 255 characters
using URIBuffer = char[kURISize];

// homepage, id bytes, then "#mono" (1 -> 1), "#stereo" (2 -> 2) or "#in<n>out<m>".
void formatPluginURI(URIBuffer& out, const PluginInfo& info, const LegalIO& io);
// homepage, id bytes, "#ui".
void formatUIURI(URIBuffer& out, const PluginInfo& info);
// homepage, id bytes, "#stateBinary".
void formatStateBinaryURI(URIBuffer& out, const PluginInfo& info);
// homepage, id bytes, "#": the namespace of the manifest's "vendor:" names.
void formatVendorURI(URIBuffer& out, const PluginInfo& info);

// The data of the host feature named uri, or null when the list lacks it
// (a feature whose data is null counts as missing).
const void* findFeature(const LV2_Feature* const* features, const char* uri);

}  // namespace fw::lv2
