// What the audio thread does to the widgets allocates nothing: the meter
// feeds, the read-outs' formatting and hand-over (their first texts longer
// than the initial one included), and parameter changes heard by the value
// labels, the curves, the menus and the bar level label; the statistical
// displays' feeds and the bar graph's values, with blocks of any length and
// values that are not levels; every feed of the rest of the read-out family.
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "editor/widgets/UIClippingcurvetopcontroller.h"
#include "editor/widgets/bargraph.h"
#include "editor/widgets/barlevellabel.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/leveldisplay.h"
#include "editor/widgets/rmsleveldisplay.h"
#include "editor/widgets/upverticalmenu.h"
#include "editor/widgets/adv_paramlabel.h"
#include "editor/widgets/led_clippingamt_horizontal.h"
#include "editor/widgets/ledbargraph_horizontal.h"
#include "editor/widgets/peakclickablelabel.h"
#include "editor/widgets/peakinputclickablelabel.h"
#include "readout_family.h"
#include "tests/support/allocation_counter.h"
#include "widget_host.h"

namespace {

using namespace wtest;

// Widgets, buffers and the first full paint are made before the counting scope opens, so that only
// the feeds and parameter changes inside the loop are counted.
TEST(WidgetFeeds, AllocateNothingOnTheAudioThread) {
    if (!alloccount::kAllocationsCounted) GTEST_SKIP() << "allocations are not counted under the sanitizers";
    PluginParams p;
    HostGui gui(735, 450);
    OffscreenHost host(gui);
    auto* bar = new ovf::UILEDBargraph_horizontal(gui.uiContext(), -60.0f, 6.0f, 12, 24, 36, 128);
    auto* led = new ovf::UILED_clippingamt_horizontal(gui.uiContext(), 0.0f, 9.0f, 1, 3, 5, 7);
    auto* readout = new ovf::UIPEAKClickableLabel(gui.uiContext(), "0.0", displayFont(), RGBA{0, 0, 0, 255}, 14);
    auto* input = new ovf::UIPEAKInputClickableLabel(gui.uiContext());
    auto* label = new ovf::UIAdvParamLabel(gui.uiContext(), &p.ceiling);
    auto* curve = new ovf::UIClippingtopcurve(gui.uiContext(), &p.topClipping);
    for (UIElement* e : std::initializer_list<UIElement*>{bar, led, readout, input, label, curve}) gui.addChild(e);
    host.resize(735, 450);
    // The box ends at x 745, 10 pixels past the editor's width of 735.
    bar->setPosition(box2i{245, 318, 745, 338});
    led->setPosition(box2i{155, 32, 195, 52});
    readout->setPosition(box2i{200, 313, 300, 343});
    input->setPosition(box2i{200, 338, 300, 368});
    label->setPosition(box2i{310, 70, 410, 110});
    curve->setPosition(box2i{69, 86, 149, 166});
    host.paintAll();

    std::vector<float> silence(512, 0.0f), loud(2048, 1.7f), tiny(512, -1e-30f);
    // Index 100 lies within the first 512 samples, so the short feeds meet the infinite value as
    // well as the feed of 2048.
    loud[100] = -std::numeric_limits<float>::infinity();
    // The point lies in the box of readout and above that of input, which starts at y 338.
    host.click(250, 320, MouseButton::left, true);  // a reset waiting for the feed
    long count;
    {
        alloccount::Scope scope;
        for (int b = 0; b < 50; ++b) {
            // Silence, loud and tiny take turns, so consecutive blocks always differ and the
            // read-outs' texts have to change while allocations are counted.
            const std::vector<float>& block = b % 3 == 0 ? silence : b % 3 == 1 ? loud : tiny;
            // Caps the loud block at 512 samples; its full length of 2048 goes only to led.
            const int n = static_cast<int>(std::min<size_t>(block.size(), 512));
            bar->sendLinearValueToUI(block.data(), n, 48000.0f);
            led->sendLinearValueToUI(loud.data(), 2048, 48000.0f);
            readout->sendPEAKbuffer(block.data(), n);
            readout->sendPEAKbufferinDB(loud.data(), n);
            input->sendPEAKbuffer(block.data(), n);
            input->sendPEAKbufferinDB(block.data(), n);
            // The ceiling climbs from 0 to 0.98 while the top clipping falls from 1.0 to 0.02, so
            // the label and the curve keep hearing new values.
            p.ceiling.setFromHost(b / 50.0);
            p.topClipping.setFromHost(1.0 - b / 50.0);
        }
        // Read while the scope is still open and checked after it, so that whatever the test macro
        // allocates is not counted.
        count = scope.count();
    }
    EXPECT_EQ(count, 0);
    // Removes the widgets while the parameters they were built on still exist.
    gui.destroyChildren();
}

TEST(WidgetFeeds, LevelDisplaysBargraphAndMenusAllocateNothingOnTheAudioThread) {
    if (!alloccount::kAllocationsCounted) GTEST_SKIP() << "allocations are not counted under the sanitizers";
    PluginParams p;
    // Six values, 0 to 5, one for each label. It is declared before the gui and so outlives the
    // menu and the dropdown that use it.
    IntegerParameter choice{30, "Choice", "", 0, 5, 2};
    const std::string_view labels[] = {"a", "b", "c", "d", "e", "f"};
    // The first entry is null, so the menu also has to cope with an item that has no preset
    // parameter.
    Parameter* const presets[] = {nullptr, &p.ceiling};
    // Three colours, while the loop below hands over two levels at a time.
    const RGBA colors[] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}};
    HostGui gui(735, 450);
    OffscreenHost host(gui);
    auto* level = new ovf::UILevelDisplay(gui.uiContext(), RGBA{200, 40, 40, 255});
    auto* rms = new ovf::UIRMSLevelDisplay(gui.uiContext(), RGBA{40, 200, 40, 255}, 512, 1);
    auto* graph = new ovf::UIBargraph(gui.uiContext(), colors, -60.0f, 6.0f);
    auto* menu = new ovf::UIUpVerticalmenu(gui.uiContext(), &choice, presets, labels, displayFont());
    auto* dropdown = new ovf::UIDropdown(gui.uiContext(), &choice, labels, displayFont());
    auto* label = new ovf::UIBarLevelLabel(gui.uiContext(), &p.makeupGain, displayFont(), RGBA{0, 0, 0, 255});
    for (UIElement* e : std::initializer_list<UIElement*>{level, rms, graph, menu, dropdown, label}) gui.addChild(e);
    host.resize(735, 450);
    level->setPosition(box2i{10, 10, 50, 140});
    rms->setPosition(box2i{60, 10, 100, 140});
    graph->setPosition(box2i{110, 10, 150, 140});
    menu->setPosition(box2i{200, 10, 300, 190});
    dropdown->setPosition(box2i{310, 10, 610, 40});
    label->setPosition(box2i{310, 60, 410, 90});
    host.paintAll();

    // The huge block has 262144 samples, about 0.68 seconds at 384 kHz. The odd one has 777, a
    // length that is no power of two.
    std::vector<float> huge(1 << 18, 0.3f), odd(777, -1.0f), block(512, 0.05f);
    odd[3] = std::numeric_limits<float>::quiet_NaN();
    odd[4] = std::numeric_limits<float>::infinity();
    long count;
    {
        alloccount::Scope scope;
        for (int b = 0; b < 50; ++b) {
            level->sendLinearFeedbackToUI(block.data(), 512, 48000.0f);
            // Follows a block of 512 at another sample rate, so both length and rate change on
            // every call and storage sized by either would have to grow here.
            level->sendLinearFeedbackToUI(huge.data(), static_cast<int>(huge.size()), 384000.0f);
            rms->sendLinearFeedbackToUI(odd.data(), static_cast<int>(odd.size()), 44100.0f);
            // A null pointer with a length of 0: the buffer must not be read.
            rms->sendLinearFeedbackToUI(nullptr, 0, 44100.0f);
            // The first level runs from -70 to -21, below the graph's lower end of -60 for the
            // first ten rounds; the second cycles from -3 to 3.
            const float levels[] = {-70.0f + b, static_cast<float>(b % 7) - 3.0f};
            graph->setValues(levels);
            // Both the menu and the dropdown are built on this parameter, so one change reaches
            // two widgets.
            choice.setFromHost(b / 50.0);
            p.makeupGain.setFromHost(1.0 - b / 50.0);
        }
        count = scope.count();
    }
    EXPECT_EQ(count, 0);
    gui.destroyChildren();
}

