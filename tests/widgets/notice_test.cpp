// The free-edition notice: panel colour and opacity, its text lines at the
// editor's sizes, hiding on the first click for good, partial repaints.
#include <algorithm>
#include <vector>

#include "editor/widgets/clickable_nagscreen.h"
#include "framework/graphics/blend.h"
#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::UIClickable_NagScreen;

// A control under the notice that counts the clicks reaching it.
class ClickCounter : public UIElement {
public:
    explicit ClickCounter(UIContext& c) : UIElement(c, flagRaw) {}
    int clicks = 0;
    Click onMouseClick(int, int, MouseButton, bool, MouseState) override {
        ++clicks;
        return Click::handled;
    }
};

struct NoticeHost {
    NoticeHost(int w, int h, box2i noticeBox) : gui(w, h), host(gui) {
        control = new ClickCounter(gui.uiContext());
        gui.addChild(control);
        notice = new UIClickable_NagScreen(gui.uiContext(), displayFont(), ovf::kFreeEditionNoticeText);
        gui.addChild(notice);
        host.resize(w, h);
        control->setPosition(box2i{100, 100, 200, 200});
        notice->setPosition(noticeBox);
        host.paintAll();
    }
    ~NoticeHost() { gui.destroyChildren(); }
    RGBA at(int x, int y) const { return host.image().at(notice->position().min_x + x, notice->position().min_y + y); }
    RGBA background(int x, int y) const {
        return backgroundAt(notice->position().min_x + x, notice->position().min_y + y);
    }
    RGBA panel(int x, int y) const { return blendRGBA(RGBA{210, 210, 210, 255}, background(x, y), 220); }
    // Rows (box coordinates) holding text: pixels other than the bare panel.
    std::vector<int> inkRows() const {
        std::vector<int> rows;
        const box2i p = notice->position().intersection(gui.rawImage().box());
        for (int y = p.min_y - notice->position().min_y; y < p.max_y - notice->position().min_y; ++y)
            for (int x = 0; x < notice->width(); ++x)
                if (!(at(x, y) == panel(x, y))) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    // Centres of the bands of consecutive ink rows.
    std::vector<double> lineCentres() const {
        std::vector<double> centres;
        const std::vector<int> rows = inkRows();
        for (size_t i = 0; i < rows.size();) {
            size_t j = i;
            while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
            centres.push_back((rows[i] + rows[j] + 1) * 0.5);
            i = j + 1;
        }
        return centres;
    }

    HostGui gui;
    OffscreenHost host;
    ClickCounter* control;
    UIClickable_NagScreen* notice;
};

TEST(Notice, TextHasElevenLinesAndEndsWithALineFeed) {
    const std::string_view t = ovf::kFreeEditionNoticeText;
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 10);
    EXPECT_TRUE(t.starts_with("Orlan-VAEL -- FREE VERSION -- \nFULLY FONCTIONNAL\n\n\nLIKE MY WORK ? \n"));
    EXPECT_TRUE(t.ends_with("SUBSCRIBE TO MY PATREON PAGE ! \n\n\n\nClick me to close this window.\n"));
}

TEST(Notice, PanelIsLightGreyAtOpacity220WithCentredLines) {
    NoticeHost h(735, 450, box2i{30, 50, 680, 350});
    EXPECT_EQ(h.notice->center(), (ovf::IntPoint{325, 150}));
    // Panel pixels away from the text.
    for (auto [x, y] : {std::pair{0, 0}, {649, 299}, {5, 150}, {640, 20}}) EXPECT_EQ(h.at(x, y), h.panel(x, y));
    // Five text lines, centred on y = 49.2 + 21.6·i for lines 0, 1, 4, 5 and 9.
    const std::vector<double> centres = h.lineCentres();
    const double expected[] = {49.2, 70.8, 135.6, 157.2, 243.6};
    ASSERT_EQ(centres.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(centres[i], expected[i], 2.0) << "line " << i;
    // Text pixels are black seen through the panel's opacity, never solid black.
    int darkest = 255;
    for (int y = 40; y < 60; ++y)
        for (int x = 0; x < 650; ++x) darkest = std::min<int>(darkest, h.at(x, y).g);
    EXPECT_GE(darkest, 60 * 35 / 255) << "the background's green is at least 60";
    EXPECT_LT(darkest, 60);
    // The lines are centred on x = 325.
    int minX = 650, maxX = 0;
    for (int y = 40; y < 60; ++y)
        for (int x = 0; x < 650; ++x)
            if (!(h.at(x, y) == h.panel(x, y))) minX = std::min(minX, x), maxX = std::max(maxX, x + 1);
    EXPECT_NEAR((minX + maxX) * 0.5, 325.0, 1.5);
}

TEST(Notice, TextDoesNotScaleWithTheEditor) {
    // At 478 x 293 the notice is 422 x 195: top = -21.3, so line 0 (centred
    // at -3.3) is cut by the box's top edge and line 1 sits at 18.3.
    NoticeHost h(478, 293, box2i{20, 33, 442, 228});
    const std::vector<double> centres = h.lineCentres();
    ASSERT_EQ(centres.size(), 5u);
    EXPECT_EQ(h.inkRows().front(), 0) << "line 0 runs past the top edge";
    EXPECT_LT(centres[0], 5.0);
    EXPECT_NEAR(centres[1], 18.3, 2.0);
    EXPECT_NEAR(centres[4], -3.3 + 21.6 * 9, 2.0);
}

TEST(Notice, FirstClickHidesItForGoodAndReachesNothingBelow) {
    for (MouseButton button : {MouseButton::left, MouseButton::right, MouseButton::middle}) {
        NoticeHost h(735, 450, box2i{30, 50, 680, 350});
        EXPECT_TRUE(h.host.click(150, 150, button));
        h.host.release(150, 150, button);
        EXPECT_EQ(h.control->clicks, 0);
        EXPECT_FALSE(h.notice->isVisible());
        // The press hides it at once: the next repaint shows what lies below.
        h.host.paint();
        for (int y = 0; y < 300; y += 13)
            for (int x = 0; x < 650; x += 17) EXPECT_EQ(h.at(x, y), h.background(x, y));
        h.host.click(150, 150);
        EXPECT_EQ(h.control->clicks, 1) << "the next click reaches the control";
        // Nothing brings it back: a full repaint, a resize, ticks.
        h.host.resize(735, 450);
        h.host.tick();
        h.host.paintAll();
        EXPECT_FALSE(h.notice->isVisible());
        EXPECT_EQ(h.at(325, 49), h.background(325, 49));
    }
}

TEST(Notice, TiledRepaintEqualsFullRepaint) {
    NoticeHost h(735, 450, box2i{30, 50, 680, 350});
    h.notice->setDirtyWhole();
    h.host.paint();
    std::vector<RGBA> full;
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 735; ++x) full.push_back(h.host.image().at(x, y));
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 6; ++tx)
            h.notice->setDirty(box2i{650 * tx / 6, 300 * ty / 4, 650 * (tx + 1) / 6, 300 * (ty + 1) / 4});
    h.host.paint();
    int diffs = 0;
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 735; ++x) diffs += !(h.host.image().at(x, y) == full[static_cast<size_t>(y * 735 + x)]);
    EXPECT_EQ(diffs, 0);
}

}  // namespace
