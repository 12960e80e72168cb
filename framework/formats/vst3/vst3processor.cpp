// VST3Client's processor side: bus arrangements, setup, and the process
// call with its parameter changes.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "framework/core/cleansamples.h"
#include "framework/formats/vst3/vst3client.h"

namespace fw {

using namespace vst3;

namespace {

// The arrangement a layout of n channels takes.
SpeakerArrangement arrangementOf(int channels) {
    // From three channels up, the arrangement is the lowest n bits, one per speaker: 6 channels
    // give 0x3F. 64 or more take every bit, because shifting a 64-bit value by 64 is undefined.
    if (channels == 1) return kArrMono;
    if (channels == 2) return kArrStereo;
    return channels <= 0 ? kArrEmpty : (channels >= 64 ? ~SpeakerArrangement{0} : (SpeakerArrangement{1} << channels) - 1);
}

// NaN passes through std::clamp unchanged, so callers must refuse it first, as applyHostValue
// does.
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

tresult VST3Client::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) {
    // Malformed calls get kInvalidArgument; well-formed requests that the client cannot take get
    // kResultFalse further down and leave the current layout as it was.
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
    // One bus each way, in one of the client's legal layouts.
    const int wantIns = client_->maxInputs() > 0 ? 1 : 0;
    const int wantOuts = client_->maxOutputs() > 0 ? 1 : 0;
    if (numIns != wantIns || numOuts != wantOuts) return kResultFalse;
    // One bit stands for one speaker, so the number of set bits is the channel count.
    const int ins = numIns ? std::popcount(inputs[0]) : 0;
    const int outs = numOuts ? std::popcount(outputs[0]) : 0;
    // The count alone is not enough: 0x2F has five bits, but five channels take 0x1F here, so that
    // arrangement is refused.
    if ((numIns && inputs[0] != arrangementOf(ins)) || (numOuts && outputs[0] != arrangementOf(outs)))
        return kResultFalse;
    if (!client_->isLegalIO(ins, outs)) return kResultFalse;
    // Asking again for the current layout causes no reset. For a new one, the counts are stored
    // before the release store of the flag, so the process call that takes the flag also sees
    // them.
    if (ins != numInputs_ || outs != numOutputs_) {
        numInputs_ = ins;
        numOutputs_ = outs;
        resetDue_.store(true, std::memory_order_release);
    }
    return kResultTrue;
}

tresult VST3Client::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) {
    // The only valid index is 0, and only in a direction that has an audio bus.
    if (!arr || index != 0 || index >= getBusCount(kAudio, dir)) return kInvalidArgument;
    *arr = arrangementOf(dir == kInput ? numInputs_ : numOutputs_);
    return kResultOk;
}

tresult VST3Client::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 VST3Client::getLatencySamples() {
    // Latency may depend on the sample rate, so the current one is passed. A negative answer
    // becomes 0 before the unsigned cast, which would turn it into a huge number.
    return static_cast<uint32>(std::max(client_->latencySamples(sampleRate_.load(std::memory_order_relaxed)), 0));
}

uint32 VST3Client::getTailSamples() {
    // Rounds to the nearest sample: 0.5 s at 44100 Hz gives 22050.
    const double samples = std::floor(double(client_->tailSizeInSeconds()) * sampleRate_.load() + 0.5);
    // Written as a negated comparison so that NaN also ends here, not only zero and negative
    // lengths.
    if (!(samples > 0)) return kNoTail;
    // Long tails stop one below kInfiniteTail, so the cast cannot overflow and the result is not
    // read as the infinite marker.
    return samples >= double(kInfiniteTail) ? kInfiniteTail - 1 : static_cast<uint32>(samples);
}

uint32 VST3Client::getProcessContextRequirements() {
    return IProcessContextRequirements::kNeedTempo | IProcessContextRequirements::kNeedTransportState;
}

tresult VST3Client::setupProcessing(ProcessSetup* setup) {
    if (!setup) return kInvalidArgument;
    if (setup->symbolicSampleSize != kSample32) return kResultFalse;
    // Refused before anything is stored, so a bad rate leaves the earlier setup in force.
    if (!std::isfinite(setup->sampleRate) || setup->sampleRate <= 0) return kInvalidArgument;
    const int maxBlock = setup->maxSamplesPerBlock > 0 ? setup->maxSamplesPerBlock : kDefaultMaxBlock;
    // The exchanges return the previous values, so repeating an identical setup asks for no reset,
    // while going from 44100 to 48000 does.
    const double before = sampleRate_.exchange(setup->sampleRate, std::memory_order_acq_rel);
    const int blockBefore = maxBlock_.exchange(maxBlock, std::memory_order_acq_rel);
    if (before != setup->sampleRate || blockBefore != maxBlock) resetDue_.store(true, std::memory_order_release);
    return kResultOk;
}

