// Our CLAP declarations against an independent set: the CLAP 1.1 C headers
// that Debian's dpf-source ships (global namespace; ours are in fw::clap).
// Every record both declare has the same size and the same field offsets,
// and every id, flag and constant both declare has the same value. The
// checks are made by the compiler; the test case only reports success.
#include <gtest/gtest.h>

#include <cstddef>

// The independent declarations.
#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin-features.h>
#include <clap/plugin.h>
#include <clap/process.h>
#include <clap/stream.h>

// Ours.
#include "framework/formats/clap/clapabi.h"
#include "framework/formats/clap/clapext.h"

namespace {

// Compares two strings at compile time, which is why it is constexpr and walks the characters
// itself. Strings of different length end safely: for "gui" and "guid" the fourth step compares
// the closing zero with 'd' and returns false before either pointer runs past its end.
constexpr bool sameText(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return false;
        // Both characters are equal by now, so testing one for the closing zero covers both
        // strings.
        if (!*a) return true;
    }
}

}  // namespace

// T must have the same name in both sets. The size check catches a field missing at the end, which
// no offset would show; the alignment check matters where the record is placed inside another one.
#define SAME_SIZE(T) static_assert(sizeof(::T) == sizeof(fw::clap::T) && alignof(::T) == alignof(fw::clap::T), #T)
// Compares position only, not type. A field of the wrong width shows up where it shifts a later
// field or changes the record's size. The message names the record and the field.
#define SAME_FIELD(T, f) static_assert(offsetof(::T, f) == offsetof(fw::clap::T, f), #T "." #f)
// Both sides are widened to long long, so enumerators of unrelated types, and constants too large
// for 32 bits, can be compared. Signedness counts: an unsigned 32-bit all-ones value becomes
// 4294967295 and doesn't match -1.
#define SAME_VALUE(theirs, ours) static_assert(static_cast<long long>(theirs) == static_cast<long long>(ours), #ours)
// Compares the characters, since the addresses of two separate literals say nothing about their
// content. Both arguments must be constant expressions.
#define SAME_TEXT(theirs, ours) static_assert(sameText(theirs, ours), #ours)

// ---- version, entry, factory, descriptor, plug-in, host ----
SAME_SIZE(clap_version);
// This record is embedded by value at the head of the entry, the descriptor and the host record,
// so an error here would move the fields behind it in all three.
SAME_FIELD(clap_version, major);
SAME_FIELD(clap_version, minor);
SAME_FIELD(clap_version, revision);

// The host calls these functions by their position in the record. If init and deinit changed
// places, the size would still match and only the field checks would fail.
SAME_SIZE(clap_plugin_entry);
SAME_FIELD(clap_plugin_entry, clap_version);
SAME_FIELD(clap_plugin_entry, init);
SAME_FIELD(clap_plugin_entry, deinit);
SAME_FIELD(clap_plugin_entry, get_factory);

SAME_SIZE(clap_plugin_factory);
SAME_FIELD(clap_plugin_factory, get_plugin_count);
SAME_FIELD(clap_plugin_factory, get_plugin_descriptor);
SAME_FIELD(clap_plugin_factory, create_plugin);
// A host passes this text to get_factory; with a different spelling it would be handed no factory.
SAME_TEXT(CLAP_PLUGIN_FACTORY_ID, fw::clap::kPluginFactoryId);

// After the version come pointers only, so two swapped texts leave the size as it was. The field
// lines are what hold the order.
SAME_SIZE(clap_plugin_descriptor);
SAME_FIELD(clap_plugin_descriptor, clap_version);
SAME_FIELD(clap_plugin_descriptor, id);
SAME_FIELD(clap_plugin_descriptor, name);
SAME_FIELD(clap_plugin_descriptor, vendor);
SAME_FIELD(clap_plugin_descriptor, url);
SAME_FIELD(clap_plugin_descriptor, manual_url);
SAME_FIELD(clap_plugin_descriptor, support_url);
SAME_FIELD(clap_plugin_descriptor, version);
SAME_FIELD(clap_plugin_descriptor, description);
SAME_FIELD(clap_plugin_descriptor, features);

