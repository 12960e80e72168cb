// The wrapper's UI side with a fake editor, and the floating-point guard of
// every guarded callback.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fp_caller.h"
#include "tests/lv2/ui_host.h"
#include "tests/lv2/wrapper_fixture.h"

using namespace lv2test;

namespace {

// Calls the wrapper's UI entry points as a host would, with UIHost recording the writes, touches
// and sizes that come back and FakeGraphics counting the editor's opens and closes. An edit
// gesture on a parameter travels through the client's host command to the UI that has the window:
// at once until idle is first called on that UI, afterwards at its next idle. In the other
// direction port_eventUI carries a control value to the parameter. A test passes the handles it
// opened to cleanupUI itself. The closing test checks the caller's floating-point state after each
// callback.
FakeGraphics* editorOf(FakeInstance& inst) { return static_cast<FakeGraphics*>(inst.client->graphics()); }

// One edit gesture from the editor.
void edit(fw::Parameter* p, double value) {
    // The begin and end calls become the two touch events and the set in between becomes the port
    // write, so one gesture is expected as one write and two touches.
    p->beginParamEdit();
    p->setFromGUINormalized(value);
    p->endParamEdit();
}

class LV2UITest : public ::testing::Test {
protected:
    LV2UI_Handle open(unsigned has = UIHost::kAll) { return host.open(inst, has, &widget); }
    FakeInstance inst;
    UIHost host;
    LV2UI_Widget widget = nullptr;
};

}  // namespace

TEST(LV2UI, InstantiationNeedsInstanceAccessAndAParentWindow) {
    // Instance access and a parent are enough, as the second row shows; the third and fourth each
    // drop one of the two and must fail although touch and resize are present.
    struct Case {
        unsigned has;
        bool ok;
    } cases[] = {
        {UIHost::kAll, true},
        {UIHost::kInstance | UIHost::kParent, true},
        {UIHost::kParent | UIHost::kTouch | UIHost::kResize, false},
        {UIHost::kInstance | UIHost::kTouch | UIHost::kResize, false},
        {0, false},
    };
    for (const Case& c : cases) {
        FakeInstance inst;
        UIHost host;
        LV2UI_Widget widget = nullptr;
        LV2UI_Handle ui = host.open(inst, c.has, &widget);
        if (c.ok) {
            EXPECT_NE(ui, inst.wrapper) << c.has;  // a UI handle of its own, freed by the UI's cleanup
            EXPECT_EQ(widget, reinterpret_cast<void*>(uintptr_t{0x4400017}));
            EXPECT_EQ(editorOf(inst)->lastParent, host.parent);
            EXPECT_EQ(editorOf(inst)->lastBackend, fw::GraphicsBackend::x11);
            fw::lv2::cleanupUI(ui);
        } else {
            // A refusal is checked for leftovers: the widget keeps the null it started with, no
            // editor exists, and the client has no host command that could lead to a UI nobody
            // holds.
            EXPECT_EQ(ui, nullptr) << c.has;
            EXPECT_EQ(widget, nullptr);
            EXPECT_EQ(inst.client->graphicsCreated, 0) << "nothing is created half-way";
            EXPECT_EQ(inst.client->hostCommand(), nullptr);
        }
    }
}

TEST_F(LV2UITest, EditorSizeIsReportedOnlyThroughTheResizeFeature) {
    LV2UI_Handle ui = open();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(host.sizes, (std::vector<std::pair<int, int>>{{735, 450}}));
    fw::lv2::cleanupUI(ui);

    // The same instance is opened again by a host without resize. The UI still gets a host
    // command, but requestResize answers false because there is no callback to pass the size to.
    UIHost noResize;
    ui = noResize.open(inst, UIHost::kInstance | UIHost::kParent, &widget);
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(noResize.sizes.empty());
    EXPECT_FALSE(inst.client->hostCommand()->requestResize(100, 100));
    fw::lv2::cleanupUI(ui);
}

