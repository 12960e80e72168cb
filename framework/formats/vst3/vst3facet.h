#pragma once
// How our objects answer VST3 interfaces: each interface an object offers is
// a facet, a table pointer (what the host sees) followed by a pointer back to
// the object. A table slot is a thunk that finds the object through the
// facet and calls its member function of the same signature, under the
// floating-point guard: every host entry runs with the plug-in's
// floating-point mode and gives the host its own back.
#include "framework/core/fpguard.h"

namespace fw::vst3 {

template <typename Owner>
struct Facet {
    const void* vtbl;
    Owner* owner;

    template <typename Vtbl>
    void set(const Vtbl* table, Owner* o) {
        vtbl = table;
        owner = o;
    }
    // The facet as the host holds it.
    template <typename I>
    I* as() {
        return reinterpret_cast<I*>(this);
    }
};

template <auto Method>
struct Thunk;

template <typename Owner, typename R, typename... Args, R (Owner::*Method)(Args...)>
struct Thunk<Method> {
    static R call(void* self, Args... args) {
        FPControlGuard guard;
        return (static_cast<Facet<Owner>*>(self)->owner->*Method)(args...);
    }
};

// The table slot for a member function.
template <auto Method>
inline constexpr auto slot = &Thunk<Method>::call;

}  // namespace fw::vst3
