// The library's factory under hosts that scan on several threads: first
// calls at once build one factory, and calls racing the last release either
// get the old factory with a reference or a new one, never a dying one.
#include <gtest/gtest.h>

#include <barrier>
#include <set>
#include <thread>
#include <vector>

#include "tests/vst3/vst3_test_host.h"

using namespace vst3test;

TEST(VST3Threads, ConcurrentFirstCallsBuildOneFactory) {
    PluginModule module;
    ASSERT_TRUE(module.ok()) << module.error();
    constexpr int kThreads = 16;
    for (int round = 0; round < 20; ++round) {
        std::barrier start(kThreads);
        std::vector<IPluginFactory*> seen(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                seen[static_cast<size_t>(t)] = module.getFactory();
            });
        for (auto& th : threads) th.join();
        const std::set<IPluginFactory*> distinct(seen.begin(), seen.end());
        ASSERT_EQ(distinct.size(), 1u);
        ASSERT_NE(*distinct.begin(), nullptr);
        // Every caller holds one reference: one more and one less show the count.
        IPluginFactory* f = *distinct.begin();
        EXPECT_EQ(f->addRef(), static_cast<uint32>(kThreads + 1));
        f->release();
        for (IPluginFactory* p : seen) p->release();
    }
}

TEST(VST3Threads, RequestsRacingTheLastReleaseGetALiveFactory) {
    PluginModule module;
    ASSERT_TRUE(module.ok()) << module.error();
    constexpr int kThreads = 8;
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < 300; ++i) {
                IPluginFactory* f = module.getFactory();
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(f->countClasses(), 1);
                f->release();
            }
        });
    for (auto& th : threads) th.join();
}
