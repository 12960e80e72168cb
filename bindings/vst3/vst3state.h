#pragma once
// The plug-in's VST3 component state stream: one byte 0 (the stream's
// version), one byte with the wrapper's bypass flag, then the state chunk
// (state/presetbank.h). And the host's preset switching.
#include "framework/formats/vst3/vst3client.h"

namespace ovf {

// [host's state thread] Writes the stream; kResultFalse when a write fails.
fw::vst3::tresult vst3GetState(fw::VST3Client& wrapper, fw::vst3::IBStream* stream);

// [host's state thread] Reads the stream. The whole of it is read before
// anything changes: a stream that fails or comes up short changes nothing.
// Then the bypass flag is taken and the chunk applied; a refused chunk fails
// with what the chunk applied before its fault.
fw::vst3::tresult vst3SetState(fw::VST3Client& wrapper, fw::vst3::IBStream* stream);

// [audio or UI thread]
void vst3LoadPresetFromHost(fw::Client& client, int index);

inline constexpr fw::VST3ClientHooks kVST3Hooks = {&vst3GetState, &vst3SetState, &vst3LoadPresetFromHost};

}  // namespace ovf
