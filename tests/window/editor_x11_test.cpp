// The plug-in's editor in a real X11 window on this program's Xvfb, driven
// through the X server the way a user drives it (XTest pointer and keys),
// next to a twin editor rendered offscreen that gets the same input through
// the framework: the window must show exactly the twin's pixels, and the
// parameters must take the twin's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "client/editorfeedback.h"
#include "client/main.h"
#include "editor/gui.h"
#include "editor/offscreeneditor.h"
#include "tests/window/x11_test_support.h"

#include <X11/keysym.h>

namespace {

using namespace x11test;
using ovf::ClickKind;

// Widget points at the default size (735 x 450).
constexpr int kNoticeX = 355, kNoticeY = 200;
constexpr int kCeilingX = 360, kCeilingY = 150;    // knob of parameter 5
constexpr int kMixX = 477, kMixY = 429;            // knob of parameter 8
constexpr int kTopCurveX = 109, kTopCurveY = 126;  // curve control of parameter 2
constexpr int kInputReadoutX = 250, kInputReadoutY = 328;
constexpr int kCeiling = 5, kMix = 8, kTopClipping = 2;

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display_.get()) GTEST_SKIP() << "no Xvfb";
        parent_ = createParent(display_, 1300, 800);
        // The pointer starts outside the editor in both.
        pointerTo(display_, parent_, 1250, 750);
        client_ = fw::createClient<ovf::OrlanLimiterClient>();
        gui_ = dynamic_cast<ovf::OrlanLimiterGUI*>(client_->createGraphicsFromHost());
        ASSERT_NE(gui_, nullptr);
        reference_.resize(ovf::OrlanLimiterGUI::defaultWidth, ovf::OrlanLimiterGUI::defaultHeight);
        reference_.paintAll();
        open();
    }
    void TearDown() override {
        if (client_) fw::destroyClient(client_);  // closes the window
        if (parent_) XDestroyWindow(display_, parent_);
    }

    void open() {
        void* handle = gui_->openUI(asHandle(parent_), nullptr, fw::GraphicsBackend::x11);
        ASSERT_NE(handle, nullptr);
        child_ = asWindow(handle);
        ASSERT_TRUE(showsTwin()) << "the window at opening";
    }
    // Whether the window shows the twin's render (after its pending repaints).
    ::testing::AssertionResult showsTwin() {
        reference_.tick();
        reference_.paint();
        if (waitForPixels(display_, child_, [&] { return reference_.image(); }))
            return ::testing::AssertionSuccess();
        const auto shown = readWindow(display_, child_);
        const long at = firstDifference(shown, reference_.image());
        // Both pictures, for looking at the difference.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        writePPM(name + "-window.ppm", shown.toRef());
        writePPM(name + "-render.ppm", reference_.image());
        return ::testing::AssertionFailure()
               << "window " << shown.width() << "x" << shown.height() << ", render " << reference_.image().w << "x"
               << reference_.image().h << ", first difference at pixel " << at;
    }

    // ---- the same input to the window (through X) and to the twin
    void bothMove(int x, int y) {
        pointerTo(display_, child_, x, y);
        reference_.host().move(x, y);
    }
    void bothClick(int x, int y, ClickKind kind = ClickKind::plain) {
        notADoubleClick();
        if (kind == ClickKind::alt) key(display_, XK_Alt_L, true);
        click(display_, child_, x, y);
        if (kind == ClickKind::doubleClick) click(display_, child_, x, y);
        if (kind == ClickKind::alt) key(display_, XK_Alt_L, false);
        if (kind == ClickKind::doubleClick) reference_.click(x, y);
        reference_.click(x, y, kind);
        waitForInput();
    }
    // Ends with a small move, as a hand does: what a widget shows right
    // after the release depends on when the window repaints, and the move
    // settles the hover state in both.
    void bothDrag(int x0, int y0, int x1, int y1, int steps = 8) {
        notADoubleClick();
        drag(display_, child_, x0, y0, x1, y1, steps);
        reference_.host().drag(x0, y0, x1, y1, steps);
        waitForInput();
        bothMove(x1 - 1, y1);
        waitForInput();
    }
    // The window takes a press within 500 ms of the previous one for a double
    // click; the twin gets plain clicks unless told otherwise.
    void notADoubleClick() {
        std::this_thread::sleep_until(lastPress_ + std::chrono::milliseconds(600));
        lastPress_ = std::chrono::steady_clock::now();
    }
    // Input reaches the editor on the window's event thread, after a round
    // trip through the server. The checks wait for what the input changes;
    // this only lets input that changes nothing visible arrive.
    void waitForInput() {
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The editor's own state is read only once its window is closed (its
    // threads joined); while it is open the test watches pixels and parameters.
    void closeNotice() {
        bothClick(kNoticeX, kNoticeY);
        ASSERT_FALSE(reference_.gui().notice().isVisible());
        ASSERT_TRUE(showsTwin());
    }
    double value(int index) { return client_->param(index)->getNormalized(); }
    double twinValue(int index) { return reference_.client().param(index)->getNormalized(); }
    // The parameter reaches the twin's value (the window's input is still arriving).
    ::testing::AssertionResult followsTwin(int index) {
        if (waitUntil([&] { return std::fabs(value(index) - twinValue(index)) < 1e-9; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "parameter " << index << " is " << value(index) << ", the twin's "
                                             << twinValue(index);
    }
    // The input read-out's level, handed over the way the client does it.
    static void feedInputReadout(ovf::OrlanLimiterClient& client, float level) {
        float slice[ovf::OffscreenEditor::kFeedFrames];
        std::fill_n(slice, ovf::OffscreenEditor::kFeedFrames, level);
        if (fw::IGraphics* editor = client.tryAcquireEditor()) {
            dynamic_cast<ovf::IMeterFeedback*>(editor)->sendAudioInputSignalLevelToUI(slice,
                                                                                      ovf::OffscreenEditor::kFeedFrames);
            client.releaseEditor();
        }
    }
    std::string readoutText() {
        char text[32];
        gui_->inputReadout().text(text, sizeof text);
        return text;
    }

    Connection display_;
    Window parent_ = 0, child_ = 0;
    ovf::OrlanLimiterClient* client_ = nullptr;
    ovf::OrlanLimiterGUI* gui_ = nullptr;
    ovf::OffscreenEditor reference_;
    std::chrono::steady_clock::time_point lastPress_{};
};

TEST_F(EditorWindowTest, AClickHidesTheNotice) {
    ASSERT_TRUE(gui_->notice().isVisible());
    closeNotice();
}

TEST_F(EditorWindowTest, DraggingAKnobTurnsItsParameter) {
    closeNotice();
    struct Case {
        const char* what;
        int dy;
        int sign;  // of the change
    } cases[] = {{"up", -40, +1}, {"down", 90, -1}, {"a little up", -7, +1}};
    for (const Case& c : cases) {
        const double before = twinValue(kCeiling);
        bothDrag(kCeilingX, kCeilingY, kCeilingX, kCeilingY + c.dy);
        const double after = twinValue(kCeiling);
        EXPECT_EQ(after > before ? 1 : after < before ? -1 : 0, c.sign) << c.what;
        EXPECT_TRUE(followsTwin(kCeiling)) << c.what;
        EXPECT_TRUE(showsTwin()) << c.what;
    }
    // Alt with a click restores the default.
    bothClick(kCeilingX, kCeilingY, ClickKind::alt);
    EXPECT_DOUBLE_EQ(twinValue(kCeiling), client_->param(kCeiling)->getNormalizedDefault());
    EXPECT_TRUE(followsTwin(kCeiling));
    EXPECT_TRUE(showsTwin());
}

TEST_F(EditorWindowTest, DraggingACurveMovesItsClippingLevel) {
    closeNotice();
    const double before = twinValue(kTopClipping);
    bothDrag(kTopCurveX, kTopCurveY, kTopCurveX, kTopCurveY + 25);
    EXPECT_NE(twinValue(kTopClipping), before);
    EXPECT_TRUE(followsTwin(kTopClipping));
    EXPECT_TRUE(showsTwin());
    const double dragged = twinValue(kTopClipping);
    bothDrag(kTopCurveX, kTopCurveY + 25, kTopCurveX, kTopCurveY - 20);
    EXPECT_NE(twinValue(kTopClipping), dragged);
    EXPECT_TRUE(followsTwin(kTopClipping));
    EXPECT_TRUE(showsTwin());
}

TEST_F(EditorWindowTest, ADoubleClickOrAltClickResetsAPeakReadout) {
    closeNotice();
    struct Case {
        const char* what;
        ClickKind kind;
        bool resets;
    } cases[] = {{"a single click", ClickKind::plain, false},
                 {"a double click", ClickKind::doubleClick, true},
                 {"an Alt-click", ClickKind::alt, true}};
    for (const Case& c : cases) {
        feedInputReadout(*client_, 0.5f);
        feedInputReadout(reference_.client(), 0.5f);
        const std::string loud = readoutText();
        EXPECT_EQ(loud, "-6.02") << c.what;
        bothClick(kInputReadoutX, kInputReadoutY, c.kind);
        feedInputReadout(reference_.client(), 0.0f);
        if (c.resets) {
            // The reset waits for the click to arrive, then for the next feed.
            EXPECT_TRUE(waitUntil([&] {
                feedInputReadout(*client_, 0.0f);
                return readoutText() != loud;
            })) << c.what;
        } else {
            feedInputReadout(*client_, 0.0f);
            EXPECT_EQ(readoutText(), loud) << c.what;
        }
        EXPECT_TRUE(showsTwin()) << c.what;
    }
}

TEST_F(EditorWindowTest, HostValuesReachTheWidgets) {
    closeNotice();
    const std::pair<int, double> values[] = {{kCeiling, 0.2}, {kMix, 0.35}, {kTopClipping, 0.6}, {1, 1.0}, {4, 0.0}};
    for (auto [index, v] : values) {
        client_->param(index)->setFromHost(v);
        reference_.setFromHost(index, v);
        EXPECT_TRUE(showsTwin()) << "parameter " << index;
    }
}

TEST_F(EditorWindowTest, TheCornerResizesTheWindowToEachSize) {
    const std::pair<int, int> sizes[] = {{478, 293}, {551, 338}, {625, 383}, {919, 563},
                                         {1103, 675}, {735, 450}, {1103, 675}, {478, 293}};
    int w = ovf::OrlanLimiterGUI::defaultWidth, h = ovf::OrlanLimiterGUI::defaultHeight;
    for (auto [tw, th] : sizes) {
        // From the grip, by the size difference.
        notADoubleClick();
        drag(display_, child_, w - 10, h - 10, tw - 10, th - 10);
        reference_.host().drag(w - 10, h - 10, tw - 10, th - 10);
        int gw = 0, gh = 0;
        ASSERT_TRUE(waitUntil([&] { return windowSize(display_, child_, &gw, &gh) && gw == tw && gh == th; }))
            << "asked for " << tw << "x" << th << ", the window is " << gw << "x" << gh << ", the twin "
            << reference_.gui().currentWidth() << "x" << reference_.gui().currentHeight();
        // The window takes its size after the release; a move then finds the grip under the pointer.
        bothMove(tw - 11, th - 11);
        EXPECT_EQ(reference_.gui().currentWidth(), tw);
        EXPECT_EQ(reference_.gui().currentHeight(), th);
        EXPECT_TRUE(showsTwin()) << tw << "x" << th;
        w = tw;
        h = th;
    }
}

TEST_F(EditorWindowTest, ClosingKeepsTheEditorAndReopeningShowsIt) {
    closeNotice();
    bothDrag(kMixX, kMixY, kMixX, kMixY + 30);
    ASSERT_TRUE(followsTwin(kMix));
    for (int i = 0; i < 20; ++i) {
        gui_->closeUI();
        EXPECT_FALSE(gui_->isUIOpen());
        EXPECT_FALSE(gui_->notice().isVisible());
        open();
    }
    EXPECT_TRUE(followsTwin(kMix));
}

// The window hears a size it asks the server for a moment later; closed
// before then, it leaves the size to the editor, which opens again at it.
TEST_F(EditorWindowTest, ASizeAskedJustBeforeClosingIsTheOneItOpensAgainAt) {
    const int sizes[][2] = {{919, 563}, {478, 293}, {1103, 675}, {551, 338}, {625, 383}, {735, 450}};
    for (const auto& s : sizes) {
        ASSERT_TRUE(gui_->nativeWindowResize(s[0], s[1]));
        gui_->closeUI();
        int w = 0, h = 0;
        gui_->getGUISize(&w, &h);
        EXPECT_EQ(w, s[0]);
        EXPECT_EQ(h, s[1]);
        void* handle = gui_->openUI(asHandle(parent_), nullptr, fw::GraphicsBackend::x11);
        ASSERT_NE(handle, nullptr);
        child_ = asWindow(handle);
        ASSERT_TRUE(windowSize(display_, child_, &w, &h));
        EXPECT_EQ(w, s[0]);
        EXPECT_EQ(h, s[1]);
    }
}

TEST_F(EditorWindowTest, DestroyingTheClientWithTheWindowOpen) {
    bothDrag(kMixX, kMixY, kMixX, kMixY + 30);
    fw::destroyClient(client_);
    client_ = nullptr;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    XQueryTree(display_, parent_, &root, &parent, &children, &n);
    if (children) XFree(children);
    EXPECT_EQ(n, 0u) << "the editor's window outlived the client";
}

}  // namespace
