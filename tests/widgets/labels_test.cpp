// Value labels and the version label: texts with units, the one rebuild per
// tick after parameter changes from any thread, setters, drawing centred in
// the box, partial repaints.
#include <algorithm>
#include <string>

#include "editor/widgets/adv_paramlabel.h"
#include "editor/widgets/label.h"
#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::UIAdvParamLabel;
using ovf::UILabel;

// Both colours are opaque, so a pixel wholly covered by a glyph takes exactly this value. The
// tests for solid text compare pixels with == and rely on that.
constexpr RGBA kGrey{210, 210, 210, 255};
constexpr RGBA kBlack{0, 0, 0, 255};

// A value label at a 100 x 40 box, configured as the editor does.
struct LabelHost : Hosted<UIAdvParamLabel> {
    // The parameter must outlive the host, because the widget listens to it until destroyed. The
    // box is 100 x 40, so its centre in widget coordinates is (50, 20). The closing paint leaves
    // the finished configuration on show, so tests can compare later drawings with it.
    explicit LabelHost(FloatParameter* p, RGBA colour = kBlack) : Hosted(200, 80, box2i{30, 20, 130, 60}, p) {
        widget->font(displayFont());
        widget->showDecimals(true);
        widget->color(colour);
        widget->textSize(16.0f);
        widget->letterSpacing(2.0f);
        host.paint();
    }
};

// Ink box of pixels that differ from the background, in widget coordinates.
template <typename W>
box2i inkBox(const Hosted<W>& h) {
    // Stays empty when no pixel differs, so callers check empty() before they use the edges. Each
    // pixel adds a half-open 1 x 1 box: ink in columns 10 to 19 gives min_x 10, max_x 20 and width
    // 10.
    box2i ink{};
    for (int y = 0; y < h.widget->height(); ++y)
        for (int x = 0; x < h.widget->width(); ++x)
            if (!(h.at(x, y) == h.background(x, y))) ink = ink.expand(box2i{x, y, x + 1, y + 1});
    return ink;
}

// The pointer refers to a member of the test's PluginParams, which has to live as long as the
// table.
struct TextCase {
    const char* what;
    FloatParameter* param;
    double plain;
    const char* text;
};

TEST(ValueLabel, ShowsTheDisplayTextWithTheUnit) {
    PluginParams p;
    const TextCase cases[] = {
        {"input level 0 dB", &p.inputLevel, 0.0, "0.0 dB"},
        {"mix 100", &p.mix, 100.0, "100.00 %"},
        {"ceiling -3", &p.ceiling, -3.0, "-3.00 db"},
        {"top clipping 0.99", &p.topClipping, 0.99, "0.99 V"},
        {"bottom clipping -0.99", &p.bottomClipping, -0.99, "-0.99 V"},
        {"knee -18", &p.knee, -18.0, "-18.00 db"},
        {"makeup gain 36", &p.makeupGain, 36.0, "36.00 db"},
    };
    for (const TextCase& c : cases) {
        // The value is set before the label exists, so the constructed label shows it without a
        // tick. setFromHost takes the normalized value, hence the conversion from the plain one.
        c.param->setFromHost(c.param->toNormalized(c.plain));
        LabelHost h(c.param);
        EXPECT_EQ(h.widget->displayText(), c.text) << c.what;
    }
}

// The cut counts characters and does not look for a decimal point. "-3.00" becomes "-3", but "0.0"
// has just three characters, so the input level keeps only the space and its unit.
TEST(ValueLabel, WithoutDecimalsTheLastThreeCharactersAreCut) {
    PluginParams p;
    LabelHost ceiling(&p.ceiling);
    EXPECT_EQ(ceiling.widget->displayText(), "-3.00 db");
    ceiling.widget->showDecimals(false);
    EXPECT_EQ(ceiling.widget->displayText(), "-3 db") << "the setter rebuilds at once";
    LabelHost input(&p.inputLevel);
    input.widget->showDecimals(false);
    EXPECT_EQ(input.widget->displayText(), " dB");
    // A display text shorter than three characters leaves a space and the unit.
    LinearFloatParameter tiny(0, "tiny", "Hz", 0.0, 9.0, 5.0, "%.0f");
    // The format has no decimals, so the number is "5", a single character, and the cut must stop
    // at its start.
    LabelHost t(&tiny);
    EXPECT_EQ(t.widget->displayText(), "5 Hz");
    t.widget->showDecimals(false);
    EXPECT_EQ(t.widget->displayText(), " Hz");
}

