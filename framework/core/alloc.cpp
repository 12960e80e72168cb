#include "framework/core/alloc.h"

#include <cstdlib>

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

}  // namespace fw
