// Axis controllers: the pointer mapping of each axis, edit gestures, Alt
// defaults, the grab point and how it stops outside the box, the bar and the
// handle dots, the hover dot, host changes, small boxes, partial repaints.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "editor/widgets/xaxiscontroller.h"
#include "editor/widgets/yaxiscontroller.h"
#include "editor/widgets/ybarcontroller.h"
#include "framework/graphics/blend.h"
#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::UIXAXISController;
using ovf::UIYAXISController;
using ovf::UIYBARController;

constexpr RGBA kShape{112, 127, 134, 0};
constexpr RGBA kBarHover{73, 93, 103, 255};
constexpr box2i kBox{30, 20, 70, 120};  // 40 x 100
const MouseState kAlt{.altPressed = true};
const MouseState kHeld{.leftButtonDown = true};

// The parameter outlives the widget: it is built before the host, as a base.
struct AmountParam {
    LinearFloatParameter param{4, "Amount", "", 0.0, 1.0, 0.25};
};

// A controller bound to a 0..1 parameter (default 0.25), joined to a client
// whose host command records the edits.
template <typename W>
struct AxisHost : AmountParam, Hosted<W> {
    explicit AxisHost(box2i box = kBox) : Hosted<W>(160, 160, box, &param) {
        client.setHostCommand(&recorder);
        param.setClient(&client);
        this->host.move(0, 0);
    }
    ~AxisHost() { param.setClient(nullptr); }
    int ex(int x) const { return this->widget->position().min_x + x; }
    int ey(int y) const { return this->widget->position().min_y + y; }
    void clickAt(int x, int y, MouseState m = {}, MouseButton b = MouseButton::left, bool dbl = false) {
        this->host.move(ex(x), ey(y));
        this->host.click(ex(x), ey(y), b, dbl, m);
    }
    void releaseAt(int x, int y) { this->host.release(ex(x), ey(y)); }
    std::vector<std::string> kinds() const { return editKinds(recorder); }
    BareClient client;
    RecordingHost recorder;
};

// The stamp blend, as the widgets' drawing rule gives it.
RGBA blend(RGBA c, RGBA d, int a) { return blendRGBA(c, d, static_cast<uint32_t>(a)); }

TEST(AxisControllers, ClicksMapTheirAxisAndOpenOneGestureEach) {
    AxisHost<UIYBARController> bar;
    AxisHost<UIYAXISController> ydot;
    AxisHost<UIXAXISController> xdot;
    const struct {
        int x, y;
        double vertical, horizontal;
    } cases[] = {
        {4, 4, 1.0, 0.0},    // top-left of the inner box
        {35, 95, 0.0, 1.0},  // bottom-right of the inner box
        {0, 0, 1.0, 0.0},    // the margins saturate
        {39, 99, 0.0, 1.0},  //
        {20, 50, 1.0 - 46.0 / 91.0, 16.0 / 31.0},
    };
    for (const auto& c : cases) {
        for (auto* h : {&bar.param, &ydot.param, &xdot.param}) h->setFromHost(0.25);
        bar.clickAt(c.x, c.y);
        bar.releaseAt(c.x, c.y);
        ydot.clickAt(c.x, c.y);
        ydot.releaseAt(c.x, c.y);
        xdot.clickAt(c.x, c.y);
        xdot.releaseAt(c.x, c.y);
        EXPECT_NEAR(bar.param.getNormalized(), c.vertical, 1e-6) << c.x << ", " << c.y;
        EXPECT_NEAR(ydot.param.getNormalized(), c.vertical, 1e-6) << c.x << ", " << c.y;
        EXPECT_NEAR(xdot.param.getNormalized(), c.horizontal, 1e-6) << c.x << ", " << c.y;
        EXPECT_EQ(bar.widget->grabX(), c.x);
        EXPECT_EQ(xdot.widget->grabY(), c.y);
    }
    bar.recorder.events.clear();
    bar.clickAt(20, 50, {}, MouseButton::right, true);
    bar.host.move(bar.ex(20), bar.ey(30), kHeld);
    bar.releaseAt(20, 30);
    const std::vector<std::string> expected = {"begin 4", "set", "end 4", "begin 4", "set", "end 4"};
    EXPECT_EQ(bar.kinds(), expected) << "a right double click acts like a left click";
    EXPECT_FALSE(bar.param.isEdited());
    EXPECT_FALSE(bar.host.wheel(bar.ex(20), bar.ey(30), 0, 1)) << "the wheel is not taken";
}

