// The state chunk reader against a model of the chunk's layout written
// here from the format: for any bytes, the reader accepts exactly what the
// model accepts, applies exactly the values the model says it reads (the
// ones before a failure stay applied, nothing else changes), and leaves
// every parameter finite and inside 0..1; an accepted chunk saves to bytes
// that load into another instance to the same values and save again to
// the same bytes.
#include <cmath>
#include <cstdint>
#include <vector>

#include "client/main.h"
#include "state/presetbank.h"
#include "tests/fuzz/chunk_model.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Every instance starts each input from the same state, away from the defaults.
void setBefore(ovf::OrlanLimiterClient& c) {
    for (int i = 0; i < c.params(); ++i) c.param(i)->setFromHost(0.37);
}

bool sameValues(ovf::OrlanLimiterClient& a, ovf::OrlanLimiterClient& b) {
    for (int i = 0; i < a.params(); ++i)
        if (a.param(i)->getNormalized() != b.param(i)->getNormalized()) return false;
    return true;
}

// The same values as the chunk carries them: 32-bit floats.
bool sameSavedValues(ovf::OrlanLimiterClient& a, ovf::OrlanLimiterClient& b) {
    for (int i = 0; i < a.params(); ++i)
        if (static_cast<float>(a.param(i)->getNormalized()) != static_cast<float>(b.param(i)->getNormalized()))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* subject = fw::createClient<ovf::OrlanLimiterClient>();
    static auto* twin = fw::createClient<ovf::OrlanLimiterClient>();
    static auto* other = fw::createClient<ovf::OrlanLimiterClient>();
    setBefore(*subject);
    setBefore(*twin);
    setBefore(*other);

    // The input in a buffer of its own size, so that a read past it is caught.
    std::vector<uint8_t> chunk(data, data + size);
    bool error = false;
    ovf::PresetBank(*subject).loadStateChunk(chunk, &error);

    const chunkmodel::Expected e =
        chunkmodel::read(chunk.data(), chunk.size(), subject->params(), ovf::PresetBank(*subject).numPresets());
    FUZZ_CHECK(error == e.error, "reader %s, model %s", error ? "refused" : "accepted", e.error ? "refuses" : "accepts");
    for (const auto& [index, value] : e.applied) twin->param(index)->setFromHost(static_cast<double>(value));
    FUZZ_CHECK(sameValues(*subject, *twin), "the values applied differ from the ones the chunk holds");
    for (int i = 0; i < subject->params(); ++i) {
        const double v = subject->param(i)->getNormalized();
        FUZZ_CHECK(std::isfinite(v) && v >= 0.0 && v <= 1.0, "parameter %d holds %g", i, v);
    }
    FUZZ_CHECK(subject->currentPresetIndex() == 0, "preset %d", subject->currentPresetIndex());

    if (!error) {
        std::vector<uint8_t> saved, again;
        ovf::PresetBank(*subject).writeStateChunk(saved);
        bool otherError = true;
        ovf::PresetBank(*other).loadStateChunk(saved, &otherError);
        FUZZ_CHECK(!otherError, "a saved chunk is refused");
        FUZZ_CHECK(sameSavedValues(*subject, *other), "a saved chunk loads to other values");
        ovf::PresetBank(*other).writeStateChunk(again);
        FUZZ_CHECK(saved == again, "saving the loaded chunk gives other bytes");
    }
    return 0;
}
