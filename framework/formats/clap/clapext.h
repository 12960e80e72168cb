/*
 * Declares the binary contract between the plug-in and a CLAP host as id strings, flag bits and
 * plain structs of function pointers. The two sides are compiled separately, so member order and
 * types are fixed: an inserted or reordered pointer would make the other side call the wrong slot.
 * The plug-in fills the clap_plugin_ records for the host to call; the clap_host_ records go the
 * other way and are fetched by id through the host's get_extension. Bracketed tags name the thread
 * a call belongs to.
 */
#pragma once
// The CLAP 1.2.2 extensions this framework offers (params, audio-ports,
// configurable-audio-ports, gui, latency, state, preset-load) and the host
// extensions it uses (gui, latency, params, tail, preset-load). Each has its
// id and the plug-in's and the host's records.
#include "framework/formats/clap/clapabi.h"

namespace fw::clap {

// ---------------------------------------------------------------- params

inline constexpr const char kExtParams[] = "clap.params";

// Bits are combined with OR into clap_param_info::flags. CLAPClient::paramInfo uses two of them:
// an automatable on/off parameter reports 1 << 5 | 1 << 0 = 33.
enum : uint32_t {
    kParamIsStepped = 1u << 0,
    kParamIsPeriodic = 1u << 1,
    kParamIsHidden = 1u << 2,
    kParamIsReadonly = 1u << 3,
    kParamIsBypass = 1u << 4,
    kParamIsAutomatable = 1u << 5,
    kParamIsAutomatablePerNoteId = 1u << 6,
    kParamIsAutomatablePerKey = 1u << 7,
    kParamIsAutomatablePerChannel = 1u << 8,
    kParamIsAutomatablePerPort = 1u << 9,
    kParamIsModulatable = 1u << 10,
    kParamIsModulatablePerNoteId = 1u << 11,
    kParamIsModulatablePerKey = 1u << 12,
    kParamIsModulatablePerChannel = 1u << 13,
    kParamIsModulatablePerPort = 1u << 14,
    kParamRequiresProcess = 1u << 15,
    kParamIsEnum = 1u << 16,
};

// Filled by the plug-in in memory the host provides. Later calls name the parameter by id, not by
// list index, so an id has to keep its meaning across sessions and releases.
struct clap_param_info {
    clap_id id;
    uint32_t flags;
    // Opaque to the host, which hands it back with parameter events so the plug-in can skip a
    // lookup by id; null is allowed.
    void* cookie;
    char name[kNameSize];
    char module[kPathSize];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params {
    uint32_t (*count)(const clap_plugin* plugin);                                              // [main thread]
    bool (*get_info)(const clap_plugin* plugin, uint32_t param_index, clap_param_info* param_info);  // [main thread]
    bool (*get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);             // [main thread]
    bool (*value_to_text)(const clap_plugin* plugin, clap_id param_id, double value, char* out_buffer,
                          uint32_t out_buffer_capacity);                                            // [main thread]
    bool (*text_to_value)(const clap_plugin* plugin, clap_id param_id, const char* param_value_text,
                          double* out_value);                                                       // [main thread]
    // [audio thread when active, else main thread; never during process]
    void (*flush)(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};

// Tells the host what to read again. Values is the light case, used by
// CLAPHost::rescanParamValues; All covers structural changes and needs a deactivated plug-in.
enum : uint32_t {
    kParamRescanValues = 1u << 0,
    kParamRescanText = 1u << 1,
    kParamRescanInfo = 1u << 2,
    kParamRescanAll = 1u << 3,
};

enum : uint32_t {
    kParamClearAll = 1u << 0,
    kParamClearAutomations = 1u << 1,
    kParamClearModulations = 1u << 2,
};

struct clap_host_params {
    void (*rescan)(const clap_host* host, uint32_t flags);                    // [main thread]
    void (*clear)(const clap_host* host, clap_id param_id, uint32_t flags);  // [main thread]
    // Only schedules work: the host answers through a later process or flush, which makes it
    // usable from the editor's thread.
    void (*request_flush)(const clap_host* host);                            // [thread-safe, not the audio thread]
};

// ---------------------------------------------------------------- audio ports

inline constexpr const char kExtAudioPorts[] = "clap.audio-ports";
inline constexpr const char kPortMono[] = "mono";
inline constexpr const char kPortStereo[] = "stereo";

enum : uint32_t {
    // At most one main port per direction, and it sits at index 0.
    kAudioPortIsMain = 1u << 0,
    kAudioPortSupports64Bits = 1u << 1,
    kAudioPortPrefers64Bits = 1u << 2,
    kAudioPortRequiresCommonSampleSize = 1u << 3,
};

struct clap_audio_port_info {
    clap_id id;
    char name[kNameSize];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;  // may be null
    // Id of the opposite-direction port that can share this one's buffer. Zero can be a real id,
    // so "no pair" has to be written as the invalid id rather than left zeroed.
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports {
    uint32_t (*count)(const clap_plugin* plugin, bool is_input);                                    // [main thread]
    bool (*get)(const clap_plugin* plugin, uint32_t index, bool is_input, clap_audio_port_info* info);  // [main thread]
};

inline constexpr const char kExtConfigurableAudioPorts[] = "clap.configurable-audio-ports/1";
inline constexpr const char kExtConfigurableAudioPortsCompat[] = "clap.configurable-audio-ports.draft1";

// One wanted port layout. A stereo first input is is_input true, port_index 0, channel_count 2,
// port_type kPortStereo and port_details null, since stereo needs no further details.
struct clap_audio_port_configuration_request {
    bool is_input;
    uint32_t port_index;
    uint32_t channel_count;
    const char* port_type;
    const void* port_details;
};

struct clap_plugin_configurable_audio_ports {
    // [main thread, not active]
    bool (*can_apply_configuration)(const clap_plugin* plugin, const clap_audio_port_configuration_request* requests,
                                    uint32_t request_count);
    // The requests succeed or fail as a group: on false the previous layout stays in place.
    bool (*apply_configuration)(const clap_plugin* plugin, const clap_audio_port_configuration_request* requests,
                                uint32_t request_count);
};

// ---------------------------------------------------------------- gui

inline constexpr const char kExtGui[] = "clap.gui";
inline constexpr const char kWindowApiWin32[] = "win32";
inline constexpr const char kWindowApiCocoa[] = "cocoa";
inline constexpr const char kWindowApiX11[] = "x11";
inline constexpr const char kWindowApiWayland[] = "wayland";

// Tagged union: api tells which member is valid, so it has to be checked before one is read.
// CLAPClient::guiSetParent does this with strcmp before it takes the handle.
struct clap_window {
    const char* api;
    union {
        void* cocoa;        // NSView*
        unsigned long x11;  // X11 Window
        void* win32;        // HWND
        void* ptr;
    };
};

struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};

// Every operation: [main thread].
struct clap_plugin_gui {
    bool (*is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const clap_plugin* plugin, const char** api, bool* is_floating);
    // Comes before the size, parent and show calls; CLAPClient answers those with false until
    // create has succeeded.
    bool (*create)(const clap_plugin* plugin, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin* plugin);
    bool (*set_scale)(const clap_plugin* plugin, double scale);
    bool (*get_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize)(const clap_plugin* plugin);
    bool (*get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
    // In and out: the host's wish goes in, a size the editor can take comes out. Passing that
    // result to set_size matters because CLAPClient::guiSetSize returns false when it had to snap,
    // even if the editor did resize.
    bool (*adjust_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size)(const clap_plugin* plugin, uint32_t width, uint32_t height);
    bool (*set_parent)(const clap_plugin* plugin, const clap_window* window);
    bool (*set_transient)(const clap_plugin* plugin, const clap_window* window);
    void (*suggest_title)(const clap_plugin* plugin, const char* title);
    bool (*show)(const clap_plugin* plugin);
    bool (*hide)(const clap_plugin* plugin);
};

// Every operation: [thread-safe].
struct clap_host_gui {
    void (*resize_hints_changed)(const clap_host* host);
    // True means accepted, not yet resized; CLAPClient keeps the granted size in takingSize_ until
    // the window has it.
    bool (*request_resize)(const clap_host* host, uint32_t width, uint32_t height);
    bool (*request_show)(const clap_host* host);
    bool (*request_hide)(const clap_host* host);
    void (*closed)(const clap_host* host, bool was_destroyed);
};

// ---------------------------------------------------------------- latency, tail

inline constexpr const char kExtLatency[] = "clap.latency";

struct clap_plugin_latency {
    uint32_t (*get)(const clap_plugin* plugin);  // [main thread]
};

struct clap_host_latency {
    void (*changed)(const clap_host* host);  // [main thread, while activating]
};

inline constexpr const char kExtTail[] = "clap.tail";

struct clap_plugin_tail {
    // In samples; INT32_MAX or more means an endless tail.
    uint32_t (*get)(const clap_plugin* plugin);  // [main thread, audio thread]
};

struct clap_host_tail {
    void (*changed)(const clap_host* host);  // [audio thread]
};

// ---------------------------------------------------------------- state

inline constexpr const char kExtState[] = "clap.state";

struct clap_plugin_state {
    // A stream may move fewer bytes than asked in one call, so save and load have to loop until
    // done or until an error.
    bool (*save)(const clap_plugin* plugin, const clap_ostream* stream);  // [main thread]
    bool (*load)(const clap_plugin* plugin, const clap_istream* stream);  // [main thread]
};

struct clap_host_state {
    void (*mark_dirty)(const clap_host* host);  // [main thread]
};

// ---------------------------------------------------------------- preset load

inline constexpr const char kExtPresetLoad[] = "clap.preset-load/2";
// Tried by CLAPHost::queryExtensions when the host does not know kExtPresetLoad; the record is
// read the same way.
inline constexpr const char kExtPresetLoadCompat[] = "clap.preset-load.draft/2";

struct clap_plugin_preset_load {
    // [main thread]
    bool (*from_location)(const clap_plugin* plugin, uint32_t location_kind, const char* location,
                          const char* load_key);
};

struct clap_host_preset_load {
    // [main thread]
    void (*on_error)(const clap_host* host, uint32_t location_kind, const char* location, const char* load_key,
                     int32_t os_error, const char* msg);
    void (*loaded)(const clap_host* host, uint32_t location_kind, const char* location, const char* load_key);
};

}  // namespace fw::clap