// The plug-in fills in this record and the host calls through it. It consists of twelve pointers,
// 96 bytes on a 64-bit platform, where reset, the ninth, sits at offset 64.
SAME_SIZE(clap_plugin);
SAME_FIELD(clap_plugin, desc);
SAME_FIELD(clap_plugin, plugin_data);
SAME_FIELD(clap_plugin, init);
SAME_FIELD(clap_plugin, destroy);
SAME_FIELD(clap_plugin, activate);
SAME_FIELD(clap_plugin, deactivate);
SAME_FIELD(clap_plugin, start_processing);
SAME_FIELD(clap_plugin, stop_processing);
SAME_FIELD(clap_plugin, reset);
SAME_FIELD(clap_plugin, process);
SAME_FIELD(clap_plugin, get_extension);
SAME_FIELD(clap_plugin, on_main_thread);

// Here the direction is reversed: the host fills in the record and the plug-in calls through it.
// With 64-bit pointers the 12-byte version is followed by 4 bytes of padding, which puts host_data
// at 16.
SAME_SIZE(clap_host);
SAME_FIELD(clap_host, clap_version);
SAME_FIELD(clap_host, host_data);
SAME_FIELD(clap_host, name);
SAME_FIELD(clap_host, vendor);
SAME_FIELD(clap_host, url);
SAME_FIELD(clap_host, version);
SAME_FIELD(clap_host, get_extension);
SAME_FIELD(clap_host, request_restart);
SAME_FIELD(clap_host, request_process);
SAME_FIELD(clap_host, request_callback);

// ---- processing ----
SAME_SIZE(clap_audio_buffer);
SAME_FIELD(clap_audio_buffer, data32);
SAME_FIELD(clap_audio_buffer, data64);
SAME_FIELD(clap_audio_buffer, channel_count);
SAME_FIELD(clap_audio_buffer, latency);
SAME_FIELD(clap_audio_buffer, constant_mask);

// On a 64-bit platform frames_count ends at byte 12 and transport starts at 16; the gap comes from
// pointer alignment.
SAME_SIZE(clap_process);
SAME_FIELD(clap_process, steady_time);
SAME_FIELD(clap_process, frames_count);
SAME_FIELD(clap_process, transport);
SAME_FIELD(clap_process, audio_inputs);
SAME_FIELD(clap_process, audio_outputs);
SAME_FIELD(clap_process, audio_inputs_count);
SAME_FIELD(clap_process, audio_outputs_count);
SAME_FIELD(clap_process, in_events);
SAME_FIELD(clap_process, out_events);
// The plug-in's process call returns one of these numbers, and the host decides from it whether to
// keep calling.
SAME_VALUE(CLAP_PROCESS_ERROR, fw::clap::kProcessError);
SAME_VALUE(CLAP_PROCESS_CONTINUE, fw::clap::kProcessContinue);
SAME_VALUE(CLAP_PROCESS_CONTINUE_IF_NOT_QUIET, fw::clap::kProcessContinueIfNotQuiet);
SAME_VALUE(CLAP_PROCESS_TAIL, fw::clap::kProcessTail);
SAME_VALUE(CLAP_PROCESS_SLEEP, fw::clap::kProcessSleep);

