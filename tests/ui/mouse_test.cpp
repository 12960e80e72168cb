// The mouse contract: which element a click reaches, what each Click result
// does, the drag sequence, mouse-over tracking and the wheel.
#include <gtest/gtest.h>

#include "framework/core/alloc.h"
#include "ui_helpers.h"

using namespace uitest;

namespace {

using Log = std::vector<std::string>;

// A below B, overlapping on x in [60, 100); C is a child of B.
struct MouseFixture : ::testing::Test {
    TestGui gui;
    OffscreenHost host{gui};
    Log log;
    LogElement* a = nullptr;
    LogElement* b = nullptr;
    LogElement* c = nullptr;
    void SetUp() override {
        a = new LogElement(gui.uiContext(), "A", &log);
        b = new LogElement(gui.uiContext(), "B", &log);
        c = new LogElement(gui.uiContext(), "C", &log);
        gui.addChild(a);
        gui.addChild(b);
        b->addChild(c);
        host.resize(200, 120);
        a->setPosition(box2i{10, 10, 100, 60});
        b->setPosition(box2i{60, 10, 150, 60});
        c->setPosition(box2i{130, 40, 150, 60});
        log.clear();
    }
    UIContext& ctx() { return gui.uiContext(); }
};

struct ClickCase {
    Click result;
    bool reachesA;
    bool bFocused;
    bool bDragged;
};

TEST_F(MouseFixture, ClickResultsOnTheUpperElement) {
    const ClickCase cases[] = {
        {Click::handled, false, true, false},
        {Click::handledKeepFocus, false, false, false},
        {Click::startDrag, false, true, true},
        {Click::unhandled, true, false, false},
    };
    for (const ClickCase& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.result));
        ctx().setFocused(nullptr);
        b->result = k.result;
        log.clear();
        EXPECT_TRUE(host.click(80, 30));  // in A and B: B lies above
        const bool reachedA = std::find(log.begin(), log.end(), "A:click") != log.end();
        EXPECT_EQ(reachedA, k.reachesA);
        EXPECT_EQ(b->lastX, 20);  // box-relative coordinates
        EXPECT_EQ(b->lastY, 20);
        EXPECT_EQ(ctx().focused() == b, k.bFocused);
        EXPECT_EQ(ctx().dragged() == b, k.bDragged);
        if (k.result == Click::unhandled) {
            EXPECT_EQ(ctx().focused(), a);  // A took the click (handled)
        }
        host.release(80, 30);
        EXPECT_EQ(ctx().dragged(), nullptr);
    }
}

TEST_F(MouseFixture, DeepestChildFirstAndInvisibleElementsSkipped) {
    EXPECT_TRUE(host.click(140, 50));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "C:enter");
    EXPECT_EQ(log[1], "C:click");
    EXPECT_EQ(ctx().focused(), c);

    b->setVisible(false);  // hides C too
    EXPECT_FALSE(c->isVisible());
    log.clear();
    EXPECT_FALSE(host.click(140, 50));  // nothing but the root is there
    EXPECT_EQ(std::count(log.begin(), log.end(), "C:click"), 0);
    EXPECT_EQ(ctx().focused(), nullptr);  // a click on nothing drops the focus

    b->setVisible(true);
    EXPECT_TRUE(c->isVisible());
}

TEST_F(MouseFixture, DragSequence) {
    ctx().setFocused(a);
    b->result = Click::startDrag;
    host.move(80, 30);
    log.clear();
    host.click(80, 30);
    const Log expectedStart = {"B:click", "A:focusExit", "B:focusEnter", "B:beginDrag"};
    EXPECT_EQ(log, expectedStart);
    EXPECT_EQ(ctx().mouseOver(), b);

    log.clear();
    MouseState held;
    held.leftButtonDown = true;
    host.move(20, 30, held);  // over A, far outside B: B still gets the drag
    host.move(15, 31, held);
    EXPECT_EQ(log, (Log{"B:drag", "B:drag"}));
    EXPECT_EQ(b->lastX, 15 - 60);  // may lie outside the box
    EXPECT_EQ(ctx().mouseOver(), b);

    log.clear();
    EXPECT_TRUE(host.release(15, 31));
    EXPECT_EQ(log, (Log{"B:stopDrag", "B:exit", "A:enter"}));
    EXPECT_EQ(ctx().dragged(), nullptr);
    EXPECT_EQ(ctx().focused(), b);
}

TEST_F(MouseFixture, MouseOverTracking) {
    host.move(20, 20);
    host.move(80, 20);
    host.move(140, 50);
    host.move(190, 110);  // only the root
    EXPECT_EQ(log, (Log{"A:enter", "A:move", "A:exit", "B:enter", "B:move", "B:exit", "C:enter", "C:move",
                        "C:exit"}));
    EXPECT_EQ(ctx().mouseOver(), &gui);
    host.move(20, 20);
    log.clear();
    host.exitWindow();
    EXPECT_EQ(log, (Log{"A:exit"}));
    EXPECT_EQ(ctx().mouseOver(), nullptr);
}

TEST_F(MouseFixture, WheelPassesOnWhenNotHandled) {
    b->wheelResult = false;
    EXPECT_TRUE(host.wheel(80, 30, 0, 1));
    EXPECT_EQ(log, (Log{"B:wheel", "A:wheel"}));
    a->wheelResult = false;
    EXPECT_FALSE(host.wheel(80, 30, 0, 1));
}

TEST_F(MouseFixture, DestroyedElementIsForgotten) {
    b->result = Click::startDrag;
    host.click(80, 30);
    ASSERT_EQ(ctx().dragged(), b);
    gui.destroyChildren();
    EXPECT_EQ(ctx().dragged(), nullptr);
    EXPECT_EQ(ctx().focused(), nullptr);
    EXPECT_EQ(ctx().mouseOver(), nullptr);
    host.move(10, 10);  // no dangling element is called
    host.release(10, 10);
}

TEST_F(MouseFixture, TickAnimatesVisibleAnimatedElementsOnly) {
    auto* anim = new LogElement(gui.uiContext(), "N", &log, Click::handled, UIElement::flagRaw | UIElement::flagAnimated);
    b->addChild(anim);
    host.tick();
    EXPECT_EQ(gui.animateCalls, 1);
    EXPECT_EQ(log, (Log{"N:animate"}));  // A, B, C are not animated
    b->setVisible(false);
    log.clear();
    host.tick();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(gui.animateCalls, 2);
}

TEST_F(MouseFixture, ElementsFromMallocNewJoinTheTreeAndLeaveWithIt) {
    // Created in a C-heap block (placement new), destroyed by its parent's delete.
    auto* m = fw::mallocNew<LogElement>(gui.uiContext(), "M", &log);
    c->addChild(m);
    m->setPosition(box2i{135, 45, 145, 55});
    host.click(140, 50);
    EXPECT_EQ(log, (Log{"M:enter", "M:click", "M:focusEnter"}));  // the child on top takes it
    EXPECT_EQ(ctx().focused(), m);
    gui.destroyChildren();
    EXPECT_EQ(ctx().focused(), nullptr);
}

}  // namespace
