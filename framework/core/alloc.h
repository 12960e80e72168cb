#pragma once
// Heap helpers. Every allocation failure of the plug-in ends the process
// through one handler: there is no partial object to recover.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace fw {

[[noreturn]] void onOutOfMemory() noexcept;

// malloc that never returns null (size 0 gives a valid, unique pointer).
void* mallocOrDie(size_t bytes) noexcept;
void* reallocOrDie(void* p, size_t bytes) noexcept;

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
