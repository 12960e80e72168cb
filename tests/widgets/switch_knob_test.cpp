// Toggle switch and knob with message: the held gesture of the toggle, its
// images, the knob's frame choice and hit area, its message, the parameter
// kinds it takes, partial repaints.
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/widgets/flatdemoknob.h"
#include "editor/widgets/toggleswitch.h"
#include "framework/graphics/blend.h"
#include "framework/graphics/resize.h"
#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::UIFilmstripdemoKnob;
using ovf::UIImageToggleSwitch;
using Events = std::vector<std::string>;

// Passed with a press to ask for the default value.
const MouseState kAlt{.altPressed = true};
// Passed with moves made between a press and its release.
const MouseState kHeld{.leftButtonDown = true};

// An image whose pixel (x, y) is f(x, y).
template <typename F>
OwnedImage<RGBA> makeImage(int w, int h, F f) {
    // Calls f once for each pixel, row by row, so a test can state an image as a formula and
    // predict any pixel of it.
    OwnedImage<RGBA> img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.toRef().at(x, y) = f(x, y);
    return img;
}

// The pixels of the widget's box after stamping `image` (of the box's size)
// over the test background.
template <typename W>
bool showsImage(const Hosted<W>& h, ImageRef<RGBA> image) {
    // Stops at the first pixel that differs. The comparison is exact, so the widget must blend
    // just as blendRGBA does, with the image's own alpha; where that alpha is 0 the test
    // background is expected.
    for (int y = 0; y < h.widget->height(); ++y)
        for (int x = 0; x < h.widget->width(); ++x) {
            const RGBA s = image.at(x, y);
            if (!(h.at(x, y) == blendRGBA(s, h.background(x, y), s.a))) return false;
        }
    return true;
}

// --------------------------------------------------------------- toggle

// Built before the widget, which refers to them.
struct ToggleParts {
    BoolParameter param{1, "Section on/off", false};
    // Opaque red, and a half-transparent blue ramp; both with a fully
    // transparent hole in the middle.
    OwnedImage<RGBA> on = makeImage(32, 32, [](int x, int y) {
        // The hole has a colour although its alpha is 0, so drawing that ignored the alpha would
        // show up as RGBA{1, 2, 3}.
        return (x >= 12 && x < 20 && y >= 12 && y < 20) ? RGBA{1, 2, 3, 0} : RGBA{220, 30, 20, 255};
    });
    OwnedImage<RGBA> off = makeImage(32, 32, [](int x, int y) {
        return (x >= 12 && x < 20 && y >= 12 && y < 20) ? RGBA{1, 2, 3, 0}
                                                        : RGBA{20, 40, static_cast<uint8_t>(100 + x * 4), 200};
    });
};

// ToggleParts comes first among the bases, so the parameter and both images are built before the
// widget and destroyed after it. The default box is 32 x 32, the size of the images, so they are
// drawn without resampling.
struct ToggleHost : ToggleParts, Hosted<UIImageToggleSwitch> {
    explicit ToggleHost(box2i box = box2i{50, 40, 82, 72}) : Hosted(200, 120, box, &param, on, off) {
        client.setHostCommand(&recorder);
        param.setClient(&client);
    }
    // The client is a member and dies before the bases, while the parameter lives in one of them;
    // clearing the pointer keeps the parameter from referring to a dead client while the widget is
    // torn down.
    ~ToggleHost() { param.setClient(nullptr); }
    BareClient client;
    RecordingHost recorder;
};

