// LED level bars and clipping-amount LEDs: levels from the feeds, the hold's
// fall on the tick, slot geometry and colours at the editor's boxes, the
// upright twins, and partial repaints.
#include <cmath>
#include <functional>
#include <vector>

#include "editor/widgets/led_clippingamt_horizontal.h"
#include "editor/widgets/led_clippingamt_vertical.h"
#include "editor/widgets/ledbargraph_horizontal.h"
#include "editor/widgets/ledbargraph_vertical.h"
#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::UILED_clippingamt_horizontal;
using ovf::UILED_clippingamt_vertical;
using ovf::UILEDBargraph_horizontal;
using ovf::UILEDBargraph_vertical;

constexpr RGBA kUnlit{85, 85, 85, 255};
constexpr RGBA kRed{252, 40, 12, 255}, kOrange{255, 140, 20, 255}, kYellow{255, 210, 30, 255},
    kGreyBlue{150, 150, 160, 255};

// The editor's boxes and construction arguments.
constexpr box2i kInputBarBox{245, 318, 745, 338};
constexpr box2i kClipLedBox{155, 32, 195, 52};

struct BarHost : Hosted<UILEDBargraph_horizontal> {
    BarHost() : Hosted(735, 450, kInputBarBox, -60.0f, 6.0f, 12, 24, 36, 128) {}
    void feed(float v) {
        std::vector<float> block(512, v);
        widget->sendLinearValueToUI(block.data(), 512, 48000.0f);
    }
};

struct ClipLedHost : Hosted<UILED_clippingamt_horizontal> {
    ClipLedHost() : Hosted(735, 450, kClipLedBox, 0.0f, 9.0f, 1, 3, 5, 7) {}
    void feed(float v) {
        std::vector<float> block(2048, 0.5f);
        block[777] = v;
        widget->sendLinearValueToUI(block.data(), 2048, 44100.0f);
    }
};

// Slot j's centre along the 500-pixel bar: W - mW - (j + 0.5)·u.
float barSlotCentre(int j) { return 470.0f - (static_cast<float>(j) + 0.5f) * 3.4375f; }

// Pixel rows fully inside the LED rows of the 20-pixel bar (tops 1.86 and
// 10.66, height 7.48).
const int kFullRows[] = {2, 5, 8, 11, 14, 17};

// ------------------------------------------------------------------ levels

struct FeedCase {
    const char* what;
    std::vector<float> block;
    float level;
};

TEST(LedLevelBar, BlockPeakSetsBothRowsOnTheDecibelScale) {
    const std::vector<FeedCase> cases = {
        {"0 dB", {0.25f, -1.0f, 0.5f}, 60.0f / 66.0f},
        {"+6 dB", {1.9953f}, 1.0f},
        {"past the top", {0.1f, 7.0f}, 1.0f},
        {"silence", {0.0f, 0.0f}, 0.0f},
        {"sign makes no difference", {-0.5f, 0.5f, -0.5f}, 53.97940f / 66.0f},
        {"NaN never wins", {NAN, 0.5f, NAN}, 53.97940f / 66.0f},
        {"NaN first", {NAN, 1.0f}, 60.0f / 66.0f},
    };
    for (const FeedCase& c : cases) {
        BarHost h;
        h.widget->sendLinearValueToUI(c.block.data(), static_cast<int>(c.block.size()), 0.0f);
        EXPECT_NEAR(h.widget->getValue(0), c.level, 2e-5) << c.what;
        EXPECT_EQ(h.widget->getValue(0), h.widget->getValue(1)) << c.what;
    }
}

TEST(LedLevelBar, SampleRateAndEmptyBlocksChangeNothing) {
    BarHost h;
    const float block[] = {0.5f, -0.25f};
    h.widget->sendLinearValueToUI(block, 2, 44100.0f);
    const float level = h.widget->getValue(0);
    h.widget->sendLinearValueToUI(block, 2, 192000.0f);
    EXPECT_EQ(h.widget->getValue(0), level);
    const uint32_t generation = h.widget->dirtyGeneration();
    h.widget->sendLinearValueToUI(nullptr, 0, 48000.0f);
    h.widget->sendLinearValueToUI(block, -3, 48000.0f);
    EXPECT_EQ(h.widget->getValue(1), level);
    EXPECT_EQ(h.widget->dirtyGeneration(), generation);
}