// The rest of the read-out family: every feed, with block sizes that change
// from call to call (the signal-to-distortion buffer is not resized by a
// feed), NaN and infinite values, resets waiting for the feed.
TEST(WidgetFeeds, ReadoutFamilyFeedsAllocateNothing) {
    if (!alloccount::kAllocationsCounted) GTEST_SKIP() << "allocations are not counted under the sanitizers";
    HostGui gui(735, 450);
    OffscreenHost host(gui);
    ReadoutFamily family(gui, displayFont());
    auto [out, rms, gr, crest, sdr, amt, act, any] =
        std::tuple(family.out, family.rms, family.gr, family.crest, family.sdr, family.amt, family.act, family.any);
    ovf::ClickableReadout* const* all = family.all;
    host.resize(735, 450);
    for (int i = 0; i < 8; ++i) {
        // Each box is 30 pixels high with a gap of 10 to the next, so a click 5 pixels inside one
        // cannot hit its neighbour. The last one ends at y 320.
        all[i]->setPosition(box2i{10, 10 + 40 * i, 110, 40 + 40 * i});
    }
    host.paintAll();

    std::vector<float> a(2048), b(2048);
    for (int i = 0; i < 2048; ++i) {
        a[i] = 0.8f * std::sin(0.01f * static_cast<float>(i));
        // Index 0 is a multiple of 97, so each block that is not empty, even one of a single
        // sample, starts with NaN. The other samples are those of a, 5 percent larger.
        b[i] = i % 97 == 0 ? std::numeric_limits<float>::quiet_NaN() : a[i] * 1.05f;
    }
    b[7] = std::numeric_limits<float>::infinity();
    // The length changes on every call, up and down, with the empty block and the single sample
    // among them.
    const int sizes[] = {512, 0, 1, 37, 2048, 511, 3};
    long count;
    {
        alloccount::Scope scope;
        for (int k = 0; k < 70; ++k) {
            const int n = sizes[k % 7];
            // True for k = 5, 15 and so on to 65. As 10 and 7 share no factor, these seven rounds
            // meet each block size once, so a reset is also followed by the empty block. The
            // clicks run inside the scope and must not allocate either.
            if (k % 10 == 5)
                for (ovf::ClickableReadout* r : family.all)
                    host.click(r->position().min_x + 5, r->position().min_y + 5, MouseButton::left, true);
            out->sendOuputPEAKbuffer(a.data(), n);
            out->sendOuputPEAKbufferinDB(b.data(), n);
            rms->sendRMSbuffer(b.data(), n);
            rms->sendRMSbufferinDB(a.data(), n);
            gr->sendGainReductionbuffer(b.data(), n);
            gr->sendGainReductionbufferinDB(a.data(), n);
            // The last argument climbs from 0 to 20.7 over the 70 rounds.
            crest->sendCrestbuffer(a.data(), b.data(), a.data(), n, static_cast<float>(k) * 0.3f);
            crest->sendCrestbufferinDB(a.data(), n);
            sdr->sendSDRbuffer(a.data(), b.data(), n);
            // The same buffer twice: the two signals do not differ in any sample, the limit case
            // for a ratio to their difference.
            sdr->sendSDRbufferinDB(a.data(), a.data(), n);
            amt->sendClippingbufferinDB(b.data(), n);
            act->sendClippingActivityAmountinPercentage(static_cast<float>(k));
            // The same read-out takes peak and RMS feeds in turn, so it has to switch between them
            // without allocating.
            any->sendPEAKbuffer(b.data(), n);
            any->sendPEAKbufferinDB(a.data(), n);
            any->sendRMSbuffer(a.data(), n);
            any->sendRMSbufferinDB(b.data(), n);
        }
        count = scope.count();
    }
    EXPECT_EQ(count, 0);
    gui.destroyChildren();
}

}  // namespace