TEST(ToggleSwitch, AClickFlipsTheValueInAGestureThatEndsWithTheRelease) {
    ToggleHost h;
    EXPECT_TRUE(showsImage(h, h.off.toRef()));
    // Each row sets the value to `before`, presses, and expects `after`. Left, right and double
    // clicks flip the value; Alt sets the default, false, whatever the value was, which is why the
    // last row goes from false to false.
    const struct {
        MouseButton button;
        bool doubleClick;
        MouseState mods;
        bool before, after;
        const char* set;
    } cases[] = {
        {MouseButton::left, false, {}, false, true, "set 1 1.0000"},
        {MouseButton::right, false, {}, true, false, "set 1 0.0000"},
        {MouseButton::left, true, {}, false, true, "set 1 1.0000"},
        {MouseButton::left, false, kAlt, true, false, "set 1 0.0000"},     // the default
        {MouseButton::middle, false, kAlt, false, false, "set 1 0.0000"},  // told even when unchanged
    };
    for (const auto& k : cases) {
        h.param.setFromHost(k.before ? 1.0 : 0.0);
        // Drops the events of the previous row, so the comparisons below see this gesture alone.
        h.recorder.events.clear();
        EXPECT_TRUE(h.host.click(60, 50, k.button, k.doubleClick, k.mods));
        EXPECT_EQ(h.recorder.events, (Events{"begin 1", k.set})) << "the gesture stays open";
        EXPECT_TRUE(h.param.isEdited());
        EXPECT_FALSE(h.widget->canBeDragged());
        // The point (90, 100) lies outside the box, which ends at (82, 72): the widget must still
        // get the release there, or its gesture would never end.
        h.host.move(90, 100, kHeld);  // moves while held change nothing
        h.host.release(90, 100, k.button);
        EXPECT_EQ(h.recorder.events, (Events{"begin 1", k.set, "end 1"}));
        EXPECT_EQ(h.param.value(), k.after);
        EXPECT_FALSE(h.param.isEdited());
        EXPECT_TRUE(h.widget->canBeDragged());
        EXPECT_TRUE(h.widget->clickReleased());
        h.host.paint();
        EXPECT_TRUE(showsImage(h, (k.after ? h.on : h.off).toRef())) << "the image follows the value";
    }
    EXPECT_FALSE(h.host.wheel(60, 50, 0, 1)) << "the wheel is not taken";
}

TEST(ToggleSwitch, ASecondClickBeforeTheReleaseIsNotTaken) {
    ToggleHost h;
    EXPECT_FALSE(h.widget->clickReleased());
    h.host.click(60, 50);
    // Forgets the begin and set of the first click; whatever is recorded from here on comes from
    // the second click or the release.
    h.recorder.events.clear();
    EXPECT_FALSE(h.host.click(62, 52, MouseButton::right));
    EXPECT_TRUE(h.recorder.events.empty()) << "no second value";
    EXPECT_TRUE(h.param.value());
    EXPECT_TRUE(h.param.isEdited()) << "the first gesture is still open";
    h.host.release(62, 52);
    EXPECT_FALSE(h.param.isEdited());
    // One end for the one begin: the refused click must not open or close a gesture of its own.
    EXPECT_EQ(h.recorder.events, (Events{"end 1"}));
}

TEST(ToggleSwitch, ShowsTheImageOfTheValueTheHostSets) {
    ToggleHost h;
    // Read before the change, since the test only needs the generation to grow, not to have a
    // particular value.
    const uint32_t generation = h.widget->dirtyGeneration();
    h.param.setFromHost(1.0);  // as the audio thread would: only a dirty mark
    EXPECT_GT(h.widget->dirtyGeneration(), generation);
    h.host.paint();
    EXPECT_TRUE(showsImage(h, h.on.toRef()));
    EXPECT_EQ(h.at(15, 15), h.background(15, 15)) << "a transparent pixel keeps what lies below";
    EXPECT_EQ(h.at(2, 2), (RGBA{220, 30, 20, 255})) << "an opaque one replaces it";
    expectTiledRepaintEqualsFull(h, 3, 3);
}

