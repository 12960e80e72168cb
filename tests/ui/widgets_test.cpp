// The framework widgets: filmstrip knob, image switch, window resizer.
#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "framework/ui/filmstripknob.h"
#include "framework/ui/imageswitch.h"
#include "framework/ui/windowresizer.h"
#include "ui_helpers.h"

using namespace uitest;

namespace {

using Events = std::vector<std::string>;

// The five colours differ from one another, so a single pixel tells which frame is on show; the
// index here is the frame number.
const RGBA kFrameColors[5] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};

// Five solid frames of 8 x 8.
OwnedImage<RGBA> makeFilmstrip() {
    // The frames are stacked from top to bottom: frame f fills rows f * 8 up to, not including, f
    // * 8 + 8, so frame 2 is rows 16 to 23.
    OwnedImage<RGBA> strip(8, 40);
    for (int f = 0; f < 5; ++f) strip.toRef().cropImageRef(box2i{0, f * 8, 8, f * 8 + 8}).fillAll(kFrameColors[f]);
    return strip;
}

// Members are destroyed in reverse order, so the host and then the editor go while the client, the
// parameters and the images still exist. Keep those declared ahead of gui, because the widgets are
// built on them.
struct WidgetFixture : ::testing::Test {
    BareClient client;
    RecordingHost hostCommand;
    // The first argument is the number that appears in the recorded events ("begin 3"). The range
    // 0 to 1 makes plain and normalized values equal, and 0.5 is the default that the restore
    // gestures must bring back.
    LinearFloatParameter gain{3, "Gain", "dB", 0.0, 1.0, 0.5};
    BoolParameter toggle{1, "Toggle", false};
    OwnedImage<RGBA> strip = makeFilmstrip();
    OwnedImage<RGBA> onImg = solidImage(32, 32, RGBA{255, 0, 0, 255});
    OwnedImage<RGBA> offImg = solidImage(32, 32, RGBA{0, 0, 255, 255});
    // Alpha is 0 but the colour is not, so a draw that ignored alpha would leave a visible 9, 9,
    // 9.
    OwnedImage<RGBA> clearImg = solidImage(32, 32, RGBA{9, 9, 9, 0});
    TestGui gui;
    OffscreenHost host{gui};
    std::vector<std::string> log;
    LogElement* below = nullptr;
    UIFilmstripKnob* knob = nullptr;
    UIImageSwitch* sw = nullptr;

    void SetUp() override {
        client.setHostCommand(&hostCommand);
        gain.setClient(&client);
        toggle.setClient(&client);
        // Added first, so it lies under the knob. Its box covers the whole of the knob's box,
        // which lets it catch a click that the knob lets through; it ends at x = 120, short of the
        // switch.
        below = new LogElement(gui.uiContext(), "below", &log);
        gui.addChild(below);
        knob = new UIFilmstripKnob(gui.uiContext(), &gain, strip, 5);
        gui.addChild(knob);
        sw = new UIImageSwitch(gui.uiContext(), &toggle, onImg, offImg);
        gui.addChild(sw);
        host.resize(200, 120);
        below->setPosition(box2i{0, 0, 120, 120});
        knob->setPosition(box2i{20, 20, 100, 100});  // centre (59.5, 59.5) in editor pixels
        sw->setPosition(box2i{140, 20, 172, 52});
        // Painting and then emptying the log gives each test a drawn window and no events left
        // over from the setup.
        host.paint();
        log.clear();
    }
    // Paints first, so a change made just before the call is in the pixel that is read. (60, 60)
    // is in the middle of both knob boxes used by these tests, 20..100 and 30..90.
    RGBA knobCentre() {
        host.paint();
        return host.image().at(60, 60);
    }
};

TEST_F(WidgetFixture, KnobShowsTheFrameOfTheValueScaledIntoItsBox) {
    EXPECT_EQ(knobCentre(), kFrameColors[2]);  // 0.5 of frames 0..4
    // The expected frame is value * 4 rounded to the nearest. The pairs sit on either side of a
    // switch point: 0.12 gives 0.48 and frame 0, 0.13 gives 0.52 and frame 1; 0.62 gives 2.48 and
    // 0.63 gives 2.52.
    const struct {
        double value;
        int frame;
    } cases[] = {{0.0, 0}, {0.12, 0}, {0.13, 1}, {0.62, 2}, {0.63, 3}, {1.0, 4}};
    for (const auto& k : cases) {
        gain.setFromHost(k.value);
        EXPECT_EQ(knobCentre(), kFrameColors[k.frame]) << k.value;
        EXPECT_EQ(host.image().at(21, 60), kFrameColors[k.frame]);  // scaled to the whole box
    }
}

