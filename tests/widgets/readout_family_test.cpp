// The other members of the clickable read-out family: what each feed shows,
// their holds and reset values, resets by double-click or Alt-click, the
// signal-to-distortion buffer, bad input, drawing and partial repaints.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "editor/widgets/clickablelabel.h"
#include "editor/widgets/clippingactivityamtclickablelabel.h"
#include "editor/widgets/clippingamtclickablelabel.h"
#include "editor/widgets/crestclickablelabel.h"
#include "editor/widgets/gainreductionclickablelabel.h"
#include "editor/widgets/peakoutputclickablelabel.h"
#include "editor/widgets/rmsclickablelabel.h"
#include "editor/widgets/sdrclickablelabel.h"
#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::ClickableReadout;
using ovf::UIClickableLabel;
using ovf::UIClippingactivityamtClickableLabel;
using ovf::UIClippingamtClickableLabel;
using ovf::UICrestClickableLabel;
using ovf::UIGainReductionClickableLabel;
using ovf::UIPEAKOutputClickableLabel;
using ovf::UIRMSClickableLabel;
using ovf::UISDRClickableLabel;

constexpr RGBA kBlack{0, 0, 0, 255};
// The colour that comes with a handed-over text. It differs from kBlack so that a test can tell
// which of the two was drawn.
constexpr RGBA kFeedColour{180, 180, 80, 255};
// 100 by 30 pixels with its centre at (70, 35), the point the clicks below aim at.
constexpr box2i kBox{20, 20, 120, 50};
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
using Block = std::vector<float>;

// The 256 bytes leave ample room for fed texts, which are cut at 15 characters.
std::string textOf(const ClickableReadout& r) {
    char b[256];
    r.text(b, sizeof b);
    return b;
}

// One read-out of type W in a small editor.
template <typename W>
struct ReadoutHost : Hosted<W> {
    // Every host starts with the text "0.0". A fed number has two decimals, so "0.0" in a later
    // check means that no feed has handed anything over yet.
    ReadoutHost() : Hosted<W>(200, 80, kBox, "0.0", displayFont(), kBlack, 14) {}
    std::string text() const { return textOf(*this->widget); }
    // A double-click, or a click with Alt in m, arms the reset. The text stays as it was until the
    // next feed, so callers feed a block before they look at the result. The release ends the
    // press, leaving the host ready for another click.
    void resetBy(bool doubleClick, MouseState m = {}) {
        EXPECT_FALSE(this->host.click(70, 35, MouseButton::left, doubleClick, m)) << "the click is never handled";
        this->host.release(70, 35);
    }
};

// A sine period of amplitude 1 whose samples reach +1 and -1 exactly.
Block sinePeriod() {
    Block b(64);
    for (int i = 0; i < 64; ++i) b[i] = static_cast<float>(std::sin(2.0 * M_PI * i / 64.0));
    // Pins both extremes, so the peak is exactly 1 and its level exactly 0 dB whatever sin rounds
    // to.
    b[16] = 1.0f;
    b[48] = -1.0f;
    return b;
}

// ---------------------------------------------------------- worked numbers

