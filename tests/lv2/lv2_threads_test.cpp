// The library's first descriptor calls made from many threads at once: one
// build, the same records for every caller.
#include <gtest/gtest.h>

#include <barrier>
#include <set>
#include <thread>
#include <vector>

#include "tests/lv2/plugin_library.h"

using namespace lv2test;

// Sixteen threads leave a barrier together and each makes both descriptor calls, odd-numbered
// threads asking for the UI record first and the others for the plug-in record first. The returned
// pointers are compared after all threads are joined: one distinct address per kind means every
// caller got the same record.
TEST(LV2Threads, ConcurrentFirstCallsBuildOneTable) {
    PluginLibrary lib;
    ASSERT_TRUE(lib.ok()) << dlerror();

    constexpr int kThreads = 16;
    std::barrier start(kThreads);
    std::vector<const void*> seen(kThreads * 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            if (t % 2) {
                seen[2 * t] = lib.uiDescriptor(0);
                seen[2 * t + 1] = lib.descriptor(0);
            } else {
                seen[2 * t] = lib.descriptor(0);
                seen[2 * t + 1] = lib.uiDescriptor(0);
            }
        });
    }
    for (auto& th : threads) th.join();
    std::set<const void*> plugins, uis;
    for (int t = 0; t < kThreads; ++t) {
        // Undoes the swapped order: thread 3 has its plug-in pointer in slot 7 and its UI pointer
        // in slot 6.
        plugins.insert(seen[2 * t + (t % 2)]);
        uis.insert(seen[2 * t + 1 - (t % 2)]);
    }
    ASSERT_EQ(plugins.size(), 1u);
    ASSERT_EQ(uis.size(), 1u);
    EXPECT_STREQ(static_cast<const LV2_Descriptor*>(*plugins.begin())->URI, kPluginURI);
    EXPECT_STREQ(static_cast<const LV2UI_Descriptor*>(*uis.begin())->URI, kUIURI);
}