TEST(LedLevelBar, DecibelFeedsAndScaleConversions) {
    BarHost h;
    const float block[] = {-6.0f, 100.0f, 3.0f};
    h.widget->sendValueToUI(block, 3, 48000.0f);
    EXPECT_NEAR(h.widget->getValue(0), 54.0f / 66.0f, 1e-6);
    EXPECT_NEAR(h.widget->getValue(1), 54.0f / 66.0f, 1e-6);
    const float rows[] = {0.0f, -60.0f};
    h.widget->setValuesinDb(rows, 0.0f);
    EXPECT_NEAR(h.widget->getValue(0), 60.0f / 66.0f, 1e-6);
    EXPECT_EQ(h.widget->getValue(1), 0.0f);

    EXPECT_NEAR(h.widget->levelToRatio(-45.0f), 0.3214f, 1e-4);
    EXPECT_NEAR(h.widget->levelToRatio(-30.0f), 0.4545f, 1e-4);
    EXPECT_EQ(h.widget->levelToRatio(6.0f), 1.0f);
    EXPECT_EQ(h.widget->levelToRatio(-100.0f), 0.0f);
    EXPECT_NEAR(h.widget->ratioToLevel(0.5f), -27.0f, 1e-5);
    // The visual curve spreads once more below the knee.
    EXPECT_NEAR(h.widget->levelToVisualRatio(-45.0f), 0.3822f, 1e-4);
    EXPECT_EQ(h.widget->levelToVisualRatio(0.0f), h.widget->levelToRatio(0.0f));
}

TEST(LedLevelBar, LowLevelsAreDrawnSpreadUpward) {
    BarHost h;
    const float rows[] = {-46.8f, -53.4f};  // ratios 0.2 and 0.1
    h.widget->setValuesinDb(rows, 0.0f);
    EXPECT_NEAR(h.widget->drawnLevel(0), 0.2357f, 1e-4);
    EXPECT_NEAR(h.widget->drawnLevel(1), 0.1354f, 1e-4);
    const float high[] = {-20.0f, -20.0f};
    h.widget->setValuesinDb(high, 0.0f);
    EXPECT_EQ(h.widget->drawnLevel(0), h.widget->getValue(0));
}

// -------------------------------------------------------------------- hold

TEST(LedLevelBar, HoldRisesAtTheNextTickAndFallsToZeroInAbout14Seconds) {
    BarHost h;
    h.feed(2.0f);
    h.feed(0.0f);  // the level is back at 0, the pending peak stays 1
    EXPECT_EQ(h.widget->getHold(0), 0.0f);
    const float fall = static_cast<float>((1.0 / 60.0) * static_cast<double>(0.07f));
    h.host.tick(1.0 / 60.0);
    EXPECT_NEAR(h.widget->getHold(0), 1.0f - fall, 1e-6);
    EXPECT_EQ(h.widget->getHold(0), h.widget->getHold(1));
    for (int i = 1; i < 857; ++i) h.host.tick(1.0 / 60.0);
    EXPECT_GT(h.widget->getHold(0), 0.0f) << "after 857 ticks (14.28 s)";
    EXPECT_LT(h.widget->getHold(0), 0.001f);
    h.host.tick(1.0 / 60.0);
    EXPECT_EQ(h.widget->getHold(0), 0.0f) << "after 858 ticks (14.30 s)";
    // A fallen hold asks for no more repaints.
    h.host.paint();
    const uint32_t generation = h.widget->dirtyGeneration();
    h.host.tick(1.0 / 60.0);
    EXPECT_EQ(h.widget->dirtyGeneration(), generation);
}

