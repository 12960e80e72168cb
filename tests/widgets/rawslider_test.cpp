// Raw slider: its geometry on the worked box, the jump or grab of a click,
// relative drags with the fine mode, the ends and their crossing points, the
// defaults, the section switch, the lit colours, the ghost, the highlight
// animation, bar handles, horizontal sliders, small boxes, partial repaints.
#include "editor/widgets/rawslider.h"

#include <cmath>
#include <string>
#include <vector>

#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::RawSliderStyle;
using ovf::UIRawSlider;

constexpr RGBA kTrail{90, 90, 90, 255};
constexpr RGBA kLit{90, 90, 120, 255};
constexpr RGBA kLitDragged{255, 255, 0, 255};
constexpr RGBA kLitHovered{255, 255, 255, 255};
constexpr RGBA kLitDisabled{65, 65, 65, 255};
constexpr RGBA kGhost{65, 65, 65, 255};
const MouseState kHeld{.leftButtonDown = true};
const MouseState kAlt{.altPressed = true};

// The parameters exist before the slider, which listens to them.
struct SliderParams {
    LinearFloatParameter param{7, "Amount", "", 0.0, 1.0, 0.5};
    BoolParameter section{8, "Section on/off", true};
};

// A slider at (20, 10) in a 240 x 240 editor; the default box is the
// worked one, 40 x 200.
struct SliderHost : SliderParams, Hosted<UIRawSlider> {
    explicit SliderHost(box2i box = box2i{20, 10, 60, 210}, bool withSection = false, RawSliderStyle style = {})
        : Hosted(240, 240, box, &param, withSection ? &section : nullptr, style) {
        client.setHostCommand(&recorder);
        param.setClient(&client);
        section.setClient(&client);
        host.move(235, 235);  // the pointer starts away from the slider
    }
    ~SliderHost() {
        param.setClient(nullptr);
        section.setClient(nullptr);
    }
    int ex(int x) const { return widget->position().min_x + x; }
    int ey(int y) const { return widget->position().min_y + y; }
    void press(int x, int y, MouseState m = {}, bool dbl = false) {
        host.move(ex(x), ey(y));
        host.click(ex(x), ey(y), MouseButton::left, dbl, m);
    }
    void moveHeld(int x, int y, MouseState m = kHeld) { host.move(ex(x), ey(y), m); }
    void releaseAt(int x, int y) { host.release(ex(x), ey(y)); }
    std::vector<std::string> kinds() const { return editKinds(recorder); }
    BareClient client;
    RecordingHost recorder;
};

TEST(RawSlider, TheWorkedBoxGeometry) {
    SliderHost h;
    EXPECT_EQ(h.widget->thickness(), 40.0f);
    EXPECT_EQ(h.widget->endInset(), 12.0f);
    EXPECT_EQ(h.widget->pointOf(0.0f).y, 188.0f);
    EXPECT_EQ(h.widget->pointOf(1.0f).y, 12.0f);
    EXPECT_EQ(h.widget->pointOf(0.5f).x, 20.0f);
    // Value 0.5: the handle, a disc of radius 12, at (20, 100); the trail
    // 4 pixels wide (columns 18 to 21), lit from the bottom end up to it.
    const struct {
        int x, y;
        RGBA colour;  // zero alpha: the background
    } probes[] = {
        {18, 30, kTrail}, {21, 30, kTrail}, {17, 30, {}},     {22, 30, {}},    {20, 11, {}},    {19, 13, kTrail},
        {18, 150, kLit},  {21, 187, kLit},  {20, 189, {}},    {20, 100, kLit}, {9, 100, kLit},  {20, 89, kLit},
        {30, 100, kLit},  {6, 100, {}},     {20, 86, kTrail}, {33, 100, {}},   {20, 113, kLit}, {15, 150, {}},
    };
    for (const auto& p : probes) {
        const RGBA want = p.colour.a ? p.colour : h.background(p.x, p.y);
        EXPECT_EQ(h.at(p.x, p.y), want) << p.x << ", " << p.y;
    }
    expectTiledRepaintEqualsFull(h, 2, 7);
}