TEST_F(LV2UITest, TheEditorIsCreatedOnceAndOutlivesItsWindow) {
    // After round 3 the editor has 3 opens and 3 closes while the client has created it once.
    // Closing the window must not destroy the editor, or these counters would start over.
    for (int round = 1; round <= 3; ++round) {
        LV2UI_Handle ui = open();
        ASSERT_NE(ui, nullptr);
        fw::lv2::cleanupUI(ui);
        EXPECT_EQ(editorOf(inst)->opens, round);
        EXPECT_EQ(editorOf(inst)->closes, round);
    }
    EXPECT_EQ(inst.client->graphicsCreated, 1);
    EXPECT_NE(inst.client->graphics(), nullptr);
}

TEST_F(LV2UITest, AWindowThatFailsToOpenGivesNoUI) {
    // The editor has to exist before its failure can be switched on, because editorOf returns what
    // the client already holds. The open that follows then uses this editor instead of creating
    // one.
    inst.client->createGraphicsFromHost();
    editorOf(inst)->failOpen = true;
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(inst.client->hostCommand(), nullptr);
    edit(inst.client->param(0), 0.4);
    EXPECT_TRUE(host.writes.empty());
}

TEST_F(LV2UITest, EditsReachTheHostsControlPortsInsideTouchGestures) {
    LV2UI_Handle ui = open();
    ASSERT_NE(ui, nullptr);
    fw::Parameter* p = inst.client->param(1);
    p->beginParamEdit();
    p->setFromGUINormalized(0.25);
    p->setFromGUINormalized(1.75);  // clamped by the parameter
    p->endParamEdit();
    // Both sets inside the gesture are written, 0.25 as it is and 1.75 as 1.0, while the touch
    // pair appears once around them. Both results are exact in float, so plain equality works.
    ASSERT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.writes[0].port, 1u);
    EXPECT_EQ(host.writes[0].size, sizeof(float));
    EXPECT_EQ(host.writes[0].protocol, 0u);
    EXPECT_EQ(host.writes[0].value, 0.25f);
    EXPECT_EQ(host.writes[1].value, 1.0f);
    EXPECT_EQ(host.touches, (std::vector<std::pair<uint32_t, bool>>{{1, true}, {1, false}}));

    // After the UI is gone, edits have no host to tell.
    fw::lv2::cleanupUI(ui);
    edit(p, 0.5);
    EXPECT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.touches.size(), 2u);
}

TEST_F(LV2UITest, WithoutTouchEditsAreStillWritten) {
    LV2UI_Handle ui = open(UIHost::kInstance | UIHost::kParent);
    ASSERT_NE(ui, nullptr);
    edit(inst.client->param(0), 0.6);
    EXPECT_EQ(host.writes.size(), 1u);
    EXPECT_TRUE(host.touches.empty());
    fw::lv2::cleanupUI(ui);
}

TEST_F(LV2UITest, OnceTheHostIdlesEditsReachItOnlyFromIdle) {
    LV2UI_Handle ui = open();
    ASSERT_NE(ui, nullptr);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(fw::lv2::extensionDataUI(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
    const size_t sizesAtOpen = host.sizes.size();
    EXPECT_EQ(idle->idle(ui), 0);  // from now on the editor's requests wait for idle
    // the editor edits on its own (window) thread
    std::thread window([&] {
        edit(inst.client->param(1), 0.75);
        // True means that the request was accepted, not that the host has seen it: the size list
        // is still unchanged after the join.
        EXPECT_TRUE(inst.client->hostCommand()->requestResize(551, 338));
    });
    // After the join the gesture is complete and no other thread touches the vectors while they
    // are read, so empty lists really mean that the edit is being held back.
    window.join();
    EXPECT_TRUE(host.writes.empty());
    EXPECT_TRUE(host.touches.empty());
    EXPECT_EQ(host.sizes.size(), sizesAtOpen);
    EXPECT_EQ(idle->idle(ui), 0);  // on the host's thread, in order
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0].port, 1u);
    EXPECT_EQ(host.writes[0].value, 0.75f);
    EXPECT_EQ(host.touches, (std::vector<std::pair<uint32_t, bool>>{{1, true}, {1, false}}));
    ASSERT_EQ(host.sizes.size(), sizesAtOpen + 1);
    EXPECT_EQ(host.sizes.back(), (std::pair<int, int>{551, 338}));
    EXPECT_EQ(idle->idle(nullptr), 0);
    edit(inst.client->param(1), 0.5);  // waits for an idle that does not come
    fw::lv2::cleanupUI(ui);             // and goes with the UI
    EXPECT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.touches.size(), 2u);
}

