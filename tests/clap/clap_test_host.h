/*
 * Plays the host's side of the plug-in interface so that tests can drive the built plug-in and
 * look at what it did. PluginLibrary opens the module and fetches its factories, and Instance
 * creates a plug-in from them with a TestHost's record. Both must outlive the Instance, which
 * keeps the raw plug-in pointer and calls into the library when it is destroyed. TestHost, the
 * event lists and the streams each store their own address in the C record they hand out, and
 * static callbacks use it to find the object again. That is why they can't be copied freely and
 * must stay in place while the plug-in holds the record.
 */
#pragma once
// A CLAP host for the tests: the built orlan-vael-free.clap loaded as hosts
// load it (dlopen or LoadLibrary, clap_entry), a host record with the extensions the plug-in
// uses (each can be left out), event lists, streams that deliver or take a
// few bytes per call or fail, and a process call over stereo buffers.
//
// The host's callbacks may be called on the editor's thread (request_flush,
// request_resize): what they record is locked.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "framework/formats/clap/clapabi.h"
#include "framework/formats/clap/clapext.h"
#include "tests/support/shared_library.h"
#include "tests/support/signals.h"

namespace claptest {

using namespace fw::clap;

inline constexpr const char* kPluginId = "keldran.Orlan-Vael-Free";
inline constexpr const char* kProviderId = "keldran.Orlan-Vael-Free.factory";
inline constexpr float kDefaults[9] = {0.25118864f, 0, 1, 0, 1, 0.95f, 0.8487395f, 0.5f, 1};

struct PluginLibrary {
    PluginLibrary() {
        // Stays null if the symbol can't be found. The factories are then null too, ok() is false,
        // and the destructor skips deinit.
        entry = library.symbol<const clap_plugin_entry*>("clap_entry");
        if (entry) {
            // The entry must be initialized with the module's path before a factory is asked for.
            entry->init(OVF_CLAP_LIBRARY);
            plugins = static_cast<const clap_plugin_factory*>(entry->get_factory(kPluginFactoryId));
            presets = static_cast<const clap_preset_discovery_factory*>(entry->get_factory(kPresetDiscoveryFactoryId));
        }
    }
    ~PluginLibrary() {
        // Runs before the members are destroyed, so the library is still open when deinit is
        // called.
        if (entry) entry->deinit();
    }
    // A copy would call deinit a second time for one init.
    PluginLibrary(const PluginLibrary&) = delete;
    // The preset factory counts as well, so a module that offers plug-ins but no preset discovery
    // isn't ok.
    bool ok() const { return entry && plugins && presets; }
    const std::string& error() const { return library.error(); }

    // Kept mapped after it is closed on Linux: the descriptors live until the
    // library is unloaded, and the leak checker must still see them.
    testsupport::SharedLibrary library{OVF_CLAP_LIBRARY};
    const clap_plugin_entry* entry = nullptr;
    const clap_plugin_factory* plugins = nullptr;
    const clap_preset_discovery_factory* presets = nullptr;
};

class TestHost {
public:
    // Bits to be combined. kAll is 31 and leaves out kPresetLoadCompat (32), so a default host
    // answers the final preset-load id and returns null for the draft one. A host with the draft
    // id in its place is 31 - 16 + 32 = 47.
    enum Offers : unsigned {
        kParams = 1,
        kGui = 2,
        kLatency = 4,
        kTail = 8,
        kPresetLoad = 16,
        kPresetLoadCompat = 32,  // only the draft id
        kAll = kParams | kGui | kLatency | kTail | kPresetLoad,
    };

    explicit TestHost(unsigned offers = kAll) : offers_(offers) {
        host_.clap_version = kVersion;
        // Every callback that records something finds its TestHost through this pointer.
        host_.host_data = this;
        host_.name = "ovf test host";
        host_.vendor = "ovf";
        host_.url = "";
        host_.version = "1";
        host_.get_extension = &getExtension;
        host_.request_restart = &noop;
        host_.request_process = &noop;
        // Requests for a restart, processing or a main-thread callback are accepted and dropped. A
        // test that needs on_main_thread has to call it itself.
        host_.request_callback = &noop;
    }
    // A copied record would still carry the first host's address in host_data, and calls would be
    // recorded there.
    TestHost(const TestHost&) = delete;

