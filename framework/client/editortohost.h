#pragma once
// EditorToHost: the requests an editor makes of its host (an edit gesture's
// begin and end, a value inside it, a new window size), handed over from the
// thread that makes them to the host's user-interface thread.
//
// On Linux the editor's window runs its own event thread, while hosts expect
// these calls on their UI thread. Once the host offers a way onto that thread
// (the LV2 UI idle interface, a VST3 run-loop timer, a CLAP main-thread
// callback) the format wrapper switches to queued: requests wait in the
// editor → host queue until the wrapper drains it on the host's thread. Until
// then, and for hosts that offer no such way, each request is delivered at
// once on the thread that made it.
//
// Threads: one thread submits at a time (the editor's event thread, or the
// host's UI thread once the window is closed); drain and the switches run on
// the host's UI thread.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/core/ringbuffer.h"

namespace fw {

struct HostRequest {
    enum class Kind : uint8_t { beginEdit, value, endEdit, resize };
    Kind kind;
    int paramIndex;  // beginEdit, value, endEdit
    float value;     // value: normalized
    int width;       // resize
    int height;      // resize
};

class EditorToHost {
public:
    static constexpr size_t kDefaultCapacity = 1024;

    explicit EditorToHost(size_t capacity = kDefaultCapacity);
    virtual ~EditorToHost() = default;
    EditorToHost(const EditorToHost&) = delete;
    EditorToHost& operator=(const EditorToHost&) = delete;

    // [host UI thread] Queued: requests wait for drain(). Switching back to
    // direct delivery drops what still waits.
    void setQueued(bool queued);
    bool isQueued() const { return queued_.load(std::memory_order_acquire); }

    // [editor thread] Queued, or delivered now. False when the queue is full
    // and the request is dropped.
    bool submit(const HostRequest& r);

    // [host UI thread] Delivers the waiting requests, oldest first.
    void drain();
    // [host UI thread] Drops the waiting requests.
    void clear() { toHost_.clear(); }

protected:
    // [host UI thread from drain; the submitting thread when not queued]
    virtual void deliver(const HostRequest& r) = 0;

private:
    RingBuffer<HostRequest> toHost_;  // editor -> host
    std::atomic<bool> queued_{false};
};

}  // namespace fw
