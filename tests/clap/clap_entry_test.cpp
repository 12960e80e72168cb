// The built orlan-vael-free.clap as a host finds it: its one export, the
// entry record, the factory lookup, both factories with their descriptors,
// the creation of plug-ins and preset providers, and the floating-point
// state every entry leaves to its caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/clap/clap_test_host.h"
#include "tests/support/font_licence.h"
#include "tests/support/fp_caller.h"
#if !defined(_WIN32)
#include "tests/support/elf_symbols.h"  // the Windows build checks its export table at link time
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#endif

using namespace claptest;

namespace {

// Loads the built library and calls it through its C tables as a host would. The fixture opens the
// library for a test and offers its entry record, plug-in factory and preset factory; TestHost
// plays the host for plug-ins, and Indexer plays the indexing side for preset providers. Plug-ins
// pass through create, init, activate, start_processing and process, then back down in reverse to
// destroy. Descriptor checks often compare addresses, because a host may hold on to the pointers
// it was given.
class CLAPEntryTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the entry
    // and factory pointers without checking the load again.
    void SetUp() override { ASSERT_TRUE(lib.ok()) << lib.error(); }
    PluginLibrary lib;
};

// A preset indexer that records what a provider declares and lists.
class Indexer {
public:
    // Fills both C tables with lambdas that capture nothing, as only those convert to plain
    // function pointers. They find their way back to this object through indexer_data and
    // receiver_data.
    Indexer() {
        indexer_.clap_version = kVersion;
        indexer_.name = "ovf test indexer";
        indexer_.vendor = indexer_.url = indexer_.version = "";
        indexer_.indexer_data = this;
        indexer_.declare_filetype = [](const clap_preset_discovery_indexer* i,
                                       const clap_preset_discovery_filetype* t) {
            // A null text is stored as an empty string, since std::string cannot be built from a
            // null pointer.
            self(i).filetypes.push_back({t->name ? t->name : "", t->file_extension ? t->file_extension : ""});
            return true;
        };
        indexer_.declare_location = [](const clap_preset_discovery_indexer* i,
                                       const clap_preset_discovery_location* l) {
            // The location stays a raw pointer, unlike the name, so that a test can tell null from
            // an empty path. It must not be read after the provider's memory is gone.
            self(i).locations.push_back({l->flags, l->name ? l->name : "", l->kind, l->location});
            return true;
        };
        indexer_.declare_soundpack = [](const clap_preset_discovery_indexer*,
                                        const clap_preset_discovery_soundpack*) { return true; };
        indexer_.get_extension = [](const clap_preset_discovery_indexer*, const char*) -> const void* {
            return nullptr;
        };
        receiver_.receiver_data = this;
        receiver_.on_error = [](const clap_preset_discovery_metadata_receiver* r, int32_t, const char*) {
            self(r).errors++;
        };
        receiver_.begin_preset = [](const clap_preset_discovery_metadata_receiver* r, const char* name,
                                    const char* key) {
            // Opens a new record with abi, plug-in id and flags still blank. The callbacks that
            // follow fill in the last record, so a provider has to call this one first; back() on
            // an empty list is undefined.
            self(r).presets.push_back({name ? name : "", key ? key : "", "", "", 0});
            return true;
        };
        receiver_.add_plugin_id = [](const clap_preset_discovery_metadata_receiver* r,
                                     const clap_universal_plugin_id* id) {
            self(r).presets.back().abi = id->abi;
            self(r).presets.back().pluginId = id->id;
        };
        // The callbacks with empty bodies record nothing, but they must be set: a provider may
        // call them, and a null function pointer would crash the test.
        receiver_.set_soundpack_id = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver_.set_flags = [](const clap_preset_discovery_metadata_receiver* r, uint32_t flags) {
            self(r).presets.back().flags = flags;
        };
        receiver_.add_creator = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver_.set_description = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver_.set_timestamps = [](const clap_preset_discovery_metadata_receiver*, clap_timestamp,
                                      clap_timestamp) {};
        receiver_.add_feature = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver_.add_extra_info = [](const clap_preset_discovery_metadata_receiver*, const char*, const char*) {};
    }
    // Both tables hold the address of this object, so a copy's callbacks would write into the
    // original.
    Indexer(const Indexer&) = delete;
    const clap_preset_discovery_indexer* indexer() const { return &indexer_; }
    const clap_preset_discovery_metadata_receiver* receiver() const { return &receiver_; }

