// The built library's audio thread allocates nothing under CLAP: an instance
// driven through activation, its first process calls, rate changes,
// re-activation and calls longer than any before, with parameter events in
// every call, under a counter of every malloc, calloc, realloc and operator
// new of the process.
#include <gtest/gtest.h>

#include <memory>

#include "tests/clap/clap_test_host.h"
#include "tests/support/audio_thread_scenario.h"
#include "tests/support/signals.h"

using namespace claptest;

namespace {

constexpr int kMaxRun = 4096;

class CLAPDriver : public scenario::AudioThreadDriver {
public:
    explicit CLAPDriver(const PluginLibrary& lib) : instance_(lib, host_) {
        inL_ = testsupport::loudSignal(kMaxRun, 48000, 0);
        inR_ = testsupport::loudSignal(kMaxRun, 48000, 1);
        outL_.assign(kMaxRun, 0.0f);
        outR_.assign(kMaxRun, 0.0f);
        // The host's events are made before: only the plug-in's side is counted.
        for (int k = 0; k < 2; ++k)
            for (clap_id id : {0u, 1u, 5u}) {
                events_[k].paramValue(0, id, 0.3 + 0.2 * k + 0.01 * id);
                events_[k].paramValue(7, id, 0.35 + 0.2 * k);
            }
    }
    bool ok() const { return instance_.initialized; }

    // A new rate is given at the next activation.
    void changeRate(double rate) override { rate_ = rate; }
    void activate() override {
        EXPECT_TRUE(instance_.plugin->activate(instance_.plugin, rate_, 1, scenario::kAnnouncedMax));
        EXPECT_TRUE(instance_.plugin->start_processing(instance_.plugin));
    }
    void deactivate() override {
        instance_.plugin->stop_processing(instance_.plugin);
        instance_.plugin->deactivate(instance_.plugin);
    }
    void process(int frames) override {
        EXPECT_EQ(processStereo(instance_.plugin, inL_.data(), inR_.data(), outL_.data(), outR_.data(),
                                static_cast<uint32_t>(frames), &events_[runs_++ % 2], &out_),
                  kProcessContinue);
    }

private:
    TestHost host_;
    Instance instance_;
    InputEvents events_[2];
    OutputEvents out_;
    std::vector<float> inL_, inR_, outL_, outR_;
    double rate_ = 44100;
    int runs_ = 0;
};

TEST(CLAPAudioThread, NoAllocationThroughTheLifeOfAnInstance) {
    PluginLibrary lib;
    ASSERT_TRUE(lib.ok()) << lib.error();
    CLAPDriver driver(lib);
    ASSERT_TRUE(driver.ok());
    scenario::expectNoAllocationThroughLife(driver);
#if !OVF_COUNT_ALLOCATIONS
    GTEST_SKIP() << "malloc is not interposed under this sanitizer; only operator new was counted";
#endif
}

}  // namespace
