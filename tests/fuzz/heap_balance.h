#pragma once
// Which heap blocks a piece of work keeps, for a fuzz target that checks
// that the work gives back all it took. Include it in exactly one source file
// of a program of its own.
//
// A heapbalance::Meter watches the thread that made it. A block that thread
// allocates while the meter runs is kept until it is freed, whichever thread
// frees it: an object the work builds and hands to another thread to free
// is given back once that thread has freed it, and one still waiting for its
// free when the meter is read is kept. Nothing else counts. Blocks of other
// threads are not the work's: the fuzzer's thread that watches the memory,
// the sanitizer setting up a thread that starts, or any thread of the program
// allocate and free on their own schedule, and a count of the whole heap
// moved with their timing. Nor does freeing a block made before the meter
// started give anything back, so freeing an old block cannot hide a new one
// that stays. What a thread the work starts allocates is not watched here
// (the sanitizers' leak checker sees it at exit).
//
// Under a sanitizer (the fuzz build, the ASan suite) its allocator calls
// this header's hooks; otherwise this header replaces malloc and its kin
// (operator new allocates through them).
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OVF_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OVF_HEAP_FROM_SANITIZER 1
#endif
#endif

namespace heapbalance {

// What the blocks allocated since the meter started hold now.
struct Kept {
    long blocks = 0;
    long bytes = 0;
    bool complete = true;  // false: more blocks were live at once than the meter holds
};

namespace detail {

// The watched blocks that are still live: a table with open addressing,
// filled at most half, under a spin lock that yields (the hooks run inside
// malloc and free, where nothing may allocate or wait on a lock that an
// allocation could need).
inline constexpr size_t kSlots = size_t{1} << 16;
inline constexpr size_t kMaxLive = kSlots / 2;

struct Slot {
    uintptr_t block;  // 0: empty
    size_t bytes;
};

struct Watch {
    std::atomic<bool> on{false};
    std::atomic<pthread_t> thread{};
    std::atomic_flag lock;
    // Under the lock:
    Slot slots[kSlots]{};
    size_t live = 0;
    size_t bytes = 0;
    bool overflowed = false;
};
// Ready before any allocation of the program.
inline constinit Watch watch;

inline size_t home(uintptr_t block) {
    return static_cast<size_t>((block >> 4) * 0x9E3779B97F4A7C15ull >> 48) & (kSlots - 1);
}

class Locked {
public:
    Locked() {
        while (watch.lock.test_and_set(std::memory_order_acquire)) sched_yield();
    }
    ~Locked() { watch.lock.clear(std::memory_order_release); }
};

// [the watched thread, inside an allocation]
inline void insert(uintptr_t block, size_t bytes) {
    if (watch.live == kMaxLive) {
        watch.overflowed = true;
        return;
    }
    size_t i = home(block);
    while (watch.slots[i].block) i = (i + 1) & (kSlots - 1);
    watch.slots[i] = {block, bytes};
    ++watch.live;
    watch.bytes += bytes;
}

// [any thread, inside a free] Removes the block if it is watched; the
// entries after it move up so that every entry stays reachable from its home.
inline void erase(uintptr_t block) {
    size_t i = home(block);
    while (watch.slots[i].block != block) {
        if (!watch.slots[i].block) return;  // not watched
        i = (i + 1) & (kSlots - 1);
    }
    --watch.live;
    watch.bytes -= watch.slots[i].bytes;
    for (size_t j = i;;) {
        watch.slots[i].block = 0;
        for (;;) {
            j = (j + 1) & (kSlots - 1);
            if (!watch.slots[j].block) return;
            const size_t k = home(watch.slots[j].block);
            // The entry at j stays if its home lies cyclically in (i, j].
            const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (!stays) break;
        }
        watch.slots[i] = watch.slots[j];
        i = j;
    }
}

// [any thread] Just after a block was allocated.
inline void allocated(const volatile void* p, size_t bytes) {
    if (!p || !watch.on.load(std::memory_order_acquire) ||
        !pthread_equal(pthread_self(), watch.thread.load(std::memory_order_relaxed)))
        return;
    Locked l;
    insert(reinterpret_cast<uintptr_t>(p), bytes);
}

// [any thread] Just before a block is freed (before its address can be
// handed out again).
inline void freeing(const volatile void* p) {
    if (!p || !watch.on.load(std::memory_order_acquire)) return;
    Locked l;
    erase(reinterpret_cast<uintptr_t>(p));
}

}  // namespace detail
}  // namespace heapbalance

#if defined(OVF_HEAP_FROM_SANITIZER)
// The sanitizers' allocator hooks (declared here: GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace heapbalance::detail {
// Installed before main, while the program has one thread.
inline const bool installed = __sanitizer_install_malloc_and_free_hooks(&allocated, &freeing) != 0;
inline bool hooked() { return installed; }
}  // namespace heapbalance::detail
#else
namespace heapbalance::detail {
inline bool hooked() { return true; }  // this header's malloc below
}  // namespace heapbalance::detail
#endif

namespace heapbalance {

// Watches the calling thread's allocations while it lives; one at a time.
class Meter {
public:
    Meter() {
        using namespace detail;
        if (!hooked()) {
            std::fprintf(stderr, "heapbalance: the allocator's hooks could not be installed\n");
            std::abort();
        }
        if (watch.on.load()) {
            std::fprintf(stderr, "heapbalance: a meter is running already\n");
            std::abort();
        }
        {
            // Entries are left only by blocks that an earlier meter saw kept.
            Locked l;
            if (watch.live != 0 || watch.overflowed)
                for (Slot& s : watch.slots) s.block = 0;
            watch.live = watch.bytes = 0;
            watch.overflowed = false;
        }
        watch.thread.store(pthread_self(), std::memory_order_relaxed);
        watch.on.store(true, std::memory_order_release);
    }
    ~Meter() { detail::watch.on.store(false, std::memory_order_release); }
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;

    // [the watched thread]
    Kept kept() const {
        detail::Locked l;
        return {static_cast<long>(detail::watch.live), static_cast<long>(detail::watch.bytes),
                !detail::watch.overflowed};
    }
};

}  // namespace heapbalance

#if !defined(OVF_HEAP_FROM_SANITIZER)
#include <cerrno>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    heapbalance::detail::allocated(p, n);
    return p;
}
void* calloc(size_t a, size_t b) {
    void* p = __libc_calloc(a, b);
    heapbalance::detail::allocated(p, a * b);
    return p;
}
// A block that moves is freed and allocated again. Its free is noted first,
// before another thread can be given its address; a realloc that fails
// leaves its block unwatched.
void* realloc(void* p, size_t n) {
    heapbalance::detail::freeing(p);
    void* q = __libc_realloc(p, n);
    heapbalance::detail::allocated(q, n);
    return q;
}
void free(void* p) {
    heapbalance::detail::freeing(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) {
    void* p = __libc_memalign(alignment, n);
    heapbalance::detail::allocated(p, n);
    return p;
}
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif
