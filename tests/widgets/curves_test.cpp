// Clipping-curve controls and the bend curve: apex positions, the pointer
// mapping, edit gestures, Alt defaults, the hover dot, redraws on host
// changes, partial repaints.
#include <string>
#include <vector>

#include "editor/widgets/UIClippingcurvebottomcontroller.h"
#include "editor/widgets/UIClippingcurvetopcontroller.h"
#include "editor/widgets/uibendcurve.h"
#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::UIBendcurve;
using ovf::UIClippingbottomcurve;
using ovf::UIClippingtopcurve;

constexpr RGBA kCurveDot{150, 60, 60, 0};  // the curve colour, alpha byte 0 included
// Both boxes are 80 by 80 pixels. At this height the usable rows run from 4 to 75, a span of 71 on
// which the expected values below rest.
constexpr box2i kTopBox{69, 86, 149, 166};
constexpr box2i kBottomBox{149, 166, 229, 246};
const MouseState kAlt{.altPressed = true};

// A curve at the editor's box, its parameter joined to a client whose host
// command records the edits.
template <typename W>
struct CurveHost : Hosted<W> {
    // The base builds the widget first. The recorder is set on the client before the parameter is
    // joined to it, so no edit can pass unrecorded.
    CurveHost(FloatParameter* p, box2i box) : Hosted<W>(300, 300, box, p), param(p) {
        client.setHostCommand(&recorder);
        p->setClient(&client);
    }
    // The tests' parameters outlive this host, so the parameter must let go of the client before
    // the members are destroyed, or it would keep a dangling pointer.
    ~CurveHost() { param->setClient(nullptr); }
    // Editor pixels of a point in the widget.
    int ex(int x) const { return this->widget->position().min_x + x; }
    // The argument may lie outside the widget: ey(-100) in the top box gives 86 - 100 = -14.
    int ey(int y) const { return this->widget->position().min_y + y; }
    // Pixels painted with the full curve colour.
    std::vector<std::pair<int, int>> dots() const {
        // All four bytes must match, so a pixel blended from curve and background is not counted.
        std::vector<std::pair<int, int>> v;
        for (int y = 0; y < this->widget->height(); ++y)
            for (int x = 0; x < this->widget->width(); ++x)
                if (this->at(x, y) == kCurveDot) v.push_back({x, y});
        return v;
    }
    FloatParameter* param;
    BareClient client;
    RecordingHost recorder;
};

// The rows in the tables follow 4 + (1 - normalized) * 71, cut to a whole row: 0.5 gives 39.5 and
// so 39. The same rule serves both curves.
struct ApexCase {
    double normalized;
    int apexY;
};

TEST(ClippingCurves, TopHumpStandsOnTheBottomEdge) {
    const ApexCase cases[] = {{1.0, 4}, {0.0, 75}, {0.5, 39}};
    for (const ApexCase& c : cases) {
        PluginParams p;
        p.topClipping.setFromHost(c.normalized);
        CurveHost<UIClippingtopcurve> h(&p.topClipping, kTopBox);
        const auto dots = h.dots();
        ASSERT_FALSE(dots.empty());
        // 80 is one past the last row, so any dot replaces it.
        int top = 80;
        for (auto [x, y] : dots) top = std::min(top, y);
        EXPECT_EQ(top, c.apexY) << c.normalized;
        EXPECT_EQ(h.at(40, c.apexY), kCurveDot) << "apex at the middle";
        // Every dot is one pixel of the full colour: the rest is background.
        EXPECT_EQ(countChangedPixels(h), static_cast<int>(dots.size()));
        // The integer division gives 26, so the limit is 54 dots: a dotted outline, not a filled
        // hump.
        EXPECT_LE(dots.size(), 2u * (80 / 3 + 1));
    }
}