TEST(ToggleSwitch, ImagesAreResampledToOtherBoxes) {
    // A 48 x 48 box, one and a half times the size of the images.
    ToggleHost h(box2i{20, 20, 68, 68});
    h.host.paint();
    OwnedImage<RGBA> scaled(48, 48);
    // The expected image has to be made with the same resize mode as the widget's, because
    // showsImage allows no rounding difference.
    resizeImage(h.off.toRef(), scaled.toRef(), ResizeMode::srgbStraightAlpha);
    EXPECT_TRUE(showsImage(h, scaled.toRef()));
    expectTiledRepaintEqualsFull(h, 5, 2);
    // A zero-size box draws nothing and takes no click.
    h.widget->setPosition(box2i{20, 20, 20, 20});
    h.host.paintAll();
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(h.host.image().at(x, y), backgroundAt(x, y));
    EXPECT_FALSE(h.host.click(20, 20));
}

// ----------------------------------------------------------------- knob

// 101 frames of 80 x 80; frame k is opaque with red = k, and a transparent
// corner (outside the disc).
OwnedImage<RGBA> makeFilmstrip(int side = 80, int frames = 101) {
    // The frames are stacked downwards, so y / side is the frame and y % side the row in it. Red
    // carries the frame number, which fits a byte up to frame 255; here the last one is 100.
    return makeImage(side, side * frames, [side](int x, int y) {
        const int k = y / side, fy = y % side;
        if (x < 6 && fy < 6) return RGBA{0, 0, 0, 0};
        return RGBA{static_cast<uint8_t>(k), static_cast<uint8_t>(fy), static_cast<uint8_t>(x), 255};
    });
}

struct KnobParts {
    // The default 50 of 0 to 100 is 0.5 normalized, the value the gesture tests expect after a
    // reset.
    LinearFloatParameter param{5, "Depth", "%", 0.0, 100.0, 50.0};
    IntegerParameter steps{6, "Steps", "", 0, 10, 3};
    OwnedImage<RGBA> strip = makeFilmstrip();
};

// As in ToggleHost, the parts are the first base so that they outlive the knob. The default box is
// 80 x 80, one frame of the strip, and the sensitivity is 0.25.
struct KnobHost : KnobParts, Hosted<UIFilmstripdemoKnob> {
    explicit KnobHost(box2i box = box2i{20, 10, 100, 90})
        : Hosted(200, 120, box, &param, strip, 101, displayFont(), 0.25f) {
        client.setHostCommand(&recorder);
        param.setClient(&client);
        steps.setClient(&client);
    }
    ~KnobHost() {
        param.setClient(nullptr);
        steps.setClient(nullptr);
    }
    // The middle of a frame is opaque, so the red seen there is the frame number itself, with
    // nothing of the background mixed in.
    int frameShown() const { return at(40, 40).r; }
    BareClient client;
    RecordingHost recorder;
};

static_assert(std::is_constructible_v<UIFilmstripdemoKnob, UIContext&, EnumParameter*, const OwnedImage<RGBA>&, int,
                                      Font&, float>,
              "an enumeration is an integer parameter");
static_assert(std::is_constructible_v<UIFilmstripdemoKnob, UIContext&, LogFloatParameter*, const OwnedImage<RGBA>&, int,
                                      Font&, float>);
static_assert(!std::is_constructible_v<UIFilmstripdemoKnob, UIContext&, BoolParameter*, const OwnedImage<RGBA>&, int,
                                       Font&, float>,
              "a Boolean parameter is refused when the knob is built");

TEST(KnobWithMessage, ShowsTheFrameOfTheValue) {
    KnobHost h;
    // The frame is the value times 100, rounded to the nearest: 0.004 gives 0.4 and so frame 0,
    // 0.996 gives 99.6 and so frame 100.
    const struct {
        double value;
        int frame;
    } cases[] = {{0.5, 50}, {0.004, 0}, {0.996, 100}, {0.0, 0}, {1.0, 100}, {0.37, 37}};
    for (const auto& c : cases) {
        h.param.setFromHost(c.value);
        h.host.paint();
        EXPECT_EQ(h.frameShown(), c.frame) << c.value;
    }
    // The frame is copied as it is (the box has the frame's size) and blended.
    h.param.setFromHost(0.5);
    h.host.paint();
    // Frame 50 takes up rows 4000 to 4079 of the strip.
    EXPECT_TRUE(showsImage(h, h.strip.toRef().cropImageRef(box2i{0, 50 * 80, 80, 51 * 80})));
    expectTiledRepaintEqualsFull(h, 4, 4);
}

