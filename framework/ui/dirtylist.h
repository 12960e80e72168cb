#pragma once
// DirtyRectList: rectangles waiting to be repainted, handed from any thread
// (widgets, parameter listeners on the audio thread) to the painting thread.
// Fixed capacity, one short spin lock, never allocates: a rectangle already
// covered is dropped, rectangles it covers are replaced by it, and when the
// list is full the new rectangle is merged into the one whose union with it
// grows least.
//
// Each rectangle may name the element that asked for it about its own
// picture (its owner): the painting may then leave it out when that element
// shows its current drawing already (GUIGraphics: Painting). A rectangle
// without an owner is always repainted; only rectangles of one owner, or an
// ownerless one covering another, are folded together, and a merge of two
// rectangles loses the owner.
#include "framework/core/sync.h"
#include "framework/graphics/box.h"

namespace fw {

class UIElement;

struct DirtyRect {
    box2i rect;
    UIElement* owner = nullptr;
};

class DirtyRectList {
public:
    static constexpr int kCapacity = 128;

    // [any thread] Queues r (empty rectangles are ignored).
    void add(box2i r, UIElement* owner = nullptr) noexcept;
    // [window event thread] Moves up to maxCount queued rectangles into out and
    // empties the list; returns how many were written (the rest, if any, are
    // merged into the last one written, which then has no owner).
    int takeAll(DirtyRect* out, int maxCount) noexcept;
    int takeAll(box2i* out, int maxCount) noexcept;
    // [UI thread] An element being destroyed: its rectangles lose their owner.
    void forgetOwner(const UIElement* owner) noexcept;
    // [any thread] Number of queued rectangles.
    int size() const noexcept;

private:
    mutable SpinLock lock_;
    DirtyRect rects_[kCapacity];
    int count_ = 0;
};

}  // namespace fw