TEST(ClippingCurves, BottomTroughHangsFromTheTopEdge) {
    const ApexCase cases[] = {{0.0, 75}, {1.0, 4}, {0.5, 39}};
    for (const ApexCase& c : cases) {
        PluginParams p;
        p.bottomClipping.setFromHost(c.normalized);
        CurveHost<UIClippingbottomcurve> h(&p.bottomClipping, kBottomBox);
        // An empty dot list would leave 0 here and fail each case, since the smallest apex row
        // expected is 4.
        int bottom = 0;
        for (auto [x, y] : h.dots()) bottom = std::max(bottom, y);
        EXPECT_EQ(bottom, c.apexY) << c.normalized;
        EXPECT_EQ(h.at(40, c.apexY), kCurveDot);
        EXPECT_EQ(h.at(0, 0), kCurveDot) << "the first dot lies on the top-left pixel";
    }
}

struct ClickCase {
    int y;
    double normalized;
};

TEST(ClippingCurves, PointerHeightSetsTheValueInOneGesturePerClickAndDrag) {
    PluginParams p;
    CurveHost<UIClippingtopcurve> h(&p.topClipping, kTopBox);
    // The value is 1 - (y - 4) / 71, held to 0..1. Rows 0 and 79 lie outside 4..75 and saturate;
    // row 39 gives 1 - 35 / 71 = 0.507.
    const ClickCase clicks[] = {{4, 1.0}, {75, 0.0}, {0, 1.0}, {79, 0.0}, {39, 1.0 - 35.0 / 71.0}};
    for (const ClickCase& c : clicks) {
        // The first, middle and last columns must give the same value, as only the height counts.
        for (int x : {0, 40, 79}) {
            h.host.click(h.ex(x), h.ey(c.y));
            h.host.release(h.ex(x), h.ey(c.y));
            EXPECT_NEAR(p.topClipping.getNormalized(), c.normalized, 1e-6) << "y " << c.y << " x " << x;
        }
    }
    h.host.click(h.ex(40), h.ey(4));
    // The plain value stops at 0.99 where the normalized one reaches 1.0, and at 0.01 where that
    // is 0.0.
    EXPECT_NEAR(p.topClipping.value(), 0.99, 1e-6);
    h.host.release(h.ex(40), h.ey(4));
    h.host.click(h.ex(40), h.ey(75));
    EXPECT_NEAR(p.topClipping.value(), 0.01, 1e-6);
    h.host.release(h.ex(40), h.ey(75));

    h.recorder.events.clear();
    // Moves to y 32, -12, -56, -100: past the top the value saturates.
    h.host.drag(h.ex(40), h.ey(75), h.ex(40), h.ey(-100), 4);
    EXPECT_EQ(p.topClipping.getNormalized(), 1.0);
    // The press is a gesture of its own, and its set is sent although the value is already 0. The
    // first move opens a second gesture that lasts until the release. Row 32 gives 1 - 28 / 71 =
    // 0.6056, and repeated values of 1 are still sent.
    const std::vector<std::string> expected = {"begin 2",      "set 2 0.0000", "end 2",        "begin 2",
                                               "set 2 0.6056", "set 2 1.0000", "set 2 1.0000", "set 2 1.0000",
                                               "end 2"};
    EXPECT_EQ(h.recorder.events, expected);
    EXPECT_FALSE(p.topClipping.isEdited());
}

TEST(ClippingCurves, AnyButtonAndDoubleClicksActLikeALeftClick) {
    PluginParams p;
    CurveHost<UIClippingbottomcurve> h(&p.bottomClipping, kBottomBox);
    for (MouseButton b : {MouseButton::right, MouseButton::middle}) {
        // Starting each round from 0.5 makes sure that this button's click, not the previous one,
        // brings the value to 1.0.
        p.bottomClipping.setFromHost(0.5);
        h.host.click(h.ex(10), h.ey(4), b);
        h.host.release(h.ex(10), h.ey(4), b);
        EXPECT_EQ(p.bottomClipping.getNormalized(), 1.0);
        EXPECT_NEAR(p.bottomClipping.value(), -0.01, 1e-6);
    }
    h.host.click(h.ex(10), h.ey(75), MouseButton::left, true);
    h.host.release(h.ex(10), h.ey(75));
    EXPECT_NEAR(p.bottomClipping.value(), -0.99, 1e-6);
}