TEST(AxisControllers, AltClickSetsTheDefaultAndStillMovesTheGrabPoint) {
    AxisHost<UIYAXISController> h;
    h.param.setFromHost(0.9);
    h.clickAt(10, 80, kAlt);
    EXPECT_NEAR(h.param.getNormalized(), 0.25, 1e-9);
    EXPECT_EQ(h.widget->grabX(), 10);
    EXPECT_EQ(h.widget->grabY(), 80);
    // Alt during the drag: the value stays, the grab point follows.
    h.host.move(h.ex(10), h.ey(60), MouseState{.leftButtonDown = true, .altPressed = true});
    EXPECT_NEAR(h.param.getNormalized(), 0.25, 1e-9);
    EXPECT_EQ(h.widget->grabY(), 60);
    h.host.paint();
    EXPECT_FALSE(h.at(20, 60) == h.background(20, 60)) << "the handle moved with the grab point";
    h.releaseAt(10, 60);
}

TEST(AxisControllers, LeavingTheBoxTheGrabPointStopsWhileTheValueSaturates) {
    AxisHost<UIYBARController> h;
    h.clickAt(20, 50);
    const struct {
        int y;
        int grabY;
        double value;
    } steps[] = {
        {30, 30, 1.0 - 26.0 / 91.0},
        {-10, -10, 1.0},  // the first position outside is taken
        {-40, -10, 1.0},  // then the grab point stays
        {10, -10, 1.0 - 6.0 / 91.0},
        {20, 20, 1.0 - 16.0 / 91.0},  // back inside for one event: it follows again
        {130, 130, 0.0},
    };
    for (const auto& s : steps) {
        h.host.move(h.ex(20), h.ey(s.y), kHeld);
        EXPECT_EQ(h.widget->grabY(), s.grabY) << s.y;
        EXPECT_NEAR(h.param.getNormalized(), s.value, 1e-6) << s.y;
    }
    h.releaseAt(20, 130);
    EXPECT_FALSE(h.param.isEdited());
}

TEST(AxisControllers, BarFillsFromTheGrabPointDownTwice) {
    AxisHost<UIYBARController> h;
    // Before any click the grab point is (0, 0): the whole box.
    for (int y : {0, 50, 99}) EXPECT_EQ(h.at(20, y), blend(kShape, blend(kShape, h.background(20, y), 26), 242));
    h.clickAt(5, 60);
    h.releaseAt(5, 60);
    h.host.move(140, 140);  // away, so no hover dot
    h.host.paint();
    for (int x : {0, 20, 39}) {
        EXPECT_EQ(h.at(x, 59), h.background(x, 59)) << x;
        for (int y : {60, 80, 99}) EXPECT_EQ(h.at(x, y), blend(kShape, blend(kShape, h.background(x, y), 26), 242));
    }
    EXPECT_EQ(countChangedPixels(h), 40 * 40);
    // A value from the host moves nothing.
    const std::vector<RGBA> before = h.pixels();
    const uint32_t generation = h.widget->dirtyGeneration();
    h.param.setFromHost(0.9);
    EXPECT_GT(h.widget->dirtyGeneration(), generation) << "the change asks for a redraw";
    h.host.paint();
    EXPECT_EQ(h.pixels(), before);
    expectTiledRepaintEqualsFull(h, 3, 7);
}