TEST(ReadoutFamily, BlockPeakHoldsShowTheHighestBlockByMagnitude) {
    // The steps share one widget, so each expected text depends on the blocks before it. 0.5 gives
    // 20 log10(0.5) = -6.02; 0.25 and 0.2 are lower and leave it, with the NaN beside 0.2 skipped;
    // -1.0 counts as 1 and gives 0.00; the empty block keeps that.
    ReadoutHost<UIPEAKOutputClickableLabel> out;
    const struct {
        Block block;
        const char* text;
    } outSteps[] = {
        {{0.1f, -0.5f}, "-6.02"}, {{0.25f}, "-6.02"}, {{kNaN, 0.2f}, "-6.02"}, {{-1.0f}, "0.00"}, {{}, "0.00"},
    };
    for (const auto& s : outSteps) {
        out.widget->sendOuputPEAKbuffer(s.block.data(), static_cast<int>(s.block.size()));
        EXPECT_EQ(out.text(), s.text);
    }

    ReadoutHost<UIRMSClickableLabel> rms;
    const Block sine = sinePeriod();
    // A root mean square of this sine would be 0.707, or -3.01 dB, so 0.00 can only come from the
    // peak.
    rms.widget->sendRMSbuffer(sine.data(), static_cast<int>(sine.size()));
    EXPECT_EQ(rms.text(), "0.00") << "the block's largest magnitude, not its root mean square";
    ReadoutHost<UIRMSClickableLabel> rmsDb;
    // The decibel feed takes absolute values before comparing: 20 beats 3, although -3 dB is the
    // louder level. The later -5 counts as 5 and stays below the held 20.
    const Block db = {-20.0f, -3.0f};
    rmsDb.widget->sendRMSbufferinDB(db.data(), 2);
    EXPECT_EQ(rmsDb.text(), "20.00") << "magnitudes of the decibel values";
    const Block quieter = {-5.0f};
    rmsDb.widget->sendRMSbufferinDB(quieter.data(), 1);
    EXPECT_EQ(rmsDb.text(), "20.00");

    // Silence has no finite level. This feed shows its floor of -200 in place of -inf.
    ReadoutHost<UIRMSClickableLabel> silence;
    const Block zeros(32, 0.0f);
    silence.widget->sendRMSbuffer(zeros.data(), 32);
    EXPECT_EQ(silence.text(), "-200.00");
}

// The two feeds of this widget differ: the linear one replaces the reading on each call, the
// decibel one keeps the largest magnitude.
TEST(ReadoutFamily, GainReductionShowsEveryBlockAndHoldsItsDecibelFeed) {
    ReadoutHost<UIGainReductionClickableLabel> h;
    const Block half = {0.5f, -0.1f}, quarter = {0.25f};
    h.widget->sendGainReductionbuffer(half.data(), 2);
    EXPECT_EQ(h.text(), "-6.02");
    h.widget->sendGainReductionbuffer(quarter.data(), 1);
    EXPECT_EQ(h.text(), "-12.04") << "no hold";
    // No samples count as a peak of zero here, so the reading drops to the floor instead of
    // staying at -12.04.
    h.widget->sendGainReductionbuffer(nullptr, 0);
    EXPECT_EQ(h.text(), "-200.00");

    ReadoutHost<UIGainReductionClickableLabel> db;
    // |-6| beats |2| and gives 6.00; the next block's |-3| is lower, so the hold stays.
    const Block a = {-6.0f, 2.0f}, b = {-3.0f};
    db.widget->sendGainReductionbufferinDB(a.data(), 2);
    EXPECT_EQ(db.text(), "6.00");
    db.widget->sendGainReductionbufferinDB(b.data(), 1);
    EXPECT_EQ(db.text(), "6.00");
}

TEST(ReadoutFamily, CrestHoldsTheHighestValueHandedToIt) {
    ReadoutHost<UICrestClickableLabel> h;
    // Null buffers with a count of 123 would fault if the feed read them. Only the last argument
    // matters, and it is shown as it comes, without a logarithm.
    h.widget->sendCrestbuffer(nullptr, nullptr, nullptr, 123, 4.5f);
    EXPECT_EQ(h.text(), "4.50") << "the buffers and the count are not read";
    h.widget->sendCrestbuffer(nullptr, nullptr, nullptr, 0, 3.0f);
    EXPECT_EQ(h.text(), "4.50");
    h.widget->sendCrestbuffer(nullptr, nullptr, nullptr, 0, kNaN);
    EXPECT_EQ(h.text(), "4.50");
    // Before the reset 3.0 lost to the held 4.5; after it the same value is taken.
    h.resetBy(true);
    h.widget->sendCrestbuffer(nullptr, nullptr, nullptr, 0, 3.0f);
    EXPECT_EQ(h.text(), "3.00");
}

