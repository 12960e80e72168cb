#pragma once
// The plug-in's VST3 identity, built from its PluginInfo: the class
// identifier, the factory information and the one class's information.
#include "framework/client/plugininfo.h"
#include "framework/formats/vst3/abi/factory.h"

namespace ovf {

// Stand in for a homepage or support address the plug-in does not give.
inline constexpr const char* kVST3PlaceholderURL = "https://www.example.com/";
inline constexpr const char* kVST3PlaceholderEmail = "support@example.com";
inline constexpr const char* kVST3SDKVersion = "VST 3.6.11";

// The class identifier: the words 0x0B20BA92, 0x0CE0B145, then the vendor id
// and the plug-in id, each read as a 32-bit little-endian number, in the
// given byte order (the platform's by default).
fw::vst3::Uid vst3ClassID(const fw::PluginInfo& info, fw::vst3::UidOrder order = fw::vst3::kNativeUidOrder);

// The subcategory text of a plug-in category ("Fx" for a category outside the table).
const char* vst3SubCategory(fw::PluginCategory category);

fw::vst3::PFactoryInfo vst3FactoryInfo(const fw::PluginInfo& info);
fw::vst3::PClassInfo2 vst3ClassInfo(const fw::PluginInfo& info);

}  // namespace ovf
