// The CLAP entry's lookups by id, as hosts call them: the factory by its id
// (clap_entry.get_factory), the plug-in by its id (the plug-in factory's
// create_plugin), the preset provider by its id (the preset-discovery
// factory's create), and both descriptors by index.
//
// The first input byte chooses the lookup (its low two bits: 0 factory, 1
// plug-in, 2 provider, 3 descriptors); with bit 2 set the id is null. The
// rest is the id as a C string (it ends at its first zero byte, as a host's
// would), or for the descriptors the index (four bytes, little-endian,
// missing bytes zero).
//
// Properties: exactly the ids below are accepted, byte for byte (trailing
// characters, another letter case, a prefix, empty or null: nothing); an
// accepted factory is the one its id names; an accepted plug-in or provider
// is a working instance with the one descriptor, which initializes, does its
// work (the plug-in activates and processes finite audio, the provider lists
// its presets) and is destroyed giving back every block it took (each block
// the lookup allocates on the fuzzer's thread is freed again, see
// tests/fuzz/heap_balance.h); a refused lookup keeps nothing; only index 0 names a descriptor, always the same
// record. Every call leaves the caller's MXCSR and x87 control word as they
// were.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/formats/clap/clapabi.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/heap_balance.h"
#include "tests/support/fp_caller.h"

extern "C" const fw::clap::clap_plugin_entry clap_entry;

namespace {

using namespace fw::clap;

// The ids a host finds the plug-in by (CLAP's factory ids, the plug-in's
// and its preset provider's ids).
constexpr const char* kPluginFactory = "clap.plugin-factory";
constexpr const char* kPresetFactory = "clap.preset-discovery-factory/2";
constexpr const char* kPresetFactoryDraft = "clap.preset-discovery-factory/draft-2";
constexpr const char* kPluginId = "keldran.Orlan-Vael-Free";
constexpr const char* kProviderId = "keldran.Orlan-Vael-Free.factory";

bool is(const char* id, const char* expected) { return id && std::strcmp(id, expected) == 0; }

// A host that offers no extension: the plug-in needs none.
struct Host {
    Host() {
        host.clap_version = kVersion;
        host.name = host.vendor = host.url = host.version = "fuzz";
        host.get_extension = [](const clap_host*, const char*) -> const void* { return nullptr; };
        host.request_restart = host.request_process = host.request_callback = [](const clap_host*) {};
    }
    clap_host host{};
};

// An indexer and a metadata receiver that count what a provider declares and lists.
struct Indexer {
    Indexer() {
        indexer.clap_version = kVersion;
        indexer.name = indexer.vendor = indexer.url = indexer.version = "fuzz";
        indexer.indexer_data = this;
        indexer.declare_filetype = [](const clap_preset_discovery_indexer* i, const clap_preset_discovery_filetype*) {
            static_cast<Indexer*>(i->indexer_data)->declared++;
            return true;
        };
        indexer.declare_location = [](const clap_preset_discovery_indexer* i, const clap_preset_discovery_location*) {
            static_cast<Indexer*>(i->indexer_data)->declared++;
            return true;
        };
        indexer.declare_soundpack = [](const clap_preset_discovery_indexer*, const clap_preset_discovery_soundpack*) {
            return true;
        };
        indexer.get_extension = [](const clap_preset_discovery_indexer*, const char*) -> const void* {
            return nullptr;
        };
        receiver.receiver_data = this;
        receiver.on_error = [](const clap_preset_discovery_metadata_receiver*, int32_t, const char*) {};
        receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver* r, const char* name, const char*) {
            if (name && *name) static_cast<Indexer*>(r->receiver_data)->presets++;
            return true;
        };
        receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver*, const clap_universal_plugin_id*) {};
        receiver.set_soundpack_id = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.set_flags = [](const clap_preset_discovery_metadata_receiver*, uint32_t) {};
        receiver.add_creator = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.set_description = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.set_timestamps = [](const clap_preset_discovery_metadata_receiver*, clap_timestamp, clap_timestamp) {};
        receiver.add_feature = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.add_extra_info = [](const clap_preset_discovery_metadata_receiver*, const char*, const char*) {};
    }
    clap_preset_discovery_indexer indexer{};
    clap_preset_discovery_metadata_receiver receiver{};
    int declared = 0;
    int presets = 0;
};

