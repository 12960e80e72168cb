// The VST3 factory's lookup by class and interface id, as hosts call it:
// the input is the 16-byte class id and the 16-byte interface id a host
// passes (missing bytes are zeros). Properties: createInstance succeeds
// exactly when the class id is the plug-in's and an instance answers that
// interface id, then hands out one object with one reference, which the
// release destroys; otherwise it hands out nothing. The factory's reference
// count is the same before and after.
#include <cstdint>
#include <cstring>

#include "bindings/vst3/vst3identity.h"
#include "bindings/vst3/vst3state.h"
#include "client/main.h"
#include "framework/core/alloc.h"
#include "framework/formats/vst3/vst3client.h"
#include "framework/formats/vst3/vst3factory.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace fw::vst3;

int liveInstances = 0;

class CountedClient : public ovf::OrlanLimiterClient {
public:
    CountedClient() { ++liveInstances; }
    ~CountedClient() override { --liveInstances; }
};

FUnknown* createInstance(void*) {
    auto* client = fw::createClient<CountedClient>();
    return fw::mallocNew<fw::VST3Client>(client, ovf::kVST3Hooks)->unknown();
}

fw::VST3FactorySlot factorySlot;
Uid classId;

// As the library's entry builds it.
fw::VST3Factory* build(fw::VST3FactorySlot& s) {
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    const fw::PluginInfo& info = client->pluginInfo();
    auto* factory = new fw::VST3Factory(s, ovf::vst3FactoryInfo(info));
    factory->registerClass(ovf::vst3ClassInfo(info), &createInstance, nullptr);
    classId = ovf::vst3ClassID(info);
    fw::destroyClient(client);
    return factory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static IPluginFactory* factory = fw::VST3Factory::getOrBuild(factorySlot, &build);
    // A reference instance: which interfaces an instance answers.
    static FUnknown* reference = createInstance(nullptr);
    const int before = liveInstances;

    char ids[32] = {};
    std::memcpy(ids, data, std::min<size_t>(size, sizeof ids));
    const char* cid = ids;
    const char* iid = ids + 16;

    void* probe = nullptr;
    const bool answers = reference->queryInterface(iid, &probe) == kResultOk && probe;
    if (probe) static_cast<FUnknown*>(probe)->release();
    const bool expected = classId.matches(cid) && answers;

    const uint32 factoryRefs = factorySlot.factory->referenceCount();
    void* obj = reinterpret_cast<void*>(uintptr_t{1});
    const tresult r = factory->createInstance(cid, iid, &obj);
    FUZZ_CHECK((r == kResultOk) == expected, "createInstance gave %d", int(r));
    if (r == kResultOk) {
        FUZZ_CHECK(obj != nullptr && liveInstances == before + 1, "no instance");
        static_cast<FUnknown*>(obj)->release();
    } else {
        FUZZ_CHECK(obj == nullptr, "a refused lookup hands out an object");
    }
    FUZZ_CHECK(liveInstances == before, "%d instances live after the release", liveInstances - before);
    FUZZ_CHECK(factorySlot.factory->referenceCount() == factoryRefs, "the factory's references changed");
    return 0;
}
