#pragma once
// BlockSlicer: hands a host's block to the client in slices that the
// client's buffers were sized for (at most kSliceFrames frames, at most the
// maximum block of the last reset), advancing every channel pointer and the
// time position by each slice. What a host may hand over is made safe first:
// a missing input (null array or null channel) reads silence, a missing
// output writes into a sink, and an input that shares memory with an output
// (in-place processing) is copied before the client writes that output.
//
// A wrapper that applies host events per slice passes a callback, called
// before each slice with its offset and length.
//
// Threads: initialize on the host's setup thread (never while processing);
// process on the audio thread. process never allocates.
#include <cstdint>
#include <vector>

#include "framework/client/client.h"

namespace fw {

class BlockSlicer {
public:
    static constexpr int kSliceFrames = 512;

    // [setup thread] Sizes the scratch for this many channels (clamped to Client::kMaxChannels).
    void initialize(int numInputs, int numOutputs);
    int numInputs() const { return numInputs_; }
    int numOutputs() const { return numOutputs_; }

    // [audio thread] inputs: numInputs() channel pointers (the array or any
    // pointer may be null); outputs likewise.
    template <typename BeforeSlice>
    void process(Client& client, const float* const* inputs, float* const* outputs, int frames, TimeInfo info,
                 BeforeSlice&& beforeSlice) {
        const int slice = sliceLength(client);
        const float* in[Client::kMaxChannels];
        float* out[Client::kMaxChannels];
        for (int done = 0; done < frames;) {
            const int n = frames - done < slice ? frames - done : slice;
            beforeSlice(done, n);
            prepareSlice(inputs, outputs, done, n, in, out);
            client.processAudioFromHost(in, out, n, info);
            info.timeInSamples += n;
            done += n;
        }
    }
    void process(Client& client, const float* const* inputs, float* const* outputs, int frames, TimeInfo info) {
        process(client, inputs, outputs, frames, info, [](int, int) {});
    }

private:
    int sliceLength(const Client& client) const;
    void prepareSlice(const float* const* inputs, float* const* outputs, int offset, int n, const float** in,
                      float** out);
    float* scratch(int slot) { return scratch_.data() + static_cast<size_t>(slot) * kSliceFrames; }

    int numInputs_ = 0;
    int numOutputs_ = 0;
    // Slot 0: silence for missing inputs; then one copy per input (for
    // inputs placed on an output buffer); then one sink per missing output.
    std::vector<float> scratch_;
};

}  // namespace fw
