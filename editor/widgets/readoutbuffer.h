#pragma once
// ReadoutBuffer: a float array that a read-out owns, sized from the editor's
// side and written by the feeds on the audio thread.
//
// Hand-over, editor thread <-> audio thread: resize() makes the new array
// outside the lock, swaps it in under `lock_` (a spin lock held for a
// pointer swap) and frees the old one outside it; a feed takes the lock with
// try_lock only, so it never waits and never allocates: when the lock is
// busy (a resize at that very moment) the call stores nothing.
#include <cstddef>

#include "framework/core/sync.h"

namespace ovf {

class ReadoutBuffer {
public:
    explicit ReadoutBuffer(int size = 0) { resize(size); }
    ~ReadoutBuffer();
    ReadoutBuffer(const ReadoutBuffer&) = delete;
    ReadoutBuffer& operator=(const ReadoutBuffer&) = delete;

    // [UI thread] n floats (0 at first, the old values kept where they fit);
    // 0 or less frees the array.
    void resize(int n);
    // [any thread] The number of floats the array holds.
    int size() const;

    // [audio thread] Calls store(data, size) under the lock when it is free;
    // returns false (nothing stored) when it is busy.
    template <typename F>
    bool tryStore(F store) {
        if (!lock_.try_lock()) return false;
        store(data_, size_);
        lock_.unlock();
        return true;
    }

    // [any thread] Copies up to `capacity` floats out; returns how many.
    int copyOut(float* out, int capacity) const;

private:
    mutable fw::SpinLock lock_;
    float* data_ = nullptr;  // guarded by lock_
    int size_ = 0;           // guarded by lock_
};

}  // namespace ovf