tresult VST3Client::setProcessing(TBool state) {
    // The reset itself runs on the audio thread, at the next process call.
    if (state) resetDue_.store(true, std::memory_order_release);
    return kResultOk;
}

// ------------------------------------------------------------ process call

int VST3Client::gatherParameterChanges(IParameterChanges* changes) {
    // Fills the front of cursors_ and returns how many entries are in use. The vector's size is
    // the limit, so nothing is allocated on the audio thread. The queues belong to the host and
    // are kept as plain pointers for the current process call only.
    if (!changes) return 0;
    const int32 count = changes->getParameterCount();
    int n = 0;
    const ParamID known = static_cast<ParamID>(hostParamCount());
    for (int32 i = 0; i < count && n < static_cast<int>(cursors_.size()); ++i) {
        IParamValueQueue* q = changes->getParameterData(i);
        if (!q) continue;
        const ParamID id = q->getParameterId();
        const int32 points = q->getPointCount();
        // A skipped queue takes up no cursor.
        if (id >= known || points <= 0) continue;
        cursors_[static_cast<size_t>(n++)] = {q, id, points, 0};
    }
    return n;
}

void VST3Client::applyHostValue(ParamID id, ParamValue value) {
    if (std::isnan(value)) return;
    value = clamp01(value);
    // With 10 client parameters, ids 0 to 9 go to the client, 10 is the bypass switch and 11
    // selects a program if there are presets.
    if (id < static_cast<ParamID>(client_->params()))
        client_->setParameterFromHost(static_cast<int>(id), value);
    else if (id == bypassParamID())
        setBypassed(value >= 0.5);
    else if (id == programParamID() && hasProgramParam())
        loadProgram(value);
}

void VST3Client::applyChangesUpTo(int numCursors, int32 offset) {
    // Each changed parameter takes the value of its last point at or before
    // the offset; a parameter with no point there yet keeps its value.
    for (int i = 0; i < numCursors; ++i) {
        // A reference, because next must persist between calls: each slice continues where the one
        // before stopped, and no point is applied twice.
        QueueCursor& c = cursors_[static_cast<size_t>(i)];
        bool found = false;
        ParamValue value = 0;
        while (c.next < c.points) {
            int32 at = 0;
            ParamValue v = 0;
            // A point that cannot be read is stepped over; without the increment the loop would
            // never end.
            if (c.queue->getPoint(c.next, &at, &v) != kResultOk) {
                ++c.next;
                continue;
            }
            // Relies on points being in ascending offset order. With points at 0, 10 and 40, a
            // call for offset 0 applies the first, a call for 32 the second, and the third waits.
            if (at > offset) break;
            value = v;
            found = true;
            ++c.next;
        }
        if (found) applyHostValue(c.id, value);
    }
}

// INT32_MAX lets every remaining offset through. This also covers calls in which no slice ran,
// where all points are still waiting.
void VST3Client::applyRemainingChanges(int numCursors) {
    // Points after the last slice start take effect from the next block on.
    applyChangesUpTo(numCursors, INT32_MAX);
}

void VST3Client::readProcessContext(const ProcessContext* context) {
    if (!context) return;
    // Without a valid, finite, positive tempo the last good one stays.
    if ((context->state & ProcessContext::kTempoValid) && std::isfinite(context->tempo) && context->tempo > 0)
        timeInfo_.tempo = context->tempo;
    // Sets the position of the block's first frame; processSlices advances it from there.
    timeInfo_.timeInSamples = context->projectTimeSamples;
    timeInfo_.hostIsPlaying = (context->state & ProcessContext::kPlaying) != 0;
}