// The knob keeps only the frame on show: turning back, and a new box size,
// give the frame of the value, never a stale one.
TEST_F(WidgetFixture, KnobShowsTheFrameOfTheValueAfterTurningBackAndAResize) {
    // Frame 4 comes up twice with frame 1 in between, so a frame that was replaced has to be
    // produced again. The first entry spells out std::pair because the list's element type is
    // deduced from it.
    for (const auto& [value, frame] : {std::pair{1.0, 4}, {0.25, 1}, {1.0, 4}, {0.5, 2}}) {
        gain.setFromHost(value);
        EXPECT_EQ(knobCentre(), kFrameColors[frame]) << value;
    }
    // Marked once before the move and once after it, so that both the old 80-pixel box and the new
    // 60-pixel one are repainted.
    knob->setDirtyWhole();
    knob->setPosition(box2i{30, 30, 90, 90});
    knob->setDirtyWhole();
    EXPECT_EQ(knobCentre(), kFrameColors[2]);
    EXPECT_EQ(host.image().at(31, 60), kFrameColors[2]);
    gain.setFromHost(0.0);
    EXPECT_EQ(knobCentre(), kFrameColors[0]);
    EXPECT_EQ(host.image().at(31, 60), kFrameColors[0]);
}

TEST_F(WidgetFixture, KnobRedrawsWhenTheValueChangesOnAnotherThread) {
    // The join comes before the paint, so the new value is certainly in place; what is tested is
    // that a change made off this thread still leads to a redraw here.
    std::thread audio([&] { gain.setFromHost(1.0); });
    audio.join();
    EXPECT_EQ(knobCentre(), kFrameColors[4]);
}

TEST_F(WidgetFixture, KnobEditGestures) {
    MouseState shift;
    shift.shiftPressed = true;
    MouseState alt;
    alt.altPressed = true;
    // A normal drag changes the value by 0.25 per 80 pixels, up being positive: 40 pixels up is
    // +0.125, hence 0.625. With shift the same travel counts a tenth, +0.0125. Restoring the
    // default is a closed gesture of its own, followed by the ordinary click gesture that the
    // release ends, which is why those rows hold two begin/end pairs.
    const struct {
        const char* name;
        double startValue;
        int dy;  // pointer travel, 4 moves (0: plain click)
        MouseState mods;
        bool doubleClick;
        double endValue;
        Events events;
    } cases[] = {
        {"plain click", 0.5, 0, {}, false, 0.5, {"begin 3", "end 3"}},
        {"drag up half the box", 0.5, -40, {}, false, 0.625, {"begin 3", "set", "set", "set", "set", "end 3"}},
        {"drag down", 0.5, 40, {}, false, 0.375, {"begin 3", "set", "set", "set", "set", "end 3"}},
        {"shift drag is fine", 0.5, -40, shift, false, 0.5125, {"begin 3", "set", "set", "set", "set", "end 3"}},
        {"alt click restores the default", 0.9, 0, alt, false, 0.5, {"begin 3", "set", "end 3", "begin 3", "end 3"}},
        {"double click restores the default", 0.1, 0, {}, true, 0.5,
         {"begin 3", "set", "end 3", "begin 3", "end 3"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        gain.setFromHost(k.startValue);
        // Emptied after the start value is set, so that only what the pointer does is compared.
        hostCommand.events.clear();
        host.move(60, 60);
        host.click(60, 60, MouseButton::left, k.doubleClick, k.mods);
        // Shift is carried over from the click into the moves, so the fine rate holds for the
        // whole drag.
        MouseState held = k.mods;
        held.leftButtonDown = true;
        held.altPressed = false;
        if (k.dy != 0)
            for (int i = 1; i <= 4; ++i) host.move(60, 60 + k.dy * i / 4, held);
        host.release(60, 60 + k.dy);
        // Cuts entries such as "set 3 0.5625" down to "set": the table fixes the order and number
        // of events, and the final value is checked separately.
        Events kinds = hostCommand.events;
        for (std::string& e : kinds)
            if (e.rfind("set", 0) == 0) e = "set";
        EXPECT_EQ(kinds, k.events);
        EXPECT_NEAR(gain.getNormalized(), k.endValue, 1e-6);
        EXPECT_FALSE(gain.isEdited());  // every gesture closed
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "below:click"), 0);  // no click went below
}

TEST_F(WidgetFixture, KnobClickOutsideItsDiscGoesToTheElementBelow) {
    // About 54 pixels from the centre, while half the box is only 40, so the knob's hit test must
    // refuse the point and let the search go on to the element underneath.
    host.click(21, 21);  // corner of the box, outside the disc
    host.release(21, 21);
    EXPECT_TRUE(hostCommand.events.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "below:click"), 1);
}

