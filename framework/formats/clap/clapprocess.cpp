// CLAPClient's processing: the host's parameter events, the editor's edits
// going out as events, and the audio, handed to the client in slices.
//
// Every event of a processing call is applied before its first slice. What
// the wrapper does not understand (other event spaces and types, events
// shorter than their type, parameter ids out of range) is skipped; values
// beyond 0..1 are clamped and NaN is ignored.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/fpguard.h"
#include "framework/formats/clap/clapcallbacks.h"
#include "framework/formats/clap/clapclient.h"

namespace fw {

using namespace clap;

void CLAPClient::applyInputEvents(const clap_input_events* in) {
    if (!in || !in->size || !in->get) return;
    const uint32_t count = in->size(in);
    for (uint32_t i = 0; i < count; ++i) {
        const clap_event_header* h = in->get(in, i);
        if (!h || h->space_id != kCoreEventSpaceId || h->type != kEventParamValue) continue;
        if (h->size < sizeof(clap_event_param_value)) continue;
        clap_event_param_value e;
        std::memcpy(&e, h, sizeof e);
        if (e.param_id >= static_cast<uint32_t>(client_->params()) || std::isnan(e.value)) continue;
        const double v = e.value < 0 ? 0 : e.value > 1 ? 1 : e.value;
        client_->setParameterFromHost(static_cast<int>(e.param_id), v);
    }
}

bool CLAPClient::pushEdit(const clap_output_events* out, const ParamEdit& edit) {
    const uint32_t id = static_cast<uint32_t>(edit.paramIndex);
    if (edit.kind == ParamEdit::Kind::value) {
        clap_event_param_value e{};
        e.header = {sizeof e, 0, kCoreEventSpaceId, kEventParamValue, 0};
        e.param_id = id;
        e.cookie = nullptr;
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        e.value = edit.normalized;
        return out->try_push(out, &e.header);
    }
    clap_event_param_gesture e{};
    const uint16_t type = edit.kind == ParamEdit::Kind::beginGesture ? kEventParamGestureBegin : kEventParamGestureEnd;
    e.header = {sizeof e, 0, kCoreEventSpaceId, type, 0};
    e.param_id = id;
    return out->try_push(out, &e.header);
}

void CLAPClient::sendEditorEdits(const clap_output_events* out) {
    if (!out || !out->try_push) return;  // they wait for a call that has a list
    // Cleared first: an edit pushed while this drains asks for a flush of its own.
    flushRequested_.store(false, std::memory_order_seq_cst);
    if (hasPendingEdit_) {
        if (!pushEdit(out, pendingEdit_)) return;  // the host's list is full: next time
        hasPendingEdit_ = false;
    }
    ParamEdit e;
    while (editorToHost_.pop(e)) {
        if (!pushEdit(out, e)) {
            pendingEdit_ = e;
            hasPendingEdit_ = true;
            return;
        }
    }
}

TimeInfo CLAPClient::timeInfoOf(const clap_process& p) {
    TimeInfo info;
    info.timeInSamples = p.steady_time >= 0 ? p.steady_time : samplePosition_;
    if (const clap_event_transport* t = p.transport) {
        if ((t->flags & kTransportHasTempo) && std::isfinite(t->tempo) && t->tempo > 0) info.tempo = t->tempo;
        info.hostIsPlaying = (t->flags & kTransportIsPlaying) != 0;
        if (t->flags & kTransportHasSecondsTimeline) {
            const double samples = static_cast<double>(t->song_pos_seconds) / kSecTimeFactor * sampleRate_;
            if (std::isfinite(samples) && std::fabs(samples) < 9e18) info.timeInSamples = std::llround(samples);
        }
    }
    return info;
}

clap_process_status CLAPClient::process(const clap_process& p) {
    if (!isActive()) return kProcessError;
    applyInputEvents(p.in_events);
    sendEditorEdits(p.out_events);

    const int frames = static_cast<int>(std::min<uint32_t>(p.frames_count, INT32_MAX));
    if (frames == 0) return kProcessContinue;

    // The main ports' channels; whatever the host left out reads silence or
    // writes nowhere (the slicer's scratch).
    const float* in[Client::kMaxChannels] = {};
    float* out[Client::kMaxChannels] = {};
    if (p.audio_inputs && p.audio_inputs_count > 0) {
        const clap_audio_buffer& b = p.audio_inputs[0];
        for (int c = 0; c < numInputs_ && b.data32 && static_cast<uint32_t>(c) < b.channel_count; ++c)
            in[c] = b.data32[c];
    }
    if (p.audio_outputs && p.audio_outputs_count > 0) {
        clap_audio_buffer& b = p.audio_outputs[0];
        for (int c = 0; c < numOutputs_ && b.data32 && static_cast<uint32_t>(c) < b.channel_count; ++c)
            out[c] = b.data32[c];
        b.constant_mask = 0;
    }
    const TimeInfo info = timeInfoOf(p);
    slicer_.process(*client_, in, out, frames, info);
    samplePosition_ = info.timeInSamples + frames;
    return kProcessContinue;
}

void CLAPClient::flush(const clap_input_events* in, const clap_output_events* out) {
    applyInputEvents(in);
    sendEditorEdits(out);
}

}  // namespace fw
