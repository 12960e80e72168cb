// The fed widgets of the widget set across threads: an audio thread feeds the
// statistical displays and the bar graph and changes the parameters of a
// menu and a bar level label, with blocks of every length and values that
// are not levels, while the editor ticks, paints on three drawing threads and
// opens and picks in the menu. Run under ThreadSanitizer too (label threads).
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "editor/widgets/bargraph.h"
#include "editor/widgets/barlevellabel.h"
#include "editor/widgets/levellabeldisplay.h"
#include "editor/widgets/leveldisplay.h"
#include "editor/widgets/rmsleveldisplay.h"
#include "editor/widgets/upverticalmenu.h"
#include "widget_host.h"

namespace {

using namespace wtest;

TEST(FedWidgetThreads, AudioFeedsWhileTheEditorTicksPaintsAndClicks) {
    PluginParams p;
    IntegerParameter choice{30, "Choice", "", 0, 5, 2};
    const std::string_view labels[] = {"a", "b", "c", "d", "e", "f"};
    Parameter* const presets[] = {nullptr, &p.mix};
    const RGBA colors[] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}};
    HostGui gui(400, 300);
    gui.setDrawingThreads(3);
    OffscreenHost host(gui);
    auto* level = new ovf::UILevelDisplay(gui.uiContext(), RGBA{200, 40, 40, 255}, 1024, 1);
    auto* rms = new ovf::UIRMSLevelDisplay(gui.uiContext(), RGBA{40, 200, 40, 255});
    auto* labelDisplay = new ovf::UILevelLabelDisplay(gui.uiContext());
    auto* graph = new ovf::UIBargraph(gui.uiContext(), colors, -60.0f, 6.0f);
    auto* menu = new ovf::UIUpVerticalmenu(gui.uiContext(), &choice, presets, labels, displayFont());
    auto* label = new ovf::UIBarLevelLabel(gui.uiContext(), &p.makeupGain, displayFont(), RGBA{0, 0, 0, 255});
    for (UIElement* e : std::initializer_list<UIElement*>{level, rms, labelDisplay, graph, menu, label}) gui.addChild(e);
    host.resize(400, 300);
    level->setPosition(box2i{10, 10, 50, 140});
    rms->setPosition(box2i{40, 10, 80, 140});  // overlapping its neighbours
    labelDisplay->setPosition(box2i{90, 10, 130, 140});
    graph->setPosition(box2i{110, 10, 170, 140});
    menu->setPosition(box2i{200, 10, 300, 190});
    label->setPosition(box2i{200, 200, 300, 230});
    host.paintAll();

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        std::vector<float> buf(5000);
        for (long b = 0; !stop.load(std::memory_order_relaxed); ++b) {
            const int n = static_cast<int>(b * 37 % 5000);
            for (int i = 0; i < n; ++i) buf[static_cast<size_t>(i)] = 0.5f + 0.4f * std::sin(0.01f * static_cast<float>(i + b));
            if (n > 2) {
                buf[1] = std::numeric_limits<float>::quiet_NaN();
                buf[2] = b % 2 ? 0.0f : std::numeric_limits<float>::infinity();
            }
            level->sendLinearFeedbackToUI(buf.data(), n, 48000.0f);
            rms->sendLinearFeedbackToUI(buf.data(), n, 96000.0f);
            const float levels[] = {-60.0f + static_cast<float>(b % 66), std::nanf("")};
            graph->setValues(levels);
            choice.setFromHost(static_cast<double>(b % 6) / 5.0);
            p.makeupGain.setFromHost(static_cast<double>(b % 100) / 100.0);
            blocks.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::yield();
        }
    });
    for (int frame = 0; frame < 300 || blocks.load() < 50; ++frame) {
        host.tick();
        host.paint();
        if (frame % 10 == 0) {  // open the menu, then pick the cell of item frame % 6
            host.click(250, 15);
            host.release(250, 15);
            const int y = 10 + (frame / 10 % 6) * 30 + 15;
            host.move(250, y);
            host.click(250, y);
            host.release(250, y);
        }
    }
    stop = true;
    audio.join();
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FALSE(choice.isEdited());
    EXPECT_FALSE(p.mix.isEdited());
    const auto l = level->levels();
    EXPECT_FALSE(std::isnan(l.mean));
    EXPECT_FALSE(std::isnan(l.high));
    gui.destroyChildren();
    EXPECT_EQ(choice.listenerCount(), 0);
}

}  // namespace
