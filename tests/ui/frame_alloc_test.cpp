// After the first frame at a given size, ticking, dirty marks, input and
// painting allocate nothing. malloc and operator new are replaced (the shared
// counter) to count allocations (skipped under the sanitizers, which replace them too).
#include <gtest/gtest.h>

#include <atomic>

#include "framework/ui/bufferedelement.h"
#include "framework/ui/filmstripknob.h"
#include "framework/ui/imageswitch.h"
#include "framework/ui/windowresizer.h"
#include "tests/support/allocation_counter.h"
#include "ui_helpers.h"

namespace {
// Both names refer to the shared counter's atomics. The test warms up with full repaints, proves
// that the hook counts, then runs 60 mixed frames that must leave gAllocations at zero.
std::atomic<bool>& gCounting = alloccount::counting;
std::atomic<long>& gAllocations = alloccount::allocations;
}  // namespace

using namespace uitest;

namespace {

class Panel : public UIBufferedElementRaw {
public:
    explicit Panel(UIContext& c) : UIBufferedElementRaw(c, 0) {}
    void onDrawBufferedRaw(ImageRef<RGBA> diffuse, ImageRef<L8> opacity) override {
        diffuse.fillAll(RGBA{20, 40, 60, 255});
        opacity.fillAll(L8{200});
    }
};

// Animated, so a tick reaches onAnimate, which marks the whole box dirty and gives the next paint
// PBR work without any input.
class PBRBlock : public UIElement {
public:
    explicit PBRBlock(UIContext& c) : UIElement(c, flagPBR | flagRaw | flagAnimated) {}
    void onAnimate(double, double) override { setDirtyWhole(); }
    void onDrawPBR(ImageRef<RGBA>, ImageRef<L16> depth, ImageRef<RGBA>, std::span<const box2i> rects) override {
        for (const box2i& r : rects) depth.cropImageRef(r).fillAll(L16{15000});
    }
};

// Stacks the frames vertically: 16 and 21 give a 16 x 336 image. Red is the row cut to 8 bits, so
// it wraps at row 256 and frame 16 looks like frame 0.
OwnedImage<RGBA> filmstrip(int frame, int frames) {
    OwnedImage<RGBA> s(frame, frame * frames);
    for (int y = 0; y < frame * frames; ++y)
        for (int x = 0; x < frame; ++x) s.at(x, y) = RGBA{static_cast<uint8_t>(y), static_cast<uint8_t>(x * 3), 90, 255};
    return s;
}

TEST(FrameAllocations, NoneAfterTheFirstFrameAtASize) {
#if !OVF_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocation counting is off under the sanitizers";
#endif
    // Parameters and images are declared before gui, so they are destroyed after it and the
    // elements that were handed them.
    LinearFloatParameter gain(0, "Gain", "", 0.0, 1.0, 0.5);
    BoolParameter toggle(1, "On", false);
    OwnedImage<RGBA> strip = filmstrip(16, 21);
    OwnedImage<RGBA> onImg = solidImage(32, 32, RGBA{255, 0, 0, 255});
    OwnedImage<RGBA> offImg = solidImage(32, 32, RGBA{0, 0, 255, 128});

    TestGui gui;
    gui.setDrawingThreads(3);
    OffscreenHost host(gui);
    auto* knob = new UIFilmstripKnob(gui.uiContext(), &gain, strip, 21);
    auto* sw = new UIImageSwitch(gui.uiContext(), &toggle, onImg, offImg);
    auto* panel = new Panel(gui.uiContext());
    auto* pbr = new PBRBlock(gui.uiContext());
    auto* pattern = new PatternElement(gui.uiContext(), 3);
    auto* resizer = new UIWindowResizer(gui.uiContext());
    // The tree owns the elements from here on; nothing in the test deletes them.
    for (UIElement* e : std::initializer_list<UIElement*>{knob, sw, panel, pbr, pattern, resizer}) gui.addChild(e);
    host.resize(200, 120);
    knob->setPosition(box2i{10, 10, 50, 50});
    sw->setPosition(box2i{60, 10, 84, 34});
    panel->setPosition(box2i{40, 40, 120, 100});
    pbr->setPosition(box2i{100, 20, 150, 70});
    pattern->setPosition(box2i{0, 60, 90, 120});
    resizer->setPosition(box2i{170, 90, 200, 120});

    // First frames: caches, pool threads, drawing lists, every knob frame once.
    for (int i = 0; i <= 20; ++i) {
        // The 21 values from 0 to 1 in steps of 0.05 match the strip's 21 frames.
        gain.setFromHost(i / 20.0);
        host.paintAll();
    }
    // The switch was off during the loop, so its other image needs a frame of its own before
    // counting starts.
    toggle.setFromHost(1.0);
    host.paintAll();
    host.move(100, 100);

    // The hook counts (else this test would pass whatever painting does).
    gCounting.store(true);
    delete new int(1);
    gCounting.store(false);
    // exchange also resets the count, so this deliberate allocation isn't charged to the frames
    // below.
    ASSERT_EQ(gAllocations.exchange(0), 1);

    const uint64_t pages = alloccount::pageBlocks();
    gCounting.store(true);
    for (int i = 0; i < 60; ++i) {
        // Repeats only gain values painted during warm-up: i = 20 gives 1.0, i = 21 starts again
        // at 0.
        gain.setFromHost((i % 21) / 20.0);
        toggle.setFromHost((i & 1) ? 1.0 : 0.0);
        host.tick();
        host.move(20 + i, 20 + i % 50);
        // Relative to the pattern's 90 x 60 box. The offset reaches at most 59 across and 49 down,
        // so the 7 x 9 patch always fits inside.
        pattern->setDirty(box2i::rectangle(i % 80, i % 50, 7, 9));
        host.paint();
        if (i % 10 == 0) host.paintAll();
    }
    // Counting stops before the checks, so allocations made by the test framework itself stay out
    // of the result.
    gCounting.store(false);
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(alloccount::pageBlocks(), pages);
}

}  // namespace