TEST(ReadoutFamily, CrestDecibelFeedHandsOverEachNewMaximumOfOneCall) {
    ReadoutHost<UICrestClickableLabel> h;
    // From a hold of 0, 1 and then 3 are new maxima and each is handed over; 2 is lower and NaN
    // never wins a comparison. That makes two hand-overs in one call, unlike the clipping amount,
    // which makes one per call.
    const Block values = {1.0f, 3.0f, 2.0f, kNaN};
    const uint32_t before = h.widget->dirtyGeneration();
    h.widget->sendCrestbufferinDB(values.data(), 4);
    EXPECT_EQ(h.widget->dirtyGeneration(), before + 2) << "1.00, then 3.00";
    EXPECT_EQ(h.text(), "3.00");
    // Raw values, not magnitudes; the starting hold is 0.
    ReadoutHost<UICrestClickableLabel> negative;
    // -5 is not above the starting hold of 0, so nothing is handed over and the constructor's text
    // remains. Once the hold is at -119, the same -5 is a new maximum.
    const Block below = {-5.0f};
    negative.widget->sendCrestbufferinDB(below.data(), 1);
    EXPECT_EQ(negative.text(), "0.0");
    negative.resetBy(false, MouseState{.altPressed = true});
    negative.widget->sendCrestbufferinDB(below.data(), 1);
    EXPECT_EQ(negative.text(), "-5.00") << "the reset lowers the hold to -119";
}

TEST(ReadoutFamily, SignalToDistortionRatio) {
    // a is the signal and b the distorted signal; the distortion is b - a. In the first case it is
    // 0.1 against a signal of 1, so the ratio is 10, or 20 dB. The cases that end in "-119.00" did
    // hand a text over, since the start text is "0.0": a result equal to the hold is passed on, a
    // lower one is not.
    const struct {
        const char* what;
        Block a, b;
        const char* text;
    } cases[] = {
        {"ten per cent distortion", {1.0f, -1.0f}, {1.1f, -1.1f}, "20.00"},
        {"no distortion", {1.0f, -1.0f}, {1.0f, -1.0f}, "-119.00"},
        {"no value", {}, {}, "-119.00"},
        // -inf never reaches the starting hold of -119.
        {"silence against distortion", {0.0f, 0.0f}, {0.1f, 0.0f}, "0.0"},
        {"infinite distortion", {1.0f}, {kInf}, "0.0"},
        {"NaN in the signal: no measure", {kNaN, 1.0f}, {0.5f, 1.0f}, "-119.00"},
    };
    for (const auto& c : cases) {
        // A new widget for each case, because a hold left by an earlier case would hide a lower
        // ratio.
        ReadoutHost<UISDRClickableLabel> h;
        h.widget->sendSDRbuffer(c.a.data(), c.b.data(), static_cast<int>(c.a.size()));
        EXPECT_EQ(h.text(), c.text) << c.what;
        // The count follows the length of the call, even when no text was handed over.
        EXPECT_EQ(h.widget->differenceCount(), static_cast<int>(c.a.size()));
    }
    // The hold, and the decibel twin doing the same.
    ReadoutHost<UISDRClickableLabel> h;
    // worse differs from the signal by 0.5, a ratio of 2 or 6.02 dB. It is below the held 20.00,
    // so it shows only after the reset. Both feeds work on one hold: the decibel twin sets it and
    // the linear feed respects it.
    const Block a = {1.0f, -1.0f}, b = {1.1f, -1.1f}, worse = {1.5f, -1.5f};
    h.widget->sendSDRbufferinDB(a.data(), b.data(), 2);
    EXPECT_EQ(h.text(), "20.00");
    h.widget->sendSDRbuffer(a.data(), worse.data(), 2);
    EXPECT_EQ(h.text(), "20.00");
    h.resetBy(true);
    h.widget->sendSDRbuffer(a.data(), worse.data(), 2);
    EXPECT_EQ(h.text(), "6.02");
}

