// The editor's 24 widgets: their kinds and order, what they are bound to and
// set up with, the meter feedback reaching them, and the editor's end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/main.h"
#include "editor/gui.h"
#include "editor/offscreeneditor.h"
#include "editor_test_helpers.h"
#include "framework/graphics/blend.h"

namespace {

using fw::box2i;
using ovf::OffscreenEditor;
using ovf::OrlanLimiterGUI;

// Tries each widget kind that has a parameter and gives that parameter's index, or -1 when no cast
// matches. Both curves are found through ClippingCurve. A new kind of bound widget needs its own
// branch here, otherwise it reports -1 and looks unbound.
int boundIndex(fw::UIElement* e) {
    if (auto* k = dynamic_cast<fw::UIFilmstripKnob*>(e)) return k->parameter()->index();
    if (auto* s = dynamic_cast<fw::UIImageSwitch*>(e)) return s->parameter()->index();
    if (auto* l = dynamic_cast<ovf::UIAdvParamLabel*>(e)) return l->parameter()->index();
    if (auto* c = dynamic_cast<ovf::ClippingCurve*>(e)) return c->parameter()->index();
    return -1;
}

// Each instantiation has the plain signature that Expected::kind points to. The cast also accepts
// classes derived from T, so it proves the kind and not the exact type.
template <typename T>
bool isA(fw::UIElement* e) {
    return dynamic_cast<T*>(e) != nullptr;
}

struct Expected {
    const char* name;
    bool (*kind)(fw::UIElement*);
    int param;  // -1: bound to none
};

// A row's place is the child index, and the tests below use the same numbers directly, such as 7
// for the clipping-amount LED and 13 for the makeup knob. Inserting a widget shifts those after
// it. A row left out would leave a null kind at the end of the table, which the first test would
// call.
const Expected kChildren[ovf::OrlanLimiterGUI::numWidgets] = {
    {"knob, input level", isA<fw::UIFilmstripKnob>, 0},
    {"value label, input level", isA<ovf::UIAdvParamLabel>, 0},
    {"switch, clipping", isA<fw::UIImageSwitch>, 1},
    {"bottom curve", isA<ovf::UIClippingbottomcurve>, 3},
    {"value label, bottom clipping", isA<ovf::UIAdvParamLabel>, 3},
    {"top curve", isA<ovf::UIClippingtopcurve>, 2},
    {"value label, top clipping", isA<ovf::UIAdvParamLabel>, 2},
    {"clipping-amount LED", isA<ovf::UILED_clippingamt_horizontal>, -1},
    {"switch, limiter", isA<fw::UIImageSwitch>, 4},
    {"knob, knee", isA<fw::UIFilmstripKnob>, 6},
    {"value label, knee", isA<ovf::UIAdvParamLabel>, 6},
    {"knob, ceiling", isA<fw::UIFilmstripKnob>, 5},
    {"value label, ceiling", isA<ovf::UIAdvParamLabel>, 5},
    {"knob, makeup gain", isA<fw::UIFilmstripKnob>, 7},
    {"value label, makeup gain", isA<ovf::UIAdvParamLabel>, 7},
    {"input LED bar", isA<ovf::UILEDBargraph_horizontal>, -1},
    {"output LED bar", isA<ovf::UILEDBargraph_horizontal>, -1},
    {"input read-out", isA<ovf::UIPEAKClickableLabel>, -1},
    {"output read-out", isA<ovf::UIPEAKClickableLabel>, -1},
    {"version label", isA<ovf::UILabel>, -1},
    {"knob, mix", isA<fw::UIFilmstripKnob>, 8},
    {"value label, mix", isA<ovf::UIAdvParamLabel>, 8},
    {"notice", isA<ovf::UIClickable_NagScreen>, -1},
    {"resizer", isA<fw::UIWindowResizer>, -1},
};

TEST(EditorChildren, TwentyFourInCreationOrder) {
    OffscreenEditor e;
    OrlanLimiterGUI& gui = e.gui();
    ASSERT_EQ(gui.childCount(), 24);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(kChildren[i].name);
        fw::UIElement* c = gui.child(i);
        EXPECT_TRUE(kChildren[i].kind(c));
        EXPECT_EQ(boundIndex(c), kChildren[i].param);
        EXPECT_EQ(c->parent(), &gui);
        EXPECT_TRUE(c->isVisible());
    }
    // The two bars are distinct widgets, and so are the two read-outs.
    EXPECT_EQ(&gui.inputBar(), gui.child(15));
    EXPECT_EQ(&gui.outputBar(), gui.child(16));
    EXPECT_EQ(&gui.inputReadout(), gui.child(17));
    EXPECT_EQ(&gui.outputReadout(), gui.child(18));
    EXPECT_EQ(&gui.clippingLed(), gui.child(7));
    EXPECT_EQ(&gui.notice(), gui.child(22));
    EXPECT_EQ(&gui.resizer(), gui.child(23));
    EXPECT_EQ(gui.updateMargin(), 0);
    EXPECT_TRUE(gui.isRawElement());
    EXPECT_TRUE(gui.isAnimated());
}