void VST3Client::outputSilence(ProcessData& data, int frames) {
    if (!data.outputs) return;
    for (int32 b = 0; b < data.numOutputs; ++b) {
        AudioBusBuffers& bus = data.outputs[b];
        // The flags hold 64 channels, so no more are cleared.
        const int channels = std::clamp(bus.numChannels, 0, 64);
        if (channels > 0 && bus.channelBuffers32 && frames > 0) {
            // The sample size matters because this also answers 64-bit calls: 512 frames are 2048
            // bytes as float and 4096 as double.
            const size_t bytes = static_cast<size_t>(frames) *
                                 (data.symbolicSampleSize == kSample64 ? sizeof(double) : sizeof(float));
            for (int c = 0; c < channels; ++c)
                if (bus.channelBuffers32[c]) std::memset(bus.channelBuffers32[c], 0, bytes);
        }
        bus.silenceFlags = channels >= 64 ? ~uint64{0} : (uint64{1} << channels) - 1;
    }
}

// Needs the layout check in process to have passed: buses and channel counts are used here without
// further tests.
void VST3Client::processSlices(ProcessData& data, int frames, int numCursors) {
    const AudioBusBuffers* inBus = numInputs_ > 0 ? &data.inputs[0] : nullptr;
    AudioBusBuffers& outBus = data.outputs[0];
    // Slices of kSliceFrames whatever the maximum block: automation is
    // sampled at every kSliceFrames-th frame of a host block.
    slicer_.forEachSlice(kSliceFrames, inBus ? inBus->channelBuffers32 : nullptr, outBus.channelBuffers32, frames,
                         [&](const float* const* in, float* const* out, int offset, int n) {
                             applyChangesUpTo(numCursors, offset);
                             // Read again for each slice, after its changes, so a bypass point
                             // inside the block acts from the next slice start.
                             if (isBypassed()) {
                                 for (int c = 0; c < numOutputs_; ++c) {
                                     // The input as it came, less what no output may carry.
                                     if (c < numInputs_)
                                         copyCleanSamples(in[c], out[c], n);
                                     else
                                         std::memset(out[c], 0, sizeof(float) * static_cast<size_t>(n));
                                 }
                             } else {
                                 client_->processAudioFromHost(in, out, n, timeInfo_);
                             }
                             // The position advances while bypassed too, so the client finds the
                             // right time when it resumes.
                             timeInfo_.timeInSamples += n;
                         });
    // Silence flags: a channel that is all zeros says so.
    uint64 silent = 0;
    // Scans the host's own buffers after all slices are written, stopping at the first non-zero
    // sample. Stereo with only the second channel silent gives binary 10. A missing buffer counts
    // as silent.
    for (int c = 0; c < numOutputs_; ++c) {
        const float* host = outBus.channelBuffers32 ? outBus.channelBuffers32[c] : nullptr;
        bool zero = true;
        for (int j = 0; host && j < frames && zero; ++j) zero = host[j] == 0.0f;
        if (zero) silent |= uint64{1} << c;
    }
    outBus.silenceFlags = silent;
}

tresult VST3Client::process(ProcessData* data) {
    if (!data) return kInvalidArgument;
    const int frames = std::max(data->numSamples, 0);
    // Taking and clearing the flag is one atomic step, so a request arriving during the reset is
    // kept for the next call. The reset comes before any change or audio, so both meet the new
    // rate, block size and layout.
    if (resetDue_.exchange(false, std::memory_order_acq_rel)) {
        client_->resetFromHost(sampleRate_.load(std::memory_order_acquire), maxBlock_.load(std::memory_order_acquire),
                               numInputs_, numOutputs_);
        slicer_.setChannels(numInputs_, numOutputs_);
    }
    readProcessContext(data->processContext);
    // Gathered before the layout is judged, because changes are applied even when the block only
    // gets silence.
    const int numCursors = gatherParameterChanges(data->inputParameterChanges);

    // The layout the buses were arranged in, in 32-bit samples, or silence.
    const bool layoutOk = data->symbolicSampleSize == kSample32 &&
                          data->numInputs == (numInputs_ > 0 ? 1 : 0) && data->numOutputs == (numOutputs_ > 0 ? 1 : 0) &&
                          (numInputs_ == 0 || (data->inputs && data->inputs[0].numChannels == numInputs_)) &&
                          numOutputs_ > 0 && data->outputs && data->outputs[0].numChannels == numOutputs_;
    if (frames > 0 && layoutOk) {
        processSlices(*data, frames, numCursors);
    } else if (frames > 0) {
        outputSilence(*data, frames);
    }
    // A flush (no frames) applies its changes and touches no audio.
    applyRemainingChanges(numCursors);
    return kResultOk;
}

}  // namespace fw
