/*
 * Keeps the array pointer and its length as a pair that changes only under one spin lock, so
 * whoever holds the lock sees a length matching the pointer.
 */
#include "editor/widgets/readoutbuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/core/alloc.h"

namespace ovf {

ReadoutBuffer::~ReadoutBuffer() { std::free(data_); }

// [UI thread] Allocates and frees outside the lock.
void ReadoutBuffer::resize(int n) {
    const int wanted = n > 0 ? n : 0;
    float* fresh = nullptr;
    if (wanted > 0) {
        fresh = static_cast<float*>(fw::mallocOrDie(sizeof(float) * static_cast<size_t>(wanted)));
        std::memset(fresh, 0, sizeof(float) * static_cast<size_t>(wanted));
    }
    float* old;
    {
        fw::LockGuard<fw::SpinLock> g(lock_);
        // Copied under the lock so that values a feed stores just before the swap are kept.
        // Growing from 256 to 512 leaves the last 256 at zero.
        if (fresh && data_) std::memcpy(fresh, data_, sizeof(float) * static_cast<size_t>(std::min(size_, wanted)));
        old = data_;
        data_ = fresh;
        size_ = wanted;
    }
    std::free(old);
}

int ReadoutBuffer::size() const {
    fw::LockGuard<fw::SpinLock> g(lock_);
    return size_;
}

int ReadoutBuffer::copyOut(float* out, int capacity) const {
    fw::LockGuard<fw::SpinLock> g(lock_);
    // A negative capacity counts as 0.
    const int n = std::max(0, std::min(capacity, size_));
    if (n) std::memcpy(out, data_, sizeof(float) * static_cast<size_t>(n));
    return n;
}

}  // namespace ovf
