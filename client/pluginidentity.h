#pragma once
// The plug-in's fixed identity record.
#include "framework/client/plugininfo.h"

namespace ovf {

// The homepage also names the plug-in in LV2 hosts' saved projects (its URIs
// are made from it): it never changes.
inline constexpr const char* kPluginHomepage = "https://orlan-vael.example.com/";
inline constexpr const char* kSupportEmail = "support@orlan-vael.example.com";

fw::PluginInfo pluginIdentity();

}  // namespace ovf
