/*
 * Saves and restores the wrapper's state as a version byte, a bypass byte and the preset bank's
 * chunk. The chunk has no length in front, so it must stay last: loading takes everything up to
 * the end of the stream.
 */
#include "bindings/vst3/vst3state.h"

#include <vector>

#include "framework/formats/vst3/vst3stream.h"
#include "state/presetbank.h"

namespace ovf {

using namespace fw::vst3;

namespace {
constexpr uint8_t kStreamVersion = 0;
}  // namespace

tresult vst3GetState(fw::VST3Client& wrapper, IBStream* stream) {
    const uint8_t version = kStreamVersion;
    const uint8_t bypass = wrapper.isBypassed() ? 1 : 0;
    if (!writeFully(stream, &version, 1)) return kResultFalse;
    if (!writeFully(stream, &bypass, 1)) return kResultFalse;
    std::vector<uint8_t> chunk;
    PresetBank(wrapper.client()).writeStateChunk(chunk);
    return writeFully(stream, chunk.data(), static_cast<int64>(chunk.size())) ? kResultOk : kResultFalse;
}

tresult vst3SetState(fw::VST3Client& wrapper, IBStream* stream) {
    uint8_t version = 0xFF, bypass = 0;
    int64 got = 0;
    // The count is checked besides the result, so an empty stream is refused like a foreign
    // version.
    if (!readFully(stream, &version, 1, &got) || got != 1 || version != kStreamVersion) return kResultFalse;
    if (!readFully(stream, &bypass, 1, &got) || got != 1) return kResultFalse;
    std::vector<uint8_t> chunk;
    if (!readRest(stream, chunk)) return kResultFalse;
    // Nothing is applied before the whole stream has been read, so a failed read leaves bypass and
    // presets as they were.
    wrapper.setBypassed(bypass != 0);
    bool error = false;
    PresetBank(wrapper.client()).loadStateChunk(chunk, &error);
    return error ? kResultFalse : kResultOk;
}

void vst3LoadPresetFromHost(fw::Client& client, int index) { PresetBank(client).loadPresetFromHost(index); }

}  // namespace ovf