TEST(ClippingCurves, AltClickRestoresTheDefaultAndAltDragHoldsTheValue) {
    PluginParams p;
    CurveHost<UIClippingtopcurve> top(&p.topClipping, kTopBox);
    p.topClipping.setFromHost(0.3);
    // Without Alt, row 70 would give a normalized 1 - 66 / 71 = 0.07, so 0.99 can only be the
    // default.
    top.host.click(top.ex(20), top.ey(70), MouseButton::left, false, kAlt);
    EXPECT_NEAR(p.topClipping.value(), 0.99, 1e-6);
    top.host.move(top.ex(20), top.ey(60), MouseState{.leftButtonDown = true, .altPressed = true});
    EXPECT_NEAR(p.topClipping.value(), 0.99, 1e-6) << "Alt held: the drag sets nothing";
    EXPECT_EQ(top.widget->lastMouseY(), 60) << "the stored pointer still follows";
    // The button was never released: once Alt is up, the same press goes on as a normal drag.
    top.host.move(top.ex(20), top.ey(75), MouseState{.leftButtonDown = true});
    EXPECT_NEAR(p.topClipping.value(), 0.01, 1e-6);
    top.host.release(top.ex(20), top.ey(75));

    CurveHost<UIClippingbottomcurve> bottom(&p.bottomClipping, kBottomBox);
    p.bottomClipping.setFromHost(0.7);
    bottom.host.click(bottom.ex(5), bottom.ey(5), MouseButton::left, false, kAlt);
    bottom.host.release(bottom.ex(5), bottom.ey(5));
    EXPECT_NEAR(p.bottomClipping.value(), -0.99, 1e-6);
}

TEST(ClippingCurves, HostChangesRedrawTheApex) {
    PluginParams p;
    CurveHost<UIClippingtopcurve> h(&p.topClipping, kTopBox);
    EXPECT_EQ(h.at(40, 4), kCurveDot);
    p.topClipping.setFromHost(0.0);  // as the audio thread would
    // Nothing but the parameter change asks for a redraw before this paint.
    h.host.paint();
    EXPECT_FALSE(h.at(40, 4) == kCurveDot);
    EXPECT_EQ(h.at(40, 75), kCurveDot);
}

TEST(ClippingCurves, HoverDotFollowsThePointerButNotDuringADrag) {
    PluginParams p;
    p.topClipping.setFromHost(0.0);  // a low hump, far from the pointer
    CurveHost<UIClippingtopcurve> h(&p.topClipping, kTopBox);
    // The picture without a hover dot, compared with the final one at the end of the test.
    const std::vector<RGBA> bare = h.pixels();
    h.host.move(h.ex(30), h.ey(20));
    h.host.paint();
    EXPECT_FALSE(h.at(30, 20) == h.background(30, 20)) << "hover core";
    EXPECT_FALSE(h.at(34, 20) == h.background(34, 20)) << "halo, radius 5";
    EXPECT_EQ(h.at(36, 20), h.background(36, 20));
    expectTiledRepaintEqualsFull(h, 4, 4);
    // Past the inner box the dot stays clamped inside it.
    h.host.move(h.ex(1), h.ey(1));
    h.host.paint();
    // The pointer is at (1, 1), yet the dot must reach pixel (4, 4).
    EXPECT_FALSE(h.at(4, 4) == h.background(4, 4));
    // Dragging: the apex follows the pointer, no hover dot.
    h.host.click(h.ex(30), h.ey(20));
    h.host.move(h.ex(30), h.ey(30), MouseState{.leftButtonDown = true});
    h.host.paint();
    // The apex lands on row 30 (or 29, where the float product falls just short).
    EXPECT_TRUE(h.at(40, 30) == kCurveDot || h.at(40, 29) == kCurveDot);
    // This pixel is next to the pointer at (30, 30), so a hover dot would cover it.
    EXPECT_EQ(h.at(29, 31), h.background(29, 31)) << "no hover dot at the pointer";
    h.host.release(h.ex(30), h.ey(30));
    // Leaving the box removes the dot.
    h.host.move(h.ex(30), h.ey(20));
    h.host.move(10, 10);
    h.host.paint();
    // The drag changed the value. It has to go back to 0.0 before the pixels can equal the first
    // picture.
    p.topClipping.setFromHost(0.0);
    h.host.paint();
    EXPECT_EQ(h.pixels(), bare);
}

