#pragma once
// The extension records of the CLAP wrapper, each defined next to the
// CLAPClient operations it reaches (one file per responsibility).
#include "framework/formats/clap/clapext.h"

namespace fw::clapcallbacks {

extern const clap::clap_plugin_params kParams;                                 // clapparams.cpp
extern const clap::clap_plugin_audio_ports kAudioPorts;                        // clapaudioports.cpp
extern const clap::clap_plugin_configurable_audio_ports kConfigurableAudioPorts;  // clapaudioports.cpp
extern const clap::clap_plugin_latency kLatency;                               // clapaudioports.cpp
extern const clap::clap_plugin_gui kGui;                                       // clapgui.cpp
extern const clap::clap_plugin_state kState;                                   // clapstate.cpp
extern const clap::clap_plugin_preset_load kPresetLoad;                        // clapstate.cpp

}  // namespace fw::clapcallbacks