TEST(LedLevelBar, HoldNeverFallsBelowTheCurrentLevel) {
    BarHost h;
    h.feed(2.0f);
    h.feed(0.5f);
    for (int i = 0; i < 2000; ++i) h.host.tick(1.0 / 60.0);
    EXPECT_EQ(h.widget->getHold(0), h.widget->getValue(0));
    EXPECT_NEAR(h.widget->getHold(1), 53.97940f / 66.0f, 1e-5);
}

TEST(LedLevelBar, PeaksBetweenTicksReachTheHold) {
    BarHost h;
    h.feed(1.0f);
    h.feed(2.0f);  // the loudest block of this tick
    h.feed(0.1f);
    h.host.tick(0.0);
    EXPECT_EQ(h.widget->getHold(0), 1.0f);
}

// ----------------------------------------------------------------- drawing

TEST(LedLevelBar, UnlitSlotsFormADarkStripOpenAtTheThreeGaps) {
    BarHost h;
    for (int y : kFullRows)
        for (int j = 0; j < 128; ++j) {
            const float c = barSlotCentre(j);
            const int x = static_cast<int>(std::floor(c));
            if (j == 12 || j == 24 || j == 36) {
                // The gap is 0.8·u wide: the pixels inside it keep the background.
                for (int gx = static_cast<int>(std::ceil(c - 1.375f)); gx + 1 <= c + 1.375f; ++gx)
                    EXPECT_EQ(h.at(gx, y), h.background(gx, y)) << "gap slot " << j << " x " << gx;
            } else {
                EXPECT_EQ(h.at(x, y), kUnlit) << "slot " << j << " row y " << y;
            }
        }
    // Around the rows and beyond the end slots nothing is painted.
    for (int x = 0; x < 490; x += 7) {  // the window ends 490 pixels into the bar
        EXPECT_EQ(h.at(x, 0), h.background(x, 0));
        EXPECT_EQ(h.at(x, 19), h.background(x, 19));
    }
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(h.at(28, y), h.background(28, y));
        EXPECT_EQ(h.at(471, y), h.background(471, y));
    }
}

TEST(LedLevelBar, FullScaleLightsTheZonesInTheirColours) {
    BarHost h;
    h.feed(2.0f);
    h.host.paint();
    // Slot 0 stands for the very top: a level of exactly 1 leaves it dark.
    EXPECT_EQ(h.at(static_cast<int>(barSlotCentre(0)), 5), kUnlit);
    int checked[4] = {0, 0, 0, 0};
    for (int j = 1; j < 128; ++j) {
        if (j == 12 || j == 24 || j == 36) continue;
        // Lit bars are 0.55·u = 1.89 pixels wide: look where one covers a whole pixel.
        const float c = barSlotCentre(j);
        const int x = static_cast<int>(std::ceil(c - 0.9453125f));
        if (static_cast<float>(x + 1) > c + 0.9453125f) continue;
        const int zone = j < 12 ? 0 : j < 24 ? 1 : j < 36 ? 2 : 3;
        const RGBA expected[] = {kRed, kOrange, kYellow, kGreyBlue};
        for (int y : kFullRows) EXPECT_EQ(h.at(x, y), expected[zone]) << "slot " << j;
        ++checked[zone];
        // Between two lit bars the background shows.
        const int between = static_cast<int>(std::ceil(c + 0.9453125f));
        if (static_cast<float>(between + 1) <= c + 3.4375f - 0.9453125f && j != 1 && j != 11 && j != 23 && j != 35) {
            EXPECT_EQ(h.at(between, 5), h.background(between, 5)) << "after slot " << j;
        }
    }
    for (int z = 0; z < 4; ++z) EXPECT_GT(checked[z], 2) << "zone " << z;
}

TEST(LedLevelBar, ZeroDecibelsLeavesTheRedZoneDark) {
    BarHost h;
    h.feed(1.0f);  // 60/66: slots up to 11 dark, from 13 fully lit
    h.host.paint();
    for (int j : {1, 5, 11}) EXPECT_EQ(h.at(static_cast<int>(barSlotCentre(j)), 5), kUnlit) << j;
    // Slot 14 (orange) and 40 (grey-blue) are lit: a dimmed or lit colour, not the dark grey.
    for (int j : {14, 40}) {
        const RGBA p = h.at(static_cast<int>(barSlotCentre(j)), 5);
        EXPECT_FALSE(p == kUnlit) << j;
        EXPECT_GE(p.r, 150) << j;
    }
}

