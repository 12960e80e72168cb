// Peak read-outs and the read-out number format: running maxima and their
// texts, resets by double-click or Alt-click, the hand-over of every feed,
// drawing and partial repaints.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

#include "editor/widgets/peakclickablelabel.h"
#include "editor/widgets/peakinputclickablelabel.h"
#include "editor/widgets/stringmgt.h"
#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::UIPEAKClickableLabel;
using ovf::UIPEAKInputClickableLabel;

constexpr RGBA kBlack{0, 0, 0, 255};
// The colour a feed hands over with its text; drawing must use kBlack instead.
constexpr RGBA kFeedColour{180, 180, 80, 255};

std::string readoutText(const ovf::ClickableReadout& r) {
    char b[256];
    r.text(b, sizeof b);
    return b;
}

// The returned string is read up to the terminator, so formatReadout has to end its text within
// kReadoutTextSize.
std::string format(float v) {
    char out[ovf::kReadoutTextSize];
    ovf::formatReadout(v, out);
    return out;
}

TEST(ReadoutFormat, TwoDecimalsInfinitiesAndTheFifteenCharacterCut) {
    // The sign of a small negative survives rounding, hence "-0.00". The last two rows show the
    // cut: the float nearest 1e20 is 100000002004087734272 and keeps its first 15 digits, while
    // -1e14 keeps 14 because the minus sign takes a place. A cut text no longer shows the size of
    // the number.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {-6.0206f, "-6.02"},
        {3.5218f, "3.52"},
        {0.0f, "0.00"},
        {-0.004f, "-0.00"},
        {-200.0f, "-200.00"},
        {-240.0f, "-240.00"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {1e20f, "100000002004087"},
        {-1e14f, "-10000000037683"},
    };
    for (const auto& c : cases) EXPECT_EQ(format(c.value), c.text) << c.value;
    EXPECT_STREQ(ovf::_formatString, "%2.2f");
}

TEST(ReadoutFormat, MatchesTheSharedFormatString) {
    // About 1600 values on both sides of zero, all short enough to escape the cut, so the texts
    // must match in full.
    for (float v = -300.0f; v < 300.0f; v += 0.37f) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%2.2f", static_cast<double>(v));
        EXPECT_EQ(format(v), expected);
    }
}

TEST(ReadoutFormat, AlwaysPrintsADecimalPoint) {
    // In such a locale printf would write "-6,02". Two locales are tried because a machine may
    // have neither installed.
    locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (!comma) comma = newlocale(LC_NUMERIC_MASK, "fr_FR.UTF-8", static_cast<locale_t>(nullptr));
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    // uselocale changes this thread only. The old locale goes back before the check, and the new
    // one is freed only once it is no longer in use.
    const locale_t previous = uselocale(comma);
    const std::string text = format(-6.0206f);
    uselocale(previous);
    freelocale(comma);
    EXPECT_EQ(text, "-6.02");
}

// ------------------------------------------------------------- peak label

struct ReadoutHost : Hosted<UIPEAKClickableLabel> {
    ReadoutHost() : Hosted(735, 450, box2i{200, 313, 300, 343}, "0.0", displayFont(), kBlack, 14) {
        widget->showDecimals(true);
    }
    std::string text() const { return readoutText(*widget); }
    // The block dies when the call returns, so the pointer handed to the widget is good only
    // during the feed.
    void feed(std::vector<float> block) { widget->sendPEAKbuffer(block.data(), static_cast<int>(block.size())); }
};

TEST(PeakReadout, ShowsTheHighestSampleSinceCreationInDecibels) {
    ReadoutHost h;
    EXPECT_EQ(h.text(), "0.0");
    // This label compares signed samples. In the first block 0.5 wins over -0.7, which by
    // magnitude would read -3.10; likewise 1.5 gives 3.52 and -3.0 is passed over. The NaN is
    // skipped and the empty block keeps the reading.
    const struct {
        std::vector<float> block;
        const char* text;
    } steps[] = {
        {{0.1f, 0.5f, -0.7f}, "-6.02"},
        {{0.25f}, "-6.02"},
        {{0.2f, NAN, 0.3f}, "-6.02"},
        {{1.0f}, "0.00"},
        {{1.5f, -3.0f}, "3.52"},
        {{}, "3.52"},
    };
    for (const auto& s : steps) {
        h.feed(s.block);
        EXPECT_EQ(h.text(), s.text);
    }
}

TEST(PeakReadout, SilenceAndNegativeExcursionsKeepTheStartingFloor) {
    // Neither 0 nor -0.9 rises above the starting maximum, so the text stays at its level: -240 dB
    // is an amplitude of 1e-12.
    for (float v : {0.0f, -0.9f}) {
        ReadoutHost h;
        for (int i = 0; i < 3; ++i) h.feed({0.0f, v, 0.0f});
        EXPECT_EQ(h.text(), "-240.00") << v;
    }
}