TEST_F(WidgetFixture, KnobWaitsPastTheEndUntilThePointerComesBack) {
    MouseState held;
    held.leftButtonDown = true;
    host.move(60, 60);
    host.click(60, 60);
    // 0.25 of the range per 80 pixels: the top is reached 160 pixels up.
    for (int y = 50; y >= -140; y -= 10) host.move(60, y, held);
    EXPECT_DOUBLE_EQ(gain.getNormalized(), 1.0);
    // Travel is now 190 pixels, which asks for about 1.09 and stays held at 1. Had the excess been
    // thrown away at each move, these 10 pixels down would already have lowered the value to
    // 0.96875.
    host.move(60, -130, held);  // still above where the value reached 1
    EXPECT_DOUBLE_EQ(gain.getNormalized(), 1.0);
    // Travel of 150 pixels gives 0.5 + 0.46875 = 0.96875, below the top again.
    host.move(60, -90, held);  // back below it: the value moves again
    EXPECT_LT(gain.getNormalized(), 1.0);
    host.release(60, -90);
}

TEST_F(WidgetFixture, DisabledKnobOnlyRestoresDefaults) {
    knob->disable();
    gain.setFromHost(0.2);
    // On an enabled knob these 40 pixels up would give 0.325; here the value set by the host must
    // stand.
    host.drag(60, 60, 60, 20);
    EXPECT_DOUBLE_EQ(gain.getNormalized(), 0.2);
    MouseState alt;
    alt.altPressed = true;
    host.click(60, 60, MouseButton::left, false, alt);
    host.release(60, 60);
    EXPECT_DOUBLE_EQ(gain.getNormalized(), 0.5);
}

TEST_F(WidgetFixture, SwitchTogglesInOneGestureAndShowsItsState) {
    EXPECT_EQ(host.image().at(150, 30), (RGBA{0, 0, 255, 255}));  // off
    MouseState alt;
    alt.altPressed = true;
    // The rows form a chain, each starting from the state the previous one left, so their order
    // matters. A right click and a double click toggle once, like a plain click. The last row
    // restores a default that is already in force and still has to send a complete gesture.
    const struct {
        MouseButton button;
        bool doubleClick;
        MouseState mods;
        bool expected;
        const char* set;
    } cases[] = {
        {MouseButton::left, false, {}, true, "set 1 1.0000"},
        {MouseButton::left, false, {}, false, "set 1 0.0000"},
        {MouseButton::right, false, {}, true, "set 1 1.0000"},
        {MouseButton::left, true, {}, false, "set 1 0.0000"},
        {MouseButton::left, false, {}, true, "set 1 1.0000"},
        {MouseButton::left, false, alt, false, "set 1 0.0000"},  // the default
        {MouseButton::left, false, alt, false, "set 1 0.0000"},
    };
    for (const auto& k : cases) {
        hostCommand.events.clear();
        host.click(150, 30, k.button, k.doubleClick, k.mods);
        host.release(150, 30, k.button);
        EXPECT_EQ(hostCommand.events, (Events{"begin 1", k.set, "end 1"}));
        EXPECT_EQ(toggle.value(), k.expected);
        host.paint();
        EXPECT_EQ(host.image().at(150, 30), k.expected ? (RGBA{255, 0, 0, 255}) : (RGBA{0, 0, 255, 255}));
    }
}

