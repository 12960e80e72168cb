/*
 * Puts a critical section or a pthread mutex behind one set of calls. create and destroy pair
 * placement new in malloc memory with an explicit destructor call and free, and the lazy functions
 * use them to fill and empty an atomic slot. A thread must not lock a mutex it already holds,
 * since only the Windows form lets its owner re-enter.
 */
#include "framework/core/nativemutex.h"

#include <cstdlib>
#include <new>

#include "framework/core/alloc.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace fw {

#ifdef _WIN32
namespace {
CRITICAL_SECTION* section(unsigned char* storage) { return reinterpret_cast<CRITICAL_SECTION*>(storage); }
}  // namespace

NativeMutex::NativeMutex() {
    static_assert(sizeof(CRITICAL_SECTION) <= sizeof(section_), "room for a critical section");
    static_assert(alignof(CRITICAL_SECTION) <= 8, "alignment of a critical section");
    // Cannot fail on the Windows versions that hosts run on.
    InitializeCriticalSectionAndSpinCount(section(section_), kWindowsSpinCount);
}

NativeMutex::~NativeMutex() { DeleteCriticalSection(section(section_)); }

void NativeMutex::lock() noexcept { EnterCriticalSection(section(section_)); }
bool NativeMutex::try_lock() noexcept { return TryEnterCriticalSection(section(section_)) != 0; }
void NativeMutex::unlock() noexcept { LeaveCriticalSection(section(section_)); }
#else
NativeMutex::NativeMutex() {
    // Any init error, not just lack of memory, ends the process here, so create has no failure to
    // report.
    if (pthread_mutex_init(&mutex_, nullptr) != 0) onOutOfMemory();
}

NativeMutex::~NativeMutex() { pthread_mutex_destroy(&mutex_); }

void NativeMutex::lock() noexcept { pthread_mutex_lock(&mutex_); }
bool NativeMutex::try_lock() noexcept { return pthread_mutex_trylock(&mutex_) == 0; }
void NativeMutex::unlock() noexcept { pthread_mutex_unlock(&mutex_); }
#endif

NativeMutex* NativeMutex::create() {
    void* p = mallocOrDie(sizeof(NativeMutex));
    return new (p) NativeMutex();
}

void NativeMutex::destroy(NativeMutex* m) noexcept {
    if (!m) return;
    m->~NativeMutex();
    std::free(m);
}

NativeMutex& lazyMutex(std::atomic<NativeMutex*>& slot) {
    // Acquire pairs with the release in the exchange below: a thread that sees the pointer also
    // sees the initialized mutex.
    if (NativeMutex* installed = slot.load(std::memory_order_acquire)) return *installed;
    NativeMutex* mine = NativeMutex::create();
    NativeMutex* expected = nullptr;
    if (slot.compare_exchange_strong(expected, mine, std::memory_order_acq_rel, std::memory_order_acquire))
        return *mine;
    // Another thread installed its own first.
    NativeMutex::destroy(mine);
    // The failed exchange wrote the installed pointer into expected.
    return *expected;
}

void destroyLazyMutex(std::atomic<NativeMutex*>& slot) noexcept {
    // The slot is null after the swap, so a repeated call does nothing.
    NativeMutex::destroy(slot.exchange(nullptr, std::memory_order_acq_rel));
}

}  // namespace fw