TEST(KnobWithMessage, OnlyTheDiscTakesAClick) {
    // The point (2, 2) is about 53 pixels from the centre and misses the disc; (39, 1) is about
    // 38.5 away and hits it.
    KnobHost square;
    // 80 x 80: the disc centred at (39.5, 39.5), radius 40.
    EXPECT_FALSE(square.host.click(20 + 2, 10 + 2)) << "a corner goes on to the widgets beneath";
    EXPECT_TRUE(square.recorder.events.empty());
    EXPECT_TRUE(square.host.click(20 + 39, 10 + 1));
    square.host.release(20 + 39, 10 + 1);
    // 120 x 80: the square spans columns 20 to 100, centre (59.5, 39.5).
    KnobHost wide(box2i{20, 10, 140, 90});
    EXPECT_FALSE(wide.host.click(20 + 19, 10 + 40));
    EXPECT_TRUE(wide.host.click(20 + 21, 10 + 40));
    wide.host.release(20 + 21, 10 + 40);
}

TEST(KnobWithMessage, TheMessageShowsFromTheClickUntilTheRelease) {
    KnobHost h;
    // Sets the text only; it takes a click to show it.
    h.widget->displayMessage("-12.5 dB");
    h.host.paint();
    // The knob without its message, kept as the base of the expected image and for the comparisons
    // after the message is gone.
    const std::vector<RGBA> bare = h.pixels();
    EXPECT_FALSE(h.widget->isMessageShown());
    h.host.click(60, 50);
    EXPECT_TRUE(h.widget->isMessageShown());
    h.host.paint();
    // The same text drawn with the same font over the knob: centred on the
    // box's centre, its baseline 10 pixels below it, 12 pixels, in its colour.
    OwnedImage<RGBA> expected(200, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) expected.toRef().at(x, y) = bare[static_cast<size_t>(y * 200 + x)];
    fillText(expected.toRef(), displayFont(), "-12.5 dB", 12.0f, 0.0f, RGBA{66, 120, 171, 200}, 60.0f, 60.0f,
             HorizontalAlignment::center, VerticalAlignment::baseline, box2i{20, 10, 100, 90});
    // Counts the pixels the text changes in the expected image. Without this check an empty text
    // would match too, and the test would prove nothing.
    int differs = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            ASSERT_EQ(h.host.image().at(x, y), expected.toRef().at(x, y)) << x << ", " << y;
            differs += !(expected.toRef().at(x, y) == bare[static_cast<size_t>(y * 200 + x)]);
        }
    EXPECT_GT(differs, 20) << "the message shows";
    expectTiledRepaintEqualsFull(h, 3, 5);
    // A new message while the button is held hides it at once.
    h.widget->displayMessage("other");
    EXPECT_FALSE(h.widget->isMessageShown());
    h.host.paint();
    EXPECT_EQ(h.pixels(), bare);
    // Ends the first press, so that the next click starts a new one and is not a second click in a
    // held gesture.
    h.host.release(60, 50);
    // Shown again by the next click, gone with its release.
    h.host.click(60, 50);
    EXPECT_TRUE(h.widget->isMessageShown());
    h.host.release(60, 50);
    EXPECT_FALSE(h.widget->isMessageShown());
    h.host.paint();
    EXPECT_EQ(h.pixels(), bare);
}

