/*
 * Stands in for a real plug-in client, so that a test can choose what the client reports and then
 * read back how it was driven. A test fills the static config first, because each FakeClient
 * copies it on construction and answers from that copy afterwards. The build methods turn the copy
 * into identity, layout, parameters and presets, while reset, processAudio and loadState note
 * their arguments or the floating-point state in public fields. FakeGraphics does the same for the
 * editor.
 */
#pragma once
// A small client for the wrapper's own tests: configurable identity, layout
// and extra state; it records what the wrapper hands it. processAudio writes
// out = in * (1 + p0) + 0.25 * p1 on each channel, reading the input after
// writing the output, so an input that shares the output's buffer shows.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/client/client.h"
#include "framework/core/fpguard.h"

namespace lv2test {

class FakeGraphics : public fw::IGraphics {
public:
    // A refused open still counts in opens and updates the last arguments. The returned handle is
    // a made-up value that must be compared only, never dereferenced.
    void* openUI(void* parent, void* controlInfo, fw::GraphicsBackend backend) override {
        ++opens;
        lastParent = parent;
        lastBackend = backend;
        return failOpen ? nullptr : reinterpret_cast<void*>(uintptr_t{0x4400017});
    }
    void closeUI() override { ++closes; }
    void getGUISize(int* w, int* h) override {
        *w = 735;
        *h = 450;
    }
    int opens = 0, closes = 0;
    bool failOpen = false;
    void* lastParent = nullptr;
    fw::GraphicsBackend lastBackend = fw::GraphicsBackend::autodetect;
};

struct FakeConfig {
    std::string homepage = "https://example.org/fake/";
    // Four bytes with no terminator, so this can't be used as a C string.
    char id[4] = {'F', 'a', 'k', 'e'};
    std::string name = "Fake";
    std::string vendor = "Fakers";
    std::vector<fw::LegalIO> ios = {{2, 2}};
    bool hasGUI = true;
    bool receivesMIDI = false, sendsMIDI = false;
    std::vector<uint8_t> extraState;
    bool refuseLoad = false;
    bool automatable = true;
    int maxFrames = 64;
};

class FakeClient : public fw::Client {
public:
    // Shared by the whole process and never restored here: a changed field carries over to clients
    // built later.
    static inline FakeConfig config;
    // Counts living clients, since the destructor takes one off; back at zero, none has leaked.
    static inline std::atomic<int> constructed{0};

    FakeClient() : cfg_(config) { ++constructed; }
    ~FakeClient() override { --constructed; }

    fw::IGraphics* createGraphics() override {
        ++graphicsCreated;
        return new FakeGraphics;
    }
    void reset(double rate, int maxFrames, int numInputs, int numOutputs) override {
        ++resets;
        lastResetFrames = maxFrames;
        resetMXCSR = fw::FPControlGuard::readMXCSR();
    }
    int maxFramesInProcess() const override { return cfg_.maxFrames; }
    void processAudio(const float* const* in, int numIn, float* const* out, int numOut, int frames,
                      fw::TimeInfo info) override {
        ++processCalls;
        // Calls of 64, 64 and 22 frames leave processCalls at 3, largestSlice at 64 and
        // framesProcessed at 150.
        largestSlice = std::max(largestSlice, frames);
        processMXCSR = fw::FPControlGuard::readMXCSR();
        const float gain = 1.0f + static_cast<float>(param(0)->getNormalized());
        const float offset = 0.25f * static_cast<float>(param(1)->getNormalized());
        for (int c = 0; c < numOut; ++c) {
            if (c < numIn && in[c] == out[c]) sharedBuffers = true;
            for (int j = 0; j < frames; ++j) {
                // The order matters. With p0 = 0.5, p1 = 1 and an input of 0.2, separate buffers
                // give 0.25 + 0.2 * 1.5 = 0.55; a shared one has lost the input by now and gives
                // 0.25 + 0.25 * 1.5 = 0.625. An output with no matching input gets the offset
                // alone.
                out[c][j] = offset;
                out[c][j] += c < numIn ? in[c][j] * gain : 0.0f;
            }
        }
        framesProcessed += frames;
    }
    void saveState(std::vector<uint8_t>& chunk) override {
        // Appends, so bytes already in the chunk stay in front.
        chunk.insert(chunk.end(), cfg_.extraState.begin(), cfg_.extraState.end());
    }
    bool loadState(std::span<const uint8_t> chunk) override {
        ++loads;
        // The span doesn't own its bytes, hence the copy, which is kept even when the load is
        // refused.
        loaded.assign(chunk.begin(), chunk.end());
        return !cfg_.refuseLoad;
    }
    fw::PluginInfo buildPluginInfo() const override {
        fw::PluginInfo info;
        // These pointers reach into cfg_, so later changes to config don't disturb them.
        info.pluginHomepage = cfg_.homepage.c_str();
        std::memcpy(info.pluginUniqueID, cfg_.id, 4);
        info.pluginName = cfg_.name.c_str();
        info.vendorName = cfg_.vendor.c_str();
        info.hasGUI = cfg_.hasGUI;
        info.receivesMIDI = cfg_.receivesMIDI;
        info.sendsMIDI = cfg_.sendsMIDI;
        info.category = fw::PluginCategory::effectDynamics;
        return info;
    }
    std::vector<fw::LegalIO> buildLegalIO() const override { return cfg_.ios; }
    std::vector<fw::Parameter*> buildParameters() override {
        auto* gain = new fw::LinearFloatParameter(0, "Gain", "", 0.0, 1.0, 0.0);
        auto* offset = new fw::LinearFloatParameter(1, "Offset", "", 0.0, 1.0, 0.0);
        if (!cfg_.automatable) {
            // This one is not returned, so it must be freed here; its replacement keeps index 1,
            // which processAudio reads.
            delete offset;
            return {gain, new NonAutomatable(1)};
        }
        return {gain, offset};
    }
    std::vector<fw::Preset*> buildPresets() override { return {new fw::Preset(makeDefaultPreset())}; }

    int graphicsCreated = 0, resets = 0, lastResetFrames = 0, processCalls = 0, largestSlice = 0, loads = 0;
    long framesProcessed = 0;
    bool sharedBuffers = false;
    uint32_t resetMXCSR = 0, processMXCSR = 0;
    std::vector<uint8_t> loaded;

private:
    // Holds the normalized value directly, without clamping, and displays that same number.
    struct NonAutomatable : fw::Parameter {
        explicit NonAutomatable(int i) : fw::Parameter(i, "Offset", "", false) {}
        double getNormalized() const override { return value.load(); }
        double getNormalizedDefault() const override { return 0; }
        void toDisplayN(char* b, size_t n) const override { std::snprintf(b, n, "%g", value.load()); }
        void normalizedToDisplayN(double v, char* b, size_t n) const override { std::snprintf(b, n, "%g", v); }
        void storeNormalized(double n) override { value.store(n); }
        std::atomic<double> value{0};
    };
    FakeConfig cfg_;
};

}  // namespace lv2test