// ---- events ----
SAME_SIZE(clap_event_header);
SAME_FIELD(clap_event_header, size);
SAME_FIELD(clap_event_header, time);
SAME_FIELD(clap_event_header, space_id);
SAME_FIELD(clap_event_header, type);
SAME_FIELD(clap_event_header, flags);
// Type numbers have a meaning only within their space, so this id is tested along with the types
// below.
SAME_VALUE(CLAP_CORE_EVENT_SPACE_ID, fw::clap::kCoreEventSpaceId);
SAME_VALUE(CLAP_EVENT_IS_LIVE, fw::clap::kEventIsLive);
SAME_VALUE(CLAP_EVENT_DONT_RECORD, fw::clap::kEventDontRecord);
// For notes, note expression and MIDI only the type numbers are compared. Declaring a record for
// one of them calls for SAME_SIZE and SAME_FIELD lines of its own, as the parameter and transport
// events have below.
SAME_VALUE(CLAP_EVENT_NOTE_ON, fw::clap::kEventNoteOn);
SAME_VALUE(CLAP_EVENT_NOTE_OFF, fw::clap::kEventNoteOff);
SAME_VALUE(CLAP_EVENT_NOTE_CHOKE, fw::clap::kEventNoteChoke);
SAME_VALUE(CLAP_EVENT_NOTE_END, fw::clap::kEventNoteEnd);
SAME_VALUE(CLAP_EVENT_NOTE_EXPRESSION, fw::clap::kEventNoteExpression);
SAME_VALUE(CLAP_EVENT_PARAM_VALUE, fw::clap::kEventParamValue);
SAME_VALUE(CLAP_EVENT_PARAM_MOD, fw::clap::kEventParamMod);
SAME_VALUE(CLAP_EVENT_PARAM_GESTURE_BEGIN, fw::clap::kEventParamGestureBegin);
SAME_VALUE(CLAP_EVENT_PARAM_GESTURE_END, fw::clap::kEventParamGestureEnd);
SAME_VALUE(CLAP_EVENT_TRANSPORT, fw::clap::kEventTransport);
SAME_VALUE(CLAP_EVENT_MIDI, fw::clap::kEventMidi);
SAME_VALUE(CLAP_EVENT_MIDI_SYSEX, fw::clap::kEventMidiSysex);
SAME_VALUE(CLAP_EVENT_MIDI2, fw::clap::kEventMidi2);

// Mixed widths make padding count here. With 64-bit pointers the header takes 16 bytes, param_id
// sits at 16, cookie at 24, note_id at 32, the three 16-bit fields at 36, 38 and 40, and value at
// 48.
SAME_SIZE(clap_event_param_value);
SAME_FIELD(clap_event_param_value, header);
SAME_FIELD(clap_event_param_value, param_id);
SAME_FIELD(clap_event_param_value, cookie);
SAME_FIELD(clap_event_param_value, note_id);
SAME_FIELD(clap_event_param_value, port_index);
SAME_FIELD(clap_event_param_value, channel);
SAME_FIELD(clap_event_param_value, key);
SAME_FIELD(clap_event_param_value, value);

// Has the same shape as the value event but ends in amount, so mixing up the two would not show in
// the size; the type number tells them apart.
SAME_SIZE(clap_event_param_mod);
SAME_FIELD(clap_event_param_mod, header);
SAME_FIELD(clap_event_param_mod, param_id);
SAME_FIELD(clap_event_param_mod, cookie);
SAME_FIELD(clap_event_param_mod, note_id);
SAME_FIELD(clap_event_param_mod, port_index);
SAME_FIELD(clap_event_param_mod, channel);
SAME_FIELD(clap_event_param_mod, key);
SAME_FIELD(clap_event_param_mod, amount);

// One record serves both the begin and the end of a gesture; only the header's type differs.
SAME_SIZE(clap_event_param_gesture);
SAME_FIELD(clap_event_param_gesture, header);
SAME_FIELD(clap_event_param_gesture, param_id);

