#include "framework/client/blockslicer.h"

#include <algorithm>
#include <cstring>

namespace fw {

namespace {
bool overlaps(const float* a, const float* b, int frames) {
    const auto* a0 = reinterpret_cast<const char*>(a);
    const auto* b0 = reinterpret_cast<const char*>(b);
    const size_t bytes = sizeof(float) * static_cast<size_t>(frames);
    return a0 < b0 + bytes && b0 < a0 + bytes;
}
}  // namespace

void BlockSlicer::initialize(int numInputs, int numOutputs) {
    capacityInputs_ = numInputs_ = std::clamp(numInputs, 0, Client::kMaxChannels);
    capacityOutputs_ = numOutputs_ = std::clamp(numOutputs, 0, Client::kMaxChannels);
    scratch_.assign(static_cast<size_t>(1 + numInputs_ + numOutputs_) * kSliceFrames, 0.0f);
}

void BlockSlicer::setChannels(int numInputs, int numOutputs) {
    // The scratch holds the copies and sinks of the counts initialize took,
    // so every smaller layout fits.
    numInputs_ = std::clamp(numInputs, 0, capacityInputs_);
    numOutputs_ = std::clamp(numOutputs, 0, capacityOutputs_);
}

int BlockSlicer::sliceLength(const Client& client) {
    // Slices line up with the client's own, so the result is the same as
    // handing the whole block over; each fits the scratch buffers.
    return std::clamp(client.maxFramesOfLastReset(), 1, kSliceFrames);
}

void BlockSlicer::prepareSlice(const float* const* inputs, float* const* outputs, int offset, int n,
                               const float** in, float** out) {
    for (int c = 0; c < numOutputs_; ++c) {
        float* host = outputs ? outputs[c] : nullptr;
        out[c] = host ? host + offset : scratch(1 + numInputs_ + c);
    }
    for (int c = 0; c < numInputs_; ++c) {
        const float* host = inputs ? inputs[c] : nullptr;
        if (!host) {
            in[c] = scratch(0);
            continue;
        }
        host += offset;
        // The client needs inputs distinct from its outputs.
        bool aliased = false;
        for (int o = 0; o < numOutputs_ && !aliased; ++o) aliased = overlaps(host, out[o], n);
        if (aliased) {
            float* copy = scratch(1 + c);
            std::memcpy(copy, host, sizeof(float) * static_cast<size_t>(n));
            in[c] = copy;
        } else {
            in[c] = host;
        }
    }
}

}  // namespace fw