TEST(EditorChildren, SettingsAppliedAtCreation) {
    OffscreenEditor e;
    OrlanLimiterGUI& gui = e.gui();
    struct LabelRow {
        int param;
        fw::RGBA color;
    };
    // Parameters 1 and 4 are switches and have no value label, so they are left out here.
    for (LabelRow row : {LabelRow{0, OrlanLimiterGUI::textGrey}, LabelRow{2, OrlanLimiterGUI::textBlack},
                         LabelRow{3, OrlanLimiterGUI::textBlack}, LabelRow{5, OrlanLimiterGUI::textBlack},
                         LabelRow{6, OrlanLimiterGUI::textBlack}, LabelRow{7, OrlanLimiterGUI::textBlack},
                         LabelRow{8, OrlanLimiterGUI::textGrey}}) {
        SCOPED_TRACE("value label of parameter " + std::to_string(row.param));
        ovf::UIAdvParamLabel& label = gui.valueLabel(row.param);
        EXPECT_EQ(label.font(), &gui.editorFont());
        EXPECT_TRUE(label.showDecimals());
        EXPECT_EQ(label.color(), row.color);
    }
    for (ovf::UIPEAKClickableLabel* r : {&gui.inputReadout(), &gui.outputReadout()}) {
        EXPECT_EQ(r->font(), &gui.editorFont());
        EXPECT_EQ(r->color(), OrlanLimiterGUI::textBlack);
        EXPECT_EQ(r->textSize(), 14.0f);
        EXPECT_TRUE(r->showDecimals());
        char text[32];
        r->text(text, sizeof text);
        EXPECT_STREQ(text, "0.0");
    }
    // Casting to a reference throws if child 19 is another kind, which fails the test instead of
    // going on with a null pointer.
    auto& version = dynamic_cast<ovf::UILabel&>(*gui.child(19));
    EXPECT_EQ(version.text(), "Free version 1.0");
    EXPECT_EQ(version.labelColor(), (fw::RGBA{95, 50, 0, 255}));
    EXPECT_EQ(version.fontSize(), 12);
    for (ovf::UILEDBargraph_horizontal* bar : {&gui.inputBar(), &gui.outputBar()}) {
        EXPECT_EQ(bar->minLevel(), -60.0f);
        EXPECT_EQ(bar->maxLevel(), 6.0f);
        EXPECT_EQ(bar->rangeEnds(), (std::array<int, 4>{12, 24, 36, 128}));
    }
    EXPECT_EQ(gui.clippingLed().minLevel(), 0.0f);
    EXPECT_EQ(gui.clippingLed().maxLevel(), 9.0f);
    EXPECT_EQ(gui.clippingLed().rangeEnds(), (std::array<int, 4>{1, 3, 5, 7}));
    EXPECT_EQ(gui.resizer().idleColor(), (fw::RGBA{255, 225, 225, 96}));
    EXPECT_EQ(gui.resizer().hoverColor(), (fw::RGBA{0, 0, 0, 96}));
    EXPECT_EQ(gui.decodedBackground().width(), 735);
    EXPECT_EQ(gui.decodedBackground().height(), 450);
    EXPECT_EQ(gui.knob96Image().width(), 96);
    // The strip holds 101 square frames stacked downwards, so it is 96 * 101 = 9696 rows high and
    // frame k starts at row 96 * k. The smaller strip follows the same layout with 8080 rows.
    EXPECT_EQ(gui.knob96Image().height(), 96 * 101);
    EXPECT_EQ(gui.knob80Image().width(), 80);
    EXPECT_EQ(gui.knob80Image().height(), 80 * 101);
}

