#pragma once
// What the whole program holds on the heap now, for a fuzz target that
// checks that a piece of work gives back all it took. Under a sanitizer (the
// fuzz build, the ASan suite) the sanitizer's allocator tells the bytes in
// use; otherwise this header replaces malloc and its kin (include it in
// exactly one source file of a program of its own) and counts the blocks in
// use. Either way two readings are equal when every allocation between
// them was freed again.
#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OVF_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OVF_HEAP_FROM_SANITIZER 1
#endif
#endif

#if defined(OVF_HEAP_FROM_SANITIZER)
// The sanitizers' allocator statistics (declared here: GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();

namespace heapbalance {
// Bytes in use.
inline size_t inUse() { return __sanitizer_get_current_allocated_bytes(); }
}  // namespace heapbalance

#else
#include <cerrno>

namespace heapbalance {
inline std::atomic<long> liveBlocks{0};
// Blocks in use.
inline size_t inUse() { return static_cast<size_t>(liveBlocks.load()); }
}  // namespace heapbalance

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    if (p) ++heapbalance::liveBlocks;
    return p;
}
void* calloc(size_t a, size_t b) {
    void* p = __libc_calloc(a, b);
    if (p) ++heapbalance::liveBlocks;
    return p;
}
void* realloc(void* p, size_t n) {
    void* q = __libc_realloc(p, n);
    if (!p && q) ++heapbalance::liveBlocks;
    if (p && n == 0 && !q) --heapbalance::liveBlocks;  // glibc frees the block
    return q;
}
void free(void* p) {
    if (p) --heapbalance::liveBlocks;
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) {
    void* p = __libc_memalign(alignment, n);
    if (p) ++heapbalance::liveBlocks;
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