// A long run of 8-byte fields, in which beats and seconds are easily swapped without any change of
// size, so each field has its own line.
SAME_SIZE(clap_event_transport);
SAME_FIELD(clap_event_transport, header);
SAME_FIELD(clap_event_transport, flags);
SAME_FIELD(clap_event_transport, song_pos_beats);
SAME_FIELD(clap_event_transport, song_pos_seconds);
SAME_FIELD(clap_event_transport, tempo);
SAME_FIELD(clap_event_transport, tempo_inc);
SAME_FIELD(clap_event_transport, loop_start_beats);
SAME_FIELD(clap_event_transport, loop_end_beats);
SAME_FIELD(clap_event_transport, loop_start_seconds);
SAME_FIELD(clap_event_transport, loop_end_seconds);
SAME_FIELD(clap_event_transport, bar_start);
SAME_FIELD(clap_event_transport, bar_number);
SAME_FIELD(clap_event_transport, tsig_num);
SAME_FIELD(clap_event_transport, tsig_denom);
// Positions are fixed-point integers scaled by this factor of 2^31, so beat 1.5 is stored as
// 3221225472. A different factor would scale each position wrongly while all the layouts still
// matched.
SAME_VALUE(CLAP_BEATTIME_FACTOR, fw::clap::kBeatTimeFactor);
SAME_VALUE(CLAP_SECTIME_FACTOR, fw::clap::kSecTimeFactor);
// These bits say which transport fields are filled in. With a wrong bit the plug-in would read a
// tempo or position the host never set.
SAME_VALUE(CLAP_TRANSPORT_HAS_TEMPO, fw::clap::kTransportHasTempo);
SAME_VALUE(CLAP_TRANSPORT_HAS_BEATS_TIMELINE, fw::clap::kTransportHasBeatsTimeline);
SAME_VALUE(CLAP_TRANSPORT_HAS_SECONDS_TIMELINE, fw::clap::kTransportHasSecondsTimeline);
SAME_VALUE(CLAP_TRANSPORT_HAS_TIME_SIGNATURE, fw::clap::kTransportHasTimeSignature);
SAME_VALUE(CLAP_TRANSPORT_IS_PLAYING, fw::clap::kTransportIsPlaying);
SAME_VALUE(CLAP_TRANSPORT_IS_RECORDING, fw::clap::kTransportIsRecording);
SAME_VALUE(CLAP_TRANSPORT_IS_LOOP_ACTIVE, fw::clap::kTransportIsLoopActive);
SAME_VALUE(CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL, fw::clap::kTransportIsWithinPreRoll);

// size and get are functions that take the list itself, not a count and an array, so events are
// reached through calls alone.
SAME_SIZE(clap_input_events);
SAME_FIELD(clap_input_events, ctx);
SAME_FIELD(clap_input_events, size);
SAME_FIELD(clap_input_events, get);
SAME_SIZE(clap_output_events);
SAME_FIELD(clap_output_events, ctx);
SAME_FIELD(clap_output_events, try_push);

// ---- streams, state ----
SAME_SIZE(clap_istream);
SAME_FIELD(clap_istream, ctx);
SAME_FIELD(clap_istream, read);
SAME_SIZE(clap_ostream);
SAME_FIELD(clap_ostream, ctx);
SAME_FIELD(clap_ostream, write);
// If save and load traded places the size would stay the same, yet a host would save when it meant
// to restore.
SAME_SIZE(clap_plugin_state);
SAME_FIELD(clap_plugin_state, save);
SAME_FIELD(clap_plugin_state, load);
SAME_SIZE(clap_host_state);
SAME_FIELD(clap_host_state, mark_dirty);
SAME_TEXT(CLAP_EXT_STATE, fw::clap::kExtState);

