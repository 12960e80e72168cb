// The bundle loaded from disk by a real LV2 host library (lilv), found
// through LV2_PATH as hosts find it.
#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include <map>
#include <string>

#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>

#include "tests/lv2/lv2_test_host.h"
#include "tests/lv2/plugin_library.h"

using namespace lv2test;

namespace {

// Each test gets its own world, read afresh from disk. The plugin pointer and whatever is looked
// up through it belong to that world, so instances, states and nodes have to be released before
// TearDown frees it. The library holder is a member, so it is destroyed after TearDown has run.
class LilvTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(keep.ok());
        world = lilv_world_new();
        lilv_world_load_all(world);  // reads LV2_PATH
        LilvNode* uri = lilv_new_uri(world, kPluginURI);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        // getenv gives null when the variable is unset, hence the second look before its text goes
        // into the message.
        ASSERT_NE(plugin, nullptr) << "not found through LV2_PATH=" << (getenv("LV2_PATH") ? getenv("LV2_PATH") : "");
    }
    void TearDown() override {
        // Nodes go before the world that made them, because lilv nodes refer back to their world.
        for (LilvNode* n : nodes) lilv_node_free(n);
        lilv_world_free(world);
    }

    // Makes a node that the fixture owns: it is recorded in nodes and freed in TearDown, so tests
    // can pass the result straight into a call and must not free it themselves. In SetUp a local
    // of the same name hides this method, which is why that node is freed by hand.
    LilvNode* uri(const char* text) {
        nodes.push_back(lilv_new_uri(world, text));
        return nodes.back();
    }

    PluginLibrary keep;  // holds the library mapped for the leak checker
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    std::vector<LilvNode*> nodes;
};

// Port values a host keeps for its state snapshots.
struct PortValues {
    // Keyed by port symbol. A std::map keeps its elements in place, so the address that get
    // returns holds until that entry is erased.
    std::map<std::string, float> values;
    // Must be set to the id of atom:Float from the host's own map before either callback is used.
    // The starting 0 is not a valid URID.
    uint32_t floatType = 0;
    // Called by lilv while it builds a state; self is the PortValues passed alongside. An unknown
    // symbol gives null and leaves size and type unwritten.
    static const void* get(const char* symbol, void* self, uint32_t* size, uint32_t* type) {
        auto* p = static_cast<PortValues*>(self);
        auto it = p->values.find(symbol);
        if (it == p->values.end()) return nullptr;
        *size = sizeof(float);
        *type = p->floatType;
        return &it->second;
    }
    // The counterpart of get, called once for each restored port value. A value of another size or
    // type is dropped silently, so it would show up as a missing entry when the maps are compared.
    static void set(const char* symbol, void* self, const void* value, uint32_t size, uint32_t type) {
        auto* p = static_cast<PortValues*>(self);
        if (size == sizeof(float) && type == p->floatType) p->values[symbol] = *static_cast<const float*>(value);
    }
};

}  // namespace

