#pragma once
// DrawPool: the threads that draw widgets. parallelFor runs a job over an
// index range on the pool's threads and on the calling thread, and returns
// when every index is done. Starting a job allocates nothing.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace fw {

class DrawPool {
public:
    using Job = void (*)(void* ctx, int index);

    // numThreads drawing threads in all, the calling thread included (>= 1).
    explicit DrawPool(int numThreads);
    ~DrawPool();
    DrawPool(const DrawPool&) = delete;
    DrawPool& operator=(const DrawPool&) = delete;

    int numThreads() const { return static_cast<int>(workers_.size()) + 1; }

    // [window event thread] job(ctx, i) for every i in [0, count), in any
    // order and concurrently; returns when all are done.
    void parallelFor(int count, Job job, void* ctx);

    // min(processor count, 3).
    static int defaultThreadCount();

private:
    void workerLoop();
    void runItems();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;  // caller -> workers: a job is ready
    std::condition_variable done_;  // workers -> caller: the job is finished
    bool quit_ = false;
    unsigned generation_ = 0;
    int busyWorkers_ = 0;
    Job job_ = nullptr;
    void* ctx_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
};

}  // namespace fw
