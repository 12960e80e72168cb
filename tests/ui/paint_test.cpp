// Painting: what a repaint covers, drawing order where elements overlap,
// partial repaints against full ones, buffered elements and the PBR layer.
#include <gtest/gtest.h>

#include <random>

#include "framework/ui/bufferedelement.h"
#include "ui_helpers.h"

using namespace uitest;

namespace {

// Records the rectangles it is asked to draw.
class RectRecorder : public UIElement {
public:
    explicit RectRecorder(UIContext& c, unsigned flags = flagRaw) : UIElement(c, flags) {}
    std::vector<box2i> rects;
    std::vector<box2i> pbrRects;
    void onDrawRaw(ImageRef<RGBA>, std::span<const box2i> r) override { rects.insert(rects.end(), r.begin(), r.end()); }
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16>, ImageRef<RGBA>, std::span<const box2i> r) override {
        pbrRects.insert(pbrRects.end(), r.begin(), r.end());
        for (const box2i& b : r) diffuse.cropImageRef(b).fillAll(RGBA{10, 20, 30, 255});
    }
};

// A panel of one colour at 50 % opacity, refilled only when marked dirty.
class Panel : public UIBufferedElementRaw {
public:
    explicit Panel(UIContext& c) : UIBufferedElementRaw(c, 0) {}
    RGBA color{200, 100, 50, 255};
    int fills = 0;
    void onDrawBufferedRaw(ImageRef<RGBA> diffuse, ImageRef<L8> opacity) override {
        ++fills;
        diffuse.fillAll(color);
        opacity.fillAll(L8{128});
    }
};

struct PaintFixture : ::testing::Test {
    TestGui gui;
    OffscreenHost host{gui};
    std::vector<PatternElement*> patterns;
    Panel* panel = nullptr;
    void SetUp() override {
        // Overlapping boxes, one reaching past the right edge.
        const box2i boxes[] = {{10, 10, 90, 70}, {50, 30, 130, 100}, {120, 5, 230, 60}, {0, 80, 60, 120}};
        uint8_t seed = 17;
        for (const box2i& b : boxes) {
            auto* p = new PatternElement(gui.uiContext(), seed);
            seed = static_cast<uint8_t>(seed + 40);
            gui.addChild(p);
            patterns.push_back(p);
            p->setPosition(b);
        }
        panel = new Panel(gui.uiContext());
        gui.addChild(panel);
        panel->setPosition(box2i{30, 20, 110, 90});
        host.resize(200, 120);
    }
};

TEST_F(PaintFixture, PartialRepaintEqualsFullRepaint) {
    host.paint();
    const std::vector<RGBA> full = copyPixels(host.image());
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round) {
        // Scribble over a few areas, mark them dirty, repaint: the picture comes back.
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) {
            const int x = static_cast<int>(rng() % 200), y = static_cast<int>(rng() % 120);
            const box2i r = box2i::rectangle(x, y, 1 + static_cast<int>(rng() % 50), 1 + static_cast<int>(rng() % 40));
            host.image().cropImageRef(r).fillAll(RGBA{1, 2, 3, 4});
            gui.setDirty(r, UILayer::rawOnly);
        }
        host.paint();
        ASSERT_EQ(copyPixels(host.image()), full) << "round " << round;
    }
}

TEST_F(PaintFixture, OverlapsDrawInChildOrderWhateverTheThreadCount) {
    std::vector<std::vector<RGBA>> results;
    for (int threads : {1, 2, 3}) {
        gui.setDrawingThreads(threads);
        for (int i = 0; i < 5; ++i) host.paintAll();
        results.push_back(copyPixels(host.image()));
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);

    // Serial reference: background, then each child in order over the whole window.
    OwnedImage<RGBA> ref(200, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) ref.at(x, y) = backgroundAt(x, y);
    for (PatternElement* p : patterns) {
        const box2i r = p->position().intersection(ref.box());
        p->onDrawRaw(ref.toRef(), std::span<const box2i>(&r, 1));
    }
    OwnedImage<RGBA> out(200, 120);
    std::memcpy(out.data(), results[0].data(), results[0].size() * sizeof(RGBA));
    // The panel's buffers are composited by the framework; compare outside it.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            if (!panel->position().contains(x, y)) {
                ASSERT_EQ(out.at(x, y), ref.at(x, y)) << x << "," << y;
            }
}