TEST_F(LilvTest, PluginPortsAndDefaults) {
    struct Port {
        const char* symbol;
        const char* name;
        const char* kind;  // "control", "audio in", "audio out", "latency", "events"
        // Compared for the kind "control" alone; NAN fills the rows where no default is checked.
        float defaultValue;
    } expected[kPorts] = {
        {"p0", "Input level", "control", 0.251189f},
        {"p1", "Clipping on/off", "control", 0},
        {"p2", "Top clipping", "control", 1},
        {"p3", "Bottom clipping", "control", 0},
        {"p4", "Limiter on/off", "control", 1},
        {"p5", "Ceiling", "control", 0.95f},
        {"p6", "Knee bandwitdh", "control", 0.848739f},
        {"p7", "Makeup gain", "control", 0.5f},
        {"p8", "Mix", "control", 1},
        {"input_9", "Input9", "audio in", NAN},
        {"input_10", "Input10", "audio in", NAN},
        {"output_0", "Output0", "audio out", NAN},
        {"output_1", "Output1", "audio out", NAN},
        {"latency", "Latency", "latency", NAN},
        {"lv2_events_in", "Events Input", "events", NAN},
    };
    // Stops the test on a mismatch, since the range arrays below and the table are both sized by
    // kPorts while lilv writes one float for each port the plug-in has.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), kPorts);
    std::vector<float> mins(kPorts), maxs(kPorts), defs(kPorts);
    lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defs.data());
    LilvNode* control = uri(LV2_CORE__ControlPort);
    LilvNode* audio = uri(LV2_CORE__AudioPort);
    LilvNode* input = uri(LV2_CORE__InputPort);
    LilvNode* output = uri(LV2_CORE__OutputPort);
    LilvNode* atomPort = uri(LV2_ATOM__AtomPort);
    // The table is in port index order, so row i describes port i.
    for (uint32_t i = 0; i < kPorts; ++i) {
        const Port& e = expected[i];
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), e.symbol);
        // The port's name is a new node that the caller frees, unlike the symbol above, which
        // stays owned by the port.
        LilvNode* name = lilv_port_get_name(plugin, port);
        EXPECT_STREQ(lilv_node_as_string(name), e.name);
        lilv_node_free(name);
        const std::string kind = e.kind;
        const bool isControl = lilv_port_is_a(plugin, port, control);
        const bool isIn = lilv_port_is_a(plugin, port, input);
        EXPECT_EQ(isControl, kind == "control" || kind == "latency") << e.symbol;
        // rfind with position 0 is a prefix test: it accepts "audio in" and "audio out" and
        // refuses the rest.
        EXPECT_EQ(lilv_port_is_a(plugin, port, audio), kind.rfind("audio", 0) == 0) << e.symbol;
        EXPECT_EQ(lilv_port_is_a(plugin, port, atomPort), kind == "events") << e.symbol;
        // The latency port is the odd one: it is a control port but an output, so it passes the
        // control check above and must fail this one.
        EXPECT_EQ(isIn, kind == "control" || kind == "audio in" || kind == "events") << e.symbol;
        EXPECT_EQ(lilv_port_is_a(plugin, port, output), !isIn) << e.symbol;
        // Latency is left out here although it is a control port, because it has no expected
        // default or range in the table.
        if (kind == "control") {
            EXPECT_FLOAT_EQ(defs[i], e.defaultValue) << e.symbol;
            EXPECT_EQ(mins[i], 0.0f);
            EXPECT_EQ(maxs[i], 1.0f);
        }
    }
    LilvNode* name = lilv_plugin_get_name(plugin);
    EXPECT_STREQ(lilv_node_as_string(name), "Orlan-Vael-Free");
    lilv_node_free(name);
    EXPECT_TRUE(lilv_plugin_has_latency(plugin));
    EXPECT_EQ(lilv_plugin_get_latency_port_index(plugin), kLatency);
}

TEST_F(LilvTest, FeaturesPresetAndUI) {
    // The collection is a new one to be freed, while the nodes made for the lookups belong to the
    // fixture.
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    EXPECT_EQ(lilv_nodes_size(required), 2u);
    EXPECT_TRUE(lilv_nodes_contains(required, uri(LV2_URID__map)));
    EXPECT_TRUE(lilv_nodes_contains(required, uri(LV2_OPTIONS__options)));
    lilv_nodes_free(required);
    EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, uri(LV2_STATE__interface)));

    LilvNodes* presets = lilv_plugin_get_related(plugin, uri(LV2_PRESETS__Preset));
    // Asserted before the first element is taken; preset then points into the collection, so
    // presets is freed after its last use.
    ASSERT_EQ(lilv_nodes_size(presets), 1u);
    const LilvNode* preset = lilv_nodes_get(presets, lilv_nodes_begin(presets));
    EXPECT_STREQ(lilv_node_as_uri(preset), "https://orlan-vael.example.com/4F525646#preset0");
    // The null object is a wildcard: the call returns a new node for the matching value, or null.
    // Nothing loads the preset's own resource first, so the label must be in the data the world
    // has already read.
    LilvNode* label = lilv_world_get(world, preset, uri(LILV_NS_RDFS "label"), nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(lilv_node_as_string(label), "Default");
    lilv_node_free(label);
    lilv_nodes_free(presets);

    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    // Borrowed from uis, which therefore has to live until the checks on ui are done.
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(ui)), kUIURI);
    EXPECT_TRUE(lilv_ui_is_a(ui, uri(LV2_UI__X11UI)));
    lilv_uis_free(uis);
}

