// The built liborlan-vael-free.so as a host sees it: its exports, its
// descriptors, instances run through the descriptor's callbacks, its state
// and its manifest.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include <lv2/state/state.h>

#include "tests/lv2/lv2_test_host.h"
#include "tests/lv2/plugin_library.h"
#include "tests/support/elf_symbols.h"
#include "tests/support/font_licence.h"
#include "tests/support/fp_caller.h"

using namespace lv2test;
using testsupport::DynamicSymbol;
using testsupport::exportedSymbols;
using testsupport::readFile;

namespace {

// One instance of the plug-in through its descriptor, with its ports.
struct Instance {
    // A refused instantiation leaves handle null instead of failing here, so tests can expect a
    // refusal. No port is connected yet: the values copied into controls reach the plug-in only
    // after connect().
    Instance(const LV2_Descriptor* d, double rate, int32_t maxBlock = 512, unsigned has = HostFeatures::kAll)
        : host(maxBlock, has), descriptor(d) {
        for (int i = 0; i < ovf::numParams; ++i) controls[i] = defaults[i];
        handle = d->instantiate(d, rate, OVF_LV2_BUNDLE "/", host.list());
    }
    // Cleanup runs in the destructor body, before the members are destroyed, so the host features
    // and the controls the ports point at still exist while the plug-in shuts down.
    ~Instance() {
        if (handle) descriptor->cleanup(handle);
    }
    // A copy would clean up the same handle a second time, and its ports would still point into
    // the first object's controls.
    Instance(const Instance&) = delete;
    // Ports receive addresses, not values: a test may write to controls between runs without
    // connecting again, and the buffers must outlive the next run. Null leaves an audio port
    // unconnected. Leaving out latencyPort also disconnects a latency port given earlier.
    void connect(float* inL, float* inR, float* outL, float* outR, float* latencyPort = nullptr) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(ovf::numParams); ++i)
            descriptor->connect_port(handle, i, &controls[i]);
        descriptor->connect_port(handle, kInL, inL);
        descriptor->connect_port(handle, kInR, inR);
        descriptor->connect_port(handle, kOutL, outL);
        descriptor->connect_port(handle, kOutR, outR);
        descriptor->connect_port(handle, kLatency, latencyPort);
    }
    const LV2_State_Interface* state() const {
        return static_cast<const LV2_State_Interface*>(descriptor->extension_data(LV2_STATE__interface));
    }

    // Indexed by port number. The constructor copies numParams entries from here into controls, so
    // both arrays must be at least that long.
    static constexpr float defaults[9] = {0.2511886f, 0, 1, 0, 1, 0.95f, 0.848739f, 0.5f, 1};
    // Declared ahead of handle because instantiate is given the feature list of this object, which
    // must exist first and go last.
    HostFeatures host;
    const LV2_Descriptor* descriptor;
    LV2_Handle handle = nullptr;
    // The connected ports point into this array, so an Instance has to stay where it is for as
    // long as it runs.
    float controls[9];
};

// Each test gets a fixture of its own. The library is a member while instances are locals of the
// test body, so they are cleaned up before the library object is destroyed.
class PluginTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use lib without
    // checking it again.
    void SetUp() override { ASSERT_TRUE(lib.ok()) << dlerror(); }
    const LV2_Descriptor* plugin() { return lib.descriptor(0); }
    PluginLibrary lib;
};

}  // namespace

TEST(LV2Library, ExportsExactlyTheThreeEntryPointsUnderLV2ABI) {
    const std::string image = readFile(OVF_LV2_LIBRARY);
    // A file that could not be read would give a short image; stop before it is parsed as ELF.
    ASSERT_GT(image.size(), sizeof(Elf64_Ehdr));
    std::vector<DynamicSymbol> symbols = exportedSymbols(image);
    // Sorting makes the indices below independent of the order in the symbol table: the capital G
    // comes first, and "lv2_" precedes "lv2u" because '_' is 0x5F and 'u' is 0x75.
    std::sort(symbols.begin(), symbols.end());
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0].name, "GenerateManifestFromClient");
    EXPECT_EQ(symbols[1].name, "lv2_descriptor");
    EXPECT_EQ(symbols[2].name, "lv2ui_descriptor");
    for (const DynamicSymbol& s : symbols) EXPECT_EQ(s.version, "LV2ABI_1.0") << s.name;
}