TEST(EditorChildren, ValueLabelsShowTheirParameterOnceLaidOut) {
    OffscreenEditor e;
    e.resize(735, 450);
    for (int p : {0, 2, 3, 5, 6, 7, 8}) {
        SCOPED_TRACE("parameter " + std::to_string(p));
        char display[64];
        e.client().param(p)->toDisplayN(display, sizeof display);
        const std::string_view shown = e.gui().valueLabel(p).displayText();
        // Searches for the parameter's text instead of comparing whole strings, so the label may
        // add something around it.
        EXPECT_NE(shown.find(display), std::string_view::npos) << "shown: \"" << shown << "\"";
    }
}

// Listeners on every parameter with an editor: the knob and the value label
// (or the curve and the value label) of each float parameter, the switch of
// each boolean one; none once the editor is gone.
TEST(EditorChildren, NoListenerLeftAfterTheEditorIsDestroyed) {
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    for (int p = 0; p < ovf::numParams; ++p) ASSERT_EQ(client->param(p)->listenerCount(), 0);
    // The editor is made with new and not through createGraphicsFromHost, so the test has to
    // delete it, and does so while the client and its parameters still exist.
    auto* gui = new OrlanLimiterGUI(*client);
    // Parameters 1 and 4 have only their switch; the other seven have two widgets each. The sum, 7
    // * 2 + 2 = 16, equals the number of rows in kChildren with a parameter.
    const int expected[ovf::numParams] = {2, 1, 2, 2, 1, 2, 2, 2, 2};
    for (int p = 0; p < ovf::numParams; ++p) EXPECT_EQ(client->param(p)->listenerCount(), expected[p]) << p;
    delete static_cast<fw::IGraphics*>(gui);  // the way the client deletes its editor
    // Has to run before the client is destroyed, because the parameters belong to it.
    for (int p = 0; p < ovf::numParams; ++p) EXPECT_EQ(client->param(p)->listenerCount(), 0) << p;
    fw::destroyClient(client);
}

TEST(EditorChildren, TheClientDestroysTheEditorItCreated) {
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    fw::IGraphics* g = client->createGraphicsFromHost();
    ASSERT_NE(dynamic_cast<OrlanLimiterGUI*>(g), nullptr);
    EXPECT_EQ(client->createGraphicsFromHost(), g);  // once per instance
    fw::destroyClient(client);  // the sanitizers check what this frees
}

// The five operations the client calls reach their own widget and no other.
TEST(EditorChildren, ClientFeedbackReachesItsWidgets) {
    OffscreenEditor e;
    OrlanLimiterGUI& gui = e.gui();
    e.resize(735, 450);
    auto readout = [](ovf::UIPEAKClickableLabel& r) {
        char text[32];
        r.text(text, sizeof text);
        return std::string(text);
    };
    struct Levels {
        float in, out, clip;
        std::string inText, outText;
    };
    // Reads all five widgets in one go, so that after each feed the untouched ones can be held
    // against their earlier values.
    auto levels = [&] {
        return Levels{gui.inputBar().getValue(0), gui.outputBar().getValue(0), gui.clippingLed().getValue(0),
                      readout(gui.inputReadout()), readout(gui.outputReadout())};
    };
    const Levels quiet = levels();

    e.feedInput(0.5f);
    Levels l = levels();
    EXPECT_GT(l.in, quiet.in);
    EXPECT_EQ(gui.inputBar().getValue(1), l.in);
    // The read-out shows decibels: 20 * log10(0.5) = -6.02, and the 0.25 fed to the output below
    // gives -12.04.
    EXPECT_EQ(l.inText, "-6.02");
    EXPECT_EQ(l.out, quiet.out);
    EXPECT_EQ(l.outText, quiet.outText);
    EXPECT_EQ(l.clip, quiet.clip);

    e.feedOutput(0.25f);
    l = levels();
    EXPECT_GT(l.out, quiet.out);
    EXPECT_EQ(l.outText, "-12.04");
    EXPECT_EQ(l.inText, "-6.02");
    EXPECT_EQ(l.clip, quiet.clip);

    e.feedClip(4.5f);
    l = levels();
    EXPECT_GT(l.clip, quiet.clip);
    EXPECT_EQ(l.outText, "-12.04");
}