TEST_F(PaintFixture, BufferedElementCompositesAndRefillsOnlyWhenDirtied) {
    host.paint();
    EXPECT_EQ(panel->fills, 1);
    // Pixel (100, 85) lies in the panel and in pattern 1 (below it).
    const RGBA below = [&] {
        OwnedImage<RGBA> probe(200, 120);
        probe.at(100, 85) = backgroundAt(100, 85);
        const box2i r{100, 85, 101, 86};
        patterns[1]->onDrawRaw(probe.toRef(), std::span<const box2i>(&r, 1));
        return probe.at(100, 85);
    }();
    EXPECT_EQ(host.image().at(100, 85), blendRGBA(panel->color, below, 128));

    patterns[1]->setDirtyWhole();  // overlaps the panel: it is composited again, not refilled
    host.paint();
    EXPECT_EQ(panel->fills, 1);
    EXPECT_EQ(host.image().at(100, 85), blendRGBA(panel->color, below, 128));

    panel->color = RGBA{0, 0, 255, 255};
    panel->setDirtyWhole();
    host.paint();
    EXPECT_EQ(panel->fills, 2);
    EXPECT_EQ(host.image().at(100, 85), blendRGBA(panel->color, below, 128));
}

// Released buffers are filled anew at the next drawing, even when nothing
// marked the element dirty since.
TEST_F(PaintFixture, BufferedElementReleasedIsFilledAgainWhenDrawn) {
    host.paint();
    const std::vector<RGBA> before = copyPixels(host.image());
    panel->releaseBuffers();
    patterns[1]->setDirtyWhole();  // the panel is drawn again, over pattern 1
    host.paint();
    EXPECT_EQ(panel->fills, 2);
    EXPECT_EQ(copyPixels(host.image()), before);
}

TEST_F(PaintFixture, HidingAnElementRepaintsWhatLiesBelow) {
    host.paint();
    const std::vector<RGBA> withPanel = copyPixels(host.image());
    panel->setVisible(false);  // marks its box dirty
    host.paint();
    const std::vector<RGBA> partial = copyPixels(host.image());
    EXPECT_NE(partial, withPanel);
    host.paintAll();
    EXPECT_EQ(copyPixels(host.image()), partial);
}

TEST(Paint, DirtyRectanglesAreClippedMergedAndHandedPerElement) {
    TestGui gui;
    OffscreenHost host(gui);
    auto* rec = new RectRecorder(gui.uiContext());
    gui.addChild(rec);
    rec->setPosition(box2i{100, 50, 260, 150});  // past the window's right and bottom edges
    host.resize(200, 120);
    host.paint();
    ASSERT_EQ(rec->rects.size(), 1u);
    EXPECT_EQ(rec->rects[0], (box2i{100, 50, 200, 120}));  // clipped to the window

    rec->rects.clear();
    rec->setDirty(box2i{0, 0, 10, 10});    // (100, 50)-(110, 60)
    rec->setDirty(box2i{5, 5, 20, 20});    // overlaps: merged
    rec->setDirty(box2i{50, 40, 60, 50});  // apart
    rec->setDirty(box2i{-30, -30, 5, 5});  // clipped to the element's box
    const box2i area = host.paint();
    ASSERT_EQ(rec->rects.size(), 2u);
    EXPECT_TRUE(rec->rects[0] == (box2i{100, 50, 120, 70}) || rec->rects[1] == (box2i{100, 50, 120, 70}));
    EXPECT_FALSE(rec->rects[0].intersects(rec->rects[1]));
    EXPECT_EQ(area, (box2i{100, 50, 160, 100}));

    rec->rects.clear();
    EXPECT_TRUE(host.paint().empty());  // nothing queued: nothing painted
    EXPECT_TRUE(rec->rects.empty());

    gui.setUpdateMargin(3);
    rec->setDirty(box2i{10, 10, 11, 11});
    host.paint();
    ASSERT_EQ(rec->rects.size(), 1u);
    EXPECT_EQ(rec->rects[0], (box2i{107, 57, 114, 64}));
}

TEST(Paint, PBRLayerIsCompositedBeforeRawElements) {
    TestGui gui;
    OffscreenHost host(gui);
    auto* pbr = new RectRecorder(gui.uiContext(), UIElement::flagPBR);
    auto* raw = new RectRecorder(gui.uiContext());
    gui.addChild(pbr);
    gui.addChild(raw);
    pbr->setPosition(box2i{10, 10, 50, 50});
    raw->setPosition(box2i{0, 0, 200, 120});
    host.resize(200, 120);
    host.paint();
    pbr->rects.clear(), pbr->pbrRects.clear(), raw->rects.clear();

    pbr->setDirtyWhole();  // a PBR element's own layer: PBR, then raw
    host.paint();
    EXPECT_EQ(pbr->pbrRects, (std::vector<box2i>{{10, 10, 50, 50}}));
    EXPECT_EQ(raw->rects, (std::vector<box2i>{{10, 10, 50, 50}}));
    EXPECT_TRUE(pbr->rects.empty());  // not a raw element

    pbr->pbrRects.clear(), raw->rects.clear();
    pbr->setDirtyWhole(UILayer::rawOnly);
    host.paint();
    EXPECT_TRUE(pbr->pbrRects.empty());
    EXPECT_EQ(raw->rects.size(), 1u);
}

