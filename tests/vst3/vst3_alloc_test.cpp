// The built library's audio thread allocates nothing under VST3: an instance
// driven through activation, its first process call, rate changes,
// re-activation and calls longer than any before, with automation points in
// every call, under a counter of every malloc, calloc, realloc and operator
// new of the process.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/audio_thread_scenario.h"
#include "tests/support/signals.h"
#include "tests/vst3/vst3_test_host.h"

using namespace vst3test;

namespace {

constexpr int kMaxRun = 4096;

class VST3Driver : public scenario::AudioThreadDriver {
public:
    explicit VST3Driver(IPluginFactory* factory) : instance_(factory) {
        inL_ = testsupport::loudSignal(kMaxRun, 48000, 0);
        inR_ = testsupport::loudSignal(kMaxRun, 48000, 1);
        outL_.assign(kMaxRun, 0.0f);
        outR_.assign(kMaxRun, 0.0f);
        // The host's automation is made before: only the plug-in's side is counted.
        for (int k = 0; k < 2; ++k)
            for (ParamID id : {0u, 1u, 5u}) {
                changes_[k].add(id, 0, 0.3 + 0.2 * k + 0.01 * id);
                changes_[k].add(id, 0, 0.35 + 0.2 * k);
            }
    }
    bool ok() const { return instance_.ok(); }

    // A new rate: inactive, a new processing setup.
    void changeRate(double rate) override {
        SpeakerArrangement in = kArrStereo, out = kArrStereo;
        EXPECT_EQ(instance_.processor->setBusArrangements(&in, 1, &out, 1), kResultTrue);
        ProcessSetup setup{kRealtime, kSample32, scenario::kAnnouncedMax, rate};
        EXPECT_EQ(instance_.processor->setupProcessing(&setup), kResultOk);
    }
    void activate() override {
        EXPECT_EQ(instance_.component->setActive(1), kResultOk);
        EXPECT_EQ(instance_.processor->setProcessing(1), kResultOk);
    }
    void deactivate() override {
        instance_.processor->setProcessing(0);
        instance_.component->setActive(0);
    }
    void process(int frames) override {
        ParamChanges& changes = changes_[runs_++ % 2];
        EXPECT_EQ(instance_.process(inL_.data(), inR_.data(), outL_.data(), outR_.data(), frames, &changes),
                  kResultOk);
    }

private:
    Instance instance_;
    ParamChanges changes_[2];
    std::vector<float> inL_, inR_, outL_, outR_;
    int runs_ = 0;
};

using VST3AudioThread = LibraryTest;

TEST_F(VST3AudioThread, NoAllocationThroughTheLifeOfAnInstance) {
    VST3Driver driver(factory);
    ASSERT_TRUE(driver.ok());
    scenario::expectNoAllocationThroughLife(driver);
#if !OVF_COUNT_ALLOCATIONS
    GTEST_SKIP() << "malloc is not interposed under this sanitizer; only operator new was counted";
#endif
}

}  // namespace