TEST(PeakReadout, DoubleClickOrAltClickResetsAtTheNextFeed) {
    const struct {
        const char* what;
        bool doubleClick;
        MouseState mouse;
        MouseButton button;
    } resets[] = {
        {"double click", true, {}, MouseButton::left},
        {"alt click", false, MouseState{.altPressed = true}, MouseButton::left},
        {"alt right click", false, MouseState{.altPressed = true}, MouseButton::right},
    };
    for (const auto& r : resets) {
        // The two follow-up blocks tell the reset value from the starting one. Silence after a
        // reset reads -inf, not the -240.00 of a new label, and 0.5 reads -6.02 although 0.9 came
        // before.
        for (float next : {0.0f, 0.5f}) {
            ReadoutHost h;
            h.feed({0.9f});
            const std::string before = h.text();
            EXPECT_FALSE(h.host.click(250, 320, r.button, r.doubleClick, r.mouse)) << "never handled";
            EXPECT_EQ(h.text(), before) << r.what << ": the text waits for the feed";
            h.feed({next});
            EXPECT_EQ(h.text(), next == 0.0f ? "-inf" : "-6.02") << r.what;
        }
    }
    ReadoutHost plain;
    plain.feed({0.9f});
    plain.host.click(250, 320);
    // 0.1 is below the held 0.9, so a hold cleared by mistake would show as -20.00.
    plain.feed({0.1f});
    EXPECT_EQ(plain.text(), "-0.92") << "a plain click changes nothing";
}

TEST(PeakReadout, AFeedHandsItsTextOverAgainAfterTheEditorSideSetAnother) {
    ReadoutHost h;
    h.feed({0.5f});
    // A feed that skipped its hand-over because the maximum had not changed would leave "x" on
    // show.
    h.widget->setText("x");
    h.feed({0.25f});  // the maximum, and so the value formatted, as before
    EXPECT_EQ(h.text(), "-6.02");
}

// The read-out asks for a repaint after every feed; the repaint draws only
// when the text (or what else it is drawn with) is not the one on show.
TEST(PeakReadout, ARepaintForTheTextOnShowDrawsNothing) {
    ReadoutHost h;
    h.feed({0.5f});
    // paint returns the area it redrew, which here is the whole box of the widget.
    EXPECT_EQ(h.host.paint(), h.widget->position());
    h.feed({0.25f});
    EXPECT_TRUE(h.host.paint().empty());
    // The text is the same as before, but a new colour alone must bring a full redraw.
    h.widget->color(RGBA{0, 0, 255, 255});
    h.feed({0.25f});
    EXPECT_EQ(h.host.paint(), h.widget->position());
    h.feed({1.0f});
    EXPECT_EQ(h.host.paint(), h.widget->position());
    EXPECT_EQ(h.text(), "0.00");
    h.feed({1.0f});
    EXPECT_TRUE(h.host.paint().empty());
}

TEST(PeakReadout, EveryFeedHandsOverAndQueuesARedraw) {
    ReadoutHost h;
    h.feed({0.5f});
    for (int i = 0; i < 3; ++i) {
        const uint32_t generation = h.widget->dirtyGeneration();
        // 0.1 never changes the maximum of 0.5, yet each feed must raise the generation by exactly
        // one.
        h.feed({0.1f});
        EXPECT_EQ(h.widget->dirtyGeneration(), generation + 1);
    }
    EXPECT_EQ(h.widget->textColor(), kFeedColour);
    EXPECT_EQ(h.widget->color(), kBlack);
}

TEST(PeakReadout, DrawsInItsColourNotTheHandedOverOne) {
    ReadoutHost h;
    h.feed({0.5f});
    h.host.paint();
    int black = 0, yellowish = 0;
    box2i ink{};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            const RGBA p = h.at(x, y);
            if (p == h.background(x, y)) continue;
            // Grows a box around each changed pixel; the upper edges are exclusive, hence the + 1.
            // Its centre is then compared with (50, 15), the centre of the widget.
            ink = ink.expand(box2i{x, y, x + 1, y + 1});
            black += p == kBlack;
            // The limits take in the feed colour of 180, 180, 80 and leave out black and greys.
            yellowish += p.r > 150 && p.g > 150 && p.b < 100;
        }
    EXPECT_GT(black, 10);
    EXPECT_EQ(yellowish, 0);
    EXPECT_NEAR((ink.min_x + ink.max_x) * 0.5, 50.0, 1.5);
    EXPECT_NEAR((ink.min_y + ink.max_y) * 0.5, 15.0, 1.5);
    EXPECT_LT(ink.height(), 16) << "14 pixels whatever the box";
    expectTiledRepaintEqualsFull(h, 5, 3);
}