TEST_F(PluginTest, DescriptorsCarryTheURIsAndStayPut) {
    const LV2UI_Descriptor* ui = lib.uiDescriptor(0);  // before any lv2_descriptor call
    ASSERT_NE(ui, nullptr);
    EXPECT_STREQ(ui->URI, kUIURI);
    EXPECT_EQ(lib.uiDescriptor(1), nullptr);
    // The largest index as well as the first bad one: read as a signed number it would be -1 and
    // slip under a plain upper bound.
    EXPECT_EQ(lib.uiDescriptor(0xFFFFFFFFu), nullptr);
    const LV2_Descriptor* d = plugin();
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->URI, kPluginURI);
    EXPECT_EQ(lib.descriptor(1), nullptr);
    EXPECT_EQ(lib.descriptor(0xFFFFFFFFu), nullptr);
    // Compares addresses, not contents: a host keeps the pointer, so a later call must return the
    // same descriptor even after requests for bad indices.
    EXPECT_EQ(plugin(), d);
    EXPECT_EQ(lib.uiDescriptor(0), ui);
    for (bool f : {d->instantiate != nullptr, d->connect_port != nullptr, d->activate != nullptr,
                    d->run != nullptr, d->deactivate != nullptr, d->cleanup != nullptr,
                    d->extension_data != nullptr})
        EXPECT_TRUE(f);
    EXPECT_TRUE(ui->instantiate && ui->cleanup && ui->port_event && ui->extension_data);
}

TEST_F(PluginTest, EntryPointsLeaveTheCallersControlWords) {
    // Built ahead of the first entry point call. A check follows each call, so the message of a
    // failure names the call that changed the caller's state.
    testsupport::CallerFP caller;
    const LV2_Descriptor* d = lib.descriptor(0);
    EXPECT_TRUE(caller.unchanged()) << "lv2_descriptor(0)";
    lib.descriptor(1);
    EXPECT_TRUE(caller.unchanged()) << "lv2_descriptor(1)";
    lib.uiDescriptor(0);
    EXPECT_TRUE(caller.unchanged()) << "lv2ui_descriptor(0)";
    lib.uiDescriptor(1);
    EXPECT_TRUE(caller.unchanged()) << "lv2ui_descriptor(1)";
    // 600 frames are more than the 512 that Instance announces by default, so the run below also
    // takes the overlong path.
    std::vector<float> a(600, 0.9f), b(600, -0.9f), oa(600), ob(600);
    {
        Instance inst(d, 44100);
        EXPECT_TRUE(caller.unchanged()) << "instantiate";
        inst.connect(a.data(), b.data(), oa.data(), ob.data());
        EXPECT_TRUE(caller.unchanged()) << "connect_port";
        d->activate(inst.handle);
        EXPECT_TRUE(caller.unchanged()) << "activate";
        d->run(inst.handle, 600);
        EXPECT_TRUE(caller.unchanged()) << "run";
        d->deactivate(inst.handle);
        EXPECT_TRUE(caller.unchanged()) << "deactivate";
    }
    // The instance went out of scope at the brace above, so its destructor has just called
    // cleanup.
    EXPECT_TRUE(caller.unchanged()) << "cleanup";
}

// Of the two features only the map is required: kMap alone succeeds, kOptions alone does not. NaN
// has a row of its own because every ordered comparison with it is false, so a test such as rate
// <= 0 would let it through.
TEST_F(PluginTest, InstantiationWithoutTheURIDMapGivesNull) {
    struct Case {
        unsigned has;
        double rate;
        bool ok;
    } cases[] = {{HostFeatures::kAll, 48000, true},
                 {HostFeatures::kMap, 48000, true},
                 {HostFeatures::kOptions, 48000, false},
                 {0, 48000, false},
                 {HostFeatures::kAll, 0, false},
                 {HostFeatures::kAll, std::numeric_limits<double>::quiet_NaN(), false}};
    for (const Case& c : cases) {
        Instance inst(plugin(), c.rate, 512, c.has);
        EXPECT_EQ(inst.handle != nullptr, c.ok) << c.has << " " << c.rate;
    }
    // A descriptor that is not one of the library's own.
    LV2_Descriptor foreign = *plugin();
    HostFeatures host;
    // The copy has the same callbacks and URI and differs only in its address, so a null result
    // shows that the library recognises its descriptors by pointer.
    EXPECT_EQ(foreign.instantiate(&foreign, 48000, OVF_LV2_BUNDLE "/", host.list()), nullptr);
}

