// The read-out family across threads (run under ThreadSanitizer too): an
// audio thread feeds every member while the editor's thread clicks resets,
// resizes the signal-to-distortion buffer and paints with several drawing
// threads. Afterwards each read-out shows what its last feeds handed over.
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "readout_family.h"
#include "widget_host.h"

namespace {

using namespace wtest;

// Copies the text out through a 64-byte buffer; the returned string ends at the first NUL, so
// text() has to terminate what it writes.
std::string textOf(const ovf::ClickableReadout& r) {
    char b[64];
    r.text(b, sizeof b);
    return b;
}

TEST(ReadoutFamilyThreads, FeedsOnTheAudioThreadWhileTheEditorResetsAndPaints) {
    HostGui gui(300, 360);
    gui.setDrawingThreads(4);
    OffscreenHost host(gui);
    ReadoutFamily family(gui, displayFont());
    auto [out, rms, gr, crest, sdr, amt, act, any] =
        std::tuple(family.out, family.rms, family.gr, family.crest, family.sdr, family.amt, family.act, family.any);
    ovf::ClickableReadout* const* all = family.all;
    host.resize(300, 360);
    for (int i = 0; i < 8; ++i) {
        // Two columns and four rows of 100 x 40 boxes that do not overlap: i = 5 is column 1, row
        // 2, the box from (150, 170) to (250, 210).
        all[i]->setPosition(box2i{10 + 140 * (i % 2), 10 + 80 * (i / 2), 110 + 140 * (i % 2), 50 + 80 * (i / 2)});
    }
    host.paintAll();

    constexpr int kBlocks = 3000, kFrames = 256;
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::thread audio([&] {
        std::vector<float> a(kFrames), b(kFrames);
        while (frames.load() < 2) std::this_thread::yield();  // the editor is drawing
        // Runs for at least 3000 blocks and goes on until 100 frames are painted, so feeds and
        // paints overlap even where painting is slow.
        for (int k = 0; k < kBlocks || frames.load() < 100; ++k) {
            const float amp = 0.1f + 0.9f * static_cast<float>(k % 50) / 50.0f;
            for (int i = 0; i < kFrames; ++i) {
                a[i] = amp * std::sin(0.05f * static_cast<float>(k * kFrames + i));
                b[i] = a[i] * 1.1f;
            }
            // Every third block is full, the others hold 0 to 255 values: k = 1 gives 37, k = 256
            // gives 0, an empty block.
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
    while (!done.load()) {
        const int f = frames.load();
        // Every seventh frame presses one box, with Alt on odd frames and as a double click on
        // even ones: f = 3 Alt-clicks member 3, f = 10 double-clicks member 2.
        if (f % 7 == 3) {
            const box2i p = all[f % 8]->position();
            host.click(p.min_x + 3, p.min_y + 3, MouseButton::left, f % 2 == 0, MouseState{.altPressed = f % 2 == 1});
            host.release(p.min_x + 3, p.min_y + 3);
        }
        // The size changes while the audio thread may be feeding the same member: f = 1 asks for
        // 65, f = 6 for 0.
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
    // The peak 0.5 is 20 log10(0.5) = -6.02 dB. Each b is 1.1 times its a, so the difference is a
    // tenth of the signal: 20 dB.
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

}  // namespace