TEST(LedLevelBar, HoldMarkerShowsWhileTheHoldIsAboveZero) {
    BarHost h;
    h.feed(2.0f);
    h.host.tick(1.0 / 60.0);  // hold 1, at the loud end
    h.host.paint();
    // The 0.495-pixel marker, filled once per grey-blue slot, builds up to nearly its colour.
    const RGBA marker = h.at(469, 5);
    EXPECT_GE(marker.r, 240);
    EXPECT_EQ(marker.r, marker.g);
    h.feed(0.0f);
    for (int i = 0; i < 900; ++i) h.host.tick(1.0 / 60.0);
    h.host.paint();
    EXPECT_EQ(h.at(469, 5), kUnlit);
}

TEST(LedLevelBar, NothingIsDrawnPastTheWindowEdge) {
    // The editor's bar ends ten pixels past its right edge: the window clips.
    BarHost h;
    h.feed(2.0f);
    h.host.tick(1.0 / 60.0);
    EXPECT_NO_FATAL_FAILURE(h.host.paintAll());
    EXPECT_EQ(h.gui.rawImage().w, 735);
}

TEST(LedLevelBar, TiledRepaintEqualsFullRepaint) {
    for (float level : {0.0f, 0.3f, 1.0f, 2.0f}) {
        BarHost h;
        h.feed(2.0f);
        h.host.tick(1.0 / 60.0);
        h.feed(level);
        for (int i = 0; i < 100; ++i) h.host.tick(1.0 / 60.0);
        expectTiledRepaintEqualsFull(h, 7, 4);
    }
}

// Whatever changes between repaints (a level, the hold at a tick, the pixels
// under the bar), each step's repaint of the whole box must equal a drawing
// tile by tile.
TEST(LedLevelBar, RepeatedRepaintsEqualAFreshDrawing) {
    BarHost h;
    const std::function<void()> steps[] = {
        [&] { h.feed(0.5f); },
        [&] {},  // the same again
        [&] { h.feed(0.5f); },
        [&] { h.host.tick(); },
        [&] { h.host.tick(); },
        [&] { h.feed(0.0f); },
        [&] { h.gui.backgroundShift = 3; },
        [&] {},
        [&] { h.feed(1.5f); },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i]();
        expectTiledRepaintEqualsFull(h);
    }
}

// The bar asks for a repaint after every feed; the repaint draws only when
// a level or a hold differs from the drawing on show.
TEST(LedLevelBar, ARepaintForTheLevelsOnShowDrawsNothing) {
    BarHost h;
    const box2i box = h.widget->position().intersection(h.gui.rawImage().box());  // past the right edge
    h.feed(0.5f);
    h.host.tick(1.0 / 60.0);
    EXPECT_EQ(h.host.paint(), box);
    h.feed(0.5f);
    EXPECT_TRUE(h.host.paint().empty());
    h.feed(0.25f);  // the level falls, the hold stays
    EXPECT_EQ(h.host.paint(), box);
    h.host.tick(1.0 / 60.0);  // the hold falls: the tick asks for the raw layer only
    EXPECT_EQ(h.host.paint(), box);
    h.host.tick(0.0);
    h.feed(0.25f);
    EXPECT_TRUE(h.host.paint().empty());
}