TEST(Paint, PBRDiffuseShowsWhereNoRawElementCovers) {
    class NoBackground : public GUIGraphics {
    public:
        NoBackground() : GUIGraphics(SizeConstraints::fixedSize(64, 32), flagRaw) {}
    } gui;
    OffscreenHost host(gui);
    auto* pbr = new RectRecorder(gui.uiContext(), UIElement::flagPBR);
    gui.addChild(pbr);
    pbr->setPosition(box2i{8, 8, 24, 24});
    host.resize(64, 32);
    host.paint();
    EXPECT_EQ(host.image().at(10, 10), (RGBA{10, 20, 30, 255}));
    EXPECT_EQ(host.image().at(30, 10), (RGBA{0, 0, 0, 255}));  // cleared diffuse, opaque
}

// A PBR element that paints only part of its box, with a translucent colour:
// the rest of its box shows the cleared diffuse (opaque black).
class PartialPBR : public UIElement {
public:
    PartialPBR(UIContext& c, RGBA color) : UIElement(c, flagPBR), color(color) {}
    RGBA color;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16>, ImageRef<RGBA>, std::span<const box2i> rects) override {
        const box2i p = position();
        const box2i painted{p.min_x, p.min_y, p.min_x + p.width() / 2, p.max_y};
        for (const box2i& r : rects) diffuse.cropImageRef(r.intersection(painted)).fillAll(color);
    }
};

TEST(Paint, PBRRectanglesShowTheirElementsOnOpaqueBlack) {
    // Boxes on the PBR layer moved between frames and repainted whole or in
    // part (each repainted area meets a PBR element): every pixel of it is
    // what a fresh layer would give, never a diffuse pixel left over from an
    // earlier frame.
    struct Case {
        const char* name;
        box2i first, second;  // box of element A in the two frames (B stays)
        box2i dirty;          // repainted (all layers) after the move
    };
    const Case cases[] = {
        {"moved apart, whole repaint", {4, 4, 24, 20}, {36, 8, 56, 24}, {0, 0, 64, 32}},
        {"moved onto B, whole repaint", {4, 4, 24, 20}, {30, 10, 50, 26}, {0, 0, 64, 32}},
        {"moved apart, old box and B repainted", {4, 4, 24, 20}, {40, 2, 60, 12}, {4, 4, 34, 20}},
        {"partial repaint across both", {4, 4, 24, 20}, {10, 6, 30, 22}, {8, 0, 40, 18}},
    };
    class NoBackground : public GUIGraphics {
    public:
        NoBackground() : GUIGraphics(SizeConstraints::fixedSize(64, 32), flagRaw) {}
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoBackground gui;
        OffscreenHost host(gui);
        auto* a = new PartialPBR(gui.uiContext(), RGBA{200, 10, 10, 100});
        auto* b = new PartialPBR(gui.uiContext(), RGBA{10, 200, 10, 0});
        gui.addChild(a);
        gui.addChild(b);
        a->setPosition(c.first);
        b->setPosition(box2i{28, 6, 60, 28});
        host.resize(64, 32);
        host.paint();
        a->setPosition(c.second);
        gui.setDirty(c.dirty, UILayer::allLayers);
        host.paint();
        // What the repainted area must hold: black, A's and B's painted
        // halves (later child above), made opaque.
        for (int y = c.dirty.min_y; y < c.dirty.max_y; ++y) {
            for (int x = c.dirty.min_x; x < c.dirty.max_x; ++x) {
                RGBA want{0, 0, 0, 255};
                for (const PartialPBR* e : {static_cast<const PartialPBR*>(a), static_cast<const PartialPBR*>(b)}) {
                    const box2i p = e->position();
                    if (x >= p.min_x && x < p.min_x + p.width() / 2 && y >= p.min_y && y < p.max_y)
                        want = RGBA{e->color.r, e->color.g, e->color.b, 255};
                }
                ASSERT_EQ(host.image().at(x, y), want) << x << ", " << y;
            }
        }
    }
}

}  // namespace
