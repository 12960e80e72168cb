#pragma once
// A host's thread for the threaded tests (its audio thread, or one that sets
// parameters): calls a function over and over on a thread of its own until
// stopped or destroyed, counting the calls, with stereo material at hand for
// an audio thread (a loud sine, left and right in opposite phase).
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "tests/window/x11_test_support.h"

namespace testsupport {

class LoopThread {
public:
    static constexpr int kMaxFrames = 512;
    struct Buffers {
        std::vector<float> l, r, outL, outR;
    };

    // block(buffers, k) runs once per turn, k counting from 0.
    explicit LoopThread(std::function<void(Buffers&, int)> block) : block_(std::move(block)) {
        for (int j = 0; j < kMaxFrames; ++j) {
            buffers_.l.push_back(static_cast<float>(std::sin(j * 0.05) * 1.2));
            buffers_.r.push_back(-buffers_.l.back());
        }
        buffers_.outL.resize(kMaxFrames);
        buffers_.outR.resize(kMaxFrames);
        thread_ = std::thread([this] {
            for (int k = 0; !stop_.load(std::memory_order_relaxed); ++k) {
                block_(buffers_, k);
                blocks_.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    ~LoopThread() { stop(); }
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    // Waits until n more turns have run (pump runs meanwhile, on this thread).
    bool waitForBlocks(int n, const std::function<void()>& pump = {}) {
        const int seen = blocks_.load();
        return x11test::waitUntil([&] {
            if (pump) pump();
            return blocks_.load() >= seen + n;
        });
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::function<void(Buffers&, int)> block_;
    Buffers buffers_;
    std::atomic<bool> stop_{false};
    std::atomic<int> blocks_{0};
    std::thread thread_;
};

}  // namespace testsupport
