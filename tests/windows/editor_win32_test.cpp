// The plug-in's editor in a real Win32 window under Wine, driven through the
// system's input the way a user drives it (SendInput pointer and keys), next
// to a twin editor rendered offscreen that gets the same input through the
// framework: the window must show exactly the twin's pixels, and the
// parameters must take the twin's values. Everything runs on this thread,
// the windows' UI thread, as in a Windows host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "client/editorfeedback.h"
#include "client/main.h"
#include "editor/gui.h"
#include "editor/offscreeneditor.h"
#include "tests/windows/win32_test_support.h"

namespace {

using namespace win32test;
using ovf::ClickKind;

// Widget points at the default size (735 x 450).
constexpr int kNoticeX = 355, kNoticeY = 200;
constexpr int kCeilingX = 360, kCeilingY = 150;    // knob of parameter 5
constexpr int kMixX = 477, kMixY = 429;            // knob of parameter 8
constexpr int kTopCurveX = 109, kTopCurveY = 126;  // curve control of parameter 2
constexpr int kInputReadoutX = 250, kInputReadoutY = 328;
constexpr int kCeiling = 5, kMix = 8, kTopClipping = 2;

class EditorWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = createParent(1300, 800);
        ASSERT_NE(parent_, nullptr);
        // The pointer starts outside the editor in both.
        pointerTo(parent_, 1250, 750);
        client_ = fw::createClient<ovf::OrlanLimiterClient>();
        gui_ = dynamic_cast<ovf::OrlanLimiterGUI*>(client_->createGraphicsFromHost());
        ASSERT_NE(gui_, nullptr);
        reference_.resize(ovf::OrlanLimiterGUI::defaultWidth, ovf::OrlanLimiterGUI::defaultHeight);
        reference_.paintAll();
        open();
    }
    void TearDown() override {
        if (client_) fw::destroyClient(client_);  // closes the window
        if (parent_) DestroyWindow(parent_);
        if (GetAsyncKeyState(VK_MENU) < 0) key(VK_MENU, false);
        pump(20ms);
    }

    void open() {
        void* handle = gui_->openUI(parent_, nullptr, fw::GraphicsBackend::win32);
        ASSERT_NE(handle, nullptr);
        child_ = static_cast<HWND>(handle);
        ASSERT_EQ(GetParent(child_), parent_);
        ASSERT_TRUE(showsTwin()) << "the window at opening";
    }
    // Whether the window shows the twin's render (after its pending repaints).
    ::testing::AssertionResult showsTwin() {
        reference_.tick();
        reference_.paint();
        if (waitForPixels(child_, [&] { return reference_.image(); })) return ::testing::AssertionSuccess();
        const auto shown = readWindow(child_);
        const long at = firstDifference(shown, reference_.image());
        // Both pictures, for looking at the difference.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        writePPM(name + "-window.ppm", shown.toRef());
        writePPM(name + "-render.ppm", reference_.image());
        return ::testing::AssertionFailure()
               << "window " << shown.width() << "x" << shown.height() << ", render " << reference_.image().w << "x"
               << reference_.image().h << ", first difference at pixel " << at;
    }

    // ---- the same input to the window (through the system) and to the twin
    void bothMove(int x, int y) {
        pointerTo(child_, x, y);
        reference_.host().move(x, y);
    }
    void bothClick(int x, int y, ClickKind kind = ClickKind::plain) {
        notADoubleClick();
        // The pointer first: a pointer move under Wine takes the modifier
        // state from the X server, which never saw the injected keys.
        pointerTo(child_, x, y);
        if (kind == ClickKind::alt) key(VK_MENU, true);
        button(Button::left, true);
        button(Button::left, false);
        if (kind == ClickKind::doubleClick) {
            button(Button::left, true);
            button(Button::left, false);
        }
        if (kind == ClickKind::alt) key(VK_MENU, false);
        if (kind == ClickKind::doubleClick) reference_.click(x, y);
        reference_.click(x, y, kind);
        pump(50ms);
    }
    // Ends with a small move, as a hand does: what a widget shows right
    // after the release depends on when the window repaints, and the move
    // settles the hover state in both.
    void bothDrag(int x0, int y0, int x1, int y1, int steps = 8) {
        notADoubleClick();
        drag(child_, x0, y0, x1, y1, steps);
        reference_.host().drag(x0, y0, x1, y1, steps);
        pump(50ms);
        bothMove(x1 - 1, y1);
        pump(50ms);
    }
    // The window takes a press within the double-click time of the previous
    // one at the same place for a double click; the twin gets plain clicks
    // unless told otherwise.
    void notADoubleClick() {
        const auto since = std::chrono::steady_clock::now() - lastPress_;
        const auto wait = std::chrono::milliseconds(GetDoubleClickTime() + 100) - since;
        if (wait > 0ms) pump(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
        lastPress_ = std::chrono::steady_clock::now();
    }
    void closeNotice() {
        bothClick(kNoticeX, kNoticeY);
        ASSERT_FALSE(reference_.gui().notice().isVisible());
        ASSERT_FALSE(gui_->notice().isVisible());
        ASSERT_TRUE(showsTwin());
    }
    double value(int index) { return client_->param(index)->getNormalized(); }
    double twinValue(int index) { return reference_.client().param(index)->getNormalized(); }
    ::testing::AssertionResult followsTwin(int index) {
        if (waitUntil([&] { return std::fabs(value(index) - twinValue(index)) < 1e-9; }, 3s))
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

    HWND parent_ = nullptr, child_ = nullptr;
    ovf::OrlanLimiterClient* client_ = nullptr;
    ovf::OrlanLimiterGUI* gui_ = nullptr;
    ovf::OffscreenEditor reference_;
    std::chrono::steady_clock::time_point lastPress_{};
};

TEST_F(EditorWin32Test, AClickHidesTheNotice) {
    ASSERT_TRUE(gui_->notice().isVisible());
    closeNotice();
}

TEST_F(EditorWin32Test, DraggingAKnobTurnsItsParameter) {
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

TEST_F(EditorWin32Test, DraggingACurveMovesItsClippingLevel) {
    closeNotice();
    const double before = twinValue(kTopClipping);
    bothDrag(kTopCurveX, kTopCurveY, kTopCurveX, kTopCurveY + 25);
    EXPECT_NE(twinValue(kTopClipping), before);
    EXPECT_TRUE(followsTwin(kTopClipping));
    EXPECT_TRUE(showsTwin());
}

TEST_F(EditorWin32Test, ADoubleClickOrAltClickResetsAPeakReadout) {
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
        feedInputReadout(*client_, 0.0f);
        feedInputReadout(reference_.client(), 0.0f);
        if (c.resets) {
            EXPECT_NE(readoutText(), loud) << c.what;
        } else {
            EXPECT_EQ(readoutText(), loud) << c.what;
        }
        EXPECT_TRUE(showsTwin()) << c.what;
    }
}

TEST_F(EditorWin32Test, HostValuesReachTheWidgets) {
    closeNotice();
    const std::pair<int, double> values[] = {{kCeiling, 0.2}, {kMix, 0.35}, {kTopClipping, 0.6}, {1, 1.0}, {4, 0.0}};
    for (auto [index, v] : values) {
        client_->param(index)->setFromHost(v);
        reference_.setFromHost(index, v);
        EXPECT_TRUE(showsTwin()) << "parameter " << index;
    }
}

TEST_F(EditorWin32Test, TheCornerResizesTheWindowToEachSize) {
    const std::pair<int, int> sizes[] = {{478, 293}, {551, 338}, {625, 383}, {919, 563},
                                         {1103, 675}, {735, 450}, {1103, 675}, {478, 293}};
    int w = ovf::OrlanLimiterGUI::defaultWidth, h = ovf::OrlanLimiterGUI::defaultHeight;
    for (auto [tw, th] : sizes) {
        // From the grip, by the size difference.
        notADoubleClick();
        drag(child_, w - 10, h - 10, tw - 10, th - 10);
        reference_.host().drag(w - 10, h - 10, tw - 10, th - 10);
        int gw = 0, gh = 0;
        ASSERT_TRUE(waitUntil([&] { return clientSize(child_, &gw, &gh) && gw == tw && gh == th; }))
            << "asked for " << tw << "x" << th << ", the window is " << gw << "x" << gh << ", the twin "
            << reference_.gui().currentWidth() << "x" << reference_.gui().currentHeight();
        bothMove(tw - 11, th - 11);
        EXPECT_EQ(reference_.gui().currentWidth(), tw);
        EXPECT_EQ(reference_.gui().currentHeight(), th);
        EXPECT_EQ(gui_->currentWidth(), tw);
        EXPECT_EQ(gui_->currentHeight(), th);
        EXPECT_TRUE(showsTwin()) << tw << "x" << th;
        w = tw;
        h = th;
    }
}

TEST_F(EditorWin32Test, ClosingKeepsTheEditorAndReopeningShowsIt) {
    closeNotice();
    bothDrag(kMixX, kMixY, kMixX, kMixY + 30);
    ASSERT_TRUE(followsTwin(kMix));
    for (int i = 0; i < 20; ++i) {
        gui_->closeUI();
        EXPECT_FALSE(gui_->isUIOpen());
        EXPECT_EQ(GetWindow(parent_, GW_CHILD), nullptr);
        EXPECT_FALSE(gui_->notice().isVisible());
        open();
    }
    EXPECT_TRUE(followsTwin(kMix));
}

TEST_F(EditorWin32Test, DestroyingTheClientWithTheWindowOpen) {
    bothDrag(kMixX, kMixY, kMixX, kMixY + 30);
    fw::destroyClient(client_);
    client_ = nullptr;
    EXPECT_EQ(GetWindow(parent_, GW_CHILD), nullptr) << "the editor's window outlived the client";
    pump(50ms);
}

}  // namespace