TEST(ValueLabel, ParameterChangesOnlyFlagTheTextUntilTheTick) {
    PluginParams p;
    LabelHost h(&p.ceiling);
    // Marks are counted from here, since configuring the label in LabelHost has already made some.
    const uint32_t generation = h.widget->dirtyGeneration();
    // Two changes between two ticks, from the host (any thread): no
    // formatting and no dirty mark there, one rebuild at the tick.
    p.ceiling.setFromHost(p.ceiling.toNormalized(-12.0));
    p.ceiling.setFromHost(p.ceiling.toNormalized(-24.5));
    EXPECT_EQ(h.widget->displayText(), "-3.00 db");
    EXPECT_EQ(h.widget->dirtyGeneration(), generation);
    h.host.tick();
    EXPECT_EQ(h.widget->displayText(), "-24.50 db");
    // One mark for two changes shows that they were merged, and the text comes from the later
    // value, -24.5.
    EXPECT_EQ(h.widget->dirtyGeneration(), generation + 1);
    // A tick with nothing new rebuilds nothing.
    h.host.tick();
    EXPECT_EQ(h.widget->dirtyGeneration(), generation + 1);
}

TEST(ValueLabel, SettersAndTheirDirtyMarks) {
    PluginParams p;
    LabelHost h(&p.mix);
    uint32_t generation = h.widget->dirtyGeneration();
    // The factor 2 gives 32 pixels and spacing 4, twice the 16 and 2 that LabelHost sets.
    h.widget->settextresizefactor(2);
    EXPECT_EQ(h.widget->textSize(), 32.0f);
    EXPECT_EQ(h.widget->letterSpacing(), 4.0f);
    EXPECT_EQ(h.widget->dirtyGeneration(), generation) << "no dirty mark";
    EXPECT_EQ(h.widget->textSize(20.0f), 20.0f);
    EXPECT_EQ(h.widget->letterSpacing(2.5f), 2.5f);
    EXPECT_EQ(h.widget->text("ignored"), "ignored");
    EXPECT_EQ(h.widget->text(), "ignored");
    EXPECT_EQ(h.widget->displayText(), "100.00 %") << "the text accessors are not drawn";
    // The three marks come from textSize(20), letterSpacing(2.5) and text("ignored"), one each.
    // The calls without an argument only read and add none.
    EXPECT_EQ(h.widget->dirtyGeneration(), generation + 3);
}

TEST(ValueLabel, DrawsCentredInItsColour) {
    PluginParams p;
    LabelHost h(&p.mix, kGrey);
    const box2i ink = inkBox(h);
    ASSERT_FALSE(ink.empty());
    // The edges are half-open, so half their sum is the centre. The tolerance of 1.5 pixels leaves
    // room for uneven glyph shapes and rounding.
    EXPECT_NEAR((ink.min_x + ink.max_x) * 0.5, 50.0, 1.5);
    EXPECT_NEAR((ink.min_y + ink.max_y) * 0.5, 20.0, 1.5);
    EXPECT_GT(ink.width(), 50) << "\"100.00 %\" at 16 pixels with spacing 2";
    int solid = 0;
    // Counts only pixels of exactly the text colour. Blended glyph edges differ from it, so this
    // proves the colour where inkBox proves only that something was drawn.
    for (int y = ink.min_y; y < ink.max_y; ++y)
        for (int x = ink.min_x; x < ink.max_x; ++x) solid += h.at(x, y) == kGrey;
    EXPECT_GT(solid, 20);
}

TEST(ValueLabel, ColorChangesTheDrawingAndTextColorDoesNot) {
    PluginParams p;
    LabelHost h(&p.ceiling, kBlack);
    const std::vector<RGBA> black = h.pixels();
    h.widget->textColor(RGBA{255, 0, 0, 255});
    // Painting again before comparing matters: without it the old pixels would match even if
    // textColor did affect the drawing.
    h.host.paint();
    EXPECT_EQ(h.pixels(), black);
    h.widget->color(kGrey);
    h.host.paint();
    EXPECT_NE(h.pixels(), black);
}

TEST(ValueLabel, TiledRepaintEqualsFullRepaint) {
    PluginParams p;
    LabelHost h(&p.knee, kGrey);
    expectTiledRepaintEqualsFull(h, 6, 3);
    // The larger text and the other tiling make the tile borders cut the glyphs in different
    // places.
    h.widget->textSize(24.0f);
    expectTiledRepaintEqualsFull(h, 7, 5);
}

