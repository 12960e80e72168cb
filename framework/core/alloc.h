#pragma once
// Heap helpers. Every allocation failure of the plug-in ends the process
// through one handler: there is no partial object to recover.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace fw {

[[noreturn]] void onOutOfMemory() noexcept;

// malloc that never returns null (size 0 gives a valid, unique pointer).
void* mallocOrDie(size_t bytes) noexcept;
void* reallocOrDie(void* p, size_t bytes) noexcept;

// Large blocks (images): pages of their own, zero-filled, handed back to the
// system as soon as they are freed (the C heap keeps much of what it frees
// in the process). For blocks of kLargeBlockBytes and more; bytes > 0.
inline constexpr size_t kLargeBlockBytes = size_t{256} * 1024;
// Null when the system has no memory for them.
void* allocPages(size_t bytes) noexcept;
void* allocPagesOrDie(size_t bytes) noexcept;
// Pages of newBytes holding the first min(bytes, newBytes) bytes of p (moved
// by the system where it can), any new bytes zero; p, of `bytes`, is given
// back. Null, p kept, when the system has no memory for them.
void* reallocPages(void* p, size_t bytes, size_t newBytes) noexcept;
void freePages(void* p, size_t bytes) noexcept;
// [any thread] How many times pages were taken from the system for large
// blocks (the allocation tests count these with the heap's allocations).
uint64_t pageBlocksAllocated() noexcept;

template <typename T, typename... Args>
T* mallocNew(Args&&... args) {
    void* p = mallocOrDie(sizeof(T));
    return new (p) T(std::forward<Args>(args)...);
}

template <typename T>
void destroyFree(T* p) noexcept {
    if (!p) return;
    p->~T();
    std::free(p);
}

}  // namespace fw