    // The three records own their texts, apart from Location::location, so they can be examined
    // after the provider is destroyed.
    struct FileType {
        std::string name, extension;
    };
    struct Location {
        uint32_t flags;
        std::string name;
        uint32_t kind;
        const char* location;
    };
    struct Preset {
        std::string name, key, abi, pluginId;
        uint32_t flags;
    };
    std::vector<FileType> filetypes;
    std::vector<Location> locations;
    std::vector<Preset> presets;
    int errors = 0;

private:
    // One overload for the indexer table and one for the receiver table; both lead to the same
    // Indexer, so declarations and presets gather in one place.
    static Indexer& self(const clap_preset_discovery_indexer* i) { return *static_cast<Indexer*>(i->indexer_data); }
    static Indexer& self(const clap_preset_discovery_metadata_receiver* r) {
        return *static_cast<Indexer*>(r->receiver_data);
    }
    // The braces zero the tables first, so a member the constructor does not set is null rather
    // than garbage.
    clap_preset_discovery_indexer indexer_{};
    clap_preset_discovery_metadata_receiver receiver_{};
};

}  // namespace

#if !defined(_WIN32)
TEST(CLAPLibrary, ExportsExactlyTheEntryRecord) {
    const std::string image = testsupport::readFile(OVF_CLAP_LIBRARY);
    // An empty or cut-off file stops here, before the symbol reader looks for an ELF header in it.
    ASSERT_GT(image.size(), sizeof(Elf64_Ehdr));
    const std::vector<testsupport::DynamicSymbol> symbols = testsupport::exportedSymbols(image);
    // The count comes first and is fatal, because symbols[0] on an empty list would be undefined.
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].name, "clap_entry");
}
#endif

// The plug-in is one file: the display face's licence lies beside it.
TEST(CLAPLibrary, TheDisplayFaceLicenceLiesBesideIt) {
    const std::filesystem::path beside =
        std::filesystem::path(OVF_CLAP_LIBRARY).parent_path() / "orlan-vael-free-display-font-license.txt";
    EXPECT_TRUE(testsupport::holdsTheDisplayFaceLicence(beside.string()));
}

