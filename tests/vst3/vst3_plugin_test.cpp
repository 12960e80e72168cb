// The built orlan-vael-free.so as a VST3 host sees it: its exports, its
// factory and class information, instance creation, and the identity and
// state stream of the plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "bindings/vst3/vst3identity.h"
#include "tests/support/fp_caller.h"
#include "tests/support/state_chunk.h"
#include "tests/support/elf_symbols.h"
#include "tests/support/font_licence.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#include "tests/vst3/vst3_reference.h"
#include "tests/vst3/vst3_test_host.h"

using namespace vst3test;

namespace {

using testsupport::kFreshChunk;

// Builds the expected state stream: byte 0 is the version, byte 1 the bypass flag, and the chunk
// follows from byte 2. freshState(1, 1) therefore gives 01 01 and then the same chunk, which lets
// a test vary the header alone.
std::vector<uint8_t> freshState(uint8_t version = 0, uint8_t bypass = 0) {
    std::vector<uint8_t> s(2 + kFreshChunk.size());
    s[0] = version;
    s[1] = bypass;
    std::copy(kFreshChunk.begin(), kFreshChunk.end(), s.begin() + 2);
    return s;
}

// Reads a fixed-size character field that may lack a terminator. strnlen stops at size, so a
// completely filled field yields exactly size characters instead of running into the bytes behind
// it.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

using PluginTest = LibraryTest;

}  // namespace

TEST(VST3Library, ExportsTheFiveEntryPointsAndTheTwoLinuxModuleFunctions) {
    const std::string image = testsupport::readFile(OVF_VST3_LIBRARY);
    // The ELF header must fit before the symbol reader gets the image, so an empty or missing file
    // ends the test here.
    ASSERT_GT(image.size(), sizeof(Elf64_Ehdr));
    std::vector<testsupport::DynamicSymbol> symbols = testsupport::exportedSymbols(image);
    std::vector<std::string> names;
    for (const auto& s : symbols) {
        names.push_back(s.name);
        EXPECT_EQ(s.version, "VST3ABI_1.0") << s.name;
    }
    // Symbol table order carries no meaning, so the names are sorted before the comparison. The
    // order is by character code, with capitals before small letters, which is why the bundle
    // functions stand last in the expected list. Because whole vectors are compared, an additional
    // export fails the test just as a missing one does.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"ExitDll",     "GetPluginFactory", "InitDll",   "ModuleEntry",
                                               "ModuleExit",  "bundleEntry",      "bundleExit"};
    EXPECT_EQ(names, expected);
}

TEST(VST3Bundle, CarriesTheDisplayFaceLicence) {
    EXPECT_TRUE(
        testsupport::holdsTheDisplayFaceLicence(OVF_VST3_BUNDLE "/Contents/Resources/display-font-license.txt"));
}

TEST(VST3Bundle, InstallCopiesTheWholeBundle) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(testsupport::processTempDir()) / "vst3-install";
    const std::string build = fs::path(OVF_VST3_BUNDLE).parent_path().string();
    // The install directory is passed as an environment assignment in front of the command, so it
    // holds for this one run. The single quotes keep paths with spaces in one piece.
    const testsupport::Result r =
        testsupport::run("VST3_INSTALL_DIR='" + target.string() + "' '" OVF_INSTALL_VST3 "' '" + build + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path installed = target / "orlan-vael-free.vst3";
    // The installed library has to equal the built one byte for byte, so a truncated or altered
    // copy fails even when the script reports success.
    EXPECT_EQ(testsupport::readFile((installed / "Contents/x86_64-linux/orlan-vael-free.so").string()),
              testsupport::readFile(OVF_VST3_LIBRARY));
    EXPECT_TRUE(
        testsupport::holdsTheDisplayFaceLicence((installed / "Contents/Resources/display-font-license.txt").string()));
}

