#include "framework/core/alloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace fw {

void onOutOfMemory() noexcept {
    // No log, no unwinding: the process cannot go on without the memory.
    std::abort();
}

void* mallocOrDie(size_t bytes) noexcept {
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) onOutOfMemory();
    return p;
}

void* reallocOrDie(void* p, size_t bytes) noexcept {
    void* q = std::realloc(p, bytes ? bytes : 1);
    if (!q) onOutOfMemory();
    return q;
}

namespace {
std::atomic<uint64_t> pageBlocks{0};
}  // namespace

uint64_t pageBlocksAllocated() noexcept { return pageBlocks.load(std::memory_order_relaxed); }

void* allocPages(size_t bytes) noexcept {
    pageBlocks.fetch_add(1, std::memory_order_relaxed);
#ifdef _WIN32
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
    // Large blocks are written in full soon after they are taken (decoded
    // pixels, an image's rows): their pages are taken in one go rather than
    // by a fault each as they are first touched.
#ifdef MAP_POPULATE
    constexpr int kPopulate = MAP_POPULATE;
#else
    constexpr int kPopulate = 0;
#endif
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | kPopulate, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
#endif
}

void* allocPagesOrDie(size_t bytes) noexcept {
    void* p = allocPages(bytes);
    if (!p) onOutOfMemory();
    return p;
}

void* reallocPages(void* p, size_t bytes, size_t newBytes) noexcept {
#if defined(__linux__)
    pageBlocks.fetch_add(1, std::memory_order_relaxed);
    void* q = mremap(p, bytes, newBytes, MREMAP_MAYMOVE);
    return q == MAP_FAILED ? nullptr : q;
#else
    void* q = allocPages(newBytes);
    if (!q) return nullptr;
    std::memcpy(q, p, bytes < newBytes ? bytes : newBytes);
    freePages(p, bytes);
    return q;
#endif
}

void freePages(void* p, size_t bytes) noexcept {
    if (!p) return;
#ifdef _WIN32
    (void)bytes;
    VirtualFree(p, 0, MEM_RELEASE);
#else
    munmap(p, bytes);
#endif
}

}  // namespace fw
