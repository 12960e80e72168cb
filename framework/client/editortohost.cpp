/*
 * Routes each request either straight to deliver on the submitting thread or into the ring buffer,
 * which drain later empties through the same deliver.
 */
#include "framework/client/editortohost.h"

namespace fw {

EditorToHost::EditorToHost(size_t capacity) : toHost_(capacity) {}

void EditorToHost::setQueued(bool queued) {
    queued_.store(queued, std::memory_order_release);
    if (!queued) toHost_.clear();
}

bool EditorToHost::submit(const HostRequest& r) {
    if (isQueued()) return toHost_.push(r);
    deliver(r);
    return true;
}

void EditorToHost::drain() {
    HostRequest r;
    while (toHost_.pop(r)) deliver(r);
}

}  // namespace fw