TEST(RawSlider, AClickFarFromTheHandleJumpsThereACloseOneGrabsIt) {
    const struct {
        int y;
        double value;  // after the click; the value was 0.5 (handle at y 100)
    } cases[] = {
        {12, 1.0},
        {188, 0.0},
        {0, 1.0},                    // past the end: clamped
        {125, 1.0 - 113.0 / 176.0},  // 25 pixels from the handle: a jump
        {75, 1.0 - 63.0 / 176.0},    // 25 pixels above: a jump
        {123, 0.5},                  // 23 pixels: grabbed, the value stays
        {80, 0.5},
    };
    for (const auto& c : cases) {
        SliderHost h;
        h.press(35, c.y);  // the horizontal position does not count
        EXPECT_NEAR(h.param.getNormalized(), c.value, 1e-6) << c.y;
        EXPECT_TRUE(h.param.isEdited()) << "the gesture stays open until the release";
        h.releaseAt(35, c.y);
        EXPECT_FALSE(h.param.isEdited());
        const std::vector<std::string> jump = {"begin 7", "set", "end 7"}, grab = {"begin 7", "end 7"};
        EXPECT_EQ(h.kinds(), c.value == 0.5 ? grab : jump) << c.y;
    }
}

TEST(RawSlider, DragsMoveTheValueByThePointersTravel) {
    const struct {
        const char* name;
        int dy;
        MouseState mods;
        double value;
    } cases[] = {
        {"up a tenth of the box", -20, kHeld, 0.6},
        {"down", 40, kHeld, 0.3},
        {"shift: ten times finer", -20, MouseState{.leftButtonDown = true, .shiftPressed = true}, 0.51},
        {"ctrl too", 20, MouseState{.leftButtonDown = true, .ctrlPressed = true}, 0.49},
        {"alt pins the default", -60, MouseState{.leftButtonDown = true, .altPressed = true}, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SliderHost h;
        h.param.setFromHost(0.5);
        h.press(20, 100);  // on the handle
        for (int i = 1; i <= 4; ++i) h.moveHeld(20, 100 + c.dy * i / 4, c.mods);
        EXPECT_NEAR(h.param.getNormalized(), c.value, 1e-6);
        h.releaseAt(20, 100 + c.dy);
        EXPECT_FALSE(h.param.isEdited());
    }
    // Alt pins the value at the default even after it moved.
    SliderHost h;
    h.param.setFromHost(0.8);
    h.press(20, 47);
    h.moveHeld(20, 40);
    h.moveHeld(20, 45, MouseState{.leftButtonDown = true, .altPressed = true});
    EXPECT_NEAR(h.param.getNormalized(), 0.5, 1e-9);
    h.releaseAt(20, 45);
}

TEST(RawSlider, DoubleClickOrAltClickRestoresTheDefault) {
    for (bool dbl : {true, false}) {
        SliderHost h;
        h.param.setFromHost(0.9);
        h.press(20, 30, dbl ? MouseState{} : kAlt, dbl);
        EXPECT_NEAR(h.param.getNormalized(), 0.5, 1e-9);
        h.releaseAt(20, 30);
        EXPECT_EQ(h.kinds(), (std::vector<std::string>{"begin 7", "set", "end 7"}));
    }
}

TEST(RawSlider, PastAnEndTheValueWaitsForThePointerEvenInTheNextDrag) {
    SliderHost h;
    h.param.setFromHost(0.25);  // handle at y 144
    h.press(20, 144);
    // 25 pixels of a 200-pixel box: 0.125 per move.
    h.moveHeld(20, 169);
    EXPECT_DOUBLE_EQ(h.param.getNormalized(), 0.125);
    h.moveHeld(20, 194);  // reaches 0 here
    EXPECT_DOUBLE_EQ(h.param.getNormalized(), 0.0);
    h.moveHeld(20, 219);
    h.moveHeld(20, 199);  // still below where it reached 0
    EXPECT_DOUBLE_EQ(h.param.getNormalized(), 0.0);
    h.releaseAt(20, 199);
    // A new drag: the crossing point is remembered.
    h.press(20, 188);
    h.moveHeld(20, 196);
    EXPECT_DOUBLE_EQ(h.param.getNormalized(), 0.0) << "below the crossing point, nothing moves";
    h.moveHeld(20, 171);
    EXPECT_DOUBLE_EQ(h.param.getNormalized(), 0.125) << "back above it, the value follows again";
    h.releaseAt(20, 171);
    // The top end works the same way.
    h.param.setFromHost(0.875);  // y 34
    h.press(20, 34);
    h.moveHeld(20, 9);  // reaches 1
    h.moveHeld(20, -41);
    h.moveHeld(20, -16);  // above where it reached 1
    EXPECT_DOUBLE_EQ(h.param.getNormalized(), 1.0);
    h.moveHeld(20, 9);  // back at it: 25 pixels down from the last position
    EXPECT_DOUBLE_EQ(h.param.getNormalized(), 0.875);
    h.releaseAt(20, 9);
}

TEST(RawSlider, AnOffSectionIsTurnedOnByTheFirstClickAndLitGrey) {
    SliderHost h(box2i{20, 10, 60, 210}, true);
    h.section.setFromHost(0.0);
    h.host.paint();
    EXPECT_EQ(h.at(20, 100), kLitDisabled);
    EXPECT_EQ(h.at(19, 150), kLitDisabled);
    h.host.move(h.ex(20), h.ey(100));
    h.host.paint();
    EXPECT_EQ(h.at(20, 100), kLitDisabled) << "grey whatever the hover";
    h.press(20, 30);
    EXPECT_TRUE(h.section.value());
    EXPECT_EQ(h.kinds(), (std::vector<std::string>{"begin 8", "set", "end 8", "begin 7", "set"}));
    h.releaseAt(20, 30);
    EXPECT_NEAR(h.param.getNormalized(), 1.0 - 18.0 / 176.0, 1e-6) << "then a normal click";
    // On: a second click leaves the switch alone.
    h.recorder.events.clear();
    h.press(20, 30);
    h.releaseAt(20, 30);
    EXPECT_EQ(h.kinds(), (std::vector<std::string>{"begin 7", "end 7"}));
    // The switch turned off by the host greys the slider at the next paint.
    h.host.move(235, 235);
    h.section.setFromHost(0.0);
    h.host.paint();
    EXPECT_EQ(h.at(20, 30), kLitDisabled);
}

TEST(RawSlider, LitColoursAtRestHoveredAndDraggedAndTheGhost) {
    SliderHost h;
    EXPECT_EQ(h.at(20, 100), kLit);
    h.host.move(h.ex(20), h.ey(30));  // hovered, far from the handle
    h.host.paint();
    EXPECT_EQ(h.at(20, 100), kLitHovered);
    EXPECT_EQ(h.at(20, 150), kLitHovered);
    // The ghost: a disc of radius 12 in grey where a click would land.
    EXPECT_EQ(h.at(10, 30), kGhost);
    EXPECT_EQ(h.at(20, 19), kGhost);
    EXPECT_EQ(h.at(6, 30), h.background(6, 30));
    expectTiledRepaintEqualsFull(h, 3, 3);
    // Near the handle there is no ghost.
    h.host.move(h.ex(5), h.ey(80));
    h.host.paint();
    EXPECT_EQ(h.at(5, 80), h.background(5, 80));
    // Dragged: yellow, no ghost.
    h.press(20, 100);
    h.moveHeld(20, 60);
    h.host.paint();
    EXPECT_EQ(h.at(20, 150), kLitDragged);
    EXPECT_EQ(h.at(10, 30), h.background(10, 30));
    h.releaseAt(20, 60);
    // Leaving: the stored pointer goes back to (0, 0), the colours to rest.
    h.host.move(235, 235);
    EXPECT_EQ(h.widget->lastMouseX(), 0);
    EXPECT_EQ(h.widget->lastMouseY(), 0);
    h.host.paint();
    EXPECT_EQ(h.at(20, 150), kLit);
}

TEST(RawSlider, TheHighlightAnimatesTowardsTheHoverState) {
    RawSliderStyle grows;
    grows.handleRatioHovered = 0.45f;  // the handle grows from 12 to 18 pixels when lit
    SliderHost h(box2i{20, 10, 60, 210}, false, grows);
    EXPECT_EQ(h.widget->highlight(), 0.0f);
    EXPECT_EQ(h.widget->flags(), UIElement::flagRaw | UIElement::flagAnimated);
    h.host.move(h.ex(20), h.ey(40));
    for (int i = 0; i < 15; ++i) h.host.tick(1.0 / 120.0);  // 0.125 s
    EXPECT_NEAR(h.widget->highlight(), 1.0 - std::exp(-1.0), 1e-3);
    for (int i = 0; i < 300; ++i) h.host.tick(1.0 / 60.0);
    EXPECT_GT(h.widget->highlight(), 0.99f) << "it stops where a tick would move it by 0.001 or less";
    const uint32_t settled = h.widget->dirtyGeneration();
    h.host.tick(1.0 / 60.0);
    EXPECT_EQ(h.widget->dirtyGeneration(), settled) << "a settled highlight asks for no redraw";
    h.host.paint();
    EXPECT_EQ(h.at(20, 100 - 17), kLitHovered) << "the lit handle is larger";
    h.host.move(235, 235);
    for (int i = 0; i < 300; ++i) h.host.tick(1.0 / 60.0);
    EXPECT_LT(h.widget->highlight(), 0.01f);
}

TEST(RawSlider, BarHandlesAndHorizontalSliders) {
    RawSliderStyle bar;
    bar.handleStyle = 1;
    bar.innerBarRatio = 0.25f;
    bar.innerBarColor = RGBA{10, 200, 10, 255};
    SliderHost v(box2i{20, 10, 60, 210}, false, bar);
    // Inset 40 · 0.3 · 1.7 = 20.4; the bar 24 wide and 40.8 long at the value.
    EXPECT_FLOAT_EQ(v.widget->endInset(), 20.4f);
    EXPECT_EQ(v.at(9, 90), kLit);
    EXPECT_EQ(v.at(30, 82), kLit);
    EXPECT_EQ(v.at(20, 119), kLit);
    for (int x : {9, 20, 30})
        EXPECT_EQ(v.at(x, 100), (RGBA{10, 200, 10, 255})) << "the inner bar, across the whole handle";
    EXPECT_EQ(v.at(20, 95), (RGBA{10, 200, 10, 255}));
    EXPECT_EQ(v.at(20, 93), kLit) << "a quarter of the handle's length";
    EXPECT_EQ(v.at(7, 100), v.background(7, 100));
    expectTiledRepaintEqualsFull(v, 3, 4);

    RawSliderStyle horizontal;
    horizontal.vertical = false;
    SliderHost h(box2i{10, 100, 210, 140}, false, horizontal);
    h.param.setFromHost(0.25);
    h.host.paint();
    // 0 at the left end (x 12), 1 at the right (x 188): the handle at x 56.
    EXPECT_EQ(h.widget->pointOf(0.25f).x, 56.0f);
    EXPECT_EQ(h.at(56, 20), kLit);
    EXPECT_EQ(h.at(30, 19), kLit);
    EXPECT_EQ(h.at(150, 19), kTrail);
    h.press(56, 20);
    h.moveHeld(76, 20);  // right by a tenth of the box: up by 0.1
    EXPECT_NEAR(h.param.getNormalized(), 0.35, 1e-6);
    h.releaseAt(76, 20);
    h.press(188, 5);
    EXPECT_NEAR(h.param.getNormalized(), 1.0, 1e-6);
    h.releaseAt(188, 5);
    expectTiledRepaintEqualsFull(h, 6, 2);
}

TEST(RawSlider, BoxesWithoutATrailLengthNeitherJumpNorDrawOutside) {
    for (box2i b : {box2i{30, 30, 70, 50}, box2i{30, 30, 31, 31}, box2i{30, 30, 30, 30}}) {
        SliderHost h(b);
        h.param.setFromHost(0.3);
        if (b.width() == 40) {
            EXPECT_FLOAT_EQ(h.widget->pointerValue(5, 5), 0.3f) << "no length: the value";
        }
        h.press(1, 1);
        h.moveHeld(1, -5);
        h.releaseAt(1, -5);
        EXPECT_FALSE(std::isnan(h.param.getNormalized()));
        h.host.move(h.ex(0), h.ey(0));
        h.host.tick();
        h.host.paintAll();
        const ImageRef<RGBA> img = h.host.image();
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x)
                if (!b.contains(x, y)) {
                    ASSERT_EQ(img.at(x, y), backgroundAt(x, y)) << x << ", " << y;
                }
    }
}

}  // namespace
