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
// before each slice with its offset and length. A wrapper that cuts by its
// own rule, or hands a slice to something other than the client (a bypass),
// takes the slices themselves from forEachSlice.
//
// Threads: initialize and setChannels on the host's setup thread (never
// while processing); process and forEachSlice on the audio thread. They never
// allocate.
#include <cstdint>
#include <vector>

#include "framework/client/client.h"

namespace fw {

class BlockSlicer {
public:
    static constexpr int kSliceFrames = 512;

    // [setup thread] Sizes the scratch for up to this many channels (clamped
    // to Client::kMaxChannels) and takes them as the channel counts.
    void initialize(int numInputs, int numOutputs);
    // [setup thread] Other channel counts, at most those of initialize (clamped): no allocation.
    void setChannels(int numInputs, int numOutputs);
    int numInputs() const { return numInputs_; }
    int numOutputs() const { return numOutputs_; }

    // [audio thread] Hands the block to the client in slices as long as the
    // client's own (see sliceLength). inputs: numInputs() channel pointers
    // (the array or any pointer may be null); outputs likewise.
    template <typename BeforeSlice>
    void process(Client& client, const float* const* inputs, float* const* outputs, int frames, TimeInfo info,
                 BeforeSlice&& beforeSlice) {
        forEachSlice(sliceLength(client), inputs, outputs, frames,
                     [&](const float* const* in, float* const* out, int offset, int n) {
                         beforeSlice(offset, n);
                         client.processAudioFromHost(in, out, n, info);
                         info.timeInSamples += n;
                     });
    }
    void process(Client& client, const float* const* inputs, float* const* outputs, int frames, TimeInfo info) {
        process(client, inputs, outputs, frames, info, [](int, int) {});
    }

    // [audio thread] Cuts the block into slices of sliceFrames (clamped to
    // 1..kSliceFrames; the last may be shorter) and calls
    // processSlice(in, out, offset, n) for each in turn, with numInputs()
    // inputs and numOutputs() outputs of n frames each, all present and no
    // input sharing memory with an output.
    template <typename ProcessSlice>
    void forEachSlice(int sliceFrames, const float* const* inputs, float* const* outputs, int frames,
                      ProcessSlice&& processSlice) {
        const int slice = sliceFrames < 1 ? 1 : sliceFrames > kSliceFrames ? kSliceFrames : sliceFrames;
        const float* in[Client::kMaxChannels];
        float* out[Client::kMaxChannels];
        for (int done = 0; done < frames;) {
            const int n = frames - done < slice ? frames - done : slice;
            prepareSlice(inputs, outputs, done, n, in, out);
            processSlice(in, out, done, n);
            done += n;
        }
    }

private:
    // The slice length process uses: the client's own slices (the maximum
    // block of its last reset), at most kSliceFrames.
    static int sliceLength(const Client& client);
    void prepareSlice(const float* const* inputs, float* const* outputs, int offset, int n, const float** in,
                      float** out);
    float* scratch(int slot) { return scratch_.data() + static_cast<size_t>(slot) * kSliceFrames; }

    int capacityInputs_ = 0;
    int capacityOutputs_ = 0;
    int numInputs_ = 0;
    int numOutputs_ = 0;
    // Slot 0: silence for missing inputs; then one copy per input (for
    // inputs placed on an output buffer); then one sink per missing output.
    std::vector<float> scratch_;
};

}  // namespace fw
