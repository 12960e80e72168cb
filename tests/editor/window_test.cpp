// The editor in a real X11 window (this program's own Xvfb): it shows what
// the offscreen render shows, takes clicks through the window, and keeps its
// widgets' state when the window is closed and opened again.
#include <gtest/gtest.h>

#include "client/main.h"
#include "editor/gui.h"
#include "editor/offscreeneditor.h"
#include "tests/window/x11_test_support.h"

namespace {

using namespace x11test;

TEST(EditorWindow, ShowsTheRenderAndKeepsStateAcrossReopening) {
    if (xvfbDisplay().empty()) GTEST_SKIP() << "no Xvfb";
    Connection d;
    ASSERT_NE(d.get(), nullptr);
    const Window parent = createParent(d, 735, 450);

    ovf::OffscreenEditor reference;
    reference.resize(735, 450);
    reference.tick();
    reference.paintAll();
    auto expected = [&] { return reference.image(); };

    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    auto* gui = dynamic_cast<ovf::OrlanLimiterGUI*>(client->createGraphicsFromHost());
    ASSERT_NE(gui, nullptr);
    void* child = gui->openUI(asHandle(parent), nullptr, fw::GraphicsBackend::x11);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(waitForPixels(d, asWindow(child), expected)) << "the window at opening";

    // A click on the notice, through the X server, closes it.
    click(d, asWindow(child), 367, 300);
    reference.click(367, 300);
    reference.tick();
    reference.paint();
    EXPECT_TRUE(waitForPixels(d, asWindow(child), expected)) << "the window after the notice closed";
    EXPECT_FALSE(gui->notice().isVisible());

    gui->closeUI();
    child = gui->openUI(asHandle(parent), nullptr, fw::GraphicsBackend::x11);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(waitForPixels(d, asWindow(child), expected)) << "the window opened again";
    EXPECT_FALSE(gui->notice().isVisible());

    gui->closeUI();
    fw::destroyClient(client);
}

}  // namespace