TEST_F(PluginTest, OutputMatchesTheClientDrivenDirectly) {
    // Random block sizes (now and then longer than announced), automation
    // every few blocks, over a range of sample rates.
    for (double rate : {8000.0, 22050.0, 44100.0, 47999.5, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0}) {
        // A quarter of a second, truncated: 2000 frames at 8000 Hz, 11999 at 47999.5 Hz.
        const int total = static_cast<int>(rate * 0.25);
        const std::vector<float> inL = loudSignal(total, rate, 0), inR = loudSignal(total, rate, 1);
        std::vector<float> outL(static_cast<size_t>(total)), outR(outL), refL(outL), refR(outL);
        Instance inst(plugin(), rate, 256);
        ASSERT_NE(inst.handle, nullptr);
        // Given the same rate and maximum block as the instance, then fed the same controls and
        // samples, so any difference in output comes from the wrapper.
        DirectClient direct(rate, 256);
        inst.descriptor->activate(inst.handle);
        // Seeded from the rate, so a failure repeats exactly. 47999.5 truncates to 47999 and so
        // does not share its sequence with 48000.
        std::mt19937 rng(static_cast<uint32_t>(rate));
        // Includes blocks of no frames and blocks somewhat over the announced 256.
        std::uniform_int_distribution<int> size(0, 300);
        // Reaches past 0 and 1 on both sides, so out-of-range control values must be handled just
        // as the direct client handles them.
        std::uniform_real_distribution<float> value(-0.2f, 1.2f);
        // Starts at a value the plug-in should not report, so the 0 expected at the end proves
        // that the port was written.
        float latency = -1;
        for (int done = 0; done < total;) {
            // Capped at what is left of the buffers. A draw of 0 does not advance done; the loop
            // simply draws again.
            int n = std::min(size(rng), total - done);
            if (rng() % 50 == 0) n = std::min(1500, total - done);
            if (rng() % 3 == 0) inst.controls[rng() % 9] = value(rng);
            // The wrapper reads its ports in run; point them at this block.
            inst.connect(const_cast<float*>(inL.data()) + done, const_cast<float*>(inR.data()) + done,
                         outL.data() + done, outR.data() + done, &latency);
            inst.descriptor->run(inst.handle, static_cast<uint32_t>(n));
            // Reads the very array the instance's control ports point at, so both sides see the
            // same automation for this block.
            direct.run(inst.controls, inL.data() + done, inR.data() + done, refL.data() + done, refR.data() + done, n);
            done += n;
        }
        EXPECT_EQ(latency, 0.0f);
        // Exact equality, without tolerance. It is fatal, so the first rate that differs ends the
        // test.
        ASSERT_EQ(outL, refL) << rate;
        ASSERT_EQ(outR, refR) << rate;
        // Matching the reference is not enough: both sides could produce the same denormal
        // samples.
        for (size_t j = 0; j < outL.size(); ++j)
            ASSERT_TRUE(isNormalOrZero(outL[j]) && isNormalOrZero(outR[j])) << rate << " at " << j;
    }
}

TEST_F(PluginTest, TheLimiterHoldsItsCeiling) {
    const double rate = 48000;
    const int total = 48000;
    std::vector<float> inL = loudSignal(total, rate, 0), inR = loudSignal(total, rate, 1);
    float peakIn = 0;
    for (float v : inL) peakIn = std::max(peakIn, std::fabs(v));
    // Without input above full scale, an output that stays below 1 would prove nothing about
    // limiting.
    ASSERT_GT(peakIn, 1.0f);
    std::vector<float> outL(total), outR(total);
    Instance inst(plugin(), rate);
    inst.connect(inL.data(), inR.data(), outL.data(), outR.data());
    // 48000 frames make 93 runs of 512 and a last one of 384.
    for (int done = 0; done < total; done += 512) {
        inst.connect(inL.data() + done, inR.data() + done, outL.data() + done, outR.data() + done);
        plugin()->run(inst.handle, static_cast<uint32_t>(std::min(512, total - done)));
    }
    float peakOut = 0;
    // Skips the first 12000 frames, so the settling at the start is not judged.
    for (int j = total / 4; j < total; ++j)
        peakOut = std::max({peakOut, std::fabs(outL[static_cast<size_t>(j)]), std::fabs(outR[static_cast<size_t>(j)])});
    EXPECT_LT(peakOut, 1.0f);
    // Silence would satisfy the upper bound as well; this rules it out.
    EXPECT_GT(peakOut, 0.3f);
}