// ---- params ----
SAME_VALUE(CLAP_NAME_SIZE, fw::clap::kNameSize);
SAME_VALUE(CLAP_PATH_SIZE, fw::clap::kPathSize);
// Marks the absence of an id, for example in an audio port's in_place_pair.
SAME_VALUE(CLAP_INVALID_ID, fw::clap::kInvalidId);
// The arrays lie inside the record: on a 64-bit platform name starts at 16, module at 16 + 256 =
// 272 and min_value at 272 + 1024 = 1296.
SAME_SIZE(clap_param_info);
SAME_FIELD(clap_param_info, id);
SAME_FIELD(clap_param_info, flags);
SAME_FIELD(clap_param_info, cookie);
SAME_FIELD(clap_param_info, name);
SAME_FIELD(clap_param_info, module);
SAME_FIELD(clap_param_info, min_value);
SAME_FIELD(clap_param_info, max_value);
SAME_FIELD(clap_param_info, default_value);
SAME_SIZE(clap_plugin_params);
SAME_FIELD(clap_plugin_params, count);
SAME_FIELD(clap_plugin_params, get_info);
SAME_FIELD(clap_plugin_params, get_value);
SAME_FIELD(clap_plugin_params, value_to_text);
SAME_FIELD(clap_plugin_params, text_to_value);
SAME_FIELD(clap_plugin_params, flush);
// The calls go the other way here, from the plug-in to the host.
SAME_SIZE(clap_host_params);
SAME_FIELD(clap_host_params, rescan);
SAME_FIELD(clap_host_params, clear);
SAME_FIELD(clap_host_params, request_flush);
SAME_TEXT(CLAP_EXT_PARAMS, fw::clap::kExtParams);
// Each flag is a single bit and a parameter combines them: stepped and automatable is 1 + 32 = 33.
// A shifted bit would silently give a parameter some other property.
SAME_VALUE(CLAP_PARAM_IS_STEPPED, fw::clap::kParamIsStepped);
SAME_VALUE(CLAP_PARAM_IS_PERIODIC, fw::clap::kParamIsPeriodic);
SAME_VALUE(CLAP_PARAM_IS_HIDDEN, fw::clap::kParamIsHidden);
SAME_VALUE(CLAP_PARAM_IS_READONLY, fw::clap::kParamIsReadonly);
SAME_VALUE(CLAP_PARAM_IS_BYPASS, fw::clap::kParamIsBypass);
SAME_VALUE(CLAP_PARAM_IS_AUTOMATABLE, fw::clap::kParamIsAutomatable);
SAME_VALUE(CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID, fw::clap::kParamIsAutomatablePerNoteId);
SAME_VALUE(CLAP_PARAM_IS_AUTOMATABLE_PER_KEY, fw::clap::kParamIsAutomatablePerKey);
SAME_VALUE(CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL, fw::clap::kParamIsAutomatablePerChannel);
SAME_VALUE(CLAP_PARAM_IS_AUTOMATABLE_PER_PORT, fw::clap::kParamIsAutomatablePerPort);
SAME_VALUE(CLAP_PARAM_IS_MODULATABLE, fw::clap::kParamIsModulatable);
SAME_VALUE(CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID, fw::clap::kParamIsModulatablePerNoteId);
SAME_VALUE(CLAP_PARAM_IS_MODULATABLE_PER_KEY, fw::clap::kParamIsModulatablePerKey);
SAME_VALUE(CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL, fw::clap::kParamIsModulatablePerChannel);
SAME_VALUE(CLAP_PARAM_IS_MODULATABLE_PER_PORT, fw::clap::kParamIsModulatablePerPort);
SAME_VALUE(CLAP_PARAM_REQUIRES_PROCESS, fw::clap::kParamRequiresProcess);
// Bits for the host's rescan call. The clear flags further down are a separate set that uses the
// same low bits, so the two must not be mixed.
SAME_VALUE(CLAP_PARAM_RESCAN_VALUES, fw::clap::kParamRescanValues);
SAME_VALUE(CLAP_PARAM_RESCAN_TEXT, fw::clap::kParamRescanText);
SAME_VALUE(CLAP_PARAM_RESCAN_INFO, fw::clap::kParamRescanInfo);
SAME_VALUE(CLAP_PARAM_RESCAN_ALL, fw::clap::kParamRescanAll);
SAME_VALUE(CLAP_PARAM_CLEAR_ALL, fw::clap::kParamClearAll);
SAME_VALUE(CLAP_PARAM_CLEAR_AUTOMATIONS, fw::clap::kParamClearAutomations);
SAME_VALUE(CLAP_PARAM_CLEAR_MODULATIONS, fw::clap::kParamClearModulations);