TEST(PeakReadout, LongTextsFromTheEditorSideAreCopied) {
    ReadoutHost h;
    // 100 characters fit the 256 byte buffer of readoutText. The cut at 15 applies to formatted
    // numbers, not to texts set here.
    std::string s(100, 'x');
    h.widget->setText(s.c_str());
    // Changing the source afterwards shows that the label keeps its own copy and not the pointer.
    s[0] = 'y';
    EXPECT_EQ(h.text(), std::string(100, 'x'));
    h.widget->setText("");
    EXPECT_EQ(h.text(), "");
    // Null is accepted and reads back as an empty text.
    h.widget->setText(nullptr);
    EXPECT_EQ(h.text(), "");
    h.host.paintAll();
    EXPECT_EQ(countChangedPixels(h), 0);
}

TEST(PeakReadout, AccessorsTheEditorUses) {
    ReadoutHost h;
    EXPECT_TRUE(h.widget->showDecimals());
    EXPECT_EQ(h.widget->textSize(), 14.0f);
    // The factor applies to 16, not to the current size: 16 x 1.5 = 24, where 14 would give 21.
    h.widget->settextresizefactor(1.5f);
    EXPECT_EQ(h.widget->textSize(), 24.0f);
    EXPECT_EQ(h.widget->letterSpacing(), 3.0f);
    EXPECT_EQ(h.widget->setColor(RGBA{1, 2, 3, 4}), (RGBA{1, 2, 3, 4}));
    EXPECT_EQ(h.widget->textColor(), (RGBA{1, 2, 3, 4}));
    EXPECT_EQ(h.widget->flags(), UIElement::flagRaw) << "not animated";
}

TEST(PeakReadout, DecibelFeedKeepsItsOwnMaximum) {
    ReadoutHost h;
    // Values are taken as decibels and compared with their sign: -20.5 is the highest, where a
    // magnitude would give 130. The later -30 is lower and leaves the reading.
    const float a[] = {-130.0f, -20.5f, NAN};
    h.widget->sendPEAKbufferinDB(a, 3);
    EXPECT_EQ(h.text(), "-20.50");
    const float b[] = {-30.0f};
    h.widget->sendPEAKbufferinDB(b, 1);
    EXPECT_EQ(h.text(), "-20.50");
    const float big[] = {1e30f};
    h.widget->sendPEAKbufferinDB(big, 1);
    EXPECT_EQ(h.text().size(), 15u);
}

// ------------------------------------------------------- input peak twin

struct InputReadoutHost : Hosted<UIPEAKInputClickableLabel> {
    InputReadoutHost() : Hosted(300, 100, box2i{10, 10, 110, 40}) {}
    std::string text() const { return readoutText(*widget); }
    void feed(std::vector<float> block) { widget->sendPEAKbuffer(block.data(), static_cast<int>(block.size())); }
};

TEST(PeakInputReadout, ShowsTheHighestBlockPeakByMagnitude) {
    InputReadoutHost h;
    EXPECT_EQ(h.text(), "0.0f");
    EXPECT_EQ(h.widget->textColor(), kFeedColour);
    EXPECT_EQ(h.widget->textSize(), 16.0f);
    // Unlike the label above, this one goes by magnitude and shows -200.00 for silence. -0.5
    // therefore counts as 0.5 and wins over 0.1.
    h.feed({0.0f, 0.0f});
    EXPECT_EQ(h.text(), "-200.00");
    h.feed({0.1f, -0.5f, NAN});
    EXPECT_EQ(h.text(), "-6.02");
    const uint32_t generation = h.widget->dirtyGeneration();
    // A block below the held peak leaves the generation alone, while one equal to it counts as
    // reaching it and hands over again.
    h.feed({0.25f});
    EXPECT_EQ(h.text(), "-6.02");
    EXPECT_EQ(h.widget->dirtyGeneration(), generation) << "below the shown peak: no hand-over";
    h.feed({0.5f});
    EXPECT_EQ(h.widget->dirtyGeneration(), generation + 1) << "reaching it hands over again";
    h.host.click(20, 20, MouseButton::left, true);
    // After the reset an empty block counts as a peak of zero and gives the floor, whereas the
    // label above keeps its reading on an empty block.
    h.feed({});
    EXPECT_EQ(h.text(), "-200.00");
}

TEST(PeakInputReadout, DrawsNothingUntilGivenAFont) {
    InputReadoutHost h;
    // The text is fed before there is a font and must be kept, since nothing is fed again before
    // the second paint.
    h.feed({0.5f});
    h.host.paint();
    EXPECT_EQ(countChangedPixels(h), 0);
    h.widget->font(displayFont());
    h.widget->color(kBlack);
    // Asks for the repaint directly, as no feed follows the new font and colour.
    h.widget->setDirtyWhole();
    h.host.paint();
    EXPECT_GT(countChangedPixels(h), 10);
}

}  // namespace
