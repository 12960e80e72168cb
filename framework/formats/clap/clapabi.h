/*
 * Declares the records that pass between a CLAP host and a plug-in as plain structs of data and
 * function pointers, so both sides must agree on every offset. A host goes from the entry record
 * to a factory, from the factory to a plug-in record, and then drives that record through its life
 * cycle, handing over a process record per block. Preset discovery repeats the pattern with a
 * provider that reports to host-side records. Calls take their own record as first argument,
 * except those of the entry, and the void pointer inside a record belongs to the side that filled
 * it.
 */
#pragma once
// The CLAP 1.2.2 binary interface as this framework speaks it: the entry
// record, the plug-in and preset-discovery factories, the plug-in and host
// records, processing (audio buffers, events, transport) and streams. The
// extensions are in clapext.h.
//
// Every record is a plain C struct with natural alignment; the names follow
// the interface's own, inside namespace fw::clap. A test checks the layout
// against an independent set of C declarations.
#include <cstddef>
#include <cstdint>

namespace fw::clap {

// ---------------------------------------------------------------- version

struct clap_version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};
// Records name their version member clap_version, after its type.
using clap_version_t = clap_version;

// Records the framework fills can carry this version, and the other side checks it with a rule
// like versionIsCompatible, which looks at major alone: 1.0.0 passes, 0.26.0 does not.
inline constexpr clap_version kVersion = {1, 2, 2};

// A host or a plug-in of any 1.x version can talk to any other.
constexpr bool versionIsCompatible(const clap_version& v) { return v.major >= 1; }

using clap_id = uint32_t;
// The largest value is the reserved one, so 0 stays an ordinary id; port 0 and parameter 0 rely on
// that.
inline constexpr clap_id kInvalidId = UINT32_MAX;

// Fixed text sizes, terminating zero included.
inline constexpr size_t kNameSize = 256;
// These sizes are part of the layout of records that embed text arrays, so changing one moves the
// members behind it. A name holds at most 255 bytes plus the zero.
inline constexpr size_t kPathSize = 1024;

// ---------------------------------------------------------------- events

struct clap_event_header {
    // A reader can copy or skip an event whose type it does not know, because the size covers the
    // members after the header too.
    uint32_t size;  // of the whole event, header included
    uint32_t time;  // sample offset inside the block
    // Check this before type: the type numbers below have their meaning only inside the core
    // space.
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};

inline constexpr uint16_t kCoreEventSpaceId = 0;

// Bits for clap_event_header::flags; they combine.
enum : uint32_t {
    kEventIsLive = 1u << 0,
    kEventDontRecord = 1u << 1,
};

// Values of clap_event_header::type, with the same 16-bit width. They cross the binary interface,
// so they must not be renumbered.
enum : uint16_t {
    kEventNoteOn = 0,
    kEventNoteOff = 1,
    kEventNoteChoke = 2,
    kEventNoteEnd = 3,
    kEventNoteExpression = 4,
    kEventParamValue = 5,
    kEventParamMod = 6,
    kEventParamGestureBegin = 7,
    kEventParamGestureEnd = 8,
    kEventTransport = 9,
    kEventMidi = 10,
    kEventMidiSysex = 11,
    kEventMidi2 = 12,
};