TEST(ClippingCurves, TiledRepaintEqualsFullRepaint) {
    PluginParams p;
    // Both ends of the range and an uneven value between them, whose apex falls at 4 + 0.63 * 71 =
    // 48.7.
    for (double n : {0.0, 0.37, 1.0}) {
        p.topClipping.setFromHost(n);
        p.bottomClipping.setFromHost(n);
        CurveHost<UIClippingtopcurve> top(&p.topClipping, kTopBox);
        expectTiledRepaintEqualsFull(top, 6, 5);
        CurveHost<UIClippingbottomcurve> bottom(&p.bottomClipping, kBottomBox);
        expectTiledRepaintEqualsFull(bottom, 5, 6);
    }
}

TEST(ClippingCurves, ListenerRegisteredForTheWidgetsLife) {
    PluginParams p;
    {
        CurveHost<UIClippingtopcurve> h(&p.topClipping, kTopBox);
        EXPECT_EQ(p.topClipping.listenerCount(), 1);
        // The hit test includes the far edge: 80 still counts although the last pixel is 79, and
        // 81 does not.
        EXPECT_TRUE(h.widget->containsPoint(80, 80, 0.0f));
        EXPECT_FALSE(h.widget->containsPoint(81, 40, 0.0f));
    }
    EXPECT_EQ(p.topClipping.listenerCount(), 0);
}

TEST(ClippingCurves, DegenerateBoxesDoNotBreak) {
    PluginParams p;
    // A box without width, one only 5 pixels high and a single pixel.
    for (box2i box : {box2i{10, 10, 10, 50}, box2i{10, 10, 60, 15}, box2i{10, 10, 11, 11}}) {
        CurveHost<UIClippingtopcurve> h(&p.topClipping, box);
        h.host.click(10, 10);
        h.host.release(10, 10);
        const double v = p.topClipping.getNormalized();
        // Both comparisons are false for NaN, so a division by an empty height range would show up
        // here too.
        EXPECT_TRUE(v >= 0.0 && v <= 1.0);
        h.host.move(11, 11);
        EXPECT_NO_FATAL_FAILURE(h.host.paintAll());
    }
}

// ------------------------------------------------------------- bend curve

TEST(BendCurve, PointerMapsDownwardAndTheCurveEndFollowsIt) {
    LinearFloatParameter bend(0, "Bend", "", 0.0, 1.0, 0.25);
    CurveHost<UIBendcurve> h(&bend, box2i{20, 20, 100, 100});
    for (int y : {10, 40, 70}) {
        h.host.click(h.ex(50), h.ey(y));
        h.host.release(h.ex(50), h.ey(y));
        h.host.move(200, 200);  // no hover dot
        // The opposite direction to the clipping curves: row 4 is 0 and row 75 is 1, so row 40
        // gives 36 / 71 = 0.507.
        EXPECT_NEAR(bend.getNormalized(), (y - 4) / 71.0, 1e-6);
        h.host.paint();
        // The first segment ends at (w, y + 1): its last dots reach that height.
        bool near = false;
        // Column 79 is the last one. Two rows either way are allowed, as much as the dot radius
        // checked below.
        for (int dy = -2; dy <= 2; ++dy) near |= !(h.at(79, y + 1 + dy) == h.background(79, y + 1 + dy));
        EXPECT_TRUE(near) << y;
    }
    h.host.click(h.ex(50), h.ey(4));
    h.host.release(h.ex(50), h.ey(4));
    EXPECT_EQ(bend.getNormalized(), 0.0);
    // Without Alt, row 70 would give 66 / 71 = 0.93.
    h.host.click(h.ex(50), h.ey(70), MouseButton::left, false, kAlt);
    h.host.release(h.ex(50), h.ey(70));
    EXPECT_EQ(bend.getNormalized(), 0.25) << "Alt: the default";
    EXPECT_EQ(h.widget->curveColor(), (RGBA{73, 93, 103, 0}));
    EXPECT_EQ(h.widget->dotRadius(), 2.0f);
    // Puts the hover dot back, so the tiled repaint has to match with it showing.
    h.host.move(h.ex(30), h.ey(30));
    expectTiledRepaintEqualsFull(h, 5, 5);
}

}  // namespace
