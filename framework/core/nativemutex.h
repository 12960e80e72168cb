#pragma once
// NativeMutex: the operating system's own mutex, for short sections that
// hosts' threads enter rarely (building a process-wide record, saving or
// loading an instance's state). On Windows a critical section with a spin
// count of 40, elsewhere a POSIX mutex.
//
// Such locks are made on first use: lazyMutex creates one and installs it
// into a slot whose pointer starts null with an atomic compare-and-swap; the
// thread that loses the race destroys its own and uses the installed one.
// Creation never fails (an allocation failure ends the process).
#include <atomic>
#include <cstdint>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace fw {

class NativeMutex {
public:
    static constexpr unsigned long kWindowsSpinCount = 40;

    // [any thread] A new, unlocked mutex; free it with destroy.
    static NativeMutex* create();
    static void destroy(NativeMutex* m) noexcept;

    void lock() noexcept;
    bool try_lock() noexcept;
    void unlock() noexcept;

    NativeMutex(const NativeMutex&) = delete;
    NativeMutex& operator=(const NativeMutex&) = delete;

private:
    NativeMutex();
    ~NativeMutex();

#ifdef _WIN32
    // A CRITICAL_SECTION (40 bytes on x86-64), kept opaque so that no
    // Windows header reaches the code that uses the lock.
    alignas(8) unsigned char section_[40];
#else
    pthread_mutex_t mutex_;
#endif
};

// [any thread] The mutex in slot, created and installed on first use.
NativeMutex& lazyMutex(std::atomic<NativeMutex*>& slot);

// Destroys the mutex in slot, if one was made, and empties the slot. Only
// when no thread can take it any more.
void destroyLazyMutex(std::atomic<NativeMutex*>& slot) noexcept;

// Holds a NativeMutex for a scope.
class NativeMutexLock {
public:
    explicit NativeMutexLock(NativeMutex& m) noexcept : m_(m) { m_.lock(); }
    ~NativeMutexLock() { m_.unlock(); }
    NativeMutexLock(const NativeMutexLock&) = delete;
    NativeMutexLock& operator=(const NativeMutexLock&) = delete;

private:
    NativeMutex& m_;
};

}  // namespace fw