TEST(ReadoutFamily, SignalToDistortionKeepsTheDifferencesWithoutGrowingOnTheFeed) {
    ReadoutHost<UISDRClickableLabel> h;
    // -1 means that no call has been made yet; a call with no samples would give 0.
    EXPECT_EQ(h.widget->differenceCount(), -1);
    EXPECT_EQ(h.widget->differenceBuffer().size(), UISDRClickableLabel::kInitialDifferenceFrames);
    Block a(600), b(600);
    // The differences repeat every seven samples, from 0 up to about 0.006, so a stored value can
    // be matched to its index.
    for (int i = 0; i < 600; ++i) a[i] = 0.5f, b[i] = 0.5f + 0.001f * static_cast<float>(i % 7);
    h.widget->sendSDRbuffer(a.data(), b.data(), 600);
    // Count and size part here: the count reports all 600 differences of the call, while the
    // buffer keeps its size and holds the first 512. Code that walks the buffer must stop at its
    // size, not at the count.
    EXPECT_EQ(h.widget->differenceCount(), 600);
    EXPECT_EQ(h.widget->differenceBuffer().size(), 512) << "a longer call stores what fits";
    std::vector<float> kept(512);
    ASSERT_EQ(h.widget->differenceBuffer().copyOut(kept.data(), 512), 512);
    // Exact comparison holds because the stored value is the same float subtraction, b - a.
    for (int i : {0, 3, 511}) EXPECT_EQ(kept[i], b[i] - a[i]);
    const std::string whole = h.text();
    // The same ratio as from a buffer large enough for every difference.
    ReadoutHost<UISDRClickableLabel> big;
    // Only this explicit call changes the size of the buffer; a feed leaves it alone.
    big.widget->reallloc_sdr_buffer(600);
    big.widget->sendSDRbuffer(a.data(), b.data(), 600);
    EXPECT_EQ(big.text(), whole);
    // Zero and negative sizes both leave an empty buffer, and a feed must still run on it without
    // storing anything.
    for (int n : {0, -3}) {
        big.widget->reallloc_sdr_buffer(n);
        EXPECT_EQ(big.widget->differenceBuffer().size(), 0);
        big.widget->sendSDRbuffer(a.data(), b.data(), 600);
        EXPECT_EQ(big.text(), whole) << "an empty buffer still measures";
    }
}

TEST(ReadoutFamily, ClippingAmountShowsTheRunningMaximumInDecibels) {
    ReadoutHost<UIClippingamtClickableLabel> h;
    // Despite the feed's name the values are linear: the maximum 2.0 is turned into 20 log10(2) =
    // 6.02.
    const Block values = {0.5f, 2.0f};
    h.widget->sendClippingbufferinDB(values.data(), 2);
    EXPECT_EQ(h.text(), "6.02");
    // None of these raises the maximum of 2, yet the call still hands over its text once.
    const Block quiet = {1.5f, 0.0f, -2.0f, kNaN};
    const uint32_t before = h.widget->dirtyGeneration();
    h.widget->sendClippingbufferinDB(quiet.data(), 4);
    EXPECT_EQ(h.text(), "6.02");
    EXPECT_EQ(h.widget->dirtyGeneration(), before + 1) << "every call hands over";

    ReadoutHost<UIClippingamtClickableLabel> below;
    // Both values are below 1 and the text is 0.00, the level of 1.0: the reading does not go
    // below 0 dB.
    const Block small = {0.5f, 0.9f};
    below.widget->sendClippingbufferinDB(small.data(), 2);
    EXPECT_EQ(below.text(), "0.00");
    below.widget->realloc_clippingamt_buffer(64);
    EXPECT_EQ(below.widget->clippingBuffer().size(), 64);
    // A negative size gives an empty buffer.
    below.widget->realloc_clippingamt_buffer(-1);
    EXPECT_EQ(below.widget->clippingBuffer().size(), 0);
}