TEST(LedLevelBar, VerticalTwinStandsTheBarUpright) {
    Hosted<UILEDBargraph_vertical> h(60, 560, box2i{20, 30, 40, 530}, -60.0f, 6.0f, 12, 24, 36, 128);
    // Same levels, holds and flags as the horizontal bar.
    EXPECT_EQ(h.widget->flags(), 7u);
    const float block[] = {2.0f};
    h.widget->sendLinearValueToUI(block, 1, 48000.0f);
    h.host.paint();
    // Slot j is centred at mH + (j + 0.5)·v from the top; columns at 1.86 and 10.66 from the left.
    auto slotY = [](int j) { return static_cast<int>(30.0f + (static_cast<float>(j) + 0.5f) * 3.4375f); };
    EXPECT_EQ(h.at(5, slotY(0)), kUnlit);
    bool sawRed = false, sawGreyBlue = false;
    for (int j = 1; j < 128; ++j) {
        const float c = 30.0f + (static_cast<float>(j) + 0.5f) * 3.4375f;
        const int y = static_cast<int>(std::ceil(c - 0.9453125f));
        if (static_cast<float>(y + 1) > c + 0.9453125f) continue;
        for (int x : kFullRows) {
            const RGBA p = h.at(x, y);
            if (j < 12) {
                EXPECT_EQ(p, kRed) << j;
            }
            if (j > 36) {
                EXPECT_EQ(p, kGreyBlue) << j;
            }
            sawRed |= p == kRed;
            sawGreyBlue |= p == kGreyBlue;
        }
    }
    EXPECT_TRUE(sawRed && sawGreyBlue);
    for (int j : {12, 24, 36}) {
        const int y = static_cast<int>(std::floor(30.0f + (static_cast<float>(j) + 0.5f) * 3.4375f));
        EXPECT_EQ(h.at(5, y), h.background(5, y)) << "gap " << j;
    }
    h.host.tick(1.0 / 60.0);
    expectTiledRepaintEqualsFull(h, 3, 7);
}

// ------------------------------------------------------- clipping-amount LED

// Disc centres of the editor's 40 x 20 LED: slots 2, 4, 6 at x 29.05, 18.99,
// 8.94; rows at y 5.6 and 14.4. These pixels lie wholly inside their disc.
struct DiscPixel {
    int slot, x;
};
const DiscPixel kDiscs[] = {{2, 29}, {4, 18}, {6, 8}};
const int kDiscRows[] = {5, 14};

enum class Disc { dark, dim, full };

struct ThresholdCase {
    float magnitude;
    Disc slot2, slot4, slot6;
};

TEST(ClippingLed, DiscThresholdsOnTheEditorScale) {
    const ThresholdCase cases[] = {
        {0.0f, Disc::dark, Disc::dark, Disc::dark},
        {1.0f, Disc::dark, Disc::dark, Disc::dark},
        {1.05f, Disc::dark, Disc::dark, Disc::dim},
        {1.1596f, Disc::dark, Disc::dark, Disc::full},
        {1.4125f, Disc::dark, Disc::dark, Disc::full},
        {1.5f, Disc::dark, Disc::dim, Disc::full},
        {1.638f, Disc::dark, Disc::full, Disc::full},
        {1.995f, Disc::dark, Disc::full, Disc::full},
        {2.1f, Disc::dim, Disc::full, Disc::full},
        {2.3137f, Disc::full, Disc::full, Disc::full},
        {5.0f, Disc::full, Disc::full, Disc::full},
    };
    const RGBA fullColour[7] = {{}, {}, kRed, {}, kOrange, {}, kYellow};
    for (const ThresholdCase& c : cases) {
        for (float sign : {1.0f, -1.0f}) {
            ClipLedHost h;
            h.feed(sign * c.magnitude);
            h.host.paint();
            const Disc expected[] = {c.slot2, c.slot4, c.slot6};
            for (int d = 0; d < 3; ++d)
                for (int y : kDiscRows) {
                    const RGBA p = h.at(kDiscs[d].x, y);
                    const RGBA full = fullColour[kDiscs[d].slot];
                    switch (expected[d]) {
                        case Disc::dark: EXPECT_EQ(p, kUnlit) << c.magnitude << " slot " << kDiscs[d].slot; break;
                        case Disc::full: EXPECT_EQ(p, full) << c.magnitude << " slot " << kDiscs[d].slot; break;
                        case Disc::dim:
                            EXPECT_FALSE(p == kUnlit || p == full) << c.magnitude << " slot " << kDiscs[d].slot;
                            EXPECT_LE(p.r, full.r);
                            EXPECT_LE(p.g, full.g);
                            break;
                    }
                }
        }
    }
}