TEST_F(PluginTest, BadBuffersAndBlockSizesAreSafe) {
    std::vector<float> a = loudSignal(4096, 48000, 0), b = loudSignal(4096, 48000, 1);
    std::vector<float> oa(4096), ob(4096);
    Instance inst(plugin(), 48000, 512);
    ASSERT_NE(inst.handle, nullptr);
    // Nothing connected: no port is touched.
    plugin()->run(inst.handle, 0);
    plugin()->run(inst.handle, 256);
    // Outputs only; latency left unconnected.
    inst.connect(nullptr, nullptr, oa.data(), ob.data());
    plugin()->run(inst.handle, 256);
    // Missing inputs count as silence, so the outputs are written with exact zeros, not left as
    // they were.
    for (size_t j = 0; j < 256; ++j) ASSERT_EQ(oa[j], 0.0f);
    // Inputs only.
    inst.connect(a.data(), b.data(), nullptr, nullptr);
    plugin()->run(inst.handle, 256);
    // Longer than the announced maximum, then zero frames.
    inst.connect(a.data(), b.data(), oa.data(), ob.data());
    // Eight times the announced 512, in a single run.
    plugin()->run(inst.handle, 4096);
    plugin()->run(inst.handle, 0);
    for (size_t j = 0; j < 4096; ++j) ASSERT_TRUE(isNormalOrZero(oa[j]) && isNormalOrZero(ob[j]));
    // Ports beyond the last are ignored.
    float junk = 0;
    plugin()->connect_port(inst.handle, kPorts, &junk);
    plugin()->connect_port(inst.handle, 1000, &junk);
    plugin()->connect_port(inst.handle, kEvents, nullptr);
    // Runs once more after the stray connections, to show that they did not disturb the instance.
    plugin()->run(inst.handle, 64);
}

TEST_F(PluginTest, RunsOverTheAnnouncedMaximumGiveWhatLegalRunsGive) {
    // One host hands runs longer than the maximum it announced, the other the
    // same audio and automation in runs of the announced length (at most the
    // client's own 512 frames): the wrapper takes an overlong run in exactly
    // those slices, so the outputs agree bit for bit. The input level and the
    // ceiling move at the start of each overlong run (limiter and clipper on).
    const std::vector<int> runs = {100, 1000, 0, 256, 700, 1500, 37, 3000, 513, 255, 257, 4096, 1};
    int total = 0;
    // Adds up to 11715 frames. The lengths include both neighbours of 256, a run of one frame and
    // a run of none.
    for (int n : runs) total += n;
    const double rate = 48000;
    const std::vector<float> inL = loudSignal(total, rate, 0), inR = loudSignal(total, rate, 1);
    struct Case {
        int32_t announced;
        bool inPlace;  // the overlong host's outputs are its input buffers
    } cases[] = {{256, false}, {256, true}, {100, false}, {512, true}, {1024, false}};
    for (const Case& c : cases) {
        // An announced 1024 still gives slices of 512, while 100 gives 100. With 256, the run of
        // 1000 becomes 256, 256, 256 and 232.
        const int slice = std::min<int>(c.announced, 512);
        Instance overlong(plugin(), rate, c.announced), legal(plugin(), rate, c.announced);
        ASSERT_TRUE(overlong.handle && legal.handle);
        plugin()->activate(overlong.handle);
        plugin()->activate(legal.handle);
        std::vector<float> l = inL, r = inR, outL(static_cast<size_t>(total)), outR(outL), refL(outL), refR(outL);
        int done = 0, i = 0;
        for (int n : runs) {
            ++i;
            // Both instances get the same values before either one runs, and the legal host keeps
            // them through all its slices: automation moves per overlong run, not per slice.
            for (Instance* inst : {&overlong, &legal}) {
                inst->controls[ovf::paramInputLevel] = 0.3f + 0.05f * static_cast<float>(i % 7);
                inst->controls[ovf::paramCeiling] = 0.5f + 0.04f * static_cast<float>(i % 5);
            }
            // The in-place host overwrites the copies l and r; inL and inR stay intact for the
            // legal host, which reads them afterwards.
            if (c.inPlace)
                overlong.connect(l.data() + done, r.data() + done, l.data() + done, r.data() + done);
            else
                overlong.connect(const_cast<float*>(inL.data()) + done, const_cast<float*>(inR.data()) + done,
                                 outL.data() + done, outR.data() + done);
            plugin()->run(overlong.handle, static_cast<uint32_t>(n));
            // The same run in pieces of the slice length (a run of no frames stays one run).
            int part = 0;
            // The body must run once even when n is 0: m is then 0, one empty run is made, and 0 <
            // 0 ends the loop.
            do {
                const int m = std::min(slice, n - part);
                const int at = done + part;
                legal.connect(const_cast<float*>(inL.data()) + at, const_cast<float*>(inR.data()) + at,
                              refL.data() + at, refR.data() + at);
                plugin()->run(legal.handle, static_cast<uint32_t>(m));
                part += m;
            } while (part < n);
            done += n;
        }
        // In place, the results lie in the input copies; moving them over lets one comparison
        // serve both layouts.
        if (c.inPlace) {
            outL = l;
            outR = r;
        }
        // Counts differing samples over the whole signal instead of stopping at the first, so the
        // message can also give the largest error.
        long differing = 0;
        float worst = 0;
        for (size_t j = 0; j < refL.size(); ++j) {
            differing += (outL[j] != refL[j]) + (outR[j] != refR[j]);
            worst = std::max({worst, std::fabs(outL[j] - refL[j]), std::fabs(outR[j] - refR[j])});
        }
        EXPECT_EQ(differing, 0) << "maximum " << c.announced << (c.inPlace ? " in place" : "") << ": off by up to "
                                << worst;
    }
}