// ---- audio ports ----
SAME_SIZE(clap_audio_port_info);
SAME_FIELD(clap_audio_port_info, id);
SAME_FIELD(clap_audio_port_info, name);
SAME_FIELD(clap_audio_port_info, flags);
SAME_FIELD(clap_audio_port_info, channel_count);
SAME_FIELD(clap_audio_port_info, port_type);
SAME_FIELD(clap_audio_port_info, in_place_pair);
SAME_SIZE(clap_plugin_audio_ports);
SAME_FIELD(clap_plugin_audio_ports, count);
SAME_FIELD(clap_plugin_audio_ports, get);
SAME_TEXT(CLAP_EXT_AUDIO_PORTS, fw::clap::kExtAudioPorts);
// Port types are told apart by text, not by number.
SAME_TEXT(CLAP_PORT_MONO, fw::clap::kPortMono);
SAME_TEXT(CLAP_PORT_STEREO, fw::clap::kPortStereo);
SAME_VALUE(CLAP_AUDIO_PORT_IS_MAIN, fw::clap::kAudioPortIsMain);
SAME_VALUE(CLAP_AUDIO_PORT_SUPPORTS_64BITS, fw::clap::kAudioPortSupports64Bits);
SAME_VALUE(CLAP_AUDIO_PORT_PREFERS_64BITS, fw::clap::kAudioPortPrefers64Bits);
SAME_VALUE(CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE, fw::clap::kAudioPortRequiresCommonSampleSize);

// ---- gui ----
SAME_SIZE(clap_window);
SAME_FIELD(clap_window, api);
SAME_FIELD(clap_window, cocoa);
SAME_FIELD(clap_window, x11);
SAME_FIELD(clap_window, win32);
SAME_FIELD(clap_window, ptr);
// The X11 handle is an integer, not a pointer. A narrower one would be hidden by the pointers in
// the union, hence a check of its own; it compares a typedef with a member, which SAME_SIZE can't
// express.
static_assert(sizeof(::clap_xwnd) == sizeof(fw::clap::clap_window::x11), "clap_xwnd");
// Three one-byte flags are followed by padding up to offset 4, where the first 32-bit ratio field
// begins.
SAME_SIZE(clap_gui_resize_hints);
SAME_FIELD(clap_gui_resize_hints, can_resize_horizontally);
SAME_FIELD(clap_gui_resize_hints, can_resize_vertically);
SAME_FIELD(clap_gui_resize_hints, preserve_aspect_ratio);
SAME_FIELD(clap_gui_resize_hints, aspect_ratio_width);
SAME_FIELD(clap_gui_resize_hints, aspect_ratio_height);
// Fifteen function pointers: the size proves the number, the field lines prove the order.
SAME_SIZE(clap_plugin_gui);
SAME_FIELD(clap_plugin_gui, is_api_supported);
SAME_FIELD(clap_plugin_gui, get_preferred_api);
SAME_FIELD(clap_plugin_gui, create);
SAME_FIELD(clap_plugin_gui, destroy);
SAME_FIELD(clap_plugin_gui, set_scale);
SAME_FIELD(clap_plugin_gui, get_size);
SAME_FIELD(clap_plugin_gui, can_resize);
SAME_FIELD(clap_plugin_gui, get_resize_hints);
SAME_FIELD(clap_plugin_gui, adjust_size);
SAME_FIELD(clap_plugin_gui, set_size);
SAME_FIELD(clap_plugin_gui, set_parent);
SAME_FIELD(clap_plugin_gui, set_transient);
SAME_FIELD(clap_plugin_gui, suggest_title);
SAME_FIELD(clap_plugin_gui, show);
SAME_FIELD(clap_plugin_gui, hide);
SAME_SIZE(clap_host_gui);
SAME_FIELD(clap_host_gui, resize_hints_changed);
SAME_FIELD(clap_host_gui, request_resize);
SAME_FIELD(clap_host_gui, request_show);
SAME_FIELD(clap_host_gui, request_hide);
SAME_FIELD(clap_host_gui, closed);
SAME_TEXT(CLAP_EXT_GUI, fw::clap::kExtGui);
// These texts name the window system, and with it the union member of clap_window that holds the
// handle.
SAME_TEXT(CLAP_WINDOW_API_WIN32, fw::clap::kWindowApiWin32);
SAME_TEXT(CLAP_WINDOW_API_COCOA, fw::clap::kWindowApiCocoa);
SAME_TEXT(CLAP_WINDOW_API_X11, fw::clap::kWindowApiX11);
SAME_TEXT(CLAP_WINDOW_API_WAYLAND, fw::clap::kWindowApiWayland);