const clap_input_events kNoEvents = {
    nullptr, [](const clap_input_events*) -> uint32_t { return 0; },
    [](const clap_input_events*, uint32_t) -> const clap_event_header* { return nullptr; }};
const clap_output_events kDiscard = {nullptr, [](const clap_output_events*, const clap_event_header*) { return true; }};

// What every lookup checks against, found once through the canonical ids.
struct Known {
    const clap_plugin_factory* plugins = nullptr;
    const clap_preset_discovery_factory* presets = nullptr;
    const clap_plugin_descriptor* plugin = nullptr;
    const clap_preset_discovery_provider_descriptor* provider = nullptr;
};

constexpr int kFrames = 256;

// A loud stereo input, computed before any caller's floating-point mode is
// set up (the arithmetic raises the mode's exception flags).
struct LoudInput {
    LoudInput() {
        for (int i = 0; i < kFrames; ++i) {
            left[i] = 0.9f * static_cast<float>(std::sin(0.05 * i));
            right[i] = -left[i];
        }
    }
    float left[kFrames], right[kFrames];
};
const LoudInput& loudInput() {
    static const LoudInput input;
    return input;
}

// [the fuzzer's thread] A plug-in instance's life as a host leads it.
void runPlugin(const clap_plugin* p, const Known& known, testsupport::CallerFP& fp) {
    FUZZ_CHECK(p->desc == known.plugin, "the instance has another descriptor");
    FUZZ_CHECK(p->init(p) && fp.unchanged(), "init");
    FUZZ_CHECK(p->activate(p, 48000.0, 1, kFrames) && fp.unchanged(), "activate");
    FUZZ_CHECK(p->start_processing(p) && fp.unchanged(), "start_processing");
    float inL[kFrames], inR[kFrames], outL[kFrames], outR[kFrames];
    std::memcpy(inL, loudInput().left, sizeof inL);
    std::memcpy(inR, loudInput().right, sizeof inR);
    float* ins[2] = {inL, inR};
    float* outs[2] = {outL, outR};
    const clap_audio_buffer input{ins, nullptr, 2, 0, 0};
    clap_audio_buffer output{outs, nullptr, 2, 0, 0};
    clap_process process{};
    process.steady_time = 0;
    process.frames_count = kFrames;
    process.audio_inputs = &input;
    process.audio_outputs = &output;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = &kNoEvents;
    process.out_events = &kDiscard;
    FUZZ_CHECK(p->process(p, &process) != kProcessError, "process failed");
    FUZZ_CHECK(fp.unchanged(), "process");
    bool sound = false;
    for (int i = 0; i < kFrames; ++i) {
        FUZZ_CHECK(std::isfinite(outL[i]) && std::isfinite(outR[i]), "frame %d is not finite", i);
        sound = sound || outL[i] != 0.0f;
    }
    FUZZ_CHECK(sound, "the instance gives silence for a loud input");
    p->stop_processing(p);
    p->deactivate(p);
    FUZZ_CHECK(fp.unchanged(), "stop_processing, deactivate");
    p->destroy(p);
    FUZZ_CHECK(fp.unchanged(), "destroy");
}

