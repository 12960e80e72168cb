// Painting: what a repaint covers, drawing order where elements overlap,
// partial repaints against full ones, buffered elements and the PBR layer.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "framework/ui/bufferedelement.h"
#include "framework/ui/dirtylist.h"
#include "framework/ui/showndrawing.h"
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

// ------------------------------------------------------------ short-cuts

// A root whose background covers every pixel it is asked to draw.
class OpaqueGui : public TestGui {
public:
    bool drawsOpaque() const override { return true; }
};

TEST(Paint, AnOpaqueRootHidesThePBRLayer) {
    // The same tree under two roots, one painting the long way.
    struct Tree {
        OpaqueGui gui;
        OffscreenHost host{gui};
        RectRecorder* pbr = new RectRecorder(gui.uiContext(), UIElement::flagPBR | UIElement::flagRaw);
        PatternElement* pattern = new PatternElement(gui.uiContext(), 9);
        explicit Tree(bool shortcuts) {
            gui.setRepaintShortcuts(shortcuts);
            gui.addChild(pbr);
            gui.addChild(pattern);
            host.resize(200, 120);
            pbr->setPosition(box2i{10, 10, 90, 70});
            pattern->setPosition(box2i{50, 30, 150, 100});
        }
    } quick(true), longWay(false);
    const std::function<void(Tree&)> steps[] = {
        [](Tree& t) { t.host.paintAll(); },
        [](Tree& t) { t.pbr->setDirtyWhole(); },
        [](Tree& t) { t.pbr->setDirty(box2i{5, 5, 30, 20}, UILayer::allLayers); },
        [](Tree& t) { t.pattern->setDirtyWhole(UILayer::allLayers); },
        [](Tree& t) { t.host.resize(250, 150); },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i](quick);
        steps[i](longWay);
        quick.host.paint();
        longWay.host.paint();
        ASSERT_EQ(copyPixels(quick.host.image()), copyPixels(longWay.host.image()));
    }
    EXPECT_TRUE(quick.pbr->pbrRects.empty());  // never asked to draw on maps nothing shows
    EXPECT_EQ(quick.gui.diffuseMap().pixels, nullptr);
    EXPECT_EQ(quick.gui.depthMap().pixels, nullptr);
    EXPECT_EQ(quick.gui.materialMap().pixels, nullptr);
    EXPECT_FALSE(longWay.pbr->pbrRects.empty());
    EXPECT_EQ(longWay.gui.diffuseMap().w, 250);

    // Turned off later, the PBR pass comes back with its maps.
    quick.gui.setRepaintShortcuts(false);
    quick.host.paintAll();
    longWay.host.paintAll();
    EXPECT_FALSE(quick.pbr->pbrRects.empty());
    EXPECT_EQ(copyPixels(quick.host.image()), copyPixels(longWay.host.image()));
}

// Draws a colour made of its state, blended over what lies below, and keeps
// the account of what its box shows.
class StateElement : public UIElement {
public:
    explicit StateElement(UIContext& c) : UIElement(c, flagRaw) {}
    int state = 1;
    int draws = 0;
    void onDrawRaw(ImageRef<RGBA> raw, std::span<const box2i> rects) override {
        ++draws;
        const box2i p = position();
        const RGBA colour{static_cast<uint8_t>(state * 40), static_cast<uint8_t>(200 - state * 30), 90, 160};
        for (const box2i& r : rects)
            for (int y = r.min_y; y < r.max_y; ++y)
                for (int x = r.min_x; x < r.max_x; ++x)
                    raw.at(x, y) = blendRGBA(RGBA{colour.r, static_cast<uint8_t>(colour.g + (x - p.min_x)), colour.b,
                                                  colour.a},
                                             raw.at(x, y), colour.a);
        shown.noteDrawing(state, p, raw.box(), rects);
    }
    bool showsCurrentDrawing() override { return shown.shows(state, position()); }
    ShownDrawing<int> shown;
};

// Leaving out an element's own requests while its box shows its current
// drawing never leaves a stale pixel: each step's frame equals the frame of
// a root that draws every request.
TEST(Paint, OwnRequestsOfAnElementShowingItsDrawingAreLeftOut) {
    struct Tree {
        TestGui gui;
        OffscreenHost host{gui};
        StateElement* e = new StateElement(gui.uiContext());
        PatternElement* above = new PatternElement(gui.uiContext(), 30);
        explicit Tree(bool shortcuts) {
            gui.setRepaintShortcuts(shortcuts);
            gui.addChild(e);
            gui.addChild(above);
            host.resize(200, 120);
            e->setPosition(box2i{20, 20, 120, 80});
            above->setPosition(box2i{100, 50, 160, 110});
            host.paintAll();
        }
    };
    struct Step {
        const char* name;
        std::function<void(Tree&)> act;
        bool drawsElement;  // with the short-cuts
    };
    const Step steps[] = {
        {"an own request, nothing changed", [](Tree& t) { t.e->setDirtyWhole(); }, false},
        {"the same, part of the box", [](Tree& t) { t.e->setDirty(box2i{5, 5, 20, 20}); }, false},
        {"a new state and its request", [](Tree& t) { t.e->state = 2, t.e->setDirtyWhole(); }, true},
        {"the element above repainted", [](Tree& t) { t.above->setDirtyWhole(); }, true},
        // A new state drawn only where something else was repainted: the box
        // shows two drawings, so the next own request must draw, even one
        // with the state of the drawing shown before.
        {"a new state drawn in part", [](Tree& t) { t.e->state = 3, t.above->setDirtyWhole(); }, true},
        {"the old state back, and its request", [](Tree& t) { t.e->state = 2, t.e->setDirtyWhole(); }, true},
        {"again, nothing changed", [](Tree& t) { t.e->setDirtyWhole(); }, false},
        {"hidden", [](Tree& t) { t.e->setVisible(false); }, false},
        {"an own request while hidden", [](Tree& t) { t.e->setDirtyWhole(); }, false},
        {"shown again", [](Tree& t) { t.e->setVisible(true); }, true},
        {"raised above its neighbour", [](Tree& t) { t.e->setZOrder(1); }, true},
        {"moved, both boxes asked for", [](Tree& t) {
             t.e->setDirtyWhole();
             t.e->setPosition(box2i{30, 10, 130, 70});
             t.e->setDirtyWhole();
         }, true},
        {"an own request in the new place", [](Tree& t) { t.e->setDirtyWhole(); }, false},
        {"the root repaints everything", [](Tree& t) { t.host.paintAll(); }, true},
    };
    Tree quick(true), longWay(false);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = quick.e->draws;
        step.act(quick);
        step.act(longWay);
        quick.host.paint();
        longWay.host.paint();
        EXPECT_EQ(quick.e->draws > before, step.drawsElement);
        ASSERT_EQ(copyPixels(quick.host.image()), copyPixels(longWay.host.image()));
    }
}