namespace {
const LV2UI_Idle_Interface* idleInterface() {
    return static_cast<const LV2UI_Idle_Interface*>(fw::lv2::extensionDataUI(LV2_UI__idleInterface));
}

// One edit gesture on a thread of its own, as the editor's window makes it.
void editFromWindowThread(fw::Parameter* p, double value) {
    std::thread window([&] { edit(p, value); });
    window.join();
}
}  // namespace

TEST(LV2UI, AUIWhoseInstanceWasFreedDoesNothing) {
    // A host out of order frees the instance first, then goes on with its UI:
    // the UI that had the window (with an edit waiting for idle) and an
    // older one that had given it up.
    for (bool older : {false, true}) {
        auto inst = std::make_unique<FakeInstance>();
        UIHost host, newer;
        newer.parent = reinterpret_cast<void*>(uintptr_t{0x1300005});
        LV2UI_Widget widget = nullptr;
        LV2UI_Handle ui = host.open(*inst, UIHost::kAll, &widget);
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(idleInterface()->idle(ui), 0);
        editFromWindowThread(inst->client->param(1), 0.75);  // waits for the next idle
        // Opening the newer UI hands the waiting edit to the older host, so the count taken below
        // is 1 in the older case and 0 in the other. The test is that it does not grow afterwards.
        LV2UI_Handle other = older ? newer.open(*inst, UIHost::kAll, &widget) : nullptr;
        ASSERT_EQ(other != nullptr, older);
        const size_t written = host.writes.size();

        inst.reset();  // the instance and its editor are gone
        const float v = 0.3f;
        // Two rounds, so that the UI is also called again after it has met the missing instance
        // once. Neither the port value nor the waiting edit may lead to a write.
        for (int round = 0; round < 2; ++round) {
            fw::lv2::port_eventUI(ui, 0, sizeof v, 0, &v);
            EXPECT_EQ(idleInterface()->idle(ui), 0);
        }
        EXPECT_EQ(host.writes.size(), written) << (older ? "older UI" : "the window's UI");
        fw::lv2::cleanupUI(ui);
        if (other) {
            EXPECT_EQ(idleInterface()->idle(other), 0);
            fw::lv2::cleanupUI(other);
        }
        EXPECT_TRUE(newer.writes.empty());
    }
}

