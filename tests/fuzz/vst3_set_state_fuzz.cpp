// The VST3 component's setState, as a host calls it, with a stream whose
// reads deliver as many bytes as the fuzzer chooses. The first input byte
// tells how many schedule bytes follow (its low four bits); each schedule
// byte is the most one read delivers, in turn (0: that read delivers
// nothing, as at the end of a stream). The rest is the stream.
// Properties: the result, the bypass flag and every parameter are what the
// stream's format gives (one byte 0, the bypass byte, then a chunk read as
// tests/fuzz/chunk_model.h reads it); a stream refused before its chunk, or
// one that delivers less than it holds, changes nothing; parameters stay
// finite inside 0..1 (a subnormal value reads as zero, the component's
// entries running with denormals as zero); an accepted state saves to bytes that load into
// another instance to the same values and save again to the same bytes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bindings/vst3/vst3state.h"
#include "client/main.h"
#include "framework/core/fpguard.h"
#include "framework/formats/vst3/abi/processor.h"
#include "framework/formats/vst3/vst3client.h"
#include "framework/formats/vst3/vst3facet.h"
#include "state/presetbank.h"
#include "tests/fuzz/chunk_model.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/read_schedule.h"

namespace {

using namespace fw::vst3;

// The table slot of a host object's member function (the host's side of
// the ABI runs no floating-point guard).
template <auto Method>
struct Thunk;
template <typename Owner, typename R, typename... Args, R (Owner::*Method)(Args...)>
struct Thunk<Method> {
    static R call(void* self, Args... args) { return (static_cast<Facet<Owner>*>(self)->owner->*Method)(args...); }
};
template <auto Method>
inline constexpr auto hostSlot = &Thunk<Method>::call;

// A host's stream over bytes: reads follow the schedule; writes append.
class ScheduledStream {
public:
    ScheduledStream(std::vector<uint8_t> bytes, std::vector<uint8_t> schedule)
        : bytes(std::move(bytes)), reads_(std::move(schedule)) {
        facet_.set(&vtbl_, this);
    }
    IBStream* stream() { return facet_.as<IBStream>(); }
    std::vector<uint8_t> bytes;
    bool shortened() const { return reads_.shortened; }

    tresult queryInterface(const char*, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() { return 1; }
    uint32 release() { return 1; }
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) {
        if (numBytesRead) *numBytesRead = 0;
        if (numBytes < 0) return kResultFalse;
        const size_t left = static_cast<size_t>(std::max<int64>(static_cast<int64>(bytes.size()) - position_, 0));
        const int64 n = static_cast<int64>(reads_.next(std::min(static_cast<size_t>(numBytes), left), left));
        if (n > 0) std::memcpy(buffer, bytes.data() + position_, static_cast<size_t>(n));
        position_ += n;
        if (numBytesRead) *numBytesRead = static_cast<int32>(n);
        return kResultOk;
    }
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) {
        if (numBytesWritten) *numBytesWritten = 0;
        if (numBytes < 0) return kResultFalse;
        const auto* b = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.begin() + position_, b, b + numBytes);
        position_ += numBytes;
        if (numBytesWritten) *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult seek(int64 pos, int32 mode, int64* result) {
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position_ : static_cast<int64>(bytes.size());
        if (base + pos < 0) return kInvalidArgument;
        position_ = base + pos;
        if (result) *result = position_;
        return kResultOk;
    }
    tresult tell(int64* pos) {
        if (pos) *pos = position_;
        return kResultOk;
    }

private:
    static inline const IBStreamVtbl vtbl_ = {
        {hostSlot<&ScheduledStream::queryInterface>, hostSlot<&ScheduledStream::addRef>,
         hostSlot<&ScheduledStream::release>},
        hostSlot<&ScheduledStream::read>,
        hostSlot<&ScheduledStream::write>,
        hostSlot<&ScheduledStream::seek>,
        hostSlot<&ScheduledStream::tell>,
    };
    Facet<ScheduledStream> facet_;
    ReadSchedule reads_;
    int64 position_ = 0;
};

// One instance: the wrapper around a client, as the library's factory makes it.
struct Plugin {
    Plugin() {
        client = fw::createClient<ovf::OrlanLimiterClient>();
        wrapper = fw::mallocNew<fw::VST3Client>(client, ovf::kVST3Hooks);
        component = queryInterfaceOf<IComponent>(wrapper->unknown());
        FUZZ_CHECK(component && component->initialize(nullptr) == kResultOk, "no component");
    }
    // Every input starts from the same state, away from the defaults.
    void reset() {
        for (int i = 0; i < client->params(); ++i) client->param(i)->setFromHost(0.37);
        wrapper->setBypassed(true);
    }
    std::vector<uint8_t> save() {
        ScheduledStream s({}, {});
        FUZZ_CHECK(component->getState(s.stream()) == kResultOk, "getState failed");
        return s.bytes;
    }
    ovf::OrlanLimiterClient* client = nullptr;
    fw::VST3Client* wrapper = nullptr;
    IComponent* component = nullptr;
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
    const tresult result = subject->component->setState(stream.stream());

    // What the stream's format gives.
    bool expectOk = false;
    bool changes = false;
    chunkmodel::Expected chunk;
    if (bytes.size() >= 2 && bytes[0] == 0 && !stream.shortened()) {
        changes = true;
        chunk = chunkmodel::read(bytes.data() + 2, bytes.size() - 2, subject->client->params(), 1);
        expectOk = !chunk.error;
    }
    FUZZ_CHECK((result == kResultOk) == expectOk, "setState gave %d", int(result));
    if (changes) {
        // Every entry of the component runs in the plug-in's floating-point
        // mode, which reads a subnormal value as zero: so does the model.
        fw::FPControlGuard guard;
        twin->wrapper->setBypassed(bytes[1] != 0);
        for (const auto& [index, value] : chunk.applied) twin->client->param(index)->setFromHost(value);
    }
    FUZZ_CHECK(subject->wrapper->isBypassed() == twin->wrapper->isBypassed(), "bypass %d",
               int(subject->wrapper->isBypassed()));
    for (int i = 0; i < subject->client->params(); ++i) {
        const double v = subject->client->param(i)->getNormalized();
        FUZZ_CHECK(v == twin->client->param(i)->getNormalized(), "parameter %d holds %g", i, v);
        FUZZ_CHECK(std::isfinite(v) && v >= 0.0 && v <= 1.0, "parameter %d holds %g", i, v);
    }

    if (result == kResultOk) {
        const std::vector<uint8_t> saved = subject->save();
        ScheduledStream again(saved, schedule);
        FUZZ_CHECK(other->component->setState(again.stream()) == kResultOk || again.shortened(),
                   "a saved state is refused");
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