TEST(ValueLabel, StopsListeningWhenDestroyed) {
    PluginParams p;
    {
        // The inner scope destroys the label while the parameters still live, so the count can be
        // read afterwards.
        LabelHost h(&p.makeupGain);
        EXPECT_EQ(p.makeupGain.listenerCount(), 1);
    }
    EXPECT_EQ(p.makeupGain.listenerCount(), 0);
    p.makeupGain.setFromHost(0.2);  // no listener left to call
}

TEST(ValueLabel, NoFontDrawsNothing) {
    PluginParams p;
    // Built without LabelHost, so font() is never called. Decimals and colour are set as usual,
    // which leaves the absent font as the only reason for an empty drawing.
    Hosted<UIAdvParamLabel> h(200, 80, box2i{30, 20, 130, 60}, &p.mix);
    h.widget->showDecimals(true);
    h.widget->color(kBlack);
    h.host.paint();
    EXPECT_EQ(countChangedPixels(h), 0);
}

// ------------------------------------------------------------ version label

struct VersionHost : Hosted<UILabel> {
    // The default box is 100 x 30, so centred text has its middle at (50, 15) in widget
    // coordinates.
    VersionHost(box2i box = box2i{5, 343, 105, 373})
        : Hosted(735, 450, box, displayFont(), RGBA{95, 50, 0, 255}, 12, "Free version 1.0") {}
};

TEST(TextLabel, VersionLabelIsCentredBrownText) {
    VersionHost h;
    EXPECT_EQ(h.widget->text(), "Free version 1.0");
    const box2i ink = inkBox(h);
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR((ink.min_x + ink.max_x) * 0.5, 50.0, 1.5);
    EXPECT_NEAR((ink.min_y + ink.max_y) * 0.5, 15.0, 1.5);
    EXPECT_LT(ink.height(), 14) << "12 pixels from ascender to descender";
    // One pixel of the exact colour is enough, as thin strokes at 12 pixels may be mostly blended.
    bool brown = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) brown |= h.at(x, y) == RGBA{95, 50, 0, 255};
    EXPECT_TRUE(brown);
    expectTiledRepaintEqualsFull(h, 4, 2);
}

TEST(TextLabel, TextWiderThanTheBoxIsCut) {
    // At the smallest editor size the box is 65 x 20 and the text keeps 12
    // pixels; the version text fits it in the display face, a longer one does not.
    VersionHost h(box2i{3, 223, 68, 243});
    h.widget->setText("Free version 1.0 of the editor");
    h.host.paintAll();
    const ImageRef<RGBA> img = h.host.image();
    // Scans the box and a margin in window coordinates: 3 columns to the left, 12 to the right, 8
    // rows above and 7 below. Any changed pixel there means that text escaped the clipping.
    for (int y = 215; y < 250; ++y)
        for (int x = 0; x < 80; ++x)
            if (!box2i{3, 223, 68, 243}.contains(x, y)) {
                EXPECT_EQ(img.at(x, y), backgroundAt(x, y)) << x << "," << y;
            }
    // inkBox looks only inside the widget, so ink from 0 to 65 fills the full width. Text shrunk
    // to fit or aligned to one side could miss an edge.
    const box2i ink = inkBox(h);
    EXPECT_EQ(ink.min_x, 0) << "the text runs past the box's left edge";
    EXPECT_EQ(ink.max_x, 65) << "the text runs past the box's right edge";
    expectTiledRepaintEqualsFull(h, 4, 2);
}

TEST(TextLabel, SetTextReusesOrGrowsItsCopy) {
    VersionHost h;
    // Kept only to compare addresses. It is not read after setText, which may replace the storage.
    const char* before = h.widget->text().data();
    h.widget->setText("short");
    EXPECT_EQ(h.widget->text(), "short");
    EXPECT_EQ(h.widget->text().data(), before) << "a shorter text reuses the allocation";
    // At 36 characters this exceeds the 16 of the version text, so the copy has to grow.
    std::string longer = "a text longer than the first one set";
    h.widget->setText(longer.c_str());
    longer[0] = 'X';  // the label keeps its own copy
    EXPECT_EQ(h.widget->text(), "a text longer than the first one set");
    // A null pointer is accepted and stored as the empty text.
    h.widget->setText(static_cast<const char*>(nullptr));
    EXPECT_EQ(h.widget->text(), "");
    h.host.paint();
    EXPECT_EQ(countChangedPixels(h), 0) << "the empty text draws nothing";
}

}  // namespace