TEST(AxisControllers, HandlesSitOnTheCentreLineAtTheGrabPoint) {
    AxisHost<UIYAXISController> y;
    AxisHost<UIXAXISController> x;
    // Before any click: top centre, and left end of the centre line.
    EXPECT_EQ(y.at(20, 0), blend(kShape, blend(kShape, y.background(20, 0), 26), 242));
    EXPECT_EQ(x.at(0, 50), blend(kShape, blend(kShape, x.background(0, 50), 26), 242));
    y.clickAt(5, 70);
    y.releaseAt(5, 70);
    x.clickAt(25, 10);
    x.releaseAt(25, 10);
    y.host.move(150, 150);
    x.host.move(150, 150);
    y.host.paint();
    x.host.paint();
    struct Probe {
        int dx, dy;  // from the handle's centre
        bool halo, ring;
    };
    // Halo radius 15 at 0.1, ring radius 3 flat then fading to 8 at 0.95.
    const Probe probes[] = {{0, 0, true, true},  {3, 0, true, true},    {0, 7, true, true},
                            {8, 0, true, false}, {0, -14, true, false}, {15, 0, false, false}};
    for (const Probe& p : probes) {
        for (auto [h, cx, cy] : {std::tuple{&y.host, 20, 70}, std::tuple{&x.host, 25, 50}}) {
            const int px = cx + p.dx, py = cy + p.dy;
            const ImageRef<RGBA> img = h->image();
            const RGBA got = img.at(kBox.min_x + px, kBox.min_y + py);
            const RGBA bg = backgroundAt(kBox.min_x + px, kBox.min_y + py);
            const float d2 = static_cast<float>(p.dx * p.dx + p.dy * p.dy);
            RGBA want = bg;
            if (p.halo) want = blend(kShape, want, static_cast<int>((1.0f - d2 / 225.0f) * 255.0f * 0.1f + 0.5f));
            if (p.ring) {
                const int a = d2 < 9.0f ? 242 : static_cast<int>((1.0f - (d2 - 9.0f) / 55.0f) * 255.0f * 0.95f + 0.5f);
                want = blend(kShape, want, a);
            }
            EXPECT_EQ(got, want) << p.dx << ", " << p.dy;
        }
    }
    expectTiledRepaintEqualsFull(y, 4, 5);
    expectTiledRepaintEqualsFull(x, 4, 5);
}

TEST(AxisControllers, HoverDotFollowsThePointerButNotDuringTheDrag) {
    AxisHost<UIYBARController> h;
    h.clickAt(20, 90);  // a low bar
    h.releaseAt(20, 90);
    h.host.move(h.ex(12), h.ey(30));
    h.host.paint();
    // Ring from 3 to 6 at 0.5 over a halo of radius 6 at 0.1, in the hover colour.
    EXPECT_EQ(h.at(12, 30), blend(kBarHover, blend(kBarHover, h.background(12, 30), 26), 128));
    EXPECT_FALSE(h.at(12, 35) == h.background(12, 35));
    EXPECT_EQ(h.at(12, 36), h.background(12, 36));
    expectTiledRepaintEqualsFull(h, 4, 4);
    // The vertical handle's hover dot: halo 15, ring to 8, in the handle colour.
    AxisHost<UIYAXISController> y;
    y.clickAt(20, 95);
    y.releaseAt(20, 95);
    y.host.move(y.ex(10), y.ey(30));
    y.host.paint();
    EXPECT_EQ(y.at(10, 30), blend(kShape, blend(kShape, y.background(10, 30), 26), 128));
    EXPECT_FALSE(y.at(10, 44) == y.background(10, 44));
    // Dragging: no hover dot, only the bar at the pointer.
    h.clickAt(20, 40);
    h.host.move(h.ex(12), h.ey(30), kHeld);
    h.host.paint();
    EXPECT_EQ(h.at(12, 25), h.background(12, 25));
    EXPECT_EQ(h.at(12, 30), blend(kShape, blend(kShape, h.background(12, 30), 26), 242));
    h.releaseAt(12, 30);
    // Leaving removes the dot at the next redraw.
    h.host.move(150, 150);
    h.host.paint();
    EXPECT_EQ(h.at(12, 20), h.background(12, 20));
}

TEST(AxisControllers, BoxesTooSmallForTheMarginsSaturateAndDrawInside) {
    for (box2i b : {box2i{40, 40, 48, 48}, box2i{40, 40, 41, 41}, box2i{40, 40, 40, 40}}) {
        AxisHost<UIYAXISController> y(b);
        AxisHost<UIXAXISController> x(b);
        AxisHost<UIYBARController> bar(b);
        for (int p : {-3, 0, 2, 9}) {
            EXPECT_GE(y.widget->pointerValue(p, p), 0.0f);
            EXPECT_LE(y.widget->pointerValue(p, p), 1.0f);
            EXPECT_GE(x.widget->pointerValue(p, p), 0.0f);
            EXPECT_LE(x.widget->pointerValue(p, p), 1.0f);
        }
        y.clickAt(1, 1);
        y.releaseAt(1, 1);
        EXPECT_FALSE(std::isnan(y.param.getNormalized()));
        for (auto* host : {&y.host, &x.host, &bar.host}) {
            host->move(b.min_x, b.min_y);
            host->paintAll();
            const ImageRef<RGBA> img = host->image();
            for (int py = 0; py < img.h; ++py)
                for (int px = 0; px < img.w; ++px)
                    if (!b.contains(px, py)) {
                        ASSERT_EQ(img.at(px, py), backgroundAt(px, py)) << px << ", " << py;
                    }
        }
    }
}

}  // namespace
