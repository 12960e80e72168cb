// The editor while the audio thread processes: meter feedback and host
// automation arrive on the audio thread while the editor ticks, takes clicks
// and paints (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "client/main.h"
#include "editor/gui.h"
#include "editor/offscreeneditor.h"

namespace {

TEST(EditorThreads, AudioThreadFeedsAndAutomatesWhileTheEditorPaints) {
    ovf::OffscreenEditor e;
    ovf::OrlanLimiterClient& client = e.client();
    client.resetFromHost(48000, 512, 2, 2);
    e.resize(551, 338);
    e.paint();

    constexpr int kFrames = 512, kBlocks = 300;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> left(kFrames), right(kFrames), outL(kFrames), outR(kFrames);
        const float* in[] = {left.data(), right.data()};
        float* out[] = {outL.data(), outR.data()};
        for (int b = 0; b < kBlocks; ++b) {
            for (int i = 0; i < kFrames; ++i)
                left[i] = right[i] = 0.8f * std::sin(0.03f * static_cast<float>(b * kFrames + i));
            // Host automation arrives with the audio.
            client.setParameterFromHost(ovf::paramCeiling, (b % 100) / 100.0);
            client.setParameterFromHost(ovf::paramTopClipping, 1.0 - (b % 50) / 50.0);
            client.setParameterFromHost(ovf::paramClippingOn, b % 2);
            client.processAudioFromHost(in, out, kFrames, {});
        }
        done = true;
    });
    int frames = 0;
    while (!done.load()) {
        e.tick();
        if (frames % 7 == 3) e.click(270, 112);  // the first closes the notice, the others hit the ceiling knob
        e.paint();
        ++frames;
    }
    audio.join();
    e.tick();
    e.paint();

    EXPECT_GT(frames, 0);
    EXPECT_GT(e.gui().inputBar().getValue(0), 0.0f);
    EXPECT_GT(e.gui().outputBar().getValue(0), 0.0f);
    char display[64];
    client.param(ovf::paramCeiling)->toDisplayN(display, sizeof display);
    EXPECT_NE(e.gui().valueLabel(ovf::paramCeiling).displayText().find(display), std::string_view::npos);
}

}  // namespace