// The operations this editor has no widget for change nothing.
TEST(EditorChildren, FeedbackWithoutAWidgetChangesNothing) {
    OffscreenEditor e;
    OrlanLimiterGUI& gui = e.gui();
    e.resize(735, 450);
    e.tick();
    // paintAll returns a view of the editor's own pixels, which a later paint may overwrite, so
    // the picture is copied for the comparison.
    const fw::OwnedImage<fw::RGBA> before = editortest::copyOf(e.paintAll());
    std::vector<uint32_t> generations;
    // Comparing generations as well as pixels also catches a widget that was marked for repainting
    // but came out looking the same.
    for (int i = 0; i < gui.childCount(); ++i) generations.push_back(gui.child(i)->dirtyGeneration());

    float loud[512];
    std::fill(std::begin(loud), std::end(loud), 0.9f);
    gui.sendFeedbackToUI(loud, 512, 48000.0f);
    gui.sendPEAKFeedbackToUI(loud, 512, 48000.0f);
    gui.sendRMSFeedbackToUI(loud, 512, 48000.0f);
    gui.sendinputPEAKtext(loud, 512);
    gui.sendoutputPEAKtext(loud, 512);
    gui.sendy2PEAKtext(loud, 512);
    gui.sendy2RMStext(loud, 512);
    gui.sendGainReductiontext(loud, 512);
    gui.sendCresttextinDB(loud, 512);
    gui.sendSDRtext(loud, loud, 512);
    gui.sendoutputPeakBargraphLinearValueToUI(loud, 512, 48000.0f);
    gui.sendAudioClippingamtSignalLevelToUI(loud, 512);
    gui.sendAudioClippingActivityamtSignalLevelToUI(0.9f);

    // Checked before the tick, because the tick may itself change a widget's generation.
    for (int i = 0; i < gui.childCount(); ++i) EXPECT_EQ(gui.child(i)->dirtyGeneration(), generations[i]) << i;
    e.tick();
    EXPECT_TRUE(editortest::sameColours(before.toRef(), e.paint()));
}

// The notice lies above every control: the first click hides it and reaches
// nothing else; the next one reaches the control.
TEST(EditorChildren, TheNoticeTakesTheFirstClick) {
    OffscreenEditor e;
    e.resize(735, 450);
    fw::Parameter& limiter = *e.client().param(ovf::paramLimiterOn);
    // The starting state is read rather than assumed; the test needs only that the first click
    // keeps it and the second one changes it.
    const double on = limiter.getNormalized();
    e.click(274, 96);  // the limiter switch, under the notice
    EXPECT_FALSE(e.gui().notice().isVisible());
    EXPECT_EQ(limiter.getNormalized(), on);
    e.click(274, 96);
    EXPECT_NE(limiter.getNormalized(), on);
}