TEST(ReadoutFamily, ClippingActivityShowsTheRunningMaximumOfAPercentage) {
    ReadoutHost<UIClippingactivityamtClickableLabel> h;
    // The percentage is shown as given, with no conversion to decibels.
    h.widget->sendClippingActivityAmountinPercentage(12.5f);
    EXPECT_EQ(h.text(), "12.50");
    // A lower value, a NaN and minus infinity must each leave the hold in place. One NaN taken as
    // the maximum would spoil later comparisons.
    for (float p : {5.0f, kNaN, -kInf}) {
        h.widget->sendClippingActivityAmountinPercentage(p);
        EXPECT_EQ(h.text(), "12.50") << p;
    }
    h.resetBy(true);
    h.widget->sendClippingActivityAmountinPercentage(5.0f);
    EXPECT_EQ(h.text(), "5.00");
}

TEST(ReadoutFamily, ClickableLabelPeakPairHasNoFloorAndRmsPairHasOne) {
    // The same silence goes to both pairs. The peak pair passes on the logarithm of zero as -inf,
    // the RMS pair stops at -200.
    const Block silence(16, 0.0f);
    ReadoutHost<UIClickableLabel> peak;
    peak.widget->sendPEAKbuffer(silence.data(), 16);
    EXPECT_EQ(peak.text(), "-inf");
    ReadoutHost<UIClickableLabel> rms;
    rms.widget->sendRMSbuffer(silence.data(), 16);
    EXPECT_EQ(rms.text(), "-200.00");

    // Each pair holds on its own values.
    ReadoutHost<UIClickableLabel> h;
    // After the peak pair holds 0.5, the quieter 0.25 still shows as -12.04 through the RMS feed,
    // so the holds are separate. The text is shared, and the latest hand-over is the one on show.
    const Block half = {-0.5f, 0.1f}, quarter = {0.25f};
    h.widget->sendPEAKbuffer(half.data(), 2);
    EXPECT_EQ(h.text(), "-6.02");
    h.widget->sendPEAKbuffer(quarter.data(), 1);
    EXPECT_EQ(h.text(), "-6.02");
    h.widget->sendRMSbuffer(quarter.data(), 1);
    EXPECT_EQ(h.text(), "-12.04");
    // The decibel feeds compare magnitudes, so -3 reads 3.00, and skip the NaN.
    const Block db = {-3.0f, kNaN};
    h.widget->sendPEAKbufferinDB(db.data(), 2);
    EXPECT_EQ(h.text(), "3.00");
    h.widget->sendRMSbufferinDB(db.data(), 2);
    EXPECT_EQ(h.text(), "3.00");

    // A call without any number changes nothing.
    const uint32_t before = h.widget->dirtyGeneration();
    const Block nans = {kNaN, kNaN};
    h.widget->sendPEAKbuffer(nans.data(), 2);
    h.widget->sendPEAKbuffer(nullptr, 0);
    h.widget->sendPEAKbufferinDB(nullptr, -5);
    EXPECT_EQ(h.widget->dirtyGeneration(), before);
    EXPECT_EQ(h.text(), "3.00");
}

// ------------------------------------------------- resets and the common part

// Each member driven through one of its feeds: what a block shows after a
// reset click, from the reset values.
struct ResetCase {
    const char* name;
    std::function<std::unique_ptr<ClickableReadout>(UIContext&)> make;
    std::function<void(ClickableReadout&, const Block&)> feed;
    Block first, afterReset;
    const char* before;  // the text after the second block, without a reset
    const char* after;   // the text after the second block, after a reset
};

// Gives the widget the same arguments as ReadoutHost but returns it as the common base, so that
// one table can hold several types.
template <typename W>
std::unique_ptr<ClickableReadout> makeReadout(UIContext& c) {
    return std::make_unique<W>(c, "0.0", displayFont(), kBlack, 14);
}

// The feed is a template argument, so the lambda captures nothing. The cast is unchecked: a row
// must name the same W here and in makeReadout.
template <typename W, void (W::*F)(const float*, int)>
std::function<void(ClickableReadout&, const Block&)> feedWith() {
    return [](ClickableReadout& r, const Block& b) { (static_cast<W&>(r).*F)(b.data(), static_cast<int>(b.size())); };
}