TEST(KnobWithMessage, MessagesAreCutTo256BytesAndStyledByTheirSetters) {
    KnobHost h;
    const std::string longText(300, 'm');
    h.widget->displayMessage(longText);
    char out[400];
    // The buffer has room for 400 bytes, so the 256 comes from the widget's own limit and not from
    // the caller's size.
    EXPECT_EQ(h.widget->message(out, sizeof out), 256u);
    EXPECT_EQ(std::string(out, 256), longText.substr(0, 256));
    h.widget->displayMessage("");
    EXPECT_EQ(h.widget->message(out, sizeof out), 0u);
    h.widget->settextresizefactor(2);
    EXPECT_EQ(h.widget->textSize(), 32.0f);
    EXPECT_EQ(h.widget->letterSpacing(), 4.0f);
    EXPECT_EQ(h.widget->textColor(), (RGBA{66, 120, 171, 200}));
    EXPECT_EQ(h.widget->sensivity(), 0.25f);
    // Neither the knob nor a message is drawn with both drawing flags off.
    h.widget->displayMessage("x");
    h.widget->setDrawKnob(false);
    // The press would show the message, so the unchanged image below covers the text as well as
    // the knob.
    h.host.click(60, 50);
    h.host.paintAll();
    EXPECT_EQ(countChangedPixels(h), 0);
    // The force flag wins over the knob flag, which is still off here.
    h.widget->setForceDraw(true);
    h.widget->setDirtyWhole();
    h.host.paint();
    EXPECT_GT(countChangedPixels(h), 1000);
    h.host.release(60, 50);
}

