// The widgets the editor does not create, across threads (run under
// ThreadSanitizer too): an audio thread feeds every read-out while the
// editor's thread clicks resets, resizes the signal-to-distortion buffer and
// paints with several drawing threads; host automation reaches the
// parameter widgets on the audio thread while the editor ticks, hovers,
// drags and paints them.
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "editor/widgets/flatdemoknob.h"
#include "editor/widgets/rawslider.h"
#include "editor/widgets/toggleswitch.h"
#include "editor/widgets/xaxiscontroller.h"
#include "editor/widgets/ybarcontroller.h"
#include "readout_family.h"
#include "widget_host.h"

namespace {

using namespace wtest;

// The read-out writes its text into a local buffer whose size it is given, and the string returned
// is a copy, so it stays valid after the next feed.
std::string textOf(const ovf::ClickableReadout& r) {
    char b[64];
    r.text(b, sizeof b);
    return b;
}

// The test has two phases. While both threads run, the exact read-outs depend on timing, so
// nothing is compared. After the join, each member is reset and fed one known block on this
// thread, which makes the texts exact.
TEST(ReadoutFamilyThreads, FeedsOnTheAudioThreadWhileTheEditorResetsAndPaints) {
    HostGui gui(300, 360);
    // HostGui's constructor asks for one drawing thread; four let the read-outs' drawing overlap
    // itself as well as the feeds.
    gui.setDrawingThreads(4);
    OffscreenHost host(gui);
    ReadoutFamily family(gui, displayFont());
    auto [out, rms, gr, crest, sdr, amt, act, any] =
        std::tuple(family.out, family.rms, family.gr, family.crest, family.sdr, family.amt, family.act, family.any);
    ovf::ClickableReadout* const* all = family.all;
    host.resize(300, 360);
    // Two columns of four rows: entry 5 takes column 1, row 2, the box from (150, 170) to (250,
    // 210).
    for (int i = 0; i < 8; ++i) {
        all[i]->setPosition(box2i{10 + 140 * (i % 2), 10 + 80 * (i / 2), 110 + 140 * (i % 2), 50 + 80 * (i / 2)});
    }
    host.paintAll();

    constexpr int kBlocks = 3000, kFrames = 256;
    // The two counters tie the threads together: the feeder waits for two painted frames, then
    // runs at least 3000 blocks and on until 100 frames are painted. A fast feeder therefore
    // cannot finish before the painting has overlapped it.
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::thread audio([&] {
        std::vector<float> a(kFrames), b(kFrames);
        while (frames.load() < 2) std::this_thread::yield();  // the editor is drawing
        for (int k = 0; k < kBlocks || frames.load() < 100; ++k) {
            const float amp = 0.1f + 0.9f * static_cast<float>(k % 50) / 50.0f;
            for (int i = 0; i < kFrames; ++i) {
                a[i] = amp * std::sin(0.05f * static_cast<float>(k * kFrames + i));
                b[i] = a[i] * 1.1f;
            }
            // Every third block is full and the others vary in length: block 1 has 37 samples,
            // block 7 has 3 and block 256 has none, so empty blocks are fed too.
            const int n = k % 3 == 0 ? kFrames : (k * 37) % kFrames;
            out->sendOuputPEAKbuffer(a.data(), n);
            rms->sendRMSbuffer(a.data(), n);
            gr->sendGainReductionbuffer(a.data(), n);
            crest->sendCrestbufferinDB(a.data(), n);
            sdr->sendSDRbuffer(a.data(), b.data(), n);
            amt->sendClippingbufferinDB(b.data(), n);
            act->sendClippingActivityAmountinPercentage(amp * 100.0f);
            any->sendPEAKbuffer(a.data(), n);
        }
        done = true;
    });
    // This loop may end only on done: the feeder waits for frames counted here, and stopping
    // earlier would leave the join hanging.
    while (!done.load()) {
        const int f = frames.load();
        // Frames 3, 10, 17 and so on click. As 7 and 8 share no factor, 56 frames reach all eight
        // read-outs; odd frames hold Alt, even ones pass true for the flag instead.
        if (f % 7 == 3) {
            const box2i p = all[f % 8]->position();
            host.click(p.min_x + 3, p.min_y + 3, MouseButton::left, f % 2 == 0, MouseState{.altPressed = f % 2 == 1});
            host.release(p.min_x + 3, p.min_y + 3);
        }
        // The size changes between feeds that may be running: frame 1 asks for 65, frame 6 for 0,
        // frame 11 for 75.
        if (f % 5 == 1) sdr->reallloc_sdr_buffer(f % 3 == 0 ? 0 : 64 + f % 600);
        host.paint();
        frames.fetch_add(1);
    }
    audio.join();
    ASSERT_GT(frames.load(), 2);

    // One known block after a reset of each: every member restarts from it.
    for (ovf::ClickableReadout* r : family.all) {
        const box2i p = r->position();
        host.click(p.min_x + 3, p.min_y + 3, MouseButton::left, true);
        host.release(p.min_x + 3, p.min_y + 3);
    }
    // The peak of 0.5 is -6.02 dB, and b differs from a by a tenth of a, which gives the 20.00 dB
    // of the fifth text.
    const std::vector<float> a = {0.5f, -0.25f}, b = {0.55f, -0.275f};
    out->sendOuputPEAKbuffer(a.data(), 2);
    rms->sendRMSbuffer(a.data(), 2);
    gr->sendGainReductionbuffer(a.data(), 2);
    crest->sendCrestbufferinDB(a.data(), 2);
    sdr->sendSDRbuffer(a.data(), b.data(), 2);
    amt->sendClippingbufferinDB(a.data(), 2);
    act->sendClippingActivityAmountinPercentage(12.5f);
    any->sendPEAKbuffer(a.data(), 2);
    const char* expected[] = {"-6.02", "-6.02", "-6.02", "0.50", "20.00", "0.00", "12.50", "-6.02"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(textOf(*all[i]), expected[i]) << i;
    host.paint();
    gui.destroyChildren();
}

// The parameters are declared before the editor and so outlive the widgets that listen to them.
TEST(ParameterWidgetThreads, HostAutomationOnTheAudioThreadWhileTheEditorPaints) {
    LinearFloatParameter a{0, "A", "", 0.0, 1.0, 0.5}, b{1, "B", "", 0.0, 1.0, 0.5}, c{2, "C", "", 0.0, 1.0, 0.5};
    IntegerParameter steps{3, "Steps", "", 0, 10, 5};
    BoolParameter on{4, "On", true}, section{5, "Section", true};
    OwnedImage<RGBA> strip(20, 20 * 11), onImg(16, 16), offImg(16, 16);
    // Each row has its own red value, 0 to 219, so the eleven frames of 20 rows all differ; frame
    // 5 starts at red 100.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < 20; ++x) strip.at(x, y) = RGBA{static_cast<uint8_t>(y), 90, 200, 255};
    onImg.toRef().fillAll(RGBA{250, 200, 0, 255});
    offImg.toRef().fillAll(RGBA{40, 40, 40, 200});
    HostGui gui(300, 200);
    gui.setDrawingThreads(4);
    OffscreenHost host(gui);
    auto* bar = new ovf::UIYBARController(gui.uiContext(), &a);
    auto* xdot = new ovf::UIXAXISController(gui.uiContext(), &b);
    auto* slider = new ovf::UIRawSlider(gui.uiContext(), &c, &section);
    auto* knob = new ovf::UIFilmstripdemoKnob(gui.uiContext(), &steps, strip, 11, displayFont());
    auto* sw = new ovf::UIImageToggleSwitch(gui.uiContext(), &on, onImg, offImg);
    UIElement* all[] = {bar, xdot, slider, knob, sw};
    // The boxes follow the order of all and do not overlap, so a pointer at a box's centre meets
    // that widget alone.
    const box2i boxes[] = {
        {10, 10, 50, 110}, {60, 10, 180, 50}, {200, 10, 240, 190}, {60, 80, 140, 160}, {150, 100, 182, 132}};
    host.resize(300, 200);
    for (int i = 0; i < 5; ++i) {
        gui.addChild(all[i]);
        all[i]->setPosition(boxes[i]);
    }
    knob->displayMessage("+1");
    host.paintAll();

    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::thread audio([&] {
        while (frames.load() < 2) std::this_thread::yield();
        for (int k = 0; k < 4000 || frames.load() < 100; ++k) {
            // The value climbs from 0 to exactly 1 in 97 steps, reaching both ends of the range,
            // then jumps back to 0.
            const double v = (k % 97) / 96.0;
            a.setFromHost(v);
            b.setFromHost(1.0 - v);
            c.setFromHost(v);
            steps.setFromHost(v);
            on.setFromHost(k % 2);
            section.setFromHost(k % 5 != 0);
        }
        done = true;
    });
    while (!done.load()) {
        const int f = frames.load();
        const box2i p = all[f % 5]->position();
        const int x = p.min_x + p.width() / 2, y = p.min_y + p.height() / 2;
        host.move(x, y);
        // The widget changes every frame and the drag comes every third, so 15 frames drag each
        // widget once. Press, move and release stay within one frame, so no gesture is left open
        // when the loop ends.
        if (f % 3 == 0) {
            host.click(x, y);
            host.move(x + 3, y - 7, MouseState{.leftButtonDown = true});
            host.release(x + 3, y - 7);
        }
        host.tick();
        host.paint();
        frames.fetch_add(1);
    }
    audio.join();
    ASSERT_GT(frames.load(), 2);
    // The last host values show at the next paint.
    host.move(295, 195);
    // The audio thread has been joined, so nothing can overwrite these values, and the pointer now
    // rests outside all five boxes.
    a.setFromHost(0.0);
    c.setFromHost(1.0);
    host.tick();
    host.paint();
    EXPECT_EQ(c.getNormalized(), 1.0);
    EXPECT_FALSE(a.isEdited() || b.isEdited() || c.isEdited() || steps.isEdited() || on.isEdited());
    gui.destroyChildren();
    // The count is read after the widgets are destroyed: zero shows that each one took its
    // listener off, including the slider's on its second parameter.
    for (Parameter* p : std::initializer_list<Parameter*>{&a, &b, &c, &steps, &on, &section})
        EXPECT_EQ(p->listenerCount(), 0);
}

}  // namespace