// Only feeds that hold are listed; the linear gain reduction feed has nothing to reset. Linear
// feeds expect 20 log10 of the value, so 4.0 gives 12.04, and decibel feeds expect the number
// itself. In the clickable label's peak row silence follows the reset and must read -inf. The
// crest, signal-to-distortion and activity read-outs have their resets checked in their own tests.
std::vector<ResetCase> resetCases() {
    return {
        {"peak output",
         makeReadout<UIPEAKOutputClickableLabel>,
         feedWith<UIPEAKOutputClickableLabel, &UIPEAKOutputClickableLabel::sendOuputPEAKbuffer>(),
         {0.9f},
         {0.5f},
         "-0.92",
         "-6.02"},
        {"peak output, dB feed resets to -60",
         makeReadout<UIPEAKOutputClickableLabel>,
         feedWith<UIPEAKOutputClickableLabel, &UIPEAKOutputClickableLabel::sendOuputPEAKbufferinDB>(),
         {70.0f},
         {50.0f},
         "70.00",
         "50.00"},
        {"rms",
         makeReadout<UIRMSClickableLabel>,
         feedWith<UIRMSClickableLabel, &UIRMSClickableLabel::sendRMSbuffer>(),
         {0.9f},
         {0.5f},
         "-0.92",
         "-6.02"},
        {"gain reduction, dB feed",
         makeReadout<UIGainReductionClickableLabel>,
         feedWith<UIGainReductionClickableLabel, &UIGainReductionClickableLabel::sendGainReductionbufferinDB>(),
         {9.0f},
         {1.0f},
         "9.00",
         "1.00"},
        {"clipping amount",
         makeReadout<UIClippingamtClickableLabel>,
         feedWith<UIClippingamtClickableLabel, &UIClippingamtClickableLabel::sendClippingbufferinDB>(),
         {4.0f},
         {2.0f},
         "12.04",
         "6.02"},
        {"clickable label, peak",
         makeReadout<UIClickableLabel>,
         feedWith<UIClickableLabel, &UIClickableLabel::sendPEAKbuffer>(),
         {0.9f},
         {0.0f},
         "-0.92",
         "-inf"},
        {"clickable label, rms dB",
         makeReadout<UIClickableLabel>,
         feedWith<UIClickableLabel, &UIClickableLabel::sendRMSbufferinDB>(),
         {9.0f},
         {1.0f},
         "9.00",
         "1.00"},
    };
}

TEST(ReadoutFamily, DoubleClickOrAltClickRestartsFromTheResetValues) {
    // Alt resets with the middle button as well as the left; a plain click is the control case
    // that must keep the hold.
    const struct {
        const char* what;
        bool doubleClick;
        MouseState mouse;
        MouseButton button;
        bool resets;
    } clicks[] = {
        {"plain click", false, {}, MouseButton::left, false},
        {"double click", true, {}, MouseButton::left, true},
        {"alt click", false, MouseState{.altPressed = true}, MouseButton::left, true},
        {"alt middle click", false, MouseState{.altPressed = true}, MouseButton::middle, true},
    };
    for (const ResetCase& c : resetCases()) {
        for (const auto& k : clicks) {
            SCOPED_TRACE(std::string(c.name) + ", " + k.what);
            // Each pair of case and click gets its own root and widget, so no hold or armed reset
            // carries over.
            HostGui gui(200, 80);
            OffscreenHost host(gui);
            std::unique_ptr<ClickableReadout> owned = c.make(gui.uiContext());
            // The widget becomes a child of gui, so the unique_ptr has to let go of it;
            // destroyChildren ends its life at the bottom of the loop.
            ClickableReadout* r = owned.release();
            gui.addChild(r);
            host.resize(200, 80);
            r->setPosition(kBox);
            c.feed(*r, c.first);
            // Taken before the click, to show that the click itself leaves the text alone.
            const std::string shown = textOf(*r);
            EXPECT_FALSE(host.click(70, 35, k.button, k.doubleClick, k.mouse));
            host.release(70, 35, k.button);
            EXPECT_EQ(textOf(*r), shown) << "the text waits for the next feed";
            c.feed(*r, c.afterReset);
            EXPECT_EQ(textOf(*r), k.resets ? c.after : c.before);
            gui.destroyChildren();
        }
    }
}

