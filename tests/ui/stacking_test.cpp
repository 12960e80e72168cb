// Stacking: elements that open over their neighbours. z-order moves an
// element among its siblings for drawing and for input alike; a pop-up whose
// hit test covers only part of its box lets the pointer reach what lies below;
// a pop-up that closes when it loses the focus closes when another element
// takes the focus or a click lands on nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ui/bufferedelement.h"
#include "ui_helpers.h"

using namespace uitest;

namespace {

using Log = std::vector<std::string>;

// A pop-up in the manner of a menu: closed, only its top strip is there (hit
// test and pixels); a click opens it, a click while open closes it; losing the
// focus closes it.
class Popup : public UIBufferedElementRaw {
public:
    Popup(UIContext& c, Log* log) : UIBufferedElementRaw(c, 0), log_(log) {}
    static constexpr int kStrip = 10;
    bool open = false;
    RGBA color{250, 240, 10, 255};

    bool contains(int x, int y) override {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return false;
        return open || y < kStrip;
    }
    Click onMouseClick(int, int, MouseButton, bool, MouseState) override {
        log_->push_back(open ? "popup:close" : "popup:open");
        open = !open;
        setDirtyWhole();
        return Click::startDrag;
    }
    void onMouseExit() override { log_->push_back("popup:exit"); }
    void onFocusExit() override {
        log_->push_back("popup:focusExit");
        if (!open) return;
        open = false;
        setDirtyWhole();
    }
    void onDrawBufferedRaw(ImageRef<RGBA> diffuse, ImageRef<L8> opacity) override {
        diffuse.fillAll(color);
        opacity.cropImageRef(box2i{0, 0, diffuse.w, open ? diffuse.h : kStrip}).fillAll(L8{255});
    }

private:
    Log* log_;
};

// Background, then elements drawn over the whole window in the given order.
OwnedImage<RGBA> reference(std::initializer_list<PatternElement*> order) {
    OwnedImage<RGBA> ref(200, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) ref.at(x, y) = backgroundAt(x, y);
    for (PatternElement* p : order) {
        const box2i r = p->position().intersection(ref.box());
        p->onDrawRaw(ref.toRef(), std::span<const box2i>(&r, 1));
    }
    return ref;
}

struct StackFixture : ::testing::Test {
    TestGui gui;
    OffscreenHost host{gui};
    Log log;
    PatternElement* a = nullptr;
    PatternElement* b = nullptr;
    PatternElement* c = nullptr;
    void SetUp() override {
        a = new PatternElement(gui.uiContext(), 30);
        b = new PatternElement(gui.uiContext(), 90);
        c = new PatternElement(gui.uiContext(), 150);
        for (PatternElement* e : {a, b, c}) gui.addChild(e);
        host.resize(200, 120);
        a->setPosition(box2i{10, 10, 110, 80});
        b->setPosition(box2i{60, 30, 160, 100});
        c->setPosition(box2i{100, 0, 190, 50});
        host.paintAll();
    }
};

TEST_F(StackFixture, RaisedElementDrawsAboveItsLaterSiblingsWhateverTheThreadCount) {
    EXPECT_TRUE(sameImage(host.image(), reference({a, b, c}).toRef()));
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        gui.setDrawingThreads(threads);
        a->setZOrder(1);  // raising marks the box: the next paint shows it
        host.paint();
        EXPECT_TRUE(sameImage(host.image(), reference({b, c, a}).toRef()));
        a->setZOrder(0);  // back in list order
        host.paint();
        EXPECT_TRUE(sameImage(host.image(), reference({a, b, c}).toRef()));
    }
    c->setZOrder(-1);  // below its earlier siblings
    host.paint();
    EXPECT_TRUE(sameImage(host.image(), reference({c, a, b}).toRef()));
    EXPECT_EQ(gui.childInDrawOrder(0), c);
    EXPECT_EQ(gui.child(0), a);  // the list itself keeps its order
}

TEST_F(StackFixture, PartialRepaintsOfARaisedElementEqualTheFullOne) {
    a->setZOrder(2);
    b->setZOrder(1);
    host.paintAll();
    const std::vector<RGBA> full = copyPixels(host.image());
    for (int y = 0; y < 120; y += 7)
        for (int x = 0; x < 200; x += 11) {
            const box2i r = box2i::rectangle(x, y, 9, 5);
            host.image().cropImageRef(r).fillAll(RGBA{1, 2, 3, 4});
            gui.setDirty(r, UILayer::rawOnly);
        }
    host.paint();
    EXPECT_EQ(copyPixels(host.image()), full);
}

