/*
 * Publishes one job at a time to a fixed set of threads. The caller stores the job under the mutex
 * and raises a generation number; workers that see a new number claim indices from a shared atomic
 * counter, as the caller does too. The call returns only after each worker has checked in.
 */
#include "framework/ui/drawpool.h"

#include <algorithm>

#if defined(__linux__)
#include <pthread.h>
#endif

namespace fw {

int DrawPool::defaultThreadCount() {
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1.
    return static_cast<int>(std::clamp(hw, 1u, 3u));
}

DrawPool::DrawPool(int numThreads) {
    const int workers = std::max(numThreads, 1) - 1;
    workers_.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] {
#if defined(__linux__)
            pthread_setname_np(pthread_self(), "ovf-draw");  // told apart in a profile
#endif
            workerLoop();
        });
}

DrawPool::~DrawPool() {
    {
        std::lock_guard<std::mutex> g(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

void DrawPool::runItems() {
    for (;;) {
        // Relaxed order is enough: the increment hands out each index once, and the mutex already
        // made the job's fields visible.
        const int i = next_.fetch_add(1, std::memory_order_relaxed);
        if (i >= count_) return;
        job_(ctx_, i);
    }
}

// [drawing thread]
void DrawPool::workerLoop() {
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lk(mutex_);
            // Comparing generations covers spurious wake-ups and also a worker that was not yet
            // waiting when the notification came.
            wake_.wait(lk, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
        }
        runItems();
        {
            std::lock_guard<std::mutex> g(mutex_);
            --busyWorkers_;
        }
        done_.notify_one();
    }
}

void DrawPool::parallelFor(int count, Job job, void* ctx) {
    if (count <= 0) return;
    if (workers_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) job(ctx, i);
        return;
    }
    {
        std::lock_guard<std::mutex> g(mutex_);
        job_ = job;
        ctx_ = ctx;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        busyWorkers_ = static_cast<int>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    runItems();
    std::unique_lock<std::mutex> lk(mutex_);
    // Waits even for workers that got no index: a late one could otherwise read job_ and count_
    // while the next call rewrites them.
    done_.wait(lk, [&] { return busyWorkers_ == 0; });
}

}  // namespace fw