// Stamps of the images at their own size (735 x 450, notice closed): the
// knob of parameter 7 shows the 96-pixel filmstrip, the other large knobs the
// 80-pixel one, and both switches the same two images.
TEST(EditorChildren, KnobsAndSwitchesShowTheirImages) {
    OffscreenEditor e;
    OrlanLimiterGUI& gui = e.gui();
    e.resize(735, 450);
    // Without this the notice, a later child, would count as covering the controls, and
    // expectStamp would skip their pixels and fail its minimum count.
    e.click(350, 300);  // closes the notice
    const fw::ImageRef<fw::RGBA> image = e.paintAll();
    const fw::OwnedImage<fw::RGBA>& bg = gui.cachedBackground();

    // Compares a widget's area with its stamp laid over the background by the stamp's own alpha.
    // It reads image and bg by reference, so it judges whatever was painted last.
    auto expectStamp = [&](int child, fw::ImageRef<fw::RGBA> stamp) {
        const box2i box = gui.child(child)->position();
        // Equal sizes mean the stamp is drawn unscaled, so one stamp pixel maps to one editor
        // pixel. A failed ASSERT leaves only this lambda, and the checks that follow the call
        // still run.
        ASSERT_EQ(box.width(), stamp.w);
        ASSERT_EQ(box.height(), stamp.h);
        long compared = 0, wrong = 0;
        for (int y = box.min_y; y < box.max_y; ++y)
            for (int x = box.min_x; x < box.max_x; ++x) {
                // Children with a higher index are drawn on top, so a pixel inside any visible
                // one's box says nothing certain about this widget and is skipped, even where the
                // upper widget is transparent.
                bool coveredLater = false;
                for (int i = child + 1; i < gui.childCount(); ++i)
                    coveredLater |= gui.child(i)->isVisible() && gui.child(i)->position().contains(x, y);
                if (coveredLater) continue;
                const fw::RGBA s = stamp.at(x - box.min_x, y - box.min_y);
                ++compared;
                if (!editortest::sameRGB(image.at(x, y), fw::blendRGBA(s, bg.at(x, y), s.a))) ++wrong;
            }
        // Guards against a pass with hardly anything compared: a 96 by 96 knob needs more than
        // 4608 of its 9216 pixels, an 80 by 80 one more than 3200.
        EXPECT_GT(compared, stamp.w * stamp.h / 2);
        EXPECT_EQ(wrong, 0);
    };
    // Cuts the knob's current frame out of the strip without copying. For the 96-pixel strip and k
    // = 50 that is rows 4800 to 4895. The frame number comes from the knob itself, so this checks
    // which image is drawn and where, not how a value maps to a frame.
    auto frame = [](const fw::OwnedImage<fw::RGBA>& strip, const fw::UIElement* knob) {
        const int k = dynamic_cast<const fw::UIFilmstripKnob*>(knob)->frameForValue();
        const int side = strip.width();
        return strip.toRef().cropImageRef(box2i{0, k * side, side, (k + 1) * side});
    };
    {
        SCOPED_TRACE("knob p7");
        expectStamp(13, frame(gui.knob96Image(), gui.child(13)));
    }
    {
        SCOPED_TRACE("knob p5");
        expectStamp(11, frame(gui.knob80Image(), gui.child(11)));
    }
    {
        SCOPED_TRACE("knob p6");
        expectStamp(9, frame(gui.knob80Image(), gui.child(9)));
    }
    const bool clipping = e.client().param(ovf::paramClippingOn)->getNormalized() > 0.5;
    const bool limiter = e.client().param(ovf::paramLimiterOn)->getNormalized() > 0.5;
    {
        SCOPED_TRACE("clipping switch");
        expectStamp(2, (clipping ? gui.switchOnImage() : gui.switchOffImage()).toRef());
    }
    {
        SCOPED_TRACE("limiter switch");
        expectStamp(8, (limiter ? gui.switchOnImage() : gui.switchOffImage()).toRef());
    }
    // Turn both over: each shows the other image.
    e.setFromHost(ovf::paramClippingOn, clipping ? 0.0 : 1.0);
    e.setFromHost(ovf::paramLimiterOn, limiter ? 0.0 : 1.0);
    // The repaint updates the pixels that image already views, so expectStamp needs no new
    // reference.
    e.paint();
    {
        SCOPED_TRACE("clipping switch, turned over");
        // clipping still holds the state from before the change, so the two images are swapped
        // compared with the check above.
        expectStamp(2, (clipping ? gui.switchOffImage() : gui.switchOnImage()).toRef());
    }
    {
        SCOPED_TRACE("limiter switch, turned over");
        expectStamp(8, (limiter ? gui.switchOffImage() : gui.switchOnImage()).toRef());
    }
}

}  // namespace
