// The built library's audio thread allocates nothing: an instance driven
// through activation, its first run, rate changes, re-activation and runs
// longer than any before, with its control ports moving, under a counter
// of every malloc, calloc, realloc and operator new of the process.
#include <gtest/gtest.h>

#include <memory>

#include "tests/lv2/lv2_test_host.h"
#include "tests/lv2/plugin_library.h"
#include "tests/support/audio_thread_scenario.h"

using namespace lv2test;

namespace {

constexpr int kMaxRun = 4096;

class LV2Driver : public scenario::AudioThreadDriver {
public:
    explicit LV2Driver(const LV2_Descriptor* d) : descriptor_(d) {
        inL_ = loudSignal(kMaxRun, 48000, 0);
        inR_ = loudSignal(kMaxRun, 48000, 1);
        outL_.assign(kMaxRun, 0.0f);
        outR_.assign(kMaxRun, 0.0f);
    }
    ~LV2Driver() override { close(); }

    // An LV2 instance has one rate for life: a new rate is a new instance.
    void changeRate(double rate) override {
        close();
        host_ = std::make_unique<HostFeatures>(scenario::kAnnouncedMax);
        handle_ = descriptor_->instantiate(descriptor_, rate, OVF_LV2_BUNDLE "/", host_->list());
        ASSERT_NE(handle_, nullptr);
        for (uint32_t i = 0; i < static_cast<uint32_t>(ovf::numParams); ++i)
            descriptor_->connect_port(handle_, i, &controls_[i]);
        descriptor_->connect_port(handle_, kInL, inL_.data());
        descriptor_->connect_port(handle_, kInR, inR_.data());
        descriptor_->connect_port(handle_, kOutL, outL_.data());
        descriptor_->connect_port(handle_, kOutR, outR_.data());
        descriptor_->connect_port(handle_, kLatency, &latency_);
    }
    void activate() override { descriptor_->activate(handle_); }
    void deactivate() override { descriptor_->deactivate(handle_); }
    void process(int frames) override {
        // Automation: every run moves the input level, the ceiling and the
        // clipper's switch.
        ++runs_;
        controls_[0] = 0.3f + 0.05f * static_cast<float>(runs_ % 7);
        controls_[1] = static_cast<float>(runs_ % 2);
        controls_[5] = 0.5f + 0.04f * static_cast<float>(runs_ % 5);
        descriptor_->run(handle_, static_cast<uint32_t>(frames));
    }

private:
    void close() {
        if (handle_) descriptor_->cleanup(handle_);
        handle_ = nullptr;
    }
    const LV2_Descriptor* descriptor_;
    std::unique_ptr<HostFeatures> host_;
    LV2_Handle handle_ = nullptr;
    float controls_[9] = {0.2511886f, 1, 1, 0, 1, 0.95f, 0.848739f, 0.5f, 1};
    float latency_ = 0;
    std::vector<float> inL_, inR_, outL_, outR_;
    int runs_ = 0;
};

TEST(LV2AudioThread, NoAllocationThroughTheLifeOfAnInstance) {
    PluginLibrary lib;
    ASSERT_TRUE(lib.ok()) << dlerror();
    LV2Driver driver(lib.descriptor(0));
    scenario::expectNoAllocationThroughLife(driver);
#if !OVF_COUNT_ALLOCATIONS
    GTEST_SKIP() << "malloc is not interposed under this sanitizer; only operator new was counted";
#endif
}

TEST(LV2AudioThread, RunsOverTheMaximumAllocateNothingWhateverTheBuffers) {
    // A run over the announced maximum is cut into slices of it, with
    // unconnected and in-place buffers made safe from the scratch sized at
    // instantiation.
    PluginLibrary lib;
    ASSERT_TRUE(lib.ok()) << dlerror();
    const LV2_Descriptor* d = lib.descriptor(0);
    HostFeatures host(scenario::kAnnouncedMax);
    LV2_Handle h = d->instantiate(d, 48000, OVF_LV2_BUNDLE "/", host.list());
    ASSERT_NE(h, nullptr);
    float controls[9] = {0.2511886f, 1, 1, 0, 1, 0.95f, 0.848739f, 0.5f, 1};
    for (uint32_t i = 0; i < 9; ++i) d->connect_port(h, i, &controls[i]);
    std::vector<float> l = loudSignal(kMaxRun, 48000, 0), r = loudSignal(kMaxRun, 48000, 1);
    std::vector<float> outL(kMaxRun), outR(kMaxRun);
    d->activate(h);
    d->connect_port(h, kInL, l.data());
    d->connect_port(h, kInR, r.data());
    d->connect_port(h, kOutL, outL.data());
    d->connect_port(h, kOutR, outR.data());
    d->run(h, scenario::kAnnouncedMax);  // the reset is behind
    struct Layout {
        const char* what;
        float *inL, *inR, *outL, *outR;
    } layouts[] = {
        {"separate buffers", l.data(), r.data(), outL.data(), outR.data()},
        {"in place", l.data(), r.data(), l.data(), r.data()},
        {"crossed over", l.data(), r.data(), r.data(), l.data()},
        {"no inputs", nullptr, nullptr, outL.data(), outR.data()},
        {"no outputs", l.data(), r.data(), nullptr, nullptr},
        {"nothing connected", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Layout& b : layouts) {
        d->connect_port(h, kInL, b.inL);
        d->connect_port(h, kInR, b.inR);
        d->connect_port(h, kOutL, b.outL);
        d->connect_port(h, kOutR, b.outR);
        for (int frames : {scenario::kAnnouncedMax + 1, 1000, 0, kMaxRun}) {
            controls[0] = 0.3f + 0.0001f * static_cast<float>(frames);  // a port change in every run
            alloccount::Scope scope;
            d->run(h, static_cast<uint32_t>(frames));
            EXPECT_EQ(scope.count(), 0) << b.what << ", " << frames << " frames";
        }
        for (const float* out : {b.outL, b.outR})
            for (int j = 0; out && j < kMaxRun; ++j) ASSERT_TRUE(isNormalOrZero(out[j])) << b.what << " at " << j;
    }
    d->cleanup(h);
#if !OVF_COUNT_ALLOCATIONS
    GTEST_SKIP() << "malloc is not interposed under this sanitizer; only operator new was counted";
#endif
}

}  // namespace
