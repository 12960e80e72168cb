#pragma once
// growBuffer: makes a C-heap buffer hold at least `need` elements of a
// trivially copyable T, growing geometrically and keeping its contents; an
// allocation failure ends the process (reallocOrDie). Buffers so grown are
// kept between uses, so steady-state drawing does not allocate.
#include <cstddef>
#include <type_traits>

#include "framework/core/alloc.h"

namespace fw {

template <typename T>
void growBuffer(T*& p, size_t& capacity, size_t need) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (need <= capacity) return;
    size_t n = capacity * 2;
    if (n < need) n = need;
    if (n < 16) n = 16;
    p = static_cast<T*>(reallocOrDie(p, n * sizeof(T)));
    capacity = n;
}

}  // namespace fw