TEST(ClippingLed, LevelReachesTheTopFrom2Point8184) {
    ClipLedHost h;
    h.feed(2.8184f);
    EXPECT_NEAR(h.widget->getValue(0), 1.0f, 2e-5);
    h.feed(0.9f);
    EXPECT_EQ(h.widget->getValue(1), 0.0f);
    // The knee never applies on a scale that starts at 0 dB.
    EXPECT_EQ(h.widget->levelToVisualRatio(4.5f), h.widget->levelToRatio(4.5f));
    EXPECT_EQ(h.widget->levelToRatio(4.5f), 0.5f);
}

TEST(ClippingLed, OnlyThreeDiscsShowAndTheFirstZoneNever) {
    ClipLedHost h;
    h.feed(10.0f);
    h.host.tick(1.0 / 60.0);  // a hold is kept but not drawn
    h.host.paint();
    int red = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) red += h.at(x, y) == RGBA{252, 0, 0, 255};
    EXPECT_EQ(red, 0);
    // Left of the leftmost disc and right of the rightmost the background stays.
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(h.at(4, y), h.background(4, y));
        EXPECT_EQ(h.at(33, y), h.background(33, y));
    }
    EXPECT_EQ(h.widget->getHold(0), 1.0f);
}

TEST(ClippingLed, TiledRepaintEqualsFullRepaint) {
    for (float v : {1.0f, 1.5f, 2.2f, 3.0f}) {
        ClipLedHost h;
        h.feed(v);
        expectTiledRepaintEqualsFull(h, 5, 3);
    }
}

TEST(ClippingLed, RepeatedRepaintsEqualAFreshDrawing) {
    ClipLedHost h;
    for (float v : {3.0f, 3.0f, 0.0f, 0.0f, 8.0f}) {
        SCOPED_TRACE(v);
        h.feed(v);
        expectTiledRepaintEqualsFull(h);
        h.gui.backgroundShift += 1;
        expectTiledRepaintEqualsFull(h);
    }
}

TEST(ClippingLed, VerticalTwinStacksTheDiscsFromTheTop) {
    Hosted<UILED_clippingamt_vertical> h(100, 100, box2i{10, 10, 30, 50}, 0.0f, 9.0f, 1, 3, 5, 7);
    EXPECT_EQ(h.widget->flags(), 7u);
    const float block[] = {3.0f};
    h.widget->sendLinearValueToUI(block, 1, 48000.0f);
    h.host.paint();
    // Columns at x 5.6 and 14.4; slots 2, 4, 6 at y 14.97, 25.03, 35.09; radius 3.74.
    for (int x : {5, 14}) {
        EXPECT_EQ(h.at(x, 14), kRed);
        EXPECT_EQ(h.at(x, 25), kOrange);
        EXPECT_EQ(h.at(x, 35), kYellow);
        EXPECT_EQ(h.at(x, 5), h.background(x, 5));  // slot 0 and the first zone are never drawn
    }
    expectTiledRepaintEqualsFull(h, 2, 5);
}

TEST(LedWidgets, BadZoneEndsStayInsideTheTable) {
    Hosted<UILEDBargraph_horizontal> bar(100, 40, box2i{0, 0, 100, 20}, -60.0f, 6.0f, 40, 20, 300, -5);
    EXPECT_EQ(bar.widget->rangeEnds()[0], 40);
    EXPECT_EQ(bar.widget->rangeEnds()[1], 40);
    EXPECT_EQ(bar.widget->rangeEnds()[2], 128);
    EXPECT_EQ(bar.widget->rangeEnds()[3], 128);
    Hosted<UILED_clippingamt_horizontal> led(100, 40, box2i{0, 0, 40, 20}, 0.0f, 9.0f, 1, 3, 5, 70);
    EXPECT_EQ(led.widget->rangeEnds()[3], 7);
    EXPECT_NO_FATAL_FAILURE(led.host.paintAll());
}

}  // namespace
