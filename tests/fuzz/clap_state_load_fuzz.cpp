// The CLAP state extension's load, as a host calls it, with a stream whose
// reads deliver as many bytes as the fuzzer chooses. The first input byte
// tells how many schedule bytes follow (its low four bits); each schedule
// byte is the most one read delivers, in turn (0: that read delivers
// nothing, as at the end of a stream). The rest is the stream.
// Properties: the result and every parameter are what the stream's format
// gives (a 32-bit little-endian length L, then a chunk of L bytes read as
// tests/fuzz/chunk_model.h reads it; L = 0 loads nothing and succeeds); a
// stream that ends or delivers nothing before its L bytes changes nothing;
// parameters stay finite inside 0..1 (a subnormal value reads as zero, the
// plug-in's entries running with denormals as zero); the host is asked to
// rescan exactly when a chunk was accepted; an accepted state saves to bytes
// that load into another instance to the same values and save again to the
// same bytes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bindings/clap/clapstatestream.h"
#include "client/main.h"
#include "framework/core/fpguard.h"
#include "framework/formats/clap/clapclient.h"
#include "tests/fuzz/chunk_model.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/read_schedule.h"

namespace {

using namespace fw::clap;

// A host's input stream over bytes: reads follow the schedule.
class ScheduledStream {
public:
    ScheduledStream(std::vector<uint8_t> bytes, std::vector<uint8_t> schedule)
        : bytes_(std::move(bytes)), reads_(std::move(schedule)) {
        stream_ = {this, &read};
    }
    const clap_istream* stream() const { return &stream_; }
    bool shortened() const { return reads_.shortened; }

private:
    static int64_t read(const clap_istream* s, void* buffer, uint64_t size) {
        auto* self = static_cast<ScheduledStream*>(s->ctx);
        const size_t left = self->bytes_.size() - self->position_;
        const size_t n = self->reads_.next(static_cast<size_t>(std::min<uint64_t>(size, left)), left);
        if (n > 0) std::memcpy(buffer, self->bytes_.data() + self->position_, n);
        self->position_ += n;
        return static_cast<int64_t>(n);
    }
    std::vector<uint8_t> bytes_;
    ReadSchedule reads_;
    size_t position_ = 0;
    clap_istream stream_;
};

// The host's output stream: takes every byte.
struct SavedBytes {
    SavedBytes() { stream = {this, &write}; }
    static int64_t write(const clap_ostream* s, const void* buffer, uint64_t size) {
        auto* self = static_cast<SavedBytes*>(s->ctx);
        const auto* b = static_cast<const uint8_t*>(buffer);
        self->bytes.insert(self->bytes.end(), b, b + size);
        return static_cast<int64_t>(size);
    }
    std::vector<uint8_t> bytes;
    clap_ostream stream;
};

// A host that offers clap.params and counts its rescans.
struct Host {
    Host() {
        host.clap_version = kVersion;
        host.host_data = this;
        host.name = host.vendor = host.url = host.version = "fuzz";
        host.get_extension = [](const clap_host* h, const char* id) -> const void* {
            return std::strcmp(id, kExtParams) == 0 ? &static_cast<Host*>(h->host_data)->params : nullptr;
        };
        host.request_restart = host.request_process = host.request_callback = [](const clap_host*) {};
        params.rescan = [](const clap_host* h, uint32_t) { static_cast<Host*>(h->host_data)->rescans++; };
        params.clear = [](const clap_host*, clap_id, uint32_t) {};
        params.request_flush = [](const clap_host*) {};
    }
    clap_host host{};
    clap_host_params params{};
    int rescans = 0;
};

// One instance: the wrapper around a client with the plug-in's state
// stream, initialized as a host does, reached through its clap.state.
struct Plugin {
    Plugin() {
        client = fw::createClient<ovf::OrlanLimiterClient>();
        static const fw::CLAPClient::Binding binding = {&ovf::clapStateSave, &ovf::clapStateLoad, nullptr};
        wrapper = fw::mallocNew<fw::CLAPClient>(client, &host.host, nullptr, binding);
        plugin = wrapper->plugin();
        FUZZ_CHECK(plugin->init(plugin), "init failed");
        state = static_cast<const clap_plugin_state*>(plugin->get_extension(plugin, kExtState));
        FUZZ_CHECK(state, "no clap.state");
    }
    // Every input starts from the same state, away from the defaults.
    void reset() {
        for (int i = 0; i < client->params(); ++i) client->param(i)->setFromHost(0.37);
        host.rescans = 0;
    }
    std::vector<uint8_t> save() {
        SavedBytes out;
        FUZZ_CHECK(state->save(plugin, &out.stream), "save failed");
        return out.bytes;
    }
    Host host;
    ovf::OrlanLimiterClient* client = nullptr;
    fw::CLAPClient* wrapper = nullptr;
    const clap_plugin* plugin = nullptr;
    const clap_plugin_state* state = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Plugin* subject = new Plugin;
    static Plugin* twin = new Plugin;
    static Plugin* other = new Plugin;
    subject->reset();
    twin->reset();
    other->reset();

    const auto [schedule, bytes] = ScheduledInput::split(data, size);

    ScheduledStream stream(bytes, schedule);
    const bool result = subject->state->load(subject->plugin, stream.stream());

    // What the stream's format gives.
    bool expectOk = false;
    bool chunkRead = false;
    chunkmodel::Expected chunk;
    if (!stream.shortened() && bytes.size() >= 4) {
        const uint32_t length = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                uint32_t{bytes[3]} << 24;
        if (length == 0) {
            expectOk = true;
        } else if (bytes.size() - 4 >= length) {
            chunkRead = true;
            chunk = chunkmodel::read(bytes.data() + 4, length, subject->client->params(), 1);
            expectOk = !chunk.error;
        }
    }
    FUZZ_CHECK(result == expectOk, "load gave %d", int(result));
    FUZZ_CHECK(subject->host.rescans == (chunkRead && expectOk ? 1 : 0), "%d rescans", subject->host.rescans);
    if (chunkRead) {
        // Every entry of the plug-in runs in its floating-point mode, which
        // reads a subnormal value as zero: so does the model.
        fw::FPControlGuard guard;
        for (const auto& [index, value] : chunk.applied) twin->client->param(index)->setFromHost(value);
    }
    for (int i = 0; i < subject->client->params(); ++i) {
        const double v = subject->client->param(i)->getNormalized();
        FUZZ_CHECK(v == twin->client->param(i)->getNormalized(), "parameter %d holds %g", i, v);
        FUZZ_CHECK(std::isfinite(v) && v >= 0.0 && v <= 1.0, "parameter %d holds %g", i, v);
    }

    if (result) {
        const std::vector<uint8_t> saved = subject->save();
        ScheduledStream again(saved, schedule);
        FUZZ_CHECK(other->state->load(other->plugin, again.stream()) || again.shortened(), "a saved state is refused");
        if (!again.shortened()) {
            for (int i = 0; i < subject->client->params(); ++i)
                FUZZ_CHECK(static_cast<float>(subject->client->param(i)->getNormalized()) ==
                               static_cast<float>(other->client->param(i)->getNormalized()),
                           "parameter %d loads to another value", i);
            FUZZ_CHECK(other->save() == saved, "saving the loaded state gives other bytes");
        }
    }
    return 0;
}
