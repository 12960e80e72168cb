// No heap traffic on the audio path once the client is reset. Every
// allocation of this test program goes through the counters below.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "test_helpers.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void note() {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t n) {
    note();
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t a, size_t b) {
    note();
    return __libc_calloc(a, b);
}
extern "C" void* realloc(void* p, size_t n) {
    note();
    return __libc_realloc(p, n);
}
#define OVF_COUNTS_MALLOC 1
#endif

void* operator new(size_t n) {
    note();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {
using namespace testing_support;

TEST(AudioPath, NoAllocationAfterReset) {
    auto c = makeClient<ClientWithRecorder>();
    c->createGraphicsFromHost();
    c->resetFromHost(48000, 512, 2, 2);
    c->param(ovf::paramClippingOn)->setFromHost(1.0);
    std::vector<float> l, r, ol(3000), or_(3000);
    musicLike(l, r, 3000, 48000);
    const float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), or_.data()};
    c->processAudioFromHost(in, out, 3000, {});  // the recorder allocates: warm-up only
    auto plain = makeClient();
    plain->resetFromHost(48000, 512, 2, 2);
    plain->param(ovf::paramClippingOn)->setFromHost(1.0);
    counting = true;
    for (int frames : {512, 1, 0, 3000, 77}) plain->processAudioFromHost(in, out, frames, {});
    plain->param(ovf::paramCeiling)->setFromHost(0.3);  // a host change with the audio
    plain->processAudioFromHost(in, out, 512, {});
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
#if !OVF_COUNTS_MALLOC
    GTEST_SKIP() << "malloc is not interposed under this sanitizer; only operator new was counted";
#endif
}

}  // namespace
