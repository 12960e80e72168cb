#pragma once
// Locks. SpinLock guards very short sections that any thread may enter, the
// audio thread included (a parameter's value, a dirty list); it never sleeps
// in the kernel. Mutex is for the editor's longer sections.
#include <atomic>
#include <mutex>
#include <thread>

namespace fw {

class SpinLock {
public:
    void lock() noexcept {
        for (int spins = 0;; ++spins) {
            if (!flag_.exchange(true, std::memory_order_acquire)) return;
            while (flag_.load(std::memory_order_relaxed)) {
                if (spins++ > 64) std::this_thread::yield();
#if defined(__x86_64__) || defined(__i386__)
                else __builtin_ia32_pause();
#endif
            }
        }
    }
    bool try_lock() noexcept {
        return !flag_.load(std::memory_order_relaxed) && !flag_.exchange(true, std::memory_order_acquire);
    }
    void unlock() noexcept { flag_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> flag_{false};
};

using Mutex = std::mutex;

template <typename L>
using LockGuard = std::lock_guard<L>;

}  // namespace fw
