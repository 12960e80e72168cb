// No heap traffic on the audio path once the client is reset. Every
// allocation of this test program goes through the shared counters.
#include <gtest/gtest.h>

#include "test_helpers.h"
#include "tests/support/allocation_counter.h"

namespace {
using alloccount::allocations;
using alloccount::counting;
using namespace testing_support;

TEST(AudioPath, NoAllocationAfterReset) {
    auto c = makeClient<ClientWithRecorder>();
    c->createGraphicsFromHost();
    c->resetFromHost(48000, 512, 2, 2);
    // Clipping is switched on for both clients, so the counted blocks run with it enabled.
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
    // This client has processed nothing yet, so even its first block is counted. 3000 exceeds the
    // 512 given to the reset yet still fits the buffers, and 0 is an empty block.
    for (int frames : {512, 1, 0, 3000, 77}) plain->processAudioFromHost(in, out, frames, {});
    plain->param(ovf::paramCeiling)->setFromHost(0.3);  // a host change with the audio
    plain->processAudioFromHost(in, out, 512, {});
    // Lowered before the expectation, so that only the calls under test are counted.
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
#if !OVF_COUNT_ALLOCATIONS
    // Placed after the expectation, so a count above zero still fails the test instead of skipping
    // it.
    GTEST_SKIP() << "malloc is not interposed under this sanitizer; only operator new was counted";
#endif
}

namespace {
struct QuietListener : fw::IParameterListener {
    int calls = 0;
    void onParameterChanged(fw::Parameter*) override { ++calls; }
};
}  // namespace

TEST(AudioPath, NotifyingManyListenersAllocatesNothing) {
    fw::LinearFloatParameter p{0, "p", "", 0.0, 1.0, 0.5};
    // Sized once and never grown, since the parameter is handed pointers to the elements.
    std::vector<QuietListener> listeners(64);
    for (QuietListener& l : listeners) p.addListener(&l);
    counting = true;
    // Values run from 0.00 to 0.99, each unlike the one before and the first unlike the default
    // 0.5, so each listener hears 100 changes.
    for (int i = 0; i < 100; ++i) p.setFromHost(i / 100.0);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    for (QuietListener& l : listeners) EXPECT_EQ(l.calls, 100);
#if !OVF_COUNT_ALLOCATIONS
    GTEST_SKIP() << "malloc is not interposed under this sanitizer; only operator new was counted";
#endif
}

}  // namespace
