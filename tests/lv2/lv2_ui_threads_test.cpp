// The UI side and the instance's destruction on two host threads at once
// (the UI thread and the instantiation thread), around a fake editor.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "tests/lv2/ui_host.h"
#include "tests/lv2/wrapper_fixture.h"

using namespace lv2test;

TEST(LV2UIThreads, AnInstanceFreedWhileTheUIThreadCallsItsUIs) {
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(fw::lv2::extensionDataUI(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
    for (int round = 0; round < 40; ++round) {
        auto inst = std::make_unique<FakeInstance>();
        UIHost older, newer;
        newer.parent = reinterpret_cast<void*>(uintptr_t{0x1300005});
        LV2UI_Widget widget = nullptr;
        LV2UI_Handle a = older.open(*inst, UIHost::kAll, &widget);
        LV2UI_Handle b = newer.open(*inst, UIHost::kAll, &widget);
        ASSERT_TRUE(a && b);
        std::atomic<bool> gone{false};
        std::atomic<int> calls{0};
        // [UI thread] Port events and idles on both UIs, on until well after the instance has gone.
        std::thread ui([&] {
            const float v = 0.5f;
            for (int after = 0; after < 200;) {
                const bool freed = gone.load();
                LV2UI_Handle h = calls.load() % 2 ? a : b;
                fw::lv2::port_eventUI(h, 0, sizeof v, 0, &v);
                idle->idle(h);
                calls.fetch_add(1);
                if (freed) ++after;
            }
        });
        // [instantiation thread] The instance goes while the UI thread is busy with it.
        while (calls.load() < 20 + 10 * (round % 4)) std::this_thread::yield();
        inst.reset();
        gone.store(true);
        ui.join();
        fw::lv2::cleanupUI(a);
        fw::lv2::cleanupUI(b);
        EXPECT_TRUE(older.writes.empty());
        EXPECT_TRUE(newer.writes.empty());
    }
}