// ---- latency ----
SAME_SIZE(clap_plugin_latency);
SAME_FIELD(clap_plugin_latency, get);
SAME_SIZE(clap_host_latency);
SAME_FIELD(clap_host_latency, changed);
SAME_TEXT(CLAP_EXT_LATENCY, fw::clap::kExtLatency);

// ---- feature words ----
SAME_TEXT(CLAP_PLUGIN_FEATURE_INSTRUMENT, fw::clap::feature::kInstrument);
SAME_TEXT(CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, fw::clap::feature::kAudioEffect);
SAME_TEXT(CLAP_PLUGIN_FEATURE_NOTE_EFFECT, fw::clap::feature::kNoteEffect);
SAME_TEXT(CLAP_PLUGIN_FEATURE_ANALYZER, fw::clap::feature::kAnalyzer);
SAME_TEXT(CLAP_PLUGIN_FEATURE_SYNTHESIZER, fw::clap::feature::kSynthesizer);
SAME_TEXT(CLAP_PLUGIN_FEATURE_SAMPLER, fw::clap::feature::kSampler);
SAME_TEXT(CLAP_PLUGIN_FEATURE_DRUM_MACHINE, fw::clap::feature::kDrumMachine);
SAME_TEXT(CLAP_PLUGIN_FEATURE_FILTER, fw::clap::feature::kFilter);
SAME_TEXT(CLAP_PLUGIN_FEATURE_EQUALIZER, fw::clap::feature::kEqualizer);
SAME_TEXT(CLAP_PLUGIN_FEATURE_DISTORTION, fw::clap::feature::kDistortion);
SAME_TEXT(CLAP_PLUGIN_FEATURE_COMPRESSOR, fw::clap::feature::kCompressor);
SAME_TEXT(CLAP_PLUGIN_FEATURE_LIMITER, fw::clap::feature::kLimiter);
SAME_TEXT(CLAP_PLUGIN_FEATURE_DELAY, fw::clap::feature::kDelay);
SAME_TEXT(CLAP_PLUGIN_FEATURE_REVERB, fw::clap::feature::kReverb);
SAME_TEXT(CLAP_PLUGIN_FEATURE_CHORUS, fw::clap::feature::kChorus);
SAME_TEXT(CLAP_PLUGIN_FEATURE_PITCH_CORRECTION, fw::clap::feature::kPitchCorrection);
SAME_TEXT(CLAP_PLUGIN_FEATURE_UTILITY, fw::clap::feature::kUtility);
SAME_TEXT(CLAP_PLUGIN_FEATURE_MONO, fw::clap::feature::kMono);
SAME_TEXT(CLAP_PLUGIN_FEATURE_STEREO, fw::clap::feature::kStereo);
SAME_TEXT(CLAP_PLUGIN_FEATURE_SURROUND, fw::clap::feature::kSurround);

// The independent headers are of version 1.1; ours speak 1.2.2, which hosts
// of either version accept.
static_assert(CLAP_VERSION_MAJOR == fw::clap::kVersion.major, "same major version");

// Has nothing to do at run time: a failed static_assert above stops the build, so this test can
// only run once all of them hold.
TEST(CLAPDeclarations, MatchAnIndependentSetOfTheInterface) { SUCCEED() << "checked when this file compiled"; }