TEST_F(WidgetFixture, SwitchImagesScaleToTheBox) {
    gui.setDirtyWhole();
    // The box is 48 pixels wide for images of 32. The second pixel checked, (187, 67), is the last
    // one inside the box, since the max edges are exclusive; an unscaled image would stop at (171,
    // 51).
    sw->setPosition(box2i{140, 20, 188, 68});
    toggle.setFromHost(1.0);
    host.paint();
    EXPECT_EQ(host.image().at(141, 21), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(host.image().at(187, 67), (RGBA{255, 0, 0, 255}));
}

TEST_F(WidgetFixture, TransparentImagePixelsKeepWhatLiesBelow) {
    // Both states use the same transparent image, so the toggle's value has no bearing on the
    // result.
    auto* clear = new UIImageSwitch(gui.uiContext(), &toggle, clearImg, clearImg);
    gui.addChild(clear);
    clear->setPosition(box2i{140, 80, 172, 112});
    clear->setDirtyWhole();
    host.paint();
    EXPECT_EQ(host.image().at(150, 90), backgroundAt(150, 90));
}

// A widget derived from a listening one, which notes how many listeners its
// parameter had while its own constructor and destructor ran.
class DerivedKnob : public UIFilmstripKnob {
public:
    DerivedKnob(UIContext& context, Parameter* param, const OwnedImage<RGBA>& strip, int* atDestruction)
        : UIFilmstripKnob(context, param, strip, 5), param_(param), atDestruction_(atDestruction) {
        // The base constructor has finished by now, so a listener registered there would be
        // counted.
        listenersWhileBuilt = param->listenerCount();
    }
    // This body runs before the base class destructors, so it sees whether the listener was
    // removed before destruction began, not merely by the end of it. The parameter and the target
    // integer must outlive the knob.
    ~DerivedKnob() override { *atDestruction_ = param_->listenerCount(); }
    int listenersWhileBuilt = -1;

private:
    Parameter* param_;
    int* atDestruction_;
};

TEST_F(WidgetFixture, AWidgetListensOnlyWhileFullyBuiltAndInTheEditor) {
    // A notification from another thread must never find an object whose
    // constructors or destructors are still running.
    LinearFloatParameter p{4, "P", "", 0.0, 1.0, 0.5};
    // A count can't be negative, so -1 means that the destructor has not run.
    int atDestruction = -1;
    auto* k = new DerivedKnob(gui.uiContext(), &p, strip, &atDestruction);
    EXPECT_EQ(k->listenersWhileBuilt, 0);
    EXPECT_EQ(p.listenerCount(), 0) << "not in the editor yet";
    gui.addChild(k);
    EXPECT_EQ(p.listenerCount(), 1);
    k->setPosition(box2i{0, 0, 40, 40});
    const uint32_t g = k->dirtyGeneration();
    p.setFromHost(0.9);
    EXPECT_GT(k->dirtyGeneration(), g) << "it hears its parameter";
    // Deletes k, so the result is read through atDestruction from here on. This has to happen
    // inside the test body: p and atDestruction are locals, while the editor belongs to the
    // fixture and lives longer.
    gui.destroyChildren();
    EXPECT_EQ(atDestruction, 0) << "taken off before its destructors run";
    EXPECT_EQ(p.listenerCount(), 0);
    // Deleted on its own, never in an editor: it never listened.
    int alone = -1;
    delete new DerivedKnob(gui.uiContext(), &p, strip, &alone);
    EXPECT_EQ(alone, 0);
}

TEST_F(WidgetFixture, ListenersLeaveWithTheirWidgets) {
    EXPECT_EQ(gain.listenerCount(), 1);
    EXPECT_EQ(toggle.listenerCount(), 1);
    // Also deletes the knob and the switch, so the fixture's pointers to them must not be used
    // after this.
    gui.destroyChildren();
    EXPECT_EQ(gain.listenerCount(), 0);
    EXPECT_EQ(toggle.listenerCount(), 0);
    gain.setFromHost(0.7);  // no dangling listener is called
}

// ------------------------------------------------------------------ resizer

struct ResizerFixture : ::testing::Test {
    BareClient client;
    RecordingHost hostCommand;
    TestGui gui;  // 200 x 120 at ratios 0.65 .. 1.5
    OffscreenHost host{gui};
    UIWindowResizer* resizer = nullptr;

    void SetUp() override {
        client.setHostCommand(&hostCommand);
        // Together with the line above, this links the editor to the recording host, which notes
        // each requested size and grants or refuses it.
        gui.setClient(&client);
        resizer = new UIWindowResizer(gui.uiContext());
        gui.addChild(resizer);
        place();
    }
    // Puts the grip in the bottom right 30 x 30 pixels, for example {170, 90, 200, 120} at 200 x
    // 120. It must be called again after a size change, or the grip stays at the old corner and
    // later clicks miss it.
    void place() {
        // The editor's layout would do this in its reflow.
        resizer->setPosition(box2i{gui.currentWidth() - 30, gui.currentHeight() - 30, gui.currentWidth(), gui.currentHeight()});
    }
    void resize(int w, int h) {
        host.resize(w, h);
        place();
    }
};

TEST_F(ResizerFixture, DragPicksValidSizesOnly) {
    resize(200, 120);
    MouseState held;
    held.leftButtonDown = true;
    host.move(195, 115);
    host.click(195, 115);
    // Grow in small steps: every size asked of the host is a valid one.
    for (int i = 1; i <= 20; ++i) {
        // Steps of 5 and 3 pixels keep the 200 : 120 proportion, so both axes ask for the same
        // ratio, 0.025 more each time. Most of these ratios are not in the allowed list.
        host.move(195 + 5 * i, 115 + 3 * i, held);
        // Moves the grip while it is being dragged; the drag has to carry on from where it was
        // pressed.
        place();
    }
    host.release(295, 175);
    ASSERT_FALSE(hostCommand.resizeRequests.empty());
    for (auto [w, h] : hostCommand.resizeRequests) EXPECT_TRUE(gui.sizeConstraints().isValidSize(w, h)) << w << "x" << h;
    // Travel (100, 60) from 200 x 120 asks for 1.5: 300 x 180.
    EXPECT_EQ(gui.currentWidth(), 300);
    EXPECT_EQ(gui.currentHeight(), 180);
    EXPECT_EQ(host.image().w, 300);

    hostCommand.resizeRequests.clear();
    host.drag(295, 175, 115, 67);  // travel (-180, -108) asks for 0.6: the smallest size
    // 0.6 is below the lowest ratio, 0.65, so the result is 200 * 0.65 = 130 by 120 * 0.65 = 78.
    EXPECT_EQ(gui.currentWidth(), 130);
    EXPECT_EQ(gui.currentHeight(), 78);
}

TEST_F(ResizerFixture, RefusedByTheHostTheSizeStays) {
    resize(200, 120);
    // The recording host still notes the request before it answers false, so the test can tell a
    // refused request from one that was never made.
    hostCommand.grantResize = false;
    host.drag(195, 115, 295, 175);
    EXPECT_FALSE(hostCommand.resizeRequests.empty());
    EXPECT_EQ(gui.currentWidth(), 200);
    EXPECT_EQ(gui.currentHeight(), 120);
}

TEST_F(ResizerFixture, ColoursIdleHoveredDragged) {
    resize(200, 120);
    resizer->setIdleColor(RGBA{255, 225, 225, 96});
    resizer->setHoverColor(RGBA{0, 0, 0, 96});
    EXPECT_EQ(resizer->currentColor(), (RGBA{255, 225, 225, 96}));
    host.paint();
    // Relative to the grip's box this is (22, 22), below the diagonal; (172, 92) is (2, 2), above
    // it.
    const RGBA idlePixel = host.image().at(192, 112);
    EXPECT_NE(idlePixel, backgroundAt(192, 112));  // the grip is drawn in the corner
    EXPECT_EQ(host.image().at(172, 92), backgroundAt(172, 92));  // not in the upper-left half

    host.move(195, 115);
    EXPECT_EQ(resizer->currentColor(), (RGBA{0, 0, 0, 96}));
    host.paint();
    EXPECT_NE(host.image().at(192, 112), idlePixel);

    host.click(195, 115);
    // The pointer is still over the grip, so the dragged colour has to win over the hover colour.
    EXPECT_EQ(resizer->currentColor(), UIWindowResizer::kDraggedColor);
    host.release(195, 115);
    // The release alone leaves the pointer on the grip; it must move away before the idle colour
    // returns.
    host.move(10, 10);
    EXPECT_EQ(resizer->currentColor(), (RGBA{255, 225, 225, 96}));
}

TEST(Resizer, FixedSizeEditorCannotBeResized) {
    class FixedGui : public GUIGraphics {
    public:
        FixedGui() : GUIGraphics(SizeConstraints::fixedSize(100, 60), flagRaw) {}
    } gui;
    OffscreenHost host(gui);
    auto* resizer = new UIWindowResizer(gui.uiContext());
    gui.addChild(resizer);
    host.resize(100, 60);
    resizer->setPosition(box2i{70, 30, 100, 60});
    EXPECT_EQ(resizer->currentColor(), UIWindowResizer::kCannotResizeColor);
    // The same kind of drag on a resizable editor would ask for a larger size; here it must
    // neither change the size nor leave the resizer as the dragged element.
    host.drag(95, 55, 195, 115);
    EXPECT_EQ(gui.currentWidth(), 100);
    EXPECT_EQ(gui.uiContext().dragged(), nullptr);
}

}  // namespace
