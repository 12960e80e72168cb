#pragma once
// Counts the heap allocations of a whole program: replaces malloc, calloc,
// realloc and operator new. Include it in exactly one source file of a
// program of its own (the allocation tests, the editor benchmark). Under the
// sanitizers, which replace the allocator themselves, malloc, calloc and
// realloc are theirs: only operator new is counted, and kAllocationsCounted
// (and OVF_COUNT_ALLOCATIONS) is false.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OVF_COUNT_ALLOCATIONS 0
#else
#define OVF_COUNT_ALLOCATIONS 1
#endif

// The framework's count of blocks it maps from the system for large images
// (framework/core/alloc.h); absent in a program without the framework.
namespace fw {
uint64_t pageBlocksAllocated() noexcept __attribute__((weak));
}  // namespace fw

namespace alloccount {

inline constexpr bool kAllocationsCounted = OVF_COUNT_ALLOCATIONS != 0;
inline uint64_t pageBlocks() { return fw::pageBlocksAllocated ? fw::pageBlocksAllocated() : 0; }
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};

inline void note() {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

// Counts the allocations made while it lives: the heap's and the
// framework's page blocks.
class Scope {
public:
    Scope() : pages_(pageBlocks()) {
        allocations.store(0);
        counting.store(true);
    }
    ~Scope() { counting.store(false); }
    long count() const { return allocations.load() + static_cast<long>(pageBlocks() - pages_); }

private:
    uint64_t pages_;
};

}  // namespace alloccount

#if OVF_COUNT_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    alloccount::note();
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    alloccount::note();
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    alloccount::note();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}

#endif

// Counted here when malloc is not: each allocation counts once.
void* operator new(size_t n) {
    if (!OVF_COUNT_ALLOCATIONS) alloccount::note();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
// These deletes pair with the news above, which allocate with malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