// [the fuzzer's thread] A preset provider's life as an indexer leads it.
void runProvider(const clap_preset_discovery_provider* p, Indexer& indexer, const Known& known,
                 testsupport::CallerFP& fp) {
    FUZZ_CHECK(p->desc == known.provider, "the provider has another descriptor");
    FUZZ_CHECK(p->init(p) && fp.unchanged(), "init");
    FUZZ_CHECK(indexer.declared == 2, "%d declarations", indexer.declared);
    FUZZ_CHECK(p->get_metadata(p, kPresetLocationPlugin, nullptr, &indexer.receiver) && fp.unchanged(),
               "get_metadata");
    FUZZ_CHECK(indexer.presets >= 1, "no preset listed");
    p->destroy(p);
    FUZZ_CHECK(fp.unchanged(), "destroy");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Known known = [] {
        loudInput();
        Known k;
        k.plugins = static_cast<const clap_plugin_factory*>(clap_entry.get_factory(kPluginFactory));
        k.presets = static_cast<const clap_preset_discovery_factory*>(clap_entry.get_factory(kPresetFactory));
        FUZZ_CHECK(k.plugins && k.presets, "the factories are missing");
        k.plugin = k.plugins->get_plugin_descriptor(k.plugins, 0);
        k.provider = k.presets->get_descriptor(k.presets, 0);
        FUZZ_CHECK(k.plugin && is(k.plugin->id, kPluginId), "the plug-in descriptor");
        FUZZ_CHECK(k.provider && is(k.provider->id, kProviderId), "the provider descriptor");
        // One whole life of each first: what stays for the life of the
        // process (the descriptor lock, first-use tables) is made now.
        Host host;
        Indexer indexer;
        testsupport::CallerFP fp;
        runPlugin(k.plugins->create_plugin(k.plugins, &host.host, kPluginId), k, fp);
        runProvider(k.presets->create(k.presets, &indexer.indexer, kProviderId), indexer, k, fp);
        return k;
    }();

    const unsigned mode = size ? data[0] & 3u : 0u;
    const bool nullId = size && (data[0] & 4u);
    const std::string text(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
    const char* id = nullId ? nullptr : text.c_str();  // up to its first zero byte
    Host host;
    Indexer indexer;

    heapbalance::Meter heap;
    {
        testsupport::CallerFP fp;
        switch (mode) {
        case 0: {
            const void* factory = clap_entry.get_factory(id);
            FUZZ_CHECK(fp.unchanged(), "get_factory");
            const void* expected = nullptr;
            if (is(id, kPluginFactory)) expected = known.plugins;
            if (is(id, kPresetFactory) || is(id, kPresetFactoryDraft)) expected = known.presets;
            FUZZ_CHECK(factory == expected, "get_factory(\"%s\") gave %p", id ? id : "(null)", factory);
            break;
        }
        case 1: {
            const clap_plugin* p = known.plugins->create_plugin(known.plugins, &host.host, id);
            FUZZ_CHECK(fp.unchanged(), "create_plugin");
            FUZZ_CHECK((p != nullptr) == is(id, kPluginId), "create_plugin(\"%s\") gave %p", id ? id : "(null)",
                       static_cast<const void*>(p));
            if (p) runPlugin(p, known, fp);
            break;
        }
        case 2: {
            const clap_preset_discovery_provider* p = known.presets->create(known.presets, &indexer.indexer, id);
            FUZZ_CHECK(fp.unchanged(), "create");
            FUZZ_CHECK((p != nullptr) == is(id, kProviderId), "create(\"%s\") gave %p", id ? id : "(null)",
                       static_cast<const void*>(p));
            if (p) runProvider(p, indexer, known, fp);
            break;
        }
        default: {
            uint8_t bytes[4] = {};
            std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), sizeof bytes));
            const uint32_t index = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                   uint32_t{bytes[3]} << 24;
            FUZZ_CHECK(known.plugins->get_plugin_count(known.plugins) == 1 && fp.unchanged(), "get_plugin_count");
            FUZZ_CHECK(known.presets->count(known.presets) == 1 && fp.unchanged(), "count");
            const clap_plugin_descriptor* d = known.plugins->get_plugin_descriptor(known.plugins, index);
            FUZZ_CHECK(fp.unchanged(), "get_plugin_descriptor");
            FUZZ_CHECK(d == (index == 0 ? known.plugin : nullptr), "plug-in descriptor %u gave %p", index,
                       static_cast<const void*>(d));
            const clap_preset_discovery_provider_descriptor* pd = known.presets->get_descriptor(known.presets, index);
            FUZZ_CHECK(fp.unchanged(), "get_descriptor");
            FUZZ_CHECK(pd == (index == 0 ? known.provider : nullptr), "provider descriptor %u gave %p", index,
                       static_cast<const void*>(pd));
            FUZZ_CHECK(is(known.plugin->id, kPluginId) && is(known.provider->id, kProviderId),
                       "a descriptor's id changed");
            break;
        }
        }
    }
    const heapbalance::Kept kept = heap.kept();
    FUZZ_CHECK(kept.complete, "more blocks were live at once than the meter can follow");
    FUZZ_CHECK(kept.blocks == 0, "the lookup kept %ld block(s), %ld bytes, of the heap", kept.blocks, kept.bytes);
    return 0;
}