TEST(Paint, NothingLeftToPaintWhenOnlyUnchangedElementsAsk) {
    TestGui gui;
    OffscreenHost host(gui);
    auto* e = new StateElement(gui.uiContext());
    gui.addChild(e);
    host.resize(200, 120);
    e->setPosition(box2i{20, 20, 120, 80});
    host.paintAll();
    IWindowListener& l = *gui.windowListener();
    e->setDirtyWhole();
    EXPECT_FALSE(l.needsPaint());  // the window's tick would leave its painting thread asleep
    EXPECT_TRUE(host.paint().empty());
    e->state = 5;
    e->setDirtyWhole();
    EXPECT_TRUE(l.needsPaint());
    EXPECT_EQ(host.paint(), e->position());
    gui.setDirty(box2i{0, 0, 5, 5});
    EXPECT_TRUE(l.needsPaint());
}

TEST(Paint, RequestsOfADestroyedElementStayWithoutIt) {
    TestGui gui;
    OffscreenHost host(gui);
    host.resize(200, 120);
    host.paintAll();
    auto* e = new StateElement(gui.uiContext());  // not in the tree
    e->setPosition(box2i{20, 20, 60, 60});
    e->setDirtyWhole();
    delete e;
    EXPECT_EQ(host.paint(), (box2i{20, 20, 60, 60}));  // repainted, its owner no longer asked
}

TEST(DirtyList, RectanglesOfOtherOwnersAreNotFoldedTogether) {
    TestGui gui;
    UIElement a(gui.uiContext(), UIElement::flagRaw), b(gui.uiContext(), UIElement::flagRaw);
    DirtyRectList list;
    list.add(box2i{0, 0, 50, 50}, &a);
    list.add(box2i{10, 10, 20, 20}, &a);  // covered by a's own: folded
    list.add(box2i{10, 10, 20, 20}, &b);  // another owner's: kept
    list.add(box2i{0, 0, 60, 60}, &b);    // covers b's smaller one only
    list.add(box2i{5, 5, 15, 15});        // no owner, inside a's: kept
    list.add(box2i{0, 0, 100, 100});      // no owner, covers everything
    list.add(box2i{30, 30, 40, 40}, &a);  // covered by the ownerless one
    DirtyRect out[DirtyRectList::kCapacity];
    ASSERT_EQ(list.takeAll(out, DirtyRectList::kCapacity), 1);
    EXPECT_EQ(out[0].rect, (box2i{0, 0, 100, 100}));
    EXPECT_EQ(out[0].owner, nullptr);

    list.add(box2i{0, 0, 50, 50}, &a);
    list.add(box2i{10, 10, 20, 20}, &b);
    list.add(box2i{60, 0, 70, 10}, &a);
    ASSERT_EQ(list.takeAll(out, 2), 2);  // the third merged into the second: no owner left
    EXPECT_EQ(out[0].owner, &a);
    EXPECT_EQ(out[1].owner, nullptr);
    EXPECT_EQ(out[1].rect, (box2i{10, 0, 70, 20}));

    list.add(box2i{0, 0, 5, 5}, &a);
    list.add(box2i{10, 0, 15, 5}, &b);
    list.forgetOwner(&a);
    ASSERT_EQ(list.takeAll(out, DirtyRectList::kCapacity), 2);
    EXPECT_EQ(out[0].owner, nullptr);
    EXPECT_EQ(out[1].owner, &b);
}

TEST(DirtyList, AFullListMergesOwnersAway) {
    TestGui gui;
    UIElement a(gui.uiContext(), UIElement::flagRaw), b(gui.uiContext(), UIElement::flagRaw);
    DirtyRectList list;
    for (int i = 0; i < DirtyRectList::kCapacity; ++i) list.add(box2i::rectangle(i * 10, 0, 5, 5), &a);
    list.add(box2i::rectangle(0, 0, 2, 9), &a);     // merged with a's: still a's
    list.add(box2i::rectangle(1270, 0, 2, 9), &b);  // merged with a's: nobody's
    DirtyRect out[DirtyRectList::kCapacity];
    const int n = list.takeAll(out, DirtyRectList::kCapacity);
    ASSERT_EQ(n, DirtyRectList::kCapacity);
    int ownerless = 0;
    for (int i = 0; i < n; ++i) ownerless += out[i].owner == nullptr;
    EXPECT_EQ(ownerless, 1);
    EXPECT_EQ(out[0].owner, &a);
    EXPECT_EQ(out[0].rect, (box2i{0, 0, 5, 9}));
}

}  // namespace