TEST(LV2UI, ASecondUITakesTheWindowAndAnOlderUIsCleanupLeavesIt) {
    // The editor has one window: the newest UI has it, with its own host
    // callbacks. Cleaning up either UI never closes a newer UI's window.
    for (bool olderFirst : {true, false}) {
        const char* order = olderFirst ? "older UI cleaned up first" : "newer UI cleaned up first";
        FakeInstance inst;
        UIHost a, b;
        b.parent = reinterpret_cast<void*>(uintptr_t{0x1300005});
        LV2UI_Widget widgetA = nullptr, widgetB = nullptr;
        LV2UI_Handle uiA = a.open(inst, UIHost::kAll, &widgetA);
        ASSERT_NE(uiA, nullptr);
        LV2UI_Handle uiB = b.open(inst, UIHost::kAll, &widgetB);
        ASSERT_NE(uiB, nullptr);
        EXPECT_NE(uiA, uiB) << order;
        // The editor goes through A's open, A's close and B's open, hence 2 opens and 1 close. The
        // later close counts build on this.
        FakeGraphics* editor = editorOf(inst);
        EXPECT_EQ(editor->opens, 2) << order;
        EXPECT_EQ(editor->closes, 1) << order << ": the window moved to the newer UI's parent";
        EXPECT_EQ(editor->lastParent, b.parent) << order;
        EXPECT_EQ(inst.client->graphicsCreated, 1);
        edit(inst.client->param(0), 0.4);
        EXPECT_EQ(b.writes.size(), 1u) << order;
        EXPECT_EQ(b.touches.size(), 2u) << order;

        // Cleaning up A first leaves the window alone, so closes stays 1. Cleaning up B first
        // closes it for the second time, and the window does not return to A, which is why the
        // next edit is written to neither host.
        fw::lv2::cleanupUI(olderFirst ? uiA : uiB);
        EXPECT_EQ(editor->closes, olderFirst ? 1 : 2) << order;
        edit(inst.client->param(0), 0.6);
        EXPECT_EQ(b.writes.size(), olderFirst ? 2u : 1u) << order;
        // The other handle was freed above, so the remaining one is used here. When B went first
        // this is A, which has lost its window and still answers 0.
        EXPECT_EQ(idleInterface()->idle(olderFirst ? uiB : uiA), 0);
        edit(inst.client->param(1), 0.2);  // waits for an idle that does not come: dropped with its UI
        fw::lv2::cleanupUI(olderFirst ? uiB : uiA);
        EXPECT_EQ(editor->closes, 2) << order;
        edit(inst.client->param(0), 0.8);
        EXPECT_EQ(inst.client->hostCommand(), nullptr) << order;
        EXPECT_EQ(b.writes.size(), olderFirst ? 2u : 1u) << order;
        EXPECT_TRUE(a.writes.empty()) << order << ": the older UI's host never hears of an edit";
        EXPECT_TRUE(a.touches.empty()) << order;
    }
}

TEST(LV2UI, EditsWaitingForAUIsIdleReachItWhenANewerUITakesTheWindow) {
    FakeInstance inst;
    UIHost a, b;
    b.parent = reinterpret_cast<void*>(uintptr_t{0x1300005});
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle uiA = a.open(inst, UIHost::kAll, &widget);
    ASSERT_NE(uiA, nullptr);
    EXPECT_EQ(idleInterface()->idle(uiA), 0);
    editFromWindowThread(inst.client->param(1), 0.75);
    EXPECT_TRUE(a.writes.empty());  // waiting for idle
    // Opening B delivers what A was still holding, without an idle on A. The edit was made while A
    // had the window, so it must go to A's host and not to B's.
    LV2UI_Handle uiB = b.open(inst, UIHost::kAll, &widget);
    ASSERT_NE(uiB, nullptr);
    ASSERT_EQ(a.writes.size(), 1u) << "an edit made in the older UI's window goes to its host";
    EXPECT_EQ(a.writes[0].value, 0.75f);
    EXPECT_EQ(a.touches, (std::vector<std::pair<uint32_t, bool>>{{1, true}, {1, false}}));
    // The delivered edit must no longer be waiting: another idle may not write it a second time.
    EXPECT_EQ(idleInterface()->idle(uiA), 0);
    EXPECT_EQ(a.writes.size(), 1u);
    EXPECT_TRUE(b.writes.empty());
    fw::lv2::cleanupUI(uiA);
    fw::lv2::cleanupUI(uiB);
}

TEST(LV2UI, PortEventsReachTheParameters) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Starting both parameters from 0.5 shows a rejected event as no change and a wrong target as
    // a change in the other parameter. 2.0 and -1.0 are clamped to 1.0 and 0.0, whereas NaN has no
    // nearest limit and is dropped.
    struct Case {
        uint32_t port, size, format;
        float value;
        double p0, p1;  // the parameters afterwards, from 0.5 each
    } cases[] = {
        {0, 4, 0, 0.25f, 0.25, 0.5},
        {1, 4, 0, 2.0f, 0.5, 1.0},
        {1, 4, 0, -1.0f, 0.5, 0.0},
        {0, 4, 0, nan, 0.5, 0.5},
        {0, 4, 1, 0.25f, 0.5, 0.5},  // another protocol
        {0, 2, 0, 0.25f, 0.5, 0.5},  // too short for a float
        {2, 4, 0, 0.25f, 0.5, 0.5},  // an audio port
        {99, 4, 0, 0.25f, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        FakeInstance inst;
        UIHost host;
        LV2UI_Widget widget = nullptr;
        LV2UI_Handle ui = host.open(inst, UIHost::kAll, &widget);
        ASSERT_NE(ui, nullptr);
        inst.client->param(0)->setFromHost(0.5);
        inst.client->param(1)->setFromHost(0.5);
        fw::lv2::port_eventUI(ui, c.port, c.size, c.format, &c.value);
        EXPECT_EQ(inst.client->param(0)->getNormalized(), c.p0) << c.port << " " << c.value;
        EXPECT_EQ(inst.client->param(1)->getNormalized(), c.p1) << c.port << " " << c.value;
        fw::lv2::port_eventUI(ui, 0, 4, 0, nullptr);
        fw::lv2::cleanupUI(ui);
    }
}