#if !defined(_WIN32)
TEST(CLAPLibrary, InstallPutsTheLicenceBesideThePlugin) {
    namespace fs = std::filesystem;
    // The target lies in the process's temporary folder, so the install script does not touch the
    // user's real plug-in folder.
    const fs::path target = fs::path(testsupport::processTempDir()) / "clap-install";
    const std::string build = fs::path(OVF_CLAP_LIBRARY).parent_path().string();
    // The variable is set for this one command in shell syntax. OVF_INSTALL_CLAP is a string
    // literal joined to its neighbours by the preprocessor's successor step of literal
    // concatenation, and the single quotes keep paths with spaces in one piece.
    const testsupport::Result r =
        testsupport::run("CLAP_INSTALL_DIR='" + target.string() + "' '" OVF_INSTALL_CLAP "' '" + build + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // Compares the files' whole contents, so a shortened or altered copy fails, not just an absent
    // one.
    EXPECT_EQ(testsupport::readFile((target / "orlan-vael-free.clap").string()),
              testsupport::readFile(OVF_CLAP_LIBRARY));
    EXPECT_TRUE(
        testsupport::holdsTheDisplayFaceLicence((target / "orlan-vael-free-display-font-license.txt").string()));
    // Nothing else: the folder is shared with other plug-ins.
    int files = 0;
    // Counts regular files directly in the folder; subfolders are neither counted nor entered.
    for (const auto& e : fs::directory_iterator(target)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);
}
#endif

TEST_F(CLAPEntryTest, TheEntryIsVersion122AndItsInitTakesAnyPath) {
    const clap_version v = lib.entry->clap_version;
    EXPECT_EQ(v.major, 1u);
    EXPECT_EQ(v.minor, 2u);
    EXPECT_EQ(v.revision, 2u);
    // The cast gives the list one element type, const char*; a bare nullptr beside string literals
    // would not let the compiler deduce one.
    for (const char* path : {static_cast<const char*>(nullptr), "", "/nowhere/at/all.clap", OVF_CLAP_LIBRARY})
        EXPECT_TRUE(lib.entry->init(path)) << (path ? path : "(null)");
    // Four calls match the four inits of the loop above. The lookup after them shows that the
    // factory is still handed out once the balance is back to zero.
    for (int i = 0; i < 4; ++i) lib.entry->deinit();
    // Init and deinit set nothing up and tear nothing down.
    EXPECT_NE(lib.entry->get_factory(kPluginFactoryId), nullptr);
}

TEST_F(CLAPEntryTest, FactoriesAreFoundByTheirExactIds) {
    // The /2 and draft-2 preset ids must give the same factory pointer. The others are near
    // misses: one character more or fewer, another case, another version suffix. They catch a
    // lookup that compares only a prefix or ignores case.
    const struct {
        const char* id;
        const void* expected;
    } cases[] = {
        {"clap.plugin-factory", lib.plugins},
        {"clap.preset-discovery-factory/2", lib.presets},
        {"clap.preset-discovery-factory/draft-2", lib.presets},
        {"clap.plugin-factory/2", nullptr},
        {"clap.plugin-factory ", nullptr},
        {"CLAP.PLUGIN-FACTORY", nullptr},
        {"clap.plugin-factor", nullptr},
        {"clap.preset-discovery-factory", nullptr},
        {"clap.preset-discovery-factory/3", nullptr},
        {"clap.preset-discovery-factory/draft-2x", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(lib.entry->get_factory(c.id), c.expected) << (c.id ? c.id : "(null)");
}

TEST_F(CLAPEntryTest, OnePluginWhoseDescriptorStaysPut) {
    EXPECT_EQ(lib.plugins->get_plugin_count(lib.plugins), 1u);
    const clap_plugin_descriptor* d = lib.plugins->get_plugin_descriptor(lib.plugins, 0);
    ASSERT_NE(d, nullptr);
    // The large values catch an index treated as signed: 0xFFFFFFFF would become -1 and slip
    // through a check that asks only for less than 1.
    for (uint32_t index : {1u, 2u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(lib.plugins->get_plugin_descriptor(lib.plugins, index), nullptr) << index;
    // Asks again after the refused indices: the address must be the same, as a host may have kept
    // the first one.
    EXPECT_EQ(lib.plugins->get_plugin_descriptor(lib.plugins, 0), d);

    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_EQ(d->clap_version.minor, 2u);
    EXPECT_EQ(d->clap_version.revision, 2u);
    EXPECT_STREQ(d->id, "keldran.Orlan-Vael-Free");
    EXPECT_STREQ(d->name, "Orlan-Vael-Free");
    EXPECT_STREQ(d->vendor, "Keldran");
    EXPECT_STREQ(d->url, "https://orlan-vael.example.com/");
    // Compares pointers, so both links must share the storage of url.
    EXPECT_EQ(d->manual_url, d->url);
    EXPECT_EQ(d->support_url, d->url);
    EXPECT_STREQ(d->version, "2.0.0");
    EXPECT_STREQ(d->description, "No description.");
    ASSERT_NE(d->features, nullptr);
    std::vector<std::string> features;
    // The list ends at a null pointer, hence the fatal null check on features before the walk.
    for (const char* const* f = d->features; *f; ++f) features.push_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "stereo", "compressor"}));
}

TEST_F(CLAPEntryTest, APluginIsCreatedOnlyForItsExactId) {
    TestHost host;
    // Just the first row matches exactly. The others vary case, add a space, drop the last letter
    // or use the preset provider's id, which begins with the plug-in's whole id and so catches a
    // prefix comparison.
    const struct {
        const char* id;
        bool created;
    } cases[] = {
        {"keldran.Orlan-Vael-Free", true},
        {"keldran.orlan-vael-free", false},
        {"KELDRAN.ORLAN-VAEL-FREE", false},
        {"keldran.Orlan-Vael-Free ", false},
        {"keldran.Orlan-Vael-Free.factory", false},
        {"keldran.Orlan-Vael-Fre", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        const clap_plugin* p = lib.plugins->create_plugin(lib.plugins, host.host(), c.id);
        EXPECT_EQ(p != nullptr, c.created) << (c.id ? c.id : "(null)");
        // A refused id leaves nothing to initialise or destroy.
        if (!p) continue;
        // The instance must point at the factory's own descriptor, not at a copy.
        EXPECT_EQ(p->desc, lib.plugins->get_plugin_descriptor(lib.plugins, 0));
        EXPECT_TRUE(p->init(p));
        p->destroy(p);
    }
}

TEST_F(CLAPEntryTest, NoPluginForAMissingOrIncompatibleHost) {
    EXPECT_EQ(lib.plugins->create_plugin(lib.plugins, nullptr, kPluginId), nullptr);
    TestHost host;
    // A copy of a working host with just the version changed, so a refusal can only come from the
    // version. CLAP treats major versions below 1 as incompatible.
    clap_host old = *host.host();
    old.clap_version = {0, 26, 0};
    EXPECT_EQ(lib.plugins->create_plugin(lib.plugins, &old, kPluginId), nullptr);
}

TEST_F(CLAPEntryTest, HostExtensionsAreAskedForAtInitNotAtCreation) {
    TestHost host;
    const clap_plugin* p = lib.plugins->create_plugin(lib.plugins, host.host(), kPluginId);
    ASSERT_NE(p, nullptr);
    // CLAP forbids asking the host for extensions before init, so the query log must still be
    // empty after creation.
    EXPECT_TRUE(host.queries().empty());
    ASSERT_TRUE(p->init(p));
    // Takes the list of queries made up to the end of init; both the expected ids and the absent
    // draft id are looked up in it.
    const std::vector<std::string> asked = host.queries();
    for (const char* id : {"clap.gui", "clap.latency", "clap.params", "clap.tail", "clap.preset-load/2"})
        EXPECT_NE(std::find(asked.begin(), asked.end(), id), asked.end()) << id;
    // The draft id only when the host lacks the first.
    EXPECT_EQ(std::find(asked.begin(), asked.end(), "clap.preset-load.draft/2"), asked.end());
    p->destroy(p);

    // This host is built with just the params and the compatible preset-load flags, so the plug-in
    // has to fall back to the draft id, the reverse of the case above.
    TestHost draftOnly(TestHost::kParams | TestHost::kPresetLoadCompat);
    Instance i(lib, draftOnly);
    ASSERT_TRUE(i.initialized);
    const std::vector<std::string> asked2 = draftOnly.queries();
    EXPECT_NE(std::find(asked2.begin(), asked2.end(), "clap.preset-load.draft/2"), asked2.end());
}

TEST_F(CLAPEntryTest, AHostWithoutExtensionsIsServedToo) {
    // With no extension flags set, host queries find nothing, so activation, processing and state
    // must work without host callbacks of that kind.
    TestHost bare(0);
    Instance i(lib, bare);
    ASSERT_TRUE(i.initialized);
    ASSERT_TRUE(i.activate(48000));
    std::vector<float> l(64, 0.5f), r(64, -0.5f), ol(64), orr(64);
    EXPECT_EQ(processStereo(i.plugin, l.data(), r.data(), ol.data(), orr.data(), 64), kProcessContinue);
    OutputStream out;
    EXPECT_TRUE(i.state()->save(i.plugin, out.stream()));
    // The bytes just saved are loaded back, so the load is tried on a state the plug-in itself
    // produced.
    InputStream in(out.bytes);
    EXPECT_TRUE(i.state()->load(i.plugin, in.stream()));
}

TEST_F(CLAPEntryTest, ThePluginOffersItsExtensionsAndNoOthers) {
    TestHost host;
    Instance i(lib, host);
    ASSERT_TRUE(i.initialized);
    for (const char* id : {"clap.params", "clap.audio-ports", "clap.configurable-audio-ports/1",
                           "clap.configurable-audio-ports.draft1", "clap.gui", "clap.latency", "clap.state",
                           "clap.preset-load/2", "clap.preset-load.draft/2"})
        EXPECT_NE(i.ext<void>(id), nullptr) << id;
    // The plug-in asks its host for clap.tail, yet does not offer it itself. The rest are ids with
    // a space, a suffix or nothing in them, which an exact comparison refuses.
    for (const char* id : {"clap.tail", "clap.note-ports", "clap.params ", "clap.state/2", "clap.gui.draft", ""})
        EXPECT_EQ(i.ext<void>(id), nullptr) << id;
    // Calls get_extension directly, with a null id in place of a string.
    EXPECT_EQ(i.plugin->get_extension(i.plugin, nullptr), nullptr);
    // The stable and the draft id must lead to one table, here and for preset-load, so a host gets
    // the same functions whichever name it knows.
    EXPECT_EQ(i.ext<void>("clap.configurable-audio-ports/1"), i.ext<void>("clap.configurable-audio-ports.draft1"));
    EXPECT_EQ(i.ext<void>("clap.preset-load/2"), i.ext<void>("clap.preset-load.draft/2"));
}

TEST_F(CLAPEntryTest, OnePresetProviderWhoseDescriptorStaysPut) {
    EXPECT_EQ(lib.presets->count(lib.presets), 1u);
    const clap_preset_discovery_provider_descriptor* d = lib.presets->get_descriptor(lib.presets, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(lib.presets->get_descriptor(lib.presets, 0), d);
    // Index 1 is the first past the single provider; 0xFFFFFFFF would pass for -1 if the index
    // were read as signed.
    for (uint32_t index : {1u, 0xFFFFFFFFu}) EXPECT_EQ(lib.presets->get_descriptor(lib.presets, index), nullptr);
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_EQ(d->clap_version.minor, 2u);
    EXPECT_EQ(d->clap_version.revision, 2u);
    EXPECT_STREQ(d->id, "keldran.Orlan-Vael-Free.factory");
    EXPECT_STREQ(d->name, "Dplug preset provider");
    EXPECT_STREQ(d->vendor, "Keldran");
}

TEST_F(CLAPEntryTest, AProviderIsCreatedOnlyForItsExactId) {
    Indexer indexer;
    // The plug-in's own id comes first: it is valid for the other factory but not for this one.
    // The cast gives the list a single element type.
    for (const char* id : {"keldran.Orlan-Vael-Free", "keldran.orlan-vael-free.factory",
                           "keldran.Orlan-Vael-Free.factory ", "keldran.Orlan-Vael-Free.factor", "",
                           static_cast<const char*>(nullptr)})
        EXPECT_EQ(lib.presets->create(lib.presets, indexer.indexer(), id), nullptr) << (id ? id : "(null)");
    // The id is right here, so the refusal is due to the null indexer alone.
    EXPECT_EQ(lib.presets->create(lib.presets, nullptr, kProviderId), nullptr);
}

TEST_F(CLAPEntryTest, TwoProvidersLiveAtOnceAndEachListsTheFactoryPreset) {
    // Each provider gets its own indexer, so anything sent to the wrong one shows up as a wrong
    // count below.
    Indexer first, second;
    const clap_preset_discovery_provider* a = lib.presets->create(lib.presets, first.indexer(), kProviderId);
    const clap_preset_discovery_provider* b = lib.presets->create(lib.presets, second.indexer(), kProviderId);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->desc, lib.presets->get_descriptor(lib.presets, 0));
    EXPECT_EQ(b->desc, a->desc);
    EXPECT_EQ(a->get_extension(a, "clap.anything"), nullptr);
    ASSERT_TRUE(a->init(a));
    ASSERT_TRUE(b->init(b));
    for (Indexer* x : {&first, &second}) {
        // Fatal, as are the later size checks, because the lines after them read element 0.
        ASSERT_EQ(x->filetypes.size(), 1u);
        EXPECT_EQ(x->filetypes[0].name, "Orlan-Vael-Free preset");
        // Requires just some extension; the text itself is left open.
        EXPECT_FALSE(x->filetypes[0].extension.empty());
        ASSERT_EQ(x->locations.size(), 1u);
        EXPECT_EQ(x->locations[0].kind, kPresetLocationPlugin);
        // Presets inside the plug-in have no path, so the pointer must be null, not an empty
        // string.
        EXPECT_EQ(x->locations[0].location, nullptr);
        EXPECT_EQ(x->locations[0].flags, kPresetIsFactoryContent);
    }
    // The first goes while the second still works.
    ASSERT_TRUE(a->get_metadata(a, kPresetLocationPlugin, nullptr, first.receiver()));
    // Destroys a before b is asked for its presets. If the two shared state that a tears down, b's
    // call would show it.
    a->destroy(a);
    ASSERT_TRUE(b->get_metadata(b, kPresetLocationPlugin, nullptr, second.receiver()));
    for (Indexer* x : {&first, &second}) {
        // Exactly one preset in each indexer means that neither provider wrote to the other's
        // receiver. The first one's records are read after a is gone, which works because they are
        // copies.
        ASSERT_EQ(x->presets.size(), 1u);
        EXPECT_EQ(x->presets[0].name, "Default");
        EXPECT_EQ(x->presets[0].key, "0");
        EXPECT_EQ(x->presets[0].abi, "clap");
        EXPECT_EQ(x->presets[0].pluginId, kPluginId);
        EXPECT_EQ(x->presets[0].flags, kPresetIsFactoryContent);
    }
    // There are no preset files to read.
    EXPECT_FALSE(b->get_metadata(b, kPresetLocationFile, "/tmp/some.preset", second.receiver()));
    // A null receiver must be refused rather than called through.
    EXPECT_FALSE(b->get_metadata(b, kPresetLocationPlugin, nullptr, nullptr));
    // Still the one preset from before: the two refused calls reported nothing.
    EXPECT_EQ(second.presets.size(), 1u);
    b->destroy(b);
}

TEST_F(CLAPEntryTest, EveryEntryLeavesTheCallersFloatingPointControlAsItWas) {
    // Made before the first call into the library, so the comparisons below cover the calls from
    // get_factory on.
    testsupport::CallerFP caller;
    const void* factory = lib.entry->get_factory(kPluginFactoryId);
    EXPECT_TRUE(caller.unchanged()) << "get_factory";
    lib.entry->get_factory("unknown");
    EXPECT_TRUE(caller.unchanged()) << "get_factory, unknown id";
    ASSERT_EQ(factory, lib.plugins);
    lib.plugins->get_plugin_count(lib.plugins);
    EXPECT_TRUE(caller.unchanged()) << "get_plugin_count";
    lib.plugins->get_plugin_descriptor(lib.plugins, 0);
    EXPECT_TRUE(caller.unchanged()) << "get_plugin_descriptor";

    TestHost host;
    const clap_plugin* p = lib.plugins->create_plugin(lib.plugins, host.host(), kPluginId);
    EXPECT_TRUE(caller.unchanged()) << "create_plugin";
    ASSERT_NE(p, nullptr);
    // An unknown id takes the refusing way out of create_plugin, which must leave the control
    // state alone too. It returns null, so there is nothing to destroy.
    lib.plugins->create_plugin(lib.plugins, host.host(), "other");
    EXPECT_TRUE(caller.unchanged()) << "create_plugin, other id";
    // Return values are mostly ignored in this test; other tests check several of them, and here
    // just the state left behind counts.
    p->init(p);
    EXPECT_TRUE(caller.unchanged()) << "init";
    p->activate(p, 44100, 1, 256);
    EXPECT_TRUE(caller.unchanged()) << "activate";
    p->start_processing(p);
    EXPECT_TRUE(caller.unchanged()) << "start_processing";
    // 300 frames are 44 more than the 256 given to activate, so the check also covers a block
    // longer than announced.
    std::vector<float> l(300, 0.9f), r(300, -0.9f), ol(300), orr(300);
    InputEvents events;
    // Puts a parameter change at frame 0, so event handling runs inside the checked process call.
    // The same list is sent once more through flush below.
    events.paramValue(0, 0, 0.6);
    OutputEvents out;
    processStereo(p, l.data(), r.data(), ol.data(), orr.data(), 300, &events, &out);
    EXPECT_TRUE(caller.unchanged()) << "process";
    p->reset(p);
    EXPECT_TRUE(caller.unchanged()) << "reset";
    const auto* params = static_cast<const clap_plugin_params*>(p->get_extension(p, kExtParams));
    EXPECT_TRUE(caller.unchanged()) << "get_extension";
    clap_param_info info;
    params->get_info(p, 0, &info);
    double v = 0;
    params->get_value(p, 0, &v);
    char text[64];
    params->value_to_text(p, 0, 0.5, text, sizeof text);
    params->text_to_value(p, 0, "-6 dB", &v);
    params->flush(p, events.list(), out.list());
    // One check stands for the whole group of parameter calls, so a failure names the group and
    // not the call. The state, gui and provider groups work the same way.
    EXPECT_TRUE(caller.unchanged()) << "params";
    const auto* state = static_cast<const clap_plugin_state*>(p->get_extension(p, kExtState));
    OutputStream saved;
    state->save(p, saved.stream());
    // Reads back the bytes saved just above, so load runs on a complete state.
    InputStream loaded(saved.bytes);
    state->load(p, loaded.stream());
    EXPECT_TRUE(caller.unchanged()) << "state";
    const auto* gui = static_cast<const clap_plugin_gui*>(p->get_extension(p, kExtGui));
    gui->is_api_supported(p, kWindowApiX11, false);
    // The result is not checked, so the test does not depend on the create call succeeding.
    gui->create(p, kWindowApiX11, false);
    uint32_t w = 0, h = 0;
    gui->get_size(p, &w, &h);  // creates the editor
    gui->adjust_size(p, &w, &h);
    gui->destroy(p);
    EXPECT_TRUE(caller.unchanged()) << "gui";
    const auto* presetLoad = static_cast<const clap_plugin_preset_load*>(p->get_extension(p, kExtPresetLoad));
    // "0" is the key under which the provider lists its one preset.
    presetLoad->from_location(p, kPresetLocationPlugin, nullptr, "0");
    EXPECT_TRUE(caller.unchanged()) << "preset-load";
    // Goes down in the reverse order of start_processing and activate; destroy comes last, and p
    // must not be used after it.
    p->stop_processing(p);
    p->deactivate(p);
    EXPECT_TRUE(caller.unchanged()) << "deactivate";
    p->destroy(p);
    EXPECT_TRUE(caller.unchanged()) << "destroy";

    lib.presets->count(lib.presets);
    lib.presets->get_descriptor(lib.presets, 0);
    EXPECT_TRUE(caller.unchanged()) << "get_descriptor";
    Indexer indexer;
    const clap_preset_discovery_provider* provider = lib.presets->create(lib.presets, indexer.indexer(), kProviderId);
    EXPECT_TRUE(caller.unchanged()) << "create";
    ASSERT_NE(provider, nullptr);
    // init comes before get_metadata, as in the provider test, and the indexer outlives the
    // provider that holds its pointer.
    provider->init(provider);
    provider->get_metadata(provider, kPresetLocationPlugin, nullptr, indexer.receiver());
    provider->destroy(provider);
    EXPECT_TRUE(caller.unchanged()) << "provider";
}