    const clap_host* host() const { return &host_; }

    // What the plug-in did with the host.
    int rescans() const { return rescans_.load(); }
    uint32_t lastRescanFlags() const { return lastRescanFlags_.load(); }
    int flushRequests() const { return flushRequests_.load(); }
    int latencyChanges() const { return latencyChanges_.load(); }
    // Returns a copy made under the lock, so a test can go through it while the plug-in adds
    // further entries.
    std::vector<std::string> queries() {
        std::lock_guard<std::mutex> l(m_);
        return queries_;
    }
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests() {
        std::lock_guard<std::mutex> l(m_);
        return resizes_;
    }
    std::vector<std::string> presetsLoaded() {
        std::lock_guard<std::mutex> l(m_);
        return loaded_;
    }
    std::vector<std::string> presetErrors() {
        std::lock_guard<std::mutex> l(m_);
        return errors_;
    }
    // Atomic because a test may change it while the editor's thread is inside request_resize.
    std::atomic<bool> acceptResize{true};

private:
    static TestHost& self(const clap_host* h) { return *static_cast<TestHost*>(h->host_data); }
    static void noop(const clap_host*) {}

    static const void* getExtension(const clap_host* h, const char* id) {
        TestHost& t = self(h);
        {
            // The lock covers just the recording. Ids that are refused below are recorded too, so
            // a test can see what the plug-in looked for.
            std::lock_guard<std::mutex> l(t.m_);
            t.queries_.push_back(id);
        }
        // The answer is a pointer to a member, valid for as long as the host lives. An extension
        // that is left out falls through to null, like an unknown id.
        if (!std::strcmp(id, kExtParams) && (t.offers_ & kParams)) return &t.params_;
        if (!std::strcmp(id, kExtGui) && (t.offers_ & kGui)) return &t.gui_;
        if (!std::strcmp(id, kExtLatency) && (t.offers_ & kLatency)) return &t.latency_;
        if (!std::strcmp(id, kExtTail) && (t.offers_ & kTail)) return &t.tail_;
        if (!std::strcmp(id, kExtPresetLoad) && (t.offers_ & kPresetLoad)) return &t.presetLoad_;
        // The draft id gets the same table as the final one, so both report into the same lists.
        if (!std::strcmp(id, kExtPresetLoadCompat) && (t.offers_ & kPresetLoadCompat)) return &t.presetLoad_;
        return nullptr;
    }
    static void rescan(const clap_host* h, uint32_t flags) {
        self(h).rescans_++;
        self(h).lastRescanFlags_ = flags;
    }
    static void clear(const clap_host*, clap_id, uint32_t) {}
    // Counted but not acted on: no flush follows unless the test calls it.
    static void requestFlush(const clap_host* h) { self(h).flushRequests_++; }
    static void hintsChanged(const clap_host*) {}
    static bool requestResize(const clap_host* h, uint32_t w, uint32_t hgt) {
        TestHost& t = self(h);
        std::lock_guard<std::mutex> l(t.m_);
        // Recorded before the answer is given, so refused sizes are in the list as well.
        t.resizes_.emplace_back(w, hgt);
        return t.acceptResize.load();
    }
    static bool requestShowHide(const clap_host*) { return true; }
    static void closed(const clap_host*, bool) {}
    static void latencyChanged(const clap_host* h) { self(h).latencyChanges_++; }
    static void tailChanged(const clap_host*) {}
    static void presetError(const clap_host* h, uint32_t kind, const char* location, const char* key, int32_t,
                            const char* msg) {
        TestHost& t = self(h);
        std::lock_guard<std::mutex> l(t.m_);
        // Keeps the key alone. A null key becomes "(null)", since a std::string can't be built
        // from a null pointer; a refused file location with key "0" is recorded as "0".
        t.errors_.push_back(key ? key : "(null)");
    }
    static void presetLoaded(const clap_host* h, uint32_t kind, const char* location, const char* key) {
        TestHost& t = self(h);
        std::lock_guard<std::mutex> l(t.m_);
        t.loaded_.push_back(key ? key : "(null)");
    }

