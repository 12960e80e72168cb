/*
 * Checks two queues with small hand-traced sequences and then with a pair of threads. TimedFIFO
 * takes blocks at a sample rate, overwrites its oldest values when full, and on a read copies the
 * oldest values before dropping as many as the elapsed time accounts for. RingBuffer refuses new
 * values when full and removes what it returns. The threaded tests use rising numbers, so that a
 * value out of order shows at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/core/ringbuffer.h"
#include "framework/core/timedfifo.h"

namespace fw {
namespace {

TEST(TimedFIFO, PushReadDrop) {
    TimedFIFO<float> f(8, 1);
    float out[16];
    EXPECT_EQ(f.readOldestDataAndDropSome(out, 0.01), 0);  // empty
    const float in[5] = {1, 2, 3, 4, 5};
    f.pushData(in, 5, 100.0f);  // 100 values per second
    EXPECT_EQ(f.sampleRate(), 100.0f);
    // Copies the oldest, drops dt * rate = 2 of them.
    EXPECT_EQ(f.readOldestDataAndDropSome(out, 0.02), 5);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[4], 5);
    EXPECT_EQ(f.size(), 3);
    // With an int in second place the call limits how many values are copied, and the time comes
    // last. A time of 0 drops nothing, so the next read still finds 3.
    EXPECT_EQ(f.readOldestDataAndDropSome(out, 2, 0.0), 2);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 4);
    // Fractions of a value carry over to later reads: 0.5 + 0.5 drops one.
    EXPECT_EQ(f.readOldestDataAndDropSome(out, 0.005), 3);
    EXPECT_EQ(f.size(), 3);
    EXPECT_EQ(f.readOldestDataAndDropSome(out, 0.005), 3);
    EXPECT_EQ(f.size(), 2);
}

TEST(TimedFIFO, OverwritesOldestWhenFullAndKeepsAtLeast) {
    TimedFIFO<float> f(4, 1);
    std::vector<float> in(10);
    for (int i = 0; i < 10; ++i) in[i] = static_cast<float>(i);
    f.pushData(in.data(), 10, 1000.0f);
    float out[8];
    // Of the ten values the last four, 6 to 9, remain. One second at 1000 per second asks for far
    // more than 4 drops, but the third argument keeps 3, so only one goes.
    EXPECT_EQ(f.readOldestDataAndDropSome(out, 1.0, 3), 4);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(f.size(), 3);  // a second's worth would drop all; 3 are kept
}

TEST(TimedFIFO, SubsamplingKeepsOneOfEachRun) {
    TimedFIFO<int> f(16, 3);
    const int in[7] = {1, 2, 3, 4, 5, 6, 7};
    f.pushData(in, 7, 300.0f);
    int out[8];
    ASSERT_EQ(f.readOldestDataAndDropSome(out, 0.0), 2);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 6);
    const int more[2] = {8, 9};
    // No rate is given, so the 300 of the first push stays in force. The leftover 7 counts as the
    // first of the run.
    f.pushData(more, 2);  // the run continues across blocks: 9 is the third
    ASSERT_EQ(f.readOldestDataAndDropSome(out, 0.01), 3);  // drops 300 * 0.01 / 3 = 1
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(f.size(), 2);
}

TEST(TimedFIFO, ConcurrentPushAndReadNeverTear) {
    TimedFIFO<int> f(256, 1);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        int block[64];
        int next = 0;
        while (!stop.load()) {
            for (int& v : block) v = next++;
            f.pushData(block, 64, 48000.0f);
        }
    });
    int out[256];
    for (int n = 0; n < 20000; ++n) {
        // 0.001 seconds at 48000 per second drops up to 48 values a read, but leaves at least 16.
        // Reads may overlap or skip values, so only the order within one read is checked.
        const int k = f.readOldestDataAndDropSome(out, 0.001, 16);
        for (int i = 1; i < k; ++i) ASSERT_GT(out[i], out[i - 1]);  // ordered, no torn blocks reversed
    }
    // The flag has to be set before the join, because the writer loops until it sees it.
    stop = true;
    audio.join();
}

TEST(RingBuffer, FifoOrderFullAndEmpty) {
    RingBuffer<int> r(3);
    int v = 0;
    EXPECT_FALSE(r.pop(v));
    EXPECT_TRUE(r.push(1));
    EXPECT_TRUE(r.push(2));
    EXPECT_TRUE(r.push(3));
    EXPECT_FALSE(r.push(4));
    EXPECT_EQ(r.size(), 3u);
    EXPECT_TRUE(r.pop(v));
    EXPECT_EQ(v, 1);
    const int more[3] = {5, 6, 7};
    // A block push takes what fits and returns that count: 5 goes in, 6 and 7 are refused.
    EXPECT_EQ(r.push(more, 3), 1u);  // one slot free
    int out[4];
    EXPECT_EQ(r.pop(out, 4), 3u);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(out[2], 5);
    EXPECT_TRUE(r.empty());
    r.push(8);
    r.clear();
    EXPECT_TRUE(r.empty());
}

TEST(RingBuffer, ProducerConsumerThreads) {
    RingBuffer<uint32_t> r(64);
    constexpr uint32_t kCount = 200000;
    std::thread producer([&] {
        // The counter advances only when the push succeeds, so a full buffer makes the producer
        // retry the same number and no number is skipped.
        for (uint32_t i = 0; i < kCount;)
            if (r.push(i)) ++i;
    });
    uint32_t expected = 0;
    while (expected < kCount) {
        uint32_t buf[16];
        // An empty buffer gives n = 0 and the outer loop simply tries again. Values must arrive
        // without gaps or repeats, since expected rises by one for each.
        const size_t n = r.pop(buf, 16);
        for (size_t k = 0; k < n; ++k) ASSERT_EQ(buf[k], expected++);
    }
    producer.join();
    EXPECT_TRUE(r.empty());
}

}  // namespace
}  // namespace fw