TEST(KnobWithMessage, GesturesDefaultsAndTheDisableSwitch) {
    // A drag over the full box height changes the value by the sensitivity 0.25. Up 40 of 80
    // pixels is therefore 0.5 * 0.25 = 0.125, from 0.5 to 0.625; with Shift or Ctrl it is a tenth,
    // 0.0125. A reset closes its own gesture before the one of the press begins, hence two begin
    // and end pairs.
    const struct {
        const char* name;
        double start;
        int dy;  // pointer travel in four moves (0: a plain click)
        MouseState mods;
        bool doubleClick;
        double end;
        Events events;
    } cases[] = {
        {"plain click", 0.5, 0, {}, false, 0.5, {"begin 5", "end 5"}},
        {"drag up half the box", 0.5, -40, {}, false, 0.625, {"begin 5", "set", "set", "set", "set", "end 5"}},
        {"shift is ten times finer",
         0.5,
         -40,
         MouseState{.shiftPressed = true},
         false,
         0.5125,
         {"begin 5", "set", "set", "set", "set", "end 5"}},
        {"ctrl too",
         0.5,
         40,
         MouseState{.ctrlPressed = true},
         false,
         0.4875,
         {"begin 5", "set", "set", "set", "set", "end 5"}},
        {"double click: the default in a gesture of its own, then a drag",
         0.9,
         0,
         {},
         true,
         0.5,
         {"begin 5", "set", "end 5", "begin 5", "end 5"}},
        {"alt click", 0.1, 0, kAlt, false, 0.5, {"begin 5", "set", "end 5", "begin 5", "end 5"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        KnobHost h;
        h.param.setFromHost(k.start);
        // Puts the pointer on the press point first, so the four moves add up to exactly dy.
        h.host.move(60, 50);
        h.host.click(60, 50, MouseButton::left, k.doubleClick, k.mods);
        MouseState held = k.mods;
        held.leftButtonDown = true;
        // Alt counts for the press alone, while Shift and Ctrl stay down through the moves.
        held.altPressed = false;
        if (k.dy != 0)
            for (int i = 1; i <= 4; ++i) h.host.move(60, 50 + k.dy * i / 4, held);
        h.host.release(60, 50 + k.dy);
        // The kinds leave out the values of the set events; the final value is checked separately,
        // with a tolerance for the sum of four steps.
        EXPECT_EQ(editKinds(h.recorder), k.events);
        EXPECT_NEAR(h.param.getNormalized(), k.end, 1e-6);
        EXPECT_FALSE(h.param.isEdited());
    }
    KnobHost d;
    d.widget->disable();
    d.param.setFromHost(0.2);
    // With the knob enabled this drag of half the box would add 0.125.
    d.host.drag(60, 50, 60, 10);
    EXPECT_DOUBLE_EQ(d.param.getNormalized(), 0.2) << "disabled: drags change nothing";
    d.host.click(60, 50, MouseButton::left, true);
    d.host.release(60, 50);
    EXPECT_DOUBLE_EQ(d.param.getNormalized(), 0.5) << "a double click still restores the default";
}

TEST(KnobWithMessage, TakesAnIntegerParameter) {
    // Declared before the gui, so the parameter and the strip outlive the knob that refers to
    // them.
    KnobParts parts;
    HostGui gui(200, 120);
    OffscreenHost host(gui);
    auto* knob = new UIFilmstripdemoKnob(gui.uiContext(), &parts.steps, parts.strip, 101, displayFont());
    gui.addChild(knob);
    host.resize(200, 120);
    knob->setPosition(box2i{20, 10, 100, 90});
    // The knob registers with its parameter when it is built; the count at the end of the test
    // shows that it leaves again.
    EXPECT_EQ(parts.steps.listenerCount(), 1);
    parts.steps.setFromHost(0.7);  // 7 of 0..10
    host.paintAll();
    // The strip has 101 frames whatever the number of steps: 7 of 10 is 0.7 normalized, so frame
    // 70.
    EXPECT_EQ(host.image().at(60, 50).r, 70);
    host.click(60, 50, MouseButton::left, false, kAlt);
    host.release(60, 50);
    EXPECT_EQ(parts.steps.value(), 3) << "the integer default";
    // From y 50 to -110 is 160 pixels, twice the box height of 80, and 2 * 0.25 = 0.5: the value
    // goes from 3 to 8. The pointer ends above the window, so the drag must go on outside it.
    host.drag(60, 50, 60, -110, 8);  // up two box heights: +0.5
    EXPECT_EQ(parts.steps.value(), 8);
    // Destroys the knob while its parameter is still alive, so that the listener count can be read
    // afterwards.
    gui.destroyChildren();
    EXPECT_EQ(parts.steps.listenerCount(), 0);
}

TEST(KnobWithMessage, EmptyBoxesAndShortFilmstripsDrawNothingOutside) {
    // A filmstrip shorter than its frame count, and one frame count of 0.
    const OwnedImage<RGBA> shortStrip = makeFilmstrip(20, 2);
    for (int frames : {101, 0}) {
        // An empty box, one of 3 x 1 pixels that is smaller than a frame, and one of 60 x 40 that
        // is larger and not square.
        for (box2i b : {box2i{30, 30, 30, 30}, box2i{30, 30, 33, 31}, box2i{30, 30, 90, 70}}) {
            KnobParts parts;
            HostGui gui(120, 100);
            OffscreenHost host(gui);
            auto* knob = new UIFilmstripdemoKnob(gui.uiContext(), &parts.param, shortStrip, frames, displayFont());
            gui.addChild(knob);
            host.resize(120, 100);
            knob->setPosition(b);
            knob->displayMessage("x");
            host.move(b.min_x + 1, b.min_y + 1);
            host.click(b.min_x + 1, b.min_y + 1);
            host.move(b.min_x + 1, b.min_y - 20, kHeld);
            host.paintAll();
            // Drag travel is measured against the box height, which is 0 for the first box; a
            // division by it must not reach the parameter as NaN.
            EXPECT_FALSE(std::isnan(parts.param.getNormalized()));
            host.release(b.min_x + 1, b.min_y - 20);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 120; ++x)
                    if (!b.contains(x, y)) {
                        // Only pixels outside the box are compared; what a short strip shows
                        // inside it is left open.
                        ASSERT_EQ(host.image().at(x, y), backgroundAt(x, y)) << frames << ": " << x << ", " << y;
                    }
            gui.destroyChildren();
        }
    }
}

}  // namespace