    unsigned offers_;
    clap_host host_{};
    clap_host_params params_{&rescan, &clear, &requestFlush};
    // One function serves both the show and the hide request, and it agrees to either.
    clap_host_gui gui_{&hintsChanged, &requestResize, &requestShowHide, &requestShowHide, &closed};
    clap_host_latency latency_{&latencyChanged};
    clap_host_tail tail_{&tailChanged};
    clap_host_preset_load presetLoad_{&presetError, &presetLoaded};

    std::atomic<int> rescans_{0};
    std::atomic<uint32_t> lastRescanFlags_{0};
    std::atomic<int> flushRequests_{0};
    std::atomic<int> latencyChanges_{0};
    std::mutex m_;
    std::vector<std::string> queries_;
    std::vector<std::pair<uint32_t, uint32_t>> resizes_;
    std::vector<std::string> loaded_;
    std::vector<std::string> errors_;
};

// One plug-in instance, created, initialized and destroyed as a host does.
struct Instance {
    // A failed init leaves plugin set and initialized false, and the destructor still destroys the
    // plug-in. If create_plugin returns null, plugin stays null and the accessors must not be
    // used.
    Instance(const PluginLibrary& lib, const TestHost& host, const char* id = kPluginId) {
        plugin = lib.plugins->create_plugin(lib.plugins, host.host(), id);
        if (plugin) initialized = plugin->init(plugin);
    }
    ~Instance() {
        if (!plugin) return;
        // An active plug-in has to be deactivated before it is destroyed, so a test may end
        // without doing so itself.
        if (active) plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    // Two copies would both destroy the same plug-in.
    Instance(const Instance&) = delete;
    // The cast is unchecked: T must be the type that belongs to the id. The result is null when
    // the plug-in doesn't offer the extension.
    template <typename T>
    const T* ext(const char* id) const {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }
    const clap_plugin_params* params() const { return ext<clap_plugin_params>(kExtParams); }
    const clap_plugin_state* state() const { return ext<clap_plugin_state>(kExtState); }
    const clap_plugin_gui* gui() const { return ext<clap_plugin_gui>(kExtGui); }
    bool activate(double rate, uint32_t minFrames = 1, uint32_t maxFrames = 512) {
        // Keeps the plug-in's answer, so that the destructor deactivates after a successful
        // activation and not after a refused one.
        active = plugin->activate(plugin, rate, minFrames, maxFrames);
        return active;
    }
    double value(clap_id id) const {
        // If get_value leaves v untouched, the result is NaN, which equals nothing, itself
        // included. An equality check then fails instead of passing on a leftover number.
        double v = NAN;
        params()->get_value(plugin, id, &v);
        return v;
    }

    const clap_plugin* plugin = nullptr;
    bool initialized = false;
    bool active = false;
};

// Input events in time order, as the host hands them over.
class InputEvents {
public:
    // The list holds this object's address, so the object must stay alive and in place while the
    // plug-in reads from it.
    InputEvents() { list_ = {this, &size, &get}; }
    InputEvents(const InputEvents&) = delete;
    // Events are kept in the order they are added and aren't sorted, so calls must come with
    // rising or equal times.
    void paramValue(uint32_t time, clap_id id, double value) {
        clap_event_param_value e{};
        e.header = {sizeof e, time, kCoreEventSpaceId, kEventParamValue, 0};
        e.param_id = id;
        // -1 in note, port, channel and key is CLAP's wildcard: the value is meant for the whole
        // parameter, not for one voice.
        e.note_id = -1;
        e.port_index = e.channel = e.key = -1;
        e.value = value;
        add(&e.header);
    }
    // Any event; its header's size tells how many bytes to keep.
    void add(const clap_event_header* h) {
        // The buffer has room for at least a header, because the plug-in reads one through the
        // pointer from get().
        std::vector<uint8_t> bytes(std::max<size_t>(h->size, sizeof(clap_event_header)));
        // A size of 0 copies a plain header, and a size of 4 copies four bytes and leaves the rest
        // zero. The size field itself is kept as given, so odd sizes reach the plug-in unchanged.
        std::memcpy(bytes.data(), h, std::min<size_t>(bytes.size(), h->size ? h->size : sizeof *h));
        // Moving the vector keeps its heap block, so event pointers already handed out survive
        // further adds; clear() ends them.
        events_.push_back(std::move(bytes));
    }
    void clear() { events_.clear(); }
    const clap_input_events* list() const { return &list_; }

private:
    static uint32_t size(const clap_input_events* l) {
        return static_cast<uint32_t>(static_cast<const InputEvents*>(l->ctx)->events_.size());
    }
    static const clap_event_header* get(const clap_input_events* l, uint32_t i) {
        const auto& e = static_cast<const InputEvents*>(l->ctx)->events_;
        // An index at or past the end gives null.
        return i < e.size() ? reinterpret_cast<const clap_event_header*>(e[i].data()) : nullptr;
    }
    // Each event in its own allocation: aligned for any of the event records.
    std::vector<std::vector<uint8_t>> events_;
    clap_input_events list_;
};

// The events the plug-in hands to the host; a capacity makes try_push fail beyond it.
class OutputEvents {
public:
    struct Event {
        uint16_t type;
        clap_id param;
        double value;
        uint32_t time;
    };
    explicit OutputEvents(size_t capacity = SIZE_MAX) : capacity_(capacity) { list_ = {this, &tryPush}; }
    OutputEvents(const OutputEvents&) = delete;
    const clap_output_events* list() const { return &list_; }
    std::vector<Event> events;
    size_t capacity_;

private:
    static bool tryPush(const clap_output_events* l, const clap_event_header* h) {
        // The object is reached through ctx, which isn't const. Events are therefore recorded even
        // when a caller passes the list on as const.
        auto* self = static_cast<OutputEvents*>(l->ctx);
        // A full list refuses the event and records nothing. With capacity 2, the third push and
        // those after it return false.
        if (self->events.size() >= self->capacity_) return false;
        // Events that carry no parameter keep kInvalidId and NaN, which tells them apart from a
        // real value of 0.
        Event e{h->type, kInvalidId, NAN, h->time};
        // The size is checked before the cast, so a record shorter than its type promises is kept
        // by type and time without reading past its end.
        if (h->type == kEventParamValue && h->size >= sizeof(clap_event_param_value)) {
            const auto* v = reinterpret_cast<const clap_event_param_value*>(h);
            e.param = v->param_id;
            e.value = v->value;
        } else if ((h->type == kEventParamGestureBegin || h->type == kEventParamGestureEnd) &&
                   h->size >= sizeof(clap_event_param_gesture)) {
            e.param = reinterpret_cast<const clap_event_param_gesture*>(h)->param_id;
        }
        self->events.push_back(e);
        return true;
    }
    clap_output_events list_;
};

// The host's side of a save: takes at most maxPerCall bytes per write; the
// call numbered failAtCall (0 = the first) returns failWith instead.
class OutputStream {
public:
    // With -1 no call is chosen to fail, since calls are numbered from 0. failWith is returned as
    // it is: 0 and numbers above the size asked for can be played too.
    explicit OutputStream(uint64_t maxPerCall = UINT64_MAX, int failAtCall = -1, int64_t failWith = -1)
        : maxPerCall_(maxPerCall), failAtCall_(failAtCall), failWith_(failWith) {
        stream_ = {this, &write};
    }
    const clap_ostream* stream() const { return &stream_; }
    std::vector<uint8_t> bytes;

private:
    static int64_t write(const clap_ostream* s, const void* buffer, uint64_t size) {
        auto* self = static_cast<OutputStream*>(s->ctx);
        // The counter rises on failing calls as well, so one call fails and later ones would be
        // taken again. The failing call stores nothing.
        if (self->calls_++ == self->failAtCall_) return self->failWith_;
        // A write of 64 bytes with a limit of 3 stores three bytes and returns 3; the caller has
        // to come back with the rest.
        const uint64_t n = std::min(size, self->maxPerCall_);
        const auto* b = static_cast<const uint8_t*>(buffer);
        self->bytes.insert(self->bytes.end(), b, b + n);
        return static_cast<int64_t>(n);
    }
    uint64_t maxPerCall_;
    int failAtCall_;
    int64_t failWith_;
    int calls_ = 0;
    clap_ostream stream_;
};

// The host's side of a load: delivers at most maxPerCall bytes per read; once
// failAfter bytes went out, every read returns -1.
class InputStream {
public:
    explicit InputStream(std::vector<uint8_t> bytes, uint64_t maxPerCall = UINT64_MAX, uint64_t failAfter = UINT64_MAX)
        : bytes_(std::move(bytes)), maxPerCall_(maxPerCall), failAfter_(failAfter) {
        stream_ = {this, &read};
    }
    const clap_istream* stream() const { return &stream_; }
    int reads() const { return reads_; }

private:
    static int64_t read(const clap_istream* s, void* buffer, uint64_t size) {
        auto* self = static_cast<InputStream*>(s->ctx);
        self->reads_++;
        // Comes before the subtraction below, which would wrap around if at_ had passed
        // failAfter_. A limit beyond the data isn't reached, and such a stream ends with 0 instead
        // of -1.
        if (self->at_ >= self->failAfter_) return -1;
        // The smallest limit wins. With 68 bytes, 7 per read and failure after 40, a reader that
        // asks for 4 and then for the rest gets 4, five times 7, then 1, and after that -1.
        uint64_t n = std::min({size, self->maxPerCall_, self->bytes_.size() - self->at_, self->failAfter_ - self->at_});
        if (n == 0) return 0;  // the end
        std::memcpy(buffer, self->bytes_.data() + self->at_, n);
        self->at_ += n;
        return static_cast<int64_t>(n);
    }
    std::vector<uint8_t> bytes_;
    uint64_t maxPerCall_;
    uint64_t failAfter_;
    uint64_t at_ = 0;
    int reads_ = 0;
    clap_istream stream_;
};

// One process call over stereo buffers (outputs may be the inputs: in place).
inline clap_process_status processStereo(const clap_plugin* p, const float* inL, const float* inR, float* outL,
                                         float* outR, uint32_t frames, const InputEvents* in = nullptr,
                                         const OutputEvents* out = nullptr, int64_t steadyTime = -1) {
    // The CLAP buffer record has one non-const pointer type for inputs and outputs, so the const
    // has to be cast away here.
    float* ins[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* outs[2] = {outL, outR};
    // Two channels of 32-bit samples; the 64-bit pointer is null, and latency and the constant
    // mask are 0.
    clap_audio_buffer input{ins, nullptr, 2, 0, 0};
    clap_audio_buffer output{outs, nullptr, 2, 0, 0};
    // Empty lists for callers that pass none, so the plug-in gets valid ones on every call. They
    // live until process returns, and events pushed to the spare output list are dropped.
    InputEvents noEvents;
    OutputEvents noOutput;
    clap_process process{};
    // -1 tells the plug-in that no steady time is available.
    process.steady_time = steadyTime;
    process.frames_count = frames;
    // Without a transport the host counts as free-running, with no tempo or position.
    process.transport = nullptr;
    process.audio_inputs = &input;
    process.audio_outputs = &output;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = in ? in->list() : noEvents.list();
    process.out_events = out ? out->list() : noOutput.list();
    // The plug-in must already have been activated, with a maximum block of at least this many
    // frames; nothing here does that.
    return p->process(p, &process);
}

using testsupport::isNormalOrZero;

}  // namespace claptest
