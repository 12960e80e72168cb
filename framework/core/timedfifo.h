#pragma once
// TimedFIFO<T>: values handed from the audio thread to an animated display,
// with a time base. The audio side pushes blocks (pushData); the display's
// tick reads the oldest values and lets the FIFO slide on by the time elapsed
// (readOldestDataAndDropSome). Both sides only try the lock, so neither ever
// waits: a block pushed while the reader holds the lock is dropped whole, and
// a read while the writer holds it returns 0.
//
// - Subsampling k: of each run of k pushed values only one goes in (the k-th).
// - Full FIFO: a new value overwrites the oldest.
// - The sample rate (of the pushed values before subsampling) is stored with an
//   atomic exchange; it is 44100 until first set.
// - Reading: copies min(size, outputCount) oldest values (kept in the FIFO),
//   then discards trunc(debt) values, debt = elapsed time x sample rate / k
//   plus the fraction left over by earlier reads, never so many that fewer
//   than keepAtLeast values remain. Elapsed time accumulates across reads that
//   found the lock busy; a read that finds the FIFO empty forgets it.
// initialize and the destructor run when no other thread uses the FIFO.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <type_traits>

#include "framework/core/alloc.h"
#include "framework/core/sync.h"

namespace fw {

template <typename T>
class TimedFIFO {
    static_assert(std::is_trivially_copyable_v<T>, "TimedFIFO holds trivially copyable values");

public:
    TimedFIFO() = default;
    TimedFIFO(int capacity, int subsampling) { initialize(capacity, subsampling); }
    ~TimedFIFO() { std::free(data_); }
    TimedFIFO(const TimedFIFO&) = delete;
    TimedFIFO& operator=(const TimedFIFO&) = delete;

    // Allocates room for `capacity` values (>= 1) and empties the FIFO.
    void initialize(int capacity, int subsampling = 1) {
        if (capacity < 1) capacity = 1;
        if (subsampling < 1) subsampling = 1;
        std::free(data_);
        data_ = static_cast<T*>(mallocOrDie(static_cast<size_t>(capacity) * sizeof(T)));
        capacity_ = capacity;
        subsampling_ = subsampling;
        read_ = 0;
        count_ = 0;
        phase_ = 0;
        timeDebt_ = 0;
        fracDebt_ = 0;
    }

    int capacity() const noexcept { return capacity_; }
    int subsampling() const noexcept { return subsampling_; }

    void setSampleRate(float rate) noexcept { sampleRate_.exchange(rate, std::memory_order_relaxed); }
    float sampleRate() const noexcept { return sampleRate_.load(std::memory_order_relaxed); }

    // Audio side: stores the rate, then pushes the block (dropped whole when the lock is busy).
    void pushData(const T* values, int count, float rate) noexcept {
        setSampleRate(rate);
        pushData(values, count);
    }
    void pushData(const T* values, int count) noexcept {
        if (!data_ || count <= 0) return;
        if (!lock_.try_lock()) return;
        for (int i = 0; i < count; ++i) {
            if (++phase_ < subsampling_) continue;
            phase_ = 0;
            int slot = read_ + count_;
            if (slot >= capacity_) slot -= capacity_;
            data_[slot] = values[i];
            if (count_ < capacity_) {
                ++count_;
            } else if (++read_ == capacity_) {
                read_ = 0;  // full: the oldest value was overwritten
            }
        }
        lock_.unlock();
    }

    // Display side; returns how many values were copied (0 when the lock is busy or the FIFO empty).
    int readOldestDataAndDropSome(T* output, int outputCount, double dt, int keepAtLeast = 0) noexcept {
        if (dt > 0) timeDebt_ += dt;
        if (!data_ || !lock_.try_lock()) return 0;
        int n = count_ < outputCount ? count_ : outputCount;
        if (n <= 0) {
            timeDebt_ = 0;  // nothing to slide over
            fracDebt_ = 0;
            lock_.unlock();
            return 0;
        }
        for (int i = 0, s = read_; i < n; ++i) {
            output[i] = data_[s];
            if (++s == capacity_) s = 0;
        }
        double toDrop = timeDebt_ * static_cast<double>(sampleRate()) / subsampling_ + fracDebt_;
        const int maxDrop = count_ - (keepAtLeast > 0 ? keepAtLeast : 0);
        if (toDrop > maxDrop) toDrop = maxDrop;
        if (!(toDrop > 0)) toDrop = 0;  // also catches NaN
        const int drop = static_cast<int>(toDrop);
        fracDebt_ = toDrop - drop;
        timeDebt_ = 0;
        count_ -= drop;
        read_ = (read_ + drop) % capacity_;
        lock_.unlock();
        return n;
    }
    template <size_t N>
    int readOldestDataAndDropSome(T (&output)[N], double dt, int keepAtLeast = 0) noexcept {
        return readOldestDataAndDropSome(output, static_cast<int>(N), dt, keepAtLeast);
    }

    // Number of values held; waits for the lock (not for the audio thread).
    int size() noexcept {
        std::lock_guard<SpinLock> g(lock_);
        return count_;
    }

private:
    T* data_ = nullptr;
    int capacity_ = 0;
    int subsampling_ = 1;
    int read_ = 0;   // index of the oldest value
    int count_ = 0;  // values held
    int phase_ = 0;  // pushed values since the last one kept
    std::atomic<float> sampleRate_{44100.0f};
    SpinLock lock_;
    // Display side only.
    double timeDebt_ = 0;
    double fracDebt_ = 0;
};

}  // namespace fw