TEST_F(StackFixture, ASubtreeStaysTogether) {
    // d, a child of a, with a high z-order: it rises above a, not above b.
    auto* d = new PatternElement(gui.uiContext(), 210);
    a->addChild(d);
    d->setPosition(box2i{50, 40, 90, 70});
    d->setZOrder(5);
    host.paintAll();
    OwnedImage<RGBA> ref = reference({a, d, b, c});
    EXPECT_TRUE(sameImage(host.image(), ref.toRef()));
    a->setZOrder(1);  // a takes d along
    host.paint();
    ref = reference({b, c, a, d});
    EXPECT_TRUE(sameImage(host.image(), ref.toRef()));
}

// Pop-up over two neighbours: n1 below its strip, n2 to its right; the
// pop-up is the first child and raised.
struct PopupFixture : ::testing::Test {
    TestGui gui;
    OffscreenHost host{gui};
    Log log;
    Popup* popup = nullptr;
    LogElement* n1 = nullptr;
    LogElement* n2 = nullptr;
    void SetUp() override {
        popup = new Popup(gui.uiContext(), &log);
        n1 = new LogElement(gui.uiContext(), "n1", &log);
        n2 = new LogElement(gui.uiContext(), "n2", &log);
        gui.addChild(popup);
        gui.addChild(n1);
        gui.addChild(n2);
        popup->setZOrder(1);
        host.resize(200, 120);
        popup->setPosition(box2i{20, 20, 80, 100});
        n1->setPosition(box2i{20, 40, 80, 60});
        n2->setPosition(box2i{90, 20, 150, 60});
        host.paintAll();
        log.clear();
    }
    UIContext& ctx() { return gui.uiContext(); }
    bool logged(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }
};

TEST_F(PopupFixture, ClosedOnlyItsStripTakesThePointer) {
    host.move(30, 50);  // in the pop-up's box, below its strip: n1
    EXPECT_EQ(ctx().mouseOver(), n1);
    EXPECT_TRUE(host.click(30, 50));
    EXPECT_TRUE(logged("n1:click"));
    EXPECT_FALSE(popup->open);
    host.release(30, 50);

    host.move(30, 25);
    EXPECT_EQ(ctx().mouseOver(), popup);
    host.click(30, 25);
    host.release(30, 25);
    EXPECT_TRUE(popup->open);
    // Open, it lies over n1 for drawing and for the pointer.
    host.paint();
    EXPECT_EQ(host.image().at(30, 50), popup->color);
    log.clear();
    host.move(30, 50);
    EXPECT_EQ(ctx().mouseOver(), popup);
    host.click(30, 50);
    EXPECT_FALSE(logged("n1:click"));
    EXPECT_FALSE(popup->open);
    host.release(30, 50);
    host.paint();
    EXPECT_EQ(host.image().at(30, 25), popup->color);
    EXPECT_NE(host.image().at(30, 50), popup->color);  // n1 and the background show again
}

struct CloseCase {
    const char* what;
    Click neighbourResult;
    int x, y;
    bool staysOpen;
};

TEST_F(PopupFixture, ClosesWhenAnotherElementTakesTheFocusOrNothingIsHit) {
    const CloseCase cases[] = {
        {"neighbour takes the focus", Click::handled, 120, 30, false},
        {"neighbour starts a drag", Click::startDrag, 120, 30, false},
        {"neighbour keeps the focus where it is", Click::handledKeepFocus, 120, 30, true},
        {"neighbour passes the click on", Click::unhandled, 120, 30, false},
        {"click on nothing", Click::handled, 170, 110, false},
    };
    for (const CloseCase& k : cases) {
        SCOPED_TRACE(k.what);
        host.click(30, 25);
        host.release(30, 25);
        ASSERT_TRUE(popup->open);
        ASSERT_EQ(ctx().focused(), popup);
        n2->result = k.neighbourResult;
        log.clear();
        host.click(k.x, k.y);
        host.release(k.x, k.y);
        EXPECT_EQ(popup->open, k.staysOpen);
        EXPECT_EQ(logged("popup:focusExit"), !k.staysOpen);
        if (k.staysOpen) {  // closes by its own second click
            host.click(30, 25);
            host.release(30, 25);
            EXPECT_FALSE(popup->open);
        }
    }
}

TEST_F(PopupFixture, PointerLeavingThePopupOrTheWindowEndsItsHover) {
    host.click(30, 25);
    host.release(30, 25);  // open; the release finds it under the pointer again
    ASSERT_EQ(ctx().mouseOver(), popup);
    log.clear();
    host.move(120, 30);  // onto n2
    EXPECT_EQ(log, (Log{"popup:exit", "n2:enter", "n2:move"}));
    host.move(30, 90);  // back over the open pop-up, outside n1
    EXPECT_EQ(ctx().mouseOver(), popup);
    log.clear();
    host.exitWindow();
    EXPECT_EQ(log, (Log{"popup:exit"}));
    EXPECT_EQ(ctx().mouseOver(), nullptr);
    EXPECT_TRUE(popup->open);  // hover ends; the pop-up decides what that means
}

}  // namespace
