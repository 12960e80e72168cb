// The plug-in with its editor while the audio thread processes: meter data
// and host automation arrive on the audio thread while the editor ticks,
// takes clicks and paints with several drawing threads (run under
// ThreadSanitizer too). Afterwards the meters and read-outs show exactly
// what the processing handed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "client/main.h"
#include "editor/gui.h"
#include "editor/offscreeneditor.h"
#include "editor/widgets/decibels.h"
#include "editor/widgets/stringmgt.h"

namespace {

using ovf::OrlanLimiterClient;
using ovf::OrlanLimiterGUI;

constexpr int kFrames = 512;

std::string readoutText(const ovf::UIPEAKClickableLabel& r) {
    char b[64];
    r.text(b, sizeof b);
    return b;
}

std::string expectedReadout(float highest) {
    char b[ovf::kReadoutTextSize];
    ovf::formatReadout(ovf::linearToDb(highest), b);
    return b;
}

// The level a bar shows for a block peak, on the editor's -60..+6 dB scale.
float barLevel(float peak) {
    const float r = (ovf::linearToDb(peak) + 60.0f) / 66.0f;
    return r < 0.0f ? 0.0f : std::min(r, 1.0f);
}

// One stereo block of a sine of amplitude `amp` (both channels alike).
struct Block {
    std::vector<float> left = std::vector<float>(kFrames), right = std::vector<float>(kFrames),
                       outL = std::vector<float>(kFrames), outR = std::vector<float>(kFrames);
    void fill(int b, float amp) {
        for (int i = 0; i < kFrames; ++i)
            left[i] = right[i] = amp * std::sin(0.021f * static_cast<float>(b * kFrames + i));
    }
    void process(OrlanLimiterClient& client) {
        const float* in[] = {left.data(), right.data()};
        float* out[] = {outL.data(), outR.data()};
        client.processAudioFromHost(in, out, kFrames, {});
    }
    float inputPeak() const { return *std::max_element(left.begin(), left.end()); }
    float outputPeak() const { return *std::max_element(outL.begin(), outL.end()); }
    float outputMagnitude() const {
        float m = 0;
        for (float v : outL) m = std::max(m, std::fabs(v));
        return m;
    }
};

TEST(EditorWidgetThreads, MetersAndReadoutsShowWhatTheAudioThreadFed) {
    ovf::OffscreenEditor e;
    OrlanLimiterClient& client = e.client();
    OrlanLimiterGUI& gui = e.gui();
    gui.setDrawingThreads(4);
    client.resetFromHost(48000, kFrames, 2, 2);
    e.resize(735, 450);
    e.paintAll();
    client.setParameterFromHost(ovf::paramClippingOn, 1.0);

    constexpr int kBlocks = 600;
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    float highestIn = 0;
    Block last;
    std::thread audio([&] {
        Block block;
        while (frames.load() < 2) std::this_thread::yield();  // the editor is drawing
        for (int b = 0; b < kBlocks; ++b) {
            block.fill(b, 0.3f + 1.2f * static_cast<float>(b % 40) / 40.0f);
            // Host automation arrives with the audio.
            client.setParameterFromHost(ovf::paramCeiling, (b % 100) / 100.0);
            client.setParameterFromHost(ovf::paramTopClipping, 1.0 - (b % 50) / 50.0);
            client.setParameterFromHost(ovf::paramBottomClipping, (b % 30) / 30.0);
            block.process(client);
            highestIn = std::max(highestIn, block.inputPeak());
        }
        last = block;
        done = true;
    });
    while (!done.load()) {
        e.tick();
        if (frames == 2) e.click(300, 200);  // closes the notice
        if (frames % 11 == 5) e.click(250, 321, ovf::ClickKind::plain);  // the input read-out: no reset
        if (frames % 13 == 7) e.click(110, 120);                         // the top curve
        if (frames % 17 == 9) e.click(250, 346, ovf::ClickKind::alt);    // resets the output read-out
        e.paint();
        frames.fetch_add(1);
    }
    audio.join();
    e.tick();
    e.paint();
    ASSERT_GT(frames.load(), 2);
    RecordProperty("editorFrames", frames.load());

    // The input read-out holds the highest sample fed (the output one was
    // reset along the way), the bars the last block's peak.
    EXPECT_EQ(readoutText(gui.inputReadout()), expectedReadout(highestIn));
    EXPECT_NE(readoutText(gui.outputReadout()), "0.0");
    float lastInPeak = 0;
    for (float v : last.left) lastInPeak = std::max(lastInPeak, std::fabs(v));
    EXPECT_NEAR(gui.inputBar().getValue(0), barLevel(lastInPeak), 1e-6);
    EXPECT_NEAR(gui.outputBar().getValue(1), barLevel(last.outputMagnitude()), 1e-6);
    EXPECT_GE(gui.inputBar().getHold(0), gui.inputBar().getValue(0));
    EXPECT_GT(gui.clippingLed().getValue(0), 0.0f) << "a signal of up to 1.5 clips hard";
    EXPECT_FALSE(gui.notice().isVisible());
    // The value labels follow the automation at the next tick.
    char display[64];
    client.param(ovf::paramCeiling)->toDisplayN(display, sizeof display);
    EXPECT_EQ(gui.valueLabel(ovf::paramCeiling).displayText(), std::string(display) + " db");

    // A reset from the editor, then one known block: the read-outs restart from it.
    e.click(250, 321, ovf::ClickKind::doubleClick);
    e.click(250, 346, ovf::ClickKind::alt);
    client.setParameterFromHost(ovf::paramClippingOn, 0.0);
    Block known;
    known.fill(7, 0.25f);
    known.process(client);
    EXPECT_EQ(readoutText(gui.inputReadout()), expectedReadout(known.inputPeak()));
    EXPECT_EQ(readoutText(gui.outputReadout()), expectedReadout(known.outputPeak()));
    EXPECT_EQ(gui.clippingLed().getValue(0), 0.0f) << "the clipper off sends amounts of 0";
}

}  // namespace