// The exit functions run here while the fixture still holds its factory, and TearDown releases
// that factory afterwards. They must therefore leave an existing factory usable.
TEST_F(PluginTest, ModuleFunctionsReturnTrue) {
    EXPECT_TRUE(module.moduleEntry(module.library.handle()));
    for (const char* name : {"InitDll", "ExitDll", "bundleExit", "ModuleExit"}) {
        auto f = module.library.symbol<bool (*)()>(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(f()) << name;
    }
    // bundleEntry takes a pointer argument, so it can't share the loop above, which calls its
    // functions without arguments. A null argument has to be accepted as well.
    auto entry = module.library.symbol<bool (*)(void*)>("bundleEntry");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry(nullptr));
}

// The binding's edge cases, one row each.
TEST_F(PluginTest, BindingEdgeCases) {
    // A row is a description and a check. The description goes into the trace, so a failure names
    // its row. A failed ASSERT inside a check returns from that lambda only, and the loop goes on
    // with the next row.
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a fresh instance writes 66 bytes: 00, 00 and the worked example's chunk",
         [&] {
             Instance inst(factory);
             ASSERT_TRUE(inst.ok());
             EXPECT_EQ(inst.saveState(), freshState());
         }},
        {"those 66 bytes load, and with the first byte 01 they fail and change nothing",
         [&] {
             Instance inst(factory);
             // The parameter is moved off its default first. Otherwise a load that did nothing
             // would look the same as one that restored 0.95.
             inst.controller->setParamNormalized(5, 0.25);
             EXPECT_EQ(inst.loadState(freshState()), kResultOk);
             EXPECT_FLOAT_EQ(static_cast<float>(inst.controller->getParamNormalized(5)), kDefaults[5]);
             inst.controller->setParamNormalized(5, 0.25);
             // Both header bytes differ from the fresh state here. The version is refused before
             // anything is applied, so parameter 5 stays at 0.25 and the bypass flag in byte 1
             // isn't taken over either.
             EXPECT_EQ(inst.loadState(freshState(1, 1)), kResultFalse);
             EXPECT_DOUBLE_EQ(inst.controller->getParamNormalized(5), 0.25);
             EXPECT_EQ(inst.controller->getParamNormalized(kBypassID), 0.0);
         }},
        {"a stream of the two header bytes sets the bypass flag, then fails on the empty chunk",
         [&] {
             Instance inst(factory);
             // Version 0 is accepted, so the bypass byte takes effect before the missing chunk
             // makes the call fail. A failing load can thus still change the bypass flag, unlike
             // the wrong version in the row above, and the next save writes the flag back as byte
             // 1.
             EXPECT_EQ(inst.loadState({0, 1}), kResultFalse);
             EXPECT_EQ(inst.controller->getParamNormalized(kBypassID), 1.0);
             EXPECT_EQ(inst.saveState()[1], 1);
         }},
        {"two GetPluginFactory calls give the same factory; after two releases a third builds a new one",
         [&] {
             // With the fixture's own reference the count stands at three after these two calls,
             // so all three releases below are needed before the next call can build a new
             // factory.
             IPluginFactory* a = module.getFactory();
             IPluginFactory* b = module.getFactory();
             EXPECT_EQ(a, b);
             EXPECT_EQ(a, factory);  // the fixture holds one reference too
             a->release();
             b->release();
             factory->release();
             // The member itself is replaced, because TearDown and the remaining rows use it.
             // Leaving the old pointer there would mean a second release of a factory that is
             // already gone.
             factory = module.getFactory();
             ASSERT_NE(factory, nullptr);
             PFactoryInfo info{};
             EXPECT_EQ(factory->getFactoryInfo(&info), kResultOk);
             EXPECT_EQ(field(info.vendor, sizeof info.vendor), "Keldran");
         }},
        {"the class identifier: 0B 20 BA 92 0C E0 B1 45 then d l e K F V R O in the plain order",
         [&] {
             PClassInfo info{};
             ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
             // The last eight bytes are the two four-character codes of the next row, each
             // reversed: Keld becomes dleK and ORVF becomes FVRO. Hosts find a plug-in in saved
             // projects by this identifier, so these bytes must not change between builds.
             const uint8_t expected[16] = {0x0B, 0x20, 0xBA, 0x92, 0x0C, 0xE0, 0xB1, 0x45,
                                           'd',  'l',  'e',  'K',  'F',  'V',  'R',  'O'};
             EXPECT_EQ(std::memcmp(info.cid, expected, 16), 0);
         }},
        {"the class identifier in COM order: 92 BA 20 0B E0 0C 45 B1, the same last eight bytes",
         [&] {
             fw::PluginInfo id;
             std::memcpy(id.vendorUniqueID, "Keld", 4);
             std::memcpy(id.pluginUniqueID, "ORVF", 4);
             // The two orders differ in the first eight bytes only. COM order reverses the first
             // group of four and then each of the two pairs: 0B 20 BA 92 becomes 92 BA 20 0B, 0C
             // E0 becomes E0 0C, and B1 45 becomes 45 B1.
             const Uid com = ovf::vst3ClassID(id, UidOrder::com);
             const Uid plain = ovf::vst3ClassID(id, UidOrder::plain);
             const uint8_t comHead[8] = {0x92, 0xBA, 0x20, 0x0B, 0xE0, 0x0C, 0x45, 0xB1};
             EXPECT_EQ(std::memcmp(com.bytes, comHead, 8), 0);
             EXPECT_EQ(std::memcmp(com.bytes + 8, plain.bytes + 8, 8), 0);
             EXPECT_EQ(std::memcmp(com.bytes + 8, "dleKFVRO", 8), 0);
         }},
        {"the class information: Fx|Dynamics, 2.0.0, VST 3.6.11, cardinality 0x7FFFFFFF, class flags 2",
         [&] {
             // The query adds a reference to the factory, which the release at the end of this row
             // gives back.
             IPluginFactory2* f2 = queryInterfaceOf<IPluginFactory2>(factory);
             ASSERT_NE(f2, nullptr);
             PClassInfo2 c{};
             ASSERT_EQ(f2->getClassInfo2(0, &c), kResultOk);
             EXPECT_EQ(field(c.subCategories, sizeof c.subCategories), "Fx|Dynamics");
             EXPECT_EQ(field(c.version, sizeof c.version), "2.0.0");
             EXPECT_EQ(field(c.sdkVersion, sizeof c.sdkVersion), "VST 3.6.11");
             EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
             EXPECT_EQ(c.classFlags, 2u);
             EXPECT_EQ(field(c.category, sizeof c.category), "Audio Module Class");
             EXPECT_EQ(field(c.name, sizeof c.name), "Orlan-Vael-Free");
             EXPECT_EQ(field(c.vendor, sizeof c.vendor), "Keldran");
             // The rest of every field is zero bytes.
             EXPECT_TRUE(std::all_of(c.name + 15, c.name + sizeof c.name, [](char ch) { return ch == 0; }));
             f2->release();
         }},
        {"the factory information: the vendor, the homepage, the support address, unicode",
         [&] {
             PFactoryInfo info{};
             ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
             EXPECT_EQ(field(info.url, sizeof info.url), "https://orlan-vael.example.com/");
             EXPECT_EQ(field(info.email, sizeof info.email), "support@orlan-vael.example.com");
             EXPECT_EQ(info.flags, 16);
             EXPECT_EQ(factory->countClasses(), 1);
             PClassInfo c{};
             // With a single class, index 1 is the first one out of range. The index is signed, so
             // a negative one needs its own check.
             EXPECT_EQ(factory->getClassInfo(1, &c), kInvalidArgument);
             EXPECT_EQ(factory->getClassInfo(-1, &c), kInvalidArgument);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST(VST3Identity, SubcategoriesAndPlaceholders) {
    using C = fw::PluginCategory;
    // Two rows are fallbacks: an instrument of no particular kind is listed as a synth, and an
    // invalid category gets the plain Fx that effectOther has.
    const std::pair<C, const char*> table[] = {
        {C::effectAnalysisAndMetering, "Fx|Analyzer"}, {C::effectDelay, "Fx|Delay"},
        {C::effectDistortion, "Fx|Distortion"},        {C::effectDynamics, "Fx|Dynamics"},
        {C::effectEQ, "Fx|EQ"},                        {C::effectImaging, "Fx|Spatial"},
        {C::effectModulation, "Fx|Modulation"},        {C::effectPitch, "Fx|Pitch Shift"},
        {C::effectReverb, "Fx|Reverb"},                {C::effectOther, "Fx"},
        {C::instrumentDrums, "Instrument|Drum"},       {C::instrumentSampler, "Instrument|Sampler"},
        {C::instrumentSynthesizer, "Instrument|Synth"}, {C::instrumentOther, "Instrument|Synth"},
        {C::invalid, "Fx"},
    };
    for (const auto& [category, text] : table) EXPECT_STREQ(ovf::vst3SubCategory(category), text);

    // Only the vendor name is set, so the homepage and the support address have to come out as the
    // placeholders.
    fw::PluginInfo none;
    none.vendorName = "V";
    const PFactoryInfo f = ovf::vst3FactoryInfo(none);
    EXPECT_EQ(field(f.url, sizeof f.url), ovf::kVST3PlaceholderURL);
    EXPECT_EQ(field(f.email, sizeof f.email), ovf::kVST3PlaceholderEmail);

    // A name that fills its field has no terminator; a longer one is cut.
    std::string name(80, 'n');
    none.pluginName = name.c_str();
    const PClassInfo2 c = ovf::vst3ClassInfo(none);
    // The string is built from the full field size because there is no terminator to stop at: of
    // the 80 characters given, exactly 64 arrive.
    EXPECT_EQ(std::string(c.name, sizeof c.name), std::string(64, 'n'));
    EXPECT_EQ(c.vendor[0], 'V');
}

TEST_F(PluginTest, CreateInstanceRefusesUnknownClassesAndInterfaces) {
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    char otherClass[16];
    std::memcpy(otherClass, info.cid, 16);
    // Flipping the lowest bit of the last byte turns O (0x4F) into N (0x4E). The identifiers then
    // agree in 15 bytes, so a comparison that stopped early would accept the wrong class.
    otherClass[15] ^= 1;
    // The pointer starts as a non-null dummy that is never followed. Finding null afterwards
    // proves that the refusing call cleared it.
    void* obj = reinterpret_cast<void*>(uintptr_t{1});
    EXPECT_EQ(factory->createInstance(otherClass, IComponent::iid.bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    obj = reinterpret_cast<void*>(uintptr_t{1});
    // The class is right this time, but a plug-in instance doesn't offer the host's frame
    // interface, so creation must fail and leave no object behind.
    EXPECT_EQ(factory->createInstance(info.cid, IPlugFrame::iid.bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(info.cid, IComponent::iid.bytes, nullptr), kInvalidArgument);
    // A class identifier with trailing garbage: only its 16 bytes count.
    char longer[24];
    std::memcpy(longer, info.cid, 16);
    std::memset(longer + 16, 0x5A, 8);
    // An instance can be created straight through an interface other than IComponent. This pointer
    // is its only reference, so the release that follows also ends the instance.
    ASSERT_EQ(factory->createInstance(longer, IAudioProcessor::iid.bytes, &obj), kResultOk);
    static_cast<IAudioProcessor*>(obj)->release();
}

TEST_F(PluginTest, OneObjectAnswersEveryInterfaceWithOneCount) {
    Instance inst(factory);
    ASSERT_TRUE(inst.ok());
    // Everything a host may ask the instance for. A newly supported interface belongs in this
    // list, so that its identity and its counting are checked too.
    const Uid offered[] = {FUnknown::iid,        IPluginBase::iid,  IComponent::iid,
                           IAudioProcessor::iid, IProcessContextRequirements::iid,
                           IEditController::iid, IEditController2::iid, IUnitInfo::iid,
                           IMidiMapping::iid,    IConnectionPoint::iid};
    for (const Uid& iid : offered) {
        void* obj = nullptr;
        ASSERT_EQ(inst.component->queryInterface(iid, &obj), kResultOk);
        ASSERT_NE(obj, nullptr);
        // Each interface leads back to the same component.
        IComponent* back = queryInterfaceOf<IComponent>(static_cast<FUnknown*>(obj));
        EXPECT_EQ(back, inst.component);
        back->release();
        static_cast<FUnknown*>(obj)->release();
    }
    // These interfaces belong to other objects: the factory, the view, and the host's stream and
    // handler. The instance must refuse them and clear the pointer it was given.
    for (const Uid& iid : {IPluginFactory::iid, IPlugView::iid, IBStream::iid, IComponentHandler::iid}) {
        void* obj = reinterpret_cast<void*>(uintptr_t{1});
        EXPECT_EQ(inst.component->queryInterface(iid, &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);
    }
    EXPECT_EQ(inst.component->queryInterface(IComponent::iid, nullptr), kInvalidArgument);
    // The four interfaces the instance holds, plus one reference now.
    EXPECT_EQ(inst.component->addRef(), 5u);
    EXPECT_EQ(inst.component->release(), 4u);
    char cid[16];
    // Component and controller are one object, so there is no separate controller class to name
    // and the call declines.
    EXPECT_EQ(inst.component->getControllerClassId(cid), kResultFalse);
}

TEST_F(PluginTest, ReleaseInEveryOrderDestroysOnce) {
    // Each permutation of letting go of the component, the processor, the
    // controller and an editor view (terminate first or not at all).
    int order[4] = {0, 1, 2, 3};
    // next_permutation reaches all 24 orders only because the array starts sorted. With both
    // values of terminate that makes 48 instances, each created afresh.
    do {
        for (bool terminate : {true, false}) {
            PClassInfo info{};
            ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
            void* obj = nullptr;
            ASSERT_EQ(factory->createInstance(info.cid, IComponent::iid.bytes, &obj), kResultOk);
            auto* component = static_cast<IComponent*>(obj);
            component->initialize(nullptr);
            // Each interface begins with the same three FUnknown slots, so all four pointers can
            // be kept and released through one array type. Every entry owns one reference, the
            // view's coming from createView.
            FUnknown* held[4] = {reinterpret_cast<FUnknown*>(component),
                                 reinterpret_cast<FUnknown*>(queryInterfaceOf<IAudioProcessor>(component)),
                                 nullptr, nullptr};
            auto* controller = queryInterfaceOf<IEditController>(component);
            held[2] = reinterpret_cast<FUnknown*>(controller);
            held[3] = reinterpret_cast<FUnknown*>(controller->createView("editor"));
            ASSERT_NE(held[3], nullptr);
            if (terminate) component->terminate();
            // The view can be released first, last or in between, so it must cope with the host
            // having already dropped the controller that made it, and with an earlier terminate.
            for (int k : order) held[k]->release();
        }
    } while (std::next_permutation(order, order + 4));
}

TEST_F(PluginTest, EntryPointsLeaveTheCallersControlWords) {
    // One object watches the whole test and is asked after each step, so the message attached to
    // the first failure tells which entry point changed the control words.
    testsupport::CallerFP caller;
    IPluginFactory* again = module.getFactory();
    EXPECT_TRUE(caller.unchanged()) << "GetPluginFactory";
    again->release();
    EXPECT_TRUE(caller.unchanged()) << "release";
    {
        Instance inst(factory);
        EXPECT_TRUE(caller.unchanged()) << "createInstance";
        ASSERT_TRUE(inst.start(48000, 512));
        EXPECT_TRUE(caller.unchanged()) << "setup";
        // 600 frames are more than the 512 announced to start, so this also covers a call longer
        // than the agreed block. DirectClient cuts the same length into slices of 512 and 88.
        std::vector<float> a(600, 0.9f), b(600, -0.9f), oa(600), ob(600);
        inst.process(a.data(), b.data(), oa.data(), ob.data(), 600);
        EXPECT_TRUE(caller.unchanged()) << "process";
        inst.saveState();
        EXPECT_TRUE(caller.unchanged()) << "getState";
        inst.loadState(freshState());
        EXPECT_TRUE(caller.unchanged()) << "setState";
        inst.controller->setParamNormalized(0, 0.5);
        EXPECT_TRUE(caller.unchanged()) << "setParamNormalized";
        // The instance goes out of scope right after this, so its terminate and its releases have
        // run before the last check.
        inst.stop();
    }
    EXPECT_TRUE(caller.unchanged()) << "release";
}
