#pragma once
// ParamEditQueue: the edits made in the editor (gesture begins, values,
// gesture ends), handed editor → host side: pushed on the editor's thread,
// popped on the one thread at a time that tells the host (a format's audio
// thread, or its flush). Lock-free, fixed capacity, never allocates after
// construction.
//
// When the host side falls far behind, values are dropped before gesture
// marks: the last kGestureReserve places are kept for gesture begins and
// ends, so a gesture the host saw begin also ends.
#include <cstddef>
#include <cstdint>

#include "framework/core/ringbuffer.h"

namespace fw {

struct ParamEdit {
    enum class Kind : uint8_t { beginGesture, value, endGesture };
    Kind kind = Kind::value;
    int32_t paramIndex = 0;
    double normalized = 0;  // for Kind::value
};

class ParamEditQueue {
public:
    static constexpr size_t kCapacity = 4096;
    static constexpr size_t kGestureReserve = 256;

    ParamEditQueue() : edits_(kCapacity) {}

    // [editor thread] False when the edit was dropped.
    bool push(const ParamEdit& e) noexcept {
        const size_t used = edits_.size();  // the consumer only lowers it meanwhile
        if (e.kind == ParamEdit::Kind::value && used + kGestureReserve >= kCapacity) return false;
        return edits_.push(e);
    }
    // [host side] The oldest edit; false when there is none.
    bool pop(ParamEdit& out) noexcept { return edits_.pop(out); }

private:
    RingBuffer<ParamEdit> edits_;
};

}  // namespace fw