TEST_F(PluginTest, InPlaceProcessingMatchesSeparateBuffers) {
    const int total = 3000;
    const std::vector<float> inL = loudSignal(total, 44100, 0), inR = loudSignal(total, 44100, 1);
    std::vector<float> outL(total), outR(total);
    Instance separate(plugin(), 44100);
    // Copies, because the in-place instance writes its output over its input.
    std::vector<float> l = inL, r = inR;
    Instance inPlace(plugin(), 44100);
    // 700 exceeds the default maximum of 512, so slicing is covered in place too: four runs of
    // 700, then one of 200.
    for (int done = 0; done < total; done += 700) {
        const int n = std::min(700, total - done);
        separate.connect(const_cast<float*>(inL.data()) + done, const_cast<float*>(inR.data()) + done,
                         outL.data() + done, outR.data() + done);
        plugin()->run(separate.handle, static_cast<uint32_t>(n));
        inPlace.connect(l.data() + done, r.data() + done, l.data() + done, r.data() + done);
        plugin()->run(inPlace.handle, static_cast<uint32_t>(n));
    }
    EXPECT_EQ(l, outL);
    EXPECT_EQ(r, outR);
}

TEST_F(PluginTest, StateSavesTheEmptyTextAndRestoresIt) {
    Instance inst(plugin(), 48000);
    ASSERT_NE(inst.handle, nullptr);
    const LV2_State_Interface* state = inst.state();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(plugin()->extension_data("http://lv2plug.in/ns/ext/worker#interface"), nullptr);
    StateStore store;
    EXPECT_EQ(state->save(inst.handle, &StateStore::store, &store, 0, nullptr), LV2_STATE_SUCCESS);
    // Mapped through this instance's own host, because a URID has meaning only within the map that
    // issued it.
    const uint32_t key = inst.host.urids.map("https://orlan-vael.example.com/4F525646#stateBinary");
    ASSERT_EQ(store.entries.size(), 1u);
    const StateStore::Entry& e = store.entries.at(key);
    // The empty text is stored with its terminating zero: one byte, not an empty value.
    EXPECT_EQ(e.value, std::vector<uint8_t>{0});
    EXPECT_EQ(e.type, inst.host.urids.map(LV2_ATOM__String));
    EXPECT_EQ(e.flags, static_cast<uint32_t>(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    EXPECT_EQ(state->restore(inst.handle, &StateStore::retrieve, &store, 0, nullptr), LV2_STATE_SUCCESS);

    // Malformed text (five characters, or a leading '=') gives the same status as a value of the
    // wrong type; only an absent property gives NO_PROPERTY. The text of the last row is never
    // stored.
    struct Case {
        const char* text;
        bool present;
        bool stringType;
        LV2_State_Status status;
    } cases[] = {
        {"AAEC", true, true, LV2_STATE_SUCCESS},  // the client accepts any bytes
        {"", true, true, LV2_STATE_SUCCESS},
        {"AAECA", true, true, LV2_STATE_ERR_BAD_TYPE},
        {"=AAA", true, true, LV2_STATE_ERR_BAD_TYPE},
        {"AAEC", true, false, LV2_STATE_ERR_BAD_TYPE},
        {"", false, true, LV2_STATE_ERR_NO_PROPERTY},
    };
    for (const Case& c : cases) {
        // A fresh store per case, so the absent-property row cannot find an entry left by an
        // earlier one.
        StateStore s;
        if (c.present)
            s.put(key, c.text, inst.host.urids.map(c.stringType ? LV2_ATOM__String : LV2_ATOM__Path));
        EXPECT_EQ(state->restore(inst.handle, &StateStore::retrieve, &s, 0, nullptr), c.status) << c.text;
    }
}

TEST_F(PluginTest, ManifestMatchesTheHandWrittenOne) {
    const std::string golden = readFile(OVF_LV2_SOURCE_DIR "/manifest.golden.ttl");
    ASSERT_FALSE(golden.empty());
    const std::string name = "liborlan-vael-free.so";
    // A null buffer of size 0 only asks for the length, which the calls below use to size their
    // buffers.
    const int length = lib.manifest(nullptr, 0, name.data(), static_cast<int>(name.size()));
    ASSERT_EQ(length, static_cast<int>(golden.size()));
    // Eight bytes more than needed, filled with '#', and the full size is passed on: even a
    // terminating zero after the text would show up.
    std::string text(static_cast<size_t>(length) + 8, '#');
    EXPECT_EQ(lib.manifest(text.data(), static_cast<int>(text.size()), name.data(), static_cast<int>(name.size())),
              length);
    EXPECT_EQ(text.substr(static_cast<size_t>(length)), std::string(8, '#')) << "written past the text";
    text.resize(static_cast<size_t>(length));
    EXPECT_EQ(text, golden);
    // The bundle holds the same text.
    EXPECT_EQ(readFile(OVF_LV2_BUNDLE "/manifest.ttl"), golden);
}

// The library embeds the display face; its licence (the SIL Open Font
// License) asks that every copy carry the face's copyright and the licence.
TEST(Bundle, CarriesTheDisplayFaceLicence) {
    EXPECT_TRUE(testsupport::holdsTheDisplayFaceLicence(OVF_LV2_BUNDLE "/display-font-license.txt"));
}

TEST_F(PluginTest, ManifestBufferEdges) {
    const std::string name = "lib orlan\"vael.so";
    const int length = lib.manifest(nullptr, 0, name.data(), static_cast<int>(name.size()));
    // One byte too small: the call must still return the full length and leave the buffer
    // untouched, with no truncated text.
    std::string shortBuffer(static_cast<size_t>(length - 1), '#');
    EXPECT_EQ(lib.manifest(shortBuffer.data(), length - 1, name.data(), static_cast<int>(name.size())), length);
    EXPECT_EQ(shortBuffer, std::string(static_cast<size_t>(length - 1), '#'));
    // A negative size counts as no room at all; it must not turn into a huge unsigned one.
    EXPECT_EQ(lib.manifest(shortBuffer.data(), -1, name.data(), static_cast<int>(name.size())), length);
    // Exactly the reported length is enough, with no extra byte for a terminator.
    std::string text(static_cast<size_t>(length), '\0');
    lib.manifest(text.data(), length, name.data(), static_cast<int>(name.size()));
    // The space and the quotation mark cannot stand inside <...> in Turtle, so they are dropped
    // from the name: lib orlan"vael.so becomes liborlanvael.so, here and in the ui:binary line.
    EXPECT_NE(text.find("    lv2:binary <liborlanvael.so> ;\n"), std::string::npos);
    EXPECT_NE(text.find("    ui:binary <liborlanvael.so> .\n"), std::string::npos);
    // No name at all gives empty IRIs rather than a crash.
    EXPECT_GT(lib.manifest(nullptr, 0, nullptr, 5), 0);
}
