#pragma once
// RingBuffer<T>: lock-free single-producer / single-consumer ring buffer of a
// fixed capacity, allocated up front (initialize or the sized constructor);
// push and pop never allocate, never wait. One thread pushes, one thread pops;
// initialize and the destructor run when neither does. T is trivially copyable.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <type_traits>

#include "framework/core/alloc.h"

namespace fw {

template <typename T>
class RingBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "RingBuffer holds trivially copyable values");

public:
    RingBuffer() = default;
    explicit RingBuffer(size_t capacity) { initialize(capacity); }
    ~RingBuffer() { std::free(data_); }
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Allocates room for `capacity` values (>= 1) and empties the buffer.
    void initialize(size_t capacity) {
        if (capacity < 1) capacity = 1;
        std::free(data_);
        data_ = static_cast<T*>(mallocOrDie(capacity * sizeof(T)));
        capacity_ = capacity;
        head_.store(0, std::memory_order_relaxed);
        tail_.store(0, std::memory_order_relaxed);
    }

    size_t capacity() const noexcept { return capacity_; }

    // Producer. False (nothing stored) when full.
    bool push(const T& v) noexcept { return push(&v, 1) == 1; }
    // Producer: stores as many of the n values as fit, in order; returns how many.
    size_t push(const T* v, size_t n) noexcept {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t head = head_.load(std::memory_order_acquire);
        const size_t room = capacity_ - (tail - head);
        if (n > room) n = room;
        for (size_t i = 0; i < n; ++i) data_[(tail + i) % capacity_] = v[i];
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

    // Consumer. False when empty.
    bool pop(T& out) noexcept { return pop(&out, 1) == 1; }
    // Consumer: takes up to n of the oldest values, in order; returns how many.
    size_t pop(T* out, size_t n) noexcept {
        const size_t head = head_.load(std::memory_order_relaxed);
        const size_t tail = tail_.load(std::memory_order_acquire);
        const size_t avail = tail - head;
        if (n > avail) n = avail;
        for (size_t i = 0; i < n; ++i) out[i] = data_[(head + i) % capacity_];
        head_.store(head + n, std::memory_order_release);
        return n;
    }
    // Consumer: drops everything currently readable.
    void clear() noexcept { head_.store(tail_.load(std::memory_order_acquire), std::memory_order_release); }

    // A snapshot: exact only on the thread that is the sole mover of both ends.
    size_t size() const noexcept {
        return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
    }
    bool empty() const noexcept { return size() == 0; }

private:
    T* data_ = nullptr;
    size_t capacity_ = 0;
    // Monotonic counters; the slot is counter % capacity.
    alignas(64) std::atomic<size_t> head_{0};  // consumer's
    alignas(64) std::atomic<size_t> tail_{0};  // producer's
};

}  // namespace fw