// Runs the checks that do not depend on a feed, handing the text over directly with sendTextToUI.
template <typename W>
void expectCommonPart() {
    ReadoutHost<W> h;
    EXPECT_EQ(h.text(), "0.0");
    EXPECT_EQ(h.widget->color(), kBlack);
    EXPECT_EQ(h.widget->textSize(), 14.0f);
    EXPECT_EQ(h.widget->flags(), UIElement::flagRaw) << "raw layer, not animated";
    // The colour passed here is kept as textColor(), while drawing uses color().
    h.widget->sendTextToUI("-12.34", kFeedColour);
    EXPECT_EQ(h.widget->textColor(), kFeedColour);
    h.host.paint();
    // Drawn in its colour (never the handed-over one), centred, exactly the
    // pixels of the same text drawn with the same font.
    OwnedImage<RGBA> expected(100, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) expected.toRef().at(x, y) = h.background(x, y);
    // (50, 15) is the centre of the 100 by 30 box, in the widget's own coordinates. The text is
    // laid over a copy of the background so that blended edge pixels match too.
    fillText(expected.toRef(), displayFont(), "-12.34", 14.0f, 0.0f, kBlack, 50.0f, 15.0f);
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(h.at(x, y), expected.toRef().at(x, y)) << x << ", " << y;
            ink += !(h.at(x, y) == h.background(x, y));
        }
    // Without this, two blank images would pass the comparison above.
    EXPECT_GT(ink, 20);
    EXPECT_EQ(h.widget->onMouseWheel(5, 5, 0, 1, {}), false) << "the wheel is not taken";
    expectTiledRepaintEqualsFull(h, 4, 3);
    // An empty text draws nothing.
    h.widget->sendTextToUI("", kFeedColour);
    h.host.paint();
    EXPECT_EQ(countChangedPixels(h), 0);
}

TEST(ReadoutFamily, EveryMemberDrawsItsTextCentredInItsColour) {
    expectCommonPart<UIPEAKOutputClickableLabel>();
    expectCommonPart<UIRMSClickableLabel>();
    expectCommonPart<UIGainReductionClickableLabel>();
    expectCommonPart<UICrestClickableLabel>();
    expectCommonPart<UISDRClickableLabel>();
    expectCommonPart<UIClippingamtClickableLabel>();
    expectCommonPart<UIClippingactivityamtClickableLabel>();
    expectCommonPart<UIClickableLabel>();
}

TEST(ReadoutFamily, BadInputNeverShowsMoreThanFifteenCharactersOrNaN) {
    ReadoutHost<UIPEAKOutputClickableLabel> h;
    // The feed takes magnitudes, so -inf becomes inf and beats 1e38; the NaN after it must not
    // replace it.
    const Block huge = {1e38f, -kInf, kNaN};
    h.widget->sendOuputPEAKbufferinDB(huge.data(), 3);
    EXPECT_EQ(h.text(), "inf");
    ReadoutHost<UICrestClickableLabel> c;
    // 1e30 has 31 digits before the point, so the text is cut to 15 characters. The count of -1
    // has no effect.
    c.widget->sendCrestbuffer(nullptr, nullptr, nullptr, -1, 1e30f);
    EXPECT_EQ(c.text().size(), 15u);
    ReadoutHost<UIClippingamtClickableLabel> amt;
    const Block inf = {kInf};
    amt.widget->sendClippingbufferinDB(inf.data(), 1);
    EXPECT_EQ(amt.text(), "inf");
    // Zero-size and tiny boxes draw nothing outside themselves.
    for (box2i b : {box2i{30, 30, 30, 30}, box2i{30, 30, 33, 32}}) {
        h.widget->setPosition(b);
        h.host.paintAll();
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x)
                if (!b.contains(x, y)) {
                    ASSERT_EQ(h.host.image().at(x, y), backgroundAt(x, y));
                }
    }
}

}  // namespace
