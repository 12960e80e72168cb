// The built plug-in under concurrent use, as hosts do it (these also run
// under ThreadSanitizer): factories called from many threads at once, the
// very first time in the process included, and the main thread saving,
// loading and reading parameters while the audio thread processes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "client/main.h"
#include "tests/clap/clap_test_host.h"

using namespace claptest;

TEST(CLAPThreads, FactoriesCalledAtOnceFillEachDescriptorOnce) {
    // Each test case runs in a process of its own: these are the first calls.
    PluginLibrary lib;
    ASSERT_TRUE(lib.ok()) << lib.error();
    constexpr int kThreads = 8;
    // A start gate: each thread adds one and then spins until the count reaches 8, so the first
    // factory calls overlap instead of running one after another.
    std::atomic<int> ready{0};
    const clap_plugin_descriptor* plugins[kThreads] = {};
    const clap_preset_discovery_provider_descriptor* providers[kThreads] = {};
    bool created[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            TestHost host;
            ready++;
            while (ready.load() < kThreads) std::this_thread::yield();
            // Odd threads ask for the provider descriptor first and even threads for the
            // plug-in's, so the two first-time fills meet in both orders.
            if (t % 2) {
                providers[t] = lib.presets->get_descriptor(lib.presets, 0);
                plugins[t] = lib.plugins->get_plugin_descriptor(lib.plugins, 0);
            } else {
                plugins[t] = lib.plugins->get_plugin_descriptor(lib.plugins, 0);
                providers[t] = lib.presets->get_descriptor(lib.presets, 0);
            }
            const clap_plugin* p = lib.plugins->create_plugin(lib.plugins, host.host(), kPluginId);
            if (p) {
                // The instance must point at the very descriptor the factory returned; the flag
                // stays false if creation gives null, init fails or the addresses differ.
                created[t] = p->init(p) && p->desc == plugins[t];
                p->destroy(p);
            }
        });
    }
    // Joining comes before the arrays are read: they are plain memory, each thread writing its own
    // slot t, and the join makes those writes visible here.
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(plugins[t], plugins[0]) << t;
        EXPECT_EQ(providers[t], providers[0]) << t;
        EXPECT_TRUE(created[t]) << t;
    }
    // Eight null pointers would also pass the equality checks above, so null is ruled out before
    // the id is read.
    ASSERT_NE(plugins[0], nullptr);
    EXPECT_STREQ(plugins[0]->id, kPluginId);
    EXPECT_STREQ(providers[0]->id, kProviderId);
}

TEST(CLAPThreads, TheMainThreadWorksWhileTheAudioThreadProcesses) {
    PluginLibrary lib;
    ASSERT_TRUE(lib.ok()) << lib.error();
    TestHost host;
    Instance i(lib, host);
    ASSERT_TRUE(i.initialized);
    ASSERT_TRUE(i.activate(48000, 1, 256));
    const auto* load = i.ext<clap_plugin_preset_load>(kExtPresetLoad);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> l(256, 0.7f), r(256, -0.7f), ol(256), orr(256);
        uint32_t k = 0;
        while (!stop.load()) {
            InputEvents events;
            // Parameter k % 9 gets a value from 0 to 1 in steps of 1/16; k = 20 sends 3/16 to
            // parameter 2. The block below has 1 + k % 256 frames, within the 256 passed to
            // activate.
            events.paramValue(0, k % 9, (k % 17) / 16.0);
            OutputEvents out;
            processStereo(i.plugin, l.data(), r.data(), ol.data(), orr.data(), 1 + k % 256, &events, &out);
            if (k % 50 == 0) i.plugin->reset(i.plugin);
            ++k;
            blocks++;
        }
    });
    // Both counts must reach 300, so a slow audio thread keeps this loop going until the two have
    // really overlapped.
    for (int n = 0; n < 300 || blocks.load() < 300; ++n) {
        OutputStream saved;
        ASSERT_TRUE(i.state()->save(i.plugin, saved.stream()));
        ASSERT_EQ(saved.bytes.size(), 68u);
        InputStream in(saved.bytes, 1 + n % 7);
        ASSERT_TRUE(i.state()->load(i.plugin, in.stream()));
        char text[64];
        double v = 0;
        // Success is checked and not the values: the audio thread is sending parameter changes
        // meanwhile, so no particular value can be expected.
        for (clap_id id = 0; id < 9; ++id) {
            ASSERT_TRUE(i.params()->get_value(i.plugin, id, &v));
            ASSERT_TRUE(i.params()->value_to_text(i.plugin, id, v, text, sizeof text));
            ASSERT_TRUE(i.params()->text_to_value(i.plugin, id, text, &v));
        }
        if (n % 10 == 0) {
            ASSERT_TRUE(load->from_location(i.plugin, kPresetLocationPlugin, nullptr, "0"));
        }
    }
    stop = true;
    audio.join();
}