// Feeds the same input, controls and block sizes to the lilv instance and to a DirectClient, then
// compares the outputs sample for sample. Any change to the loop has to reach both sides alike.
TEST_F(LilvTest, InstanceRunsLikeTheClientDrivenDirectly) {
    const double rate = 44100;
    // Holds the feature structs the instance is given, so it is declared first and outlives the
    // instance.
    HostFeatures host(512);
    LilvInstance* instance = lilv_plugin_instantiate(plugin, rate, host.list());
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(lilv_instance_get_uri(instance), kPluginURI);

    const int total = 20000;
    const std::vector<float> inL = loudSignal(total, rate, 0), inR = loudSignal(total, rate, 1);
    std::vector<float> outL(total), outR(total), refL(total), refR(total);
    float controls[9] = {0.5f, 1, 0.8f, 0.3f, 1, 0.9f, 0.7f, 0.5f, 1};
    // Starts at a value the plug-in should not report, so the 0 expected at the end proves that
    // the port was written.
    float latency = -1;
    // The control ports are connected once. The plug-in reads through these pointers, so later
    // writes to controls reach it without a new connection.
    for (uint32_t i = 0; i < 9; ++i) lilv_instance_connect_port(instance, i, &controls[i]);
    lilv_instance_connect_port(instance, kLatency, &latency);
    DirectClient direct(rate, 512);
    lilv_instance_activate(instance);
    // Declared outside the loop because the loop's step adds it to done after the body has set it.
    int n = 0;
    for (int done = 0; done < total; done += n) {
        // Block sizes drift between 64 and the announced 512: done = 0 gives 64, done = 64 gives
        // 64 + 9 = 73, and the remainder adds at most 448. The min trims the last block to what is
        // left.
        n = std::min(64 + (done / 7) % 449, total - done);
        // Gives 0.3 for blocks starting in frames 0 to 511, 0.7 from 512 and 1.1 from 1024, then
        // starts again. The last lies above the port's maximum of 1, so out-of-range input is
        // compared too.
        controls[0] = 0.3f + 0.4f * static_cast<float>((done / 512) % 3);  // automation
        lilv_instance_connect_port(instance, kInL, const_cast<float*>(inL.data()) + done);
        lilv_instance_connect_port(instance, kInR, const_cast<float*>(inR.data()) + done);
        lilv_instance_connect_port(instance, kOutL, outL.data() + done);
        lilv_instance_connect_port(instance, kOutR, outR.data() + done);
        lilv_instance_run(instance, static_cast<uint32_t>(n));
        direct.run(controls, inL.data() + done, inR.data() + done, refL.data() + done, refR.data() + done, n);
    }
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
    EXPECT_EQ(latency, 0.0f);
    // Exact equality with no tolerance: both paths must do the same arithmetic in the same order.
    EXPECT_EQ(outL, refL);
    EXPECT_EQ(outR, refR);
}

TEST_F(LilvTest, StateSnapshotCarriesPortValuesAndTheStateProperty) {
    HostFeatures host(512);
    LilvInstance* instance = lilv_plugin_instantiate(plugin, 48000, host.list());
    ASSERT_NE(instance, nullptr);
    PortValues ports;
    // The type id comes from the map that the instance and lilv also use; an id from another map
    // would not compare equal.
    ports.floatType = host.urids.map(LV2_ATOM__Float);
    // Fills p0 to p8 with nine different values, 0 to about 0.8, so that values swapped between
    // ports would be noticed.
    for (int i = 0; i < 9; ++i) ports.values["p" + std::to_string(i)] = 0.1f * static_cast<float>(i);

    // Lilv calls the plug-in's save for its properties and PortValues::get for the port values.
    // The null directories mean that no file paths take part.
    LilvState* state = lilv_state_new_from_instance(plugin, instance, host.urids.lv2Map(), nullptr, nullptr, nullptr,
                                                    nullptr, &PortValues::get, &ports,
                                                    LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    ASSERT_NE(state, nullptr);
    // Port values are kept apart from properties, so the single one counted here comes from the
    // plug-in's own save.
    EXPECT_EQ(lilv_state_get_num_properties(state), 1u);
    PortValues restored;
    restored.floatType = ports.floatType;
    // Hands the property back to the plug-in's restore and each port value to PortValues::set,
    // which fills the empty map.
    lilv_state_restore(state, instance, &PortValues::set, &restored, 0, nullptr);
    EXPECT_EQ(restored.values, ports.values);
    lilv_state_free(state);
    lilv_instance_free(instance);
}
