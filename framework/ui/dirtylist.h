#pragma once
// DirtyRectList: rectangles waiting to be repainted, handed from any thread
// (widgets, parameter listeners on the audio thread) to the painting thread.
// Fixed capacity, one short spin lock, never allocates: a rectangle already
// covered is dropped, rectangles it covers are replaced by it, and when the
// list is full the new rectangle is merged into the one whose union with it
// grows least.
#include "framework/core/sync.h"
#include "framework/graphics/box.h"

namespace fw {

class DirtyRectList {
public:
    static constexpr int kCapacity = 128;

    // [any thread] Queues r (empty rectangles are ignored).
    void add(box2i r) noexcept;
    // [window event thread] Moves up to maxCount queued rectangles into out and
    // empties the list; returns how many were written (the rest, if any, are
    // merged into the last one written).
    int takeAll(box2i* out, int maxCount) noexcept;
    // [any thread] Number of queued rectangles.
    int size() const noexcept;

private:
    mutable SpinLock lock_;
    box2i rects_[kCapacity];
    int count_ = 0;
};

}  // namespace fw