TEST(LV2UI, TheResizeInterfaceAcceptsAnySize) {
    const auto* resize = static_cast<const LV2UI_Resize*>(fw::lv2::extensionDataUI(LV2_UI__resize));
    ASSERT_NE(resize, nullptr);
    // The first pair is spelled out because the element type is deduced from it. The handle is
    // null, so the answer cannot depend on an open UI.
    for (auto [w, h] : {std::pair{735, 450}, {1, 1}, {0, 0}, {-5, 100000}})
        EXPECT_EQ(resize->ui_resize(nullptr, w, h), 0);
    EXPECT_EQ(fw::lv2::extensionDataUI(LV2_UI__showInterface), nullptr);
    EXPECT_EQ(fw::lv2::extensionDataUI(nullptr), nullptr);
}

TEST(LV2Guard, EveryGuardedCallbackLeavesTheCallersControlWords) {
    FakeInstance inst;
    UIHost host;
    LV2UI_Widget widget = nullptr;
    float control = 0.5f;
    std::vector<float> audio(64, 0.5f);
    LV2UI_Handle ui = nullptr;
    const float v = 0.3f;
    const auto* resize = static_cast<const LV2UI_Resize*>(fw::lv2::extensionDataUI(LV2_UI__resize));
    // The order matters: ports are connected and the plug-in activated before run, and
    // instantiateUI fills the ui that the later steps capture by reference.
    struct Step {
        const char* name;
        std::function<void()> call;
    } steps[] = {
        {"connect_port", [&] { fw::lv2::connect_port(inst.wrapper, 0, &control); }},
        {"connect audio", [&] {
             for (uint32_t p = 2; p < 6; ++p) fw::lv2::connect_port(inst.wrapper, p, audio.data());
         }},
        {"activate", [&] { fw::lv2::activate(inst.wrapper); }},
        {"run", [&] { fw::lv2::run(inst.wrapper, 64); }},
        {"deactivate", [&] { fw::lv2::deactivate(inst.wrapper); }},
        {"instantiateUI", [&] { ui = host.open(inst, UIHost::kAll, &widget); }},
        {"port_eventUI", [&] { fw::lv2::port_eventUI(ui, 0, 4, 0, &v); }},
        {"ui resize", [&] { resize->ui_resize(ui, 10, 10); }},
        {"cleanupUI", [&] { fw::lv2::cleanupUI(ui); }},
    };
    testsupport::CallerFP caller;
    for (const Step& s : steps) {
        s.call();
        EXPECT_TRUE(caller.unchanged()) << s.name;
    }
    // Compared but not used, as cleanupUI has freed it. Null would mean that the UI steps had run
    // without a UI.
    EXPECT_NE(ui, nullptr);
    EXPECT_EQ(inst.client->processMXCSR, 0x9FFFu) << "the client runs with flush-to-zero";
    EXPECT_EQ(inst.client->resetMXCSR, 0x9FFFu);
    // cleanup is guarded too; a wrapper of its own shows it.
    auto* other = fw::mallocNew<fw::LV2Client>(fw::createClient<FakeClient>(), 0);
    // inst still owns its own wrapper, and cleaning that one up here would free it twice.
    fw::lv2::cleanup(other);
    EXPECT_TRUE(caller.unchanged()) << "cleanup";
}