struct clap_event_param_value {
    clap_event_header header;
    clap_id param_id;
    // The pointer the plug-in gave with its parameter info, handed back to save a lookup. It may
    // be null, so param_id remains the key.
    void* cookie;
    int32_t note_id;  // -1: any
    // As with note_id, -1 in port_index, channel or key matches any; an event for the whole
    // plug-in has -1 in all four.
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

// Has the same layout as the value event, but amount is an offset on top of the parameter's value
// and does not replace it: value 0.5 with amount 0.2 sounds as 0.7.
struct clap_event_param_mod {
    clap_event_header header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double amount;
};

// Serves both the begin and the end of a gesture; header.type tells which. The two come in pairs
// around the value changes of one user action.
struct clap_event_param_gesture {
    clap_event_header header;
    clap_id param_id;
};

// Positions in beats and seconds are fixed point: value * 2^31.
using clap_beattime = int64_t;
using clap_sectime = int64_t;
// 1.5 beats are stored as 3221225472. Divide by the factor as a double, since an integer division
// would lose the fraction.
inline constexpr int64_t kBeatTimeFactor = int64_t(1) << 31;
inline constexpr int64_t kSecTimeFactor = int64_t(1) << 31;

// The four Has bits say which members of the transport record carry a value; without
// kTransportHasTempo, for example, tempo must not be used. The others are plain states.
enum : uint32_t {
    kTransportHasTempo = 1u << 0,
    kTransportHasBeatsTimeline = 1u << 1,
    kTransportHasSecondsTimeline = 1u << 2,
    kTransportHasTimeSignature = 1u << 3,
    kTransportIsPlaying = 1u << 4,
    kTransportIsRecording = 1u << 5,
    kTransportIsLoopActive = 1u << 6,
    kTransportIsWithinPreRoll = 1u << 7,
};

struct clap_event_transport {
    clap_event_header header;
    uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;  // beats per minute
    // Tempo change per sample, which holds until the next transport event.
    double tempo_inc;
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    // Start of the current bar in beats, in the same fixed point as song_pos_beats, so their
    // difference is the position inside the bar.
    clap_beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};

// Events in time order; get takes an index below size.
struct clap_input_events {
    // Belongs to the side that made the list; the reader only passes the list pointer back to the
    // functions.
    void* ctx;
    uint32_t (*size)(const clap_input_events* list);
    const clap_event_header* (*get)(const clap_input_events* list, uint32_t index);
};

// try_push copies the event; false when the host cannot take it.
struct clap_output_events {
    void* ctx;
    bool (*try_push)(const clap_output_events* list, const clap_event_header* event);
};

// ---------------------------------------------------------------- processing

struct clap_audio_buffer {
    // Each is an array of channel pointers, and a buffer is given in one of the two sample
    // formats. Test which pointer is set before reading through it.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // One bit per channel: the value 2 says that channel 1 holds a single value for the whole
    // block. It is a hint, and the samples must be filled in all the same.
    uint64_t constant_mask;
};

struct clap_process {
    int64_t steady_time;  // -1 when unknown
    uint32_t frames_count;
    const clap_event_transport* transport;  // null when not known (free-running)
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    // Counts ports, not channels; the channels of a port are in its buffer's channel_count.
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

using clap_process_status = int32_t;
// Results of process. After an error the output is discarded; the tail status leaves the stop to
// the plug-in's tail length; sleep means no more processing is needed until an event or a change
// of input.
enum : int32_t {
    kProcessError = 0,
    kProcessContinue = 1,
    kProcessContinueIfNotQuiet = 2,
    kProcessTail = 3,
    kProcessSleep = 4,
};

// ---------------------------------------------------------------- host

struct clap_host {
    // First in the record, so that the version can be read before anything else is relied on.
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension)(const clap_host* host, const char* extension_id);  // [thread-safe]
    // These three only ask. The host acts later: a restart is a deactivate followed by an
    // activate, and request_callback leads to a call of on_main_thread.
    void (*request_restart)(const clap_host* host);                                 // [thread-safe]
    void (*request_process)(const clap_host* host);                                 // [thread-safe]
    void (*request_callback)(const clap_host* host);                                // [thread-safe]
};

// ---------------------------------------------------------------- plug-in

struct clap_plugin_descriptor {
    // The descriptor and its texts are passed by pointer, so whoever fills it must keep them alive
    // while the host may read them.
    clap_version_t clap_version;
    // The stable key of the plug-in: create_plugin takes this text, not the index.
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features;  // ends with a null entry
};

struct clap_plugin {
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    // The order is init, activate, start_processing, process for each block, stop_processing,
    // deactivate, destroy. destroy also follows an init that returned false.
    bool (*init)(const clap_plugin* plugin);                                        // [main thread]
    void (*destroy)(const clap_plugin* plugin);                                     // [main thread]
    // The two frame counts bound frames_count of the blocks that follow, so buffers can be sized
    // here rather than on the audio thread.
    bool (*activate)(const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                     uint32_t max_frames_count);                                    // [main thread]
    void (*deactivate)(const clap_plugin* plugin);                                  // [main thread]
    bool (*start_processing)(const clap_plugin* plugin);                            // [audio thread]
    void (*stop_processing)(const clap_plugin* plugin);                             // [audio thread]
    void (*reset)(const clap_plugin* plugin);                                       // [audio thread]
    clap_process_status (*process)(const clap_plugin* plugin, const clap_process* process);  // [audio thread]
    const void* (*get_extension)(const clap_plugin* plugin, const char* id);        // [thread-safe]
    void (*on_main_thread)(const clap_plugin* plugin);                              // [main thread]
};

// ---------------------------------------------------------------- entry and factories

struct clap_plugin_entry {
    clap_version_t clap_version;
    // Comes before get_factory, and deinit comes last, after the objects made through the
    // factories are gone.
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    // The result is untyped: the id decides which factory record the caller casts it to, and null
    // means the id is not supported.
    const void* (*get_factory)(const char* factory_id);  // [thread-safe]
};

// Ids are compared as text, so a changed character makes the factory impossible to find.
inline constexpr const char kPluginFactoryId[] = "clap.plugin-factory";

struct clap_plugin_factory {
    uint32_t (*get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor* (*get_plugin_descriptor)(const clap_plugin_factory* factory, uint32_t index);
    // The plug-in keeps the host pointer but must not call through it until its own init runs.
    const clap_plugin* (*create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                        const char* plugin_id);
};

// Preset discovery.
inline constexpr const char kPresetDiscoveryFactoryId[] = "clap.preset-discovery-factory/2";
// An older id for the same record, so one factory can answer to both.
inline constexpr const char kPresetDiscoveryFactoryIdCompat[] = "clap.preset-discovery-factory/draft-2";

enum : uint32_t {
    kPresetLocationFile = 0,
    kPresetLocationPlugin = 1,  // presets inside the plug-in; the location is null
};

// Used for a whole location and for a single preset; a preset without flags of its own takes those
// of its location.
enum : uint32_t {
    kPresetIsFactoryContent = 1u << 0,
    kPresetIsUserContent = 1u << 1,
    kPresetIsDemoContent = 1u << 2,
    kPresetIsFavorite = 1u << 3,
};

using clap_timestamp = uint64_t;  // seconds since 1970-01-01; 0: unknown

struct clap_universal_plugin_id {
    const char* abi;  // "clap" for CLAP plug-ins
    const char* id;
};

// Works by order: begin_preset opens a preset, and the calls after it describe that one until the
// next begin_preset. A file with two presets therefore gives two such runs.
struct clap_preset_discovery_metadata_receiver {
    void* receiver_data;
    void (*on_error)(const clap_preset_discovery_metadata_receiver* receiver, int32_t os_error,
                     const char* error_message);
    // False: the provider stops calling the receiver.
    bool (*begin_preset)(const clap_preset_discovery_metadata_receiver* receiver, const char* name,
                         const char* load_key);
    void (*add_plugin_id)(const clap_preset_discovery_metadata_receiver* receiver,
                          const clap_universal_plugin_id* plugin_id);
    void (*set_soundpack_id)(const clap_preset_discovery_metadata_receiver* receiver, const char* soundpack_id);
    void (*set_flags)(const clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);
    void (*add_creator)(const clap_preset_discovery_metadata_receiver* receiver, const char* creator);
    void (*set_description)(const clap_preset_discovery_metadata_receiver* receiver, const char* description);
    void (*set_timestamps)(const clap_preset_discovery_metadata_receiver* receiver, clap_timestamp creation_time,
                           clap_timestamp modification_time);
    void (*add_feature)(const clap_preset_discovery_metadata_receiver* receiver, const char* feature);
    void (*add_extra_info)(const clap_preset_discovery_metadata_receiver* receiver, const char* key,
                           const char* value);
};

struct clap_preset_discovery_filetype {
    const char* name;
    const char* description;     // may be null
    const char* file_extension;  // without the dot
};

struct clap_preset_discovery_location {
    uint32_t flags;
    const char* name;
    // One of the kPresetLocation values; it decides whether location is a path or null.
    uint32_t kind;
    const char* location;
};

struct clap_preset_discovery_soundpack {
    uint32_t flags;
    // Presets refer to the pack by this text through set_soundpack_id.
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp release_timestamp;
};

struct clap_preset_discovery_provider_descriptor {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
};

// The plug-in's side of discovery: init declares file types, locations and packs to the indexer,
// then get_metadata is asked about one location at a time and answers through the receiver.
struct clap_preset_discovery_provider {
    const clap_preset_discovery_provider_descriptor* desc;
    void* provider_data;
    bool (*init)(const clap_preset_discovery_provider* provider);
    void (*destroy)(const clap_preset_discovery_provider* provider);
    bool (*get_metadata)(const clap_preset_discovery_provider* provider, uint32_t location_kind,
                         const char* location, const clap_preset_discovery_metadata_receiver* metadata_receiver);
    const void* (*get_extension)(const clap_preset_discovery_provider* provider, const char* extension_id);
};

// The host's side of discovery. The provider gets it at creation and makes its declarations during
// init.
struct clap_preset_discovery_indexer {
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool (*declare_filetype)(const clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_filetype* filetype);
    bool (*declare_location)(const clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_location* location);
    bool (*declare_soundpack)(const clap_preset_discovery_indexer* indexer,
                              const clap_preset_discovery_soundpack* soundpack);
    const void* (*get_extension)(const clap_preset_discovery_indexer* indexer, const char* extension_id);
};

struct clap_preset_discovery_factory {
    uint32_t (*count)(const clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor* (*get_descriptor)(const clap_preset_discovery_factory* factory,
                                                                       uint32_t index);
    // Takes the id from a descriptor, like create_plugin; the provider made here ends with its own
    // destroy.
    const clap_preset_discovery_provider* (*create)(const clap_preset_discovery_factory* factory,
                                                    const clap_preset_discovery_indexer* indexer,
                                                    const char* provider_id);
};

// ---------------------------------------------------------------- streams

// read returns the bytes delivered (possibly fewer than asked), 0 at the
// end, -1 on error; write the bytes taken, -1 on error.
struct clap_istream {
    void* ctx;
    // Callers must loop: 100 bytes may arrive as 60, then 40, and only a 0 marks the end.
    int64_t (*read)(const clap_istream* stream, void* buffer, uint64_t size);
};

struct clap_ostream {
    void* ctx;
    // May take fewer bytes than offered, so the caller goes on with the remainder.
    int64_t (*write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};

// ---------------------------------------------------------------- feature words

namespace feature {
// Words for the null-ended features list of a descriptor. They are matched as text, so the
// spelling is part of the interface; several can be combined, such as "instrument" with "stereo".
inline constexpr const char kInstrument[] = "instrument";
inline constexpr const char kAudioEffect[] = "audio-effect";
inline constexpr const char kNoteEffect[] = "note-effect";
inline constexpr const char kAnalyzer[] = "analyzer";
inline constexpr const char kSynthesizer[] = "synthesizer";
inline constexpr const char kSampler[] = "sampler";
inline constexpr const char kDrumMachine[] = "drum-machine";
inline constexpr const char kFilter[] = "filter";
inline constexpr const char kEqualizer[] = "equalizer";
inline constexpr const char kDistortion[] = "distortion";
inline constexpr const char kCompressor[] = "compressor";
inline constexpr const char kLimiter[] = "limiter";
inline constexpr const char kDelay[] = "delay";
inline constexpr const char kReverb[] = "reverb";
inline constexpr const char kChorus[] = "chorus";
inline constexpr const char kPitchCorrection[] = "pitch-correction";
inline constexpr const char kUtility[] = "utility";
inline constexpr const char kMono[] = "mono";
inline constexpr const char kStereo[] = "stereo";
inline constexpr const char kSurround[] = "surround";
}  // namespace feature

}  // namespace fw::clap
