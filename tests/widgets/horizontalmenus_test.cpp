// The horizontal menus: the float menu and the dropdown (one pop-up that
// opens to the right, 10- and 14-pixel texts) and the fixed menu (always
// open): cell boxes, colours and texts, choices in one gesture, Alt resets,
// closing (or not) by focus loss, images, partial repaints.
#include <climits>
#include <string>
#include <vector>

#include "editor/widgets/dropdown.h"
#include "editor/widgets/fixedhorizontalmenu.h"
#include "editor/widgets/horizontalfloatmenu.h"
#include "menu_helpers.h"

namespace {

using namespace wtest;
using ovf::UIDropdown;
using ovf::UIFixedHorizontalmenu;
using ovf::UIhorizontalfloatmenu;

// Four values 0..3 in a box 242 wide and 30 high: cells of 60 columns, the
// last two columns outside the menu.
constexpr box2i kBox{20, 40, 262, 70};
constexpr int kW = 60;

const RGBA kPopNormal{13, 10, 7, 200}, kPopHover{145, 127, 104, 240}, kPopSelected{100, 87, 68, 240};
const RGBA kPopText{210, 210, 210, 230};
const RGBA kFixNormal{184, 179, 169, 150}, kFixHover{165, 35, 35, 240}, kFixSelected{255, 255, 255, 240};
const RGBA kFixText{1, 1, 1, 240};

box2i cell(int j) { return box2i{j * kW, 0, j * kW + kW, 30}; }

template <typename W>
struct HMenu : MenuHost<W> {
    explicit HMenu(IntegerParameter* p, box2i box = kBox)
        : MenuHost<W>(box, p, ovf::MenuLabels(kItemTexts), displayFont()) {}
};

// The two pop-ups, with their text sizes.
template <typename W>
struct PopupTraits;
template <>
struct PopupTraits<UIhorizontalfloatmenu> {
    static constexpr float kTextSize = 10;
};
template <>
struct PopupTraits<UIDropdown> {
    static constexpr float kTextSize = 14;
};

using PopupTypes = ::testing::Types<UIhorizontalfloatmenu, UIDropdown>;
template <typename W>
struct HorizontalPopups : ::testing::Test {
    static CellLook look(RGBA c, int item) {
        return CellLook{c, kItemTexts[item], PopupTraits<W>::kTextSize, 0.0f, kPopText};
    }
};
TYPED_TEST_SUITE(HorizontalPopups, PopupTypes);

TYPED_TEST(HorizontalPopups, ClosedOpenAndHoveredCells) {
    IntegerParameter p{30, "Mode", "", 0, 3, 1};
    HMenu<TypeParam> m(&p);
    EXPECT_EQ(m.menu->cellLength(), kW);
    EXPECT_TRUE(cellLooks(m, cell(0), TestFixture::look(kPopNormal, 1)));
    EXPECT_TRUE(showsBackground(m, box2i{kW, 0, 242, 30}));
    EXPECT_FALSE(m.menu->contains(kW + 5, 10));  // the closed menu is its first cell only
    m.moveTo(10, 10);
    m.host.paint();
    EXPECT_TRUE(cellLooks(m, cell(0), TestFixture::look(kPopSelected, 1)));

    m.clickAt(10, 10);
    ASSERT_TRUE(m.menu->isOpen());
    m.moveTo(3 * kW + 5, 10);  // over item 3, above the neighbour beside it
    EXPECT_EQ(m.gui.uiContext().mouseOver(), m.menu);
    m.host.paint();
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        const RGBA c = j == 3 ? kPopHover : j == 1 ? kPopSelected : kPopNormal;
        EXPECT_TRUE(cellLooks(m, cell(j), TestFixture::look(c, j)));
    }
    EXPECT_TRUE(showsBackground(m, box2i{240, 0, 242, 30}));  // right of the last cell
    EXPECT_FALSE(m.menu->contains(240, 10));
}

TYPED_TEST(HorizontalPopups, ChoiceInOneGestureThenClosed) {
    IntegerParameter p{30, "Mode", "", -1, 2, 0};
    HMenu<TypeParam> m(&p);
    m.clickAt(10, 10);
    EXPECT_TRUE(m.recorder.events.empty());
    m.clickAt(3 * kW + 1, 29);  // item 3: the value 2
    EXPECT_FALSE(m.menu->isOpen());
    EXPECT_EQ(p.value(), 2);
    EXPECT_EQ(m.recorder.events, (std::vector<std::string>{"begin 30", "set 30 1.0000", "end 30"}));
    m.host.paint();
    EXPECT_TRUE(cellLooks(m, cell(0), TestFixture::look(kPopNormal, 3)));
}

TYPED_TEST(HorizontalPopups, AltClickOfTheOpenMenuRestoresTheDefaultAndCloses) {
    IntegerParameter p{30, "Mode", "", 0, 3, 2};
    HMenu<TypeParam> m(&p);
    p.setFromHost(0.0);
    m.clickAt(10, 10);
    m.clickAt(kW + 10, 10, kAltKey);
    EXPECT_FALSE(m.menu->isOpen());
    EXPECT_EQ(p.value(), 2);
    EXPECT_EQ(m.recorder.events.size(), 3u);
}

TYPED_TEST(HorizontalPopups, FocusLossAndMissesClose) {
    IntegerParameter p{30, "Mode", "", 0, 3, 2};
    HMenu<TypeParam> m(&p);
    m.clickAt(10, 10);
    m.host.click(kBox.max_x + 10, kBox.min_y + 5);  // the neighbour beside, outside the box
    EXPECT_TRUE(m.logged("beside:click"));
    EXPECT_FALSE(m.menu->isOpen());
    // A single value: the first click opens, the second chooses it.
    IntegerParameter one{31, "One", "", 7, 7, 7};
    HMenu<TypeParam> m1(&one);
    m1.clickAt(100, 10);
    EXPECT_TRUE(m1.menu->isOpen());
    m1.clickAt(100, 10);
    EXPECT_FALSE(m1.menu->isOpen());
    EXPECT_EQ(m1.recorder.events, (std::vector<std::string>{"begin 31", "set 31 0.0000", "end 31"}));
    EXPECT_TRUE(m.recorder.events.empty());
}

TYPED_TEST(HorizontalPopups, TiledRepaintEqualsFull) {
    IntegerParameter p{30, "Mode", "", 0, 3, 1};
    HMenu<TypeParam> m(&p);
    m.clickAt(10, 10);
    m.moveTo(130, 12);
    m.host.paint();
    const std::vector<RGBA> full = uitest::copyPixels(m.host.image());
    m.host.image().cropImageRef(kBox).fillAll(RGBA{255, 0, 255, 255});
    for (int tx = 0; tx < 7; ++tx)
        for (int ty = 0; ty < 3; ++ty) m.menu->setDirty(box2i{tx * 35, ty * 10, tx * 35 + 35, ty * 10 + 10}, UILayer::rawOnly);
    m.host.paint();
    EXPECT_EQ(uitest::copyPixels(m.host.image()), full);
}

TEST(HorizontalMenus, FloatMenuAppliesItsLetterSpacingAndTextSize) {
    IntegerParameter p{30, "Mode", "", 0, 3, 1};
    HMenu<UIhorizontalfloatmenu> m(&p);
    m.menu->settextresizefactor(1);  // 16 pixels, spacing 2
    EXPECT_EQ(m.menu->textSize(), 16.0f);
    EXPECT_EQ(m.menu->letterSpacing(), 2.0f);
    EXPECT_EQ(m.menu->letterSpacing(3.0f), 3.0f);
    m.menu->setDirtyWhole();
    m.host.paint();
    EXPECT_TRUE(cellLooks(m, cell(0), CellLook{kPopNormal, kItemTexts[1], 16.0f, 3.0f, kPopText}));
}

TEST(HorizontalMenus, FixedMenuIsAlwaysOpenAndStaysOpen) {
    IntegerParameter p{30, "Mode", "", 0, 3, 1};
    HMenu<UIFixedHorizontalmenu> m(&p);
    // It opens over nothing and is not raised: its neighbours sit beside it.
    m.beside->setPosition(box2i{kBox.max_x, kBox.min_y, kBox.max_x + 30, kBox.max_y});
    m.below->setPosition(box2i{kBox.min_x, kBox.max_y, kBox.max_x, kBox.max_y + 30});
    EXPECT_TRUE(m.menu->isOpen());
    EXPECT_EQ(m.menu->zOrder(), 0);  // it opens over nothing
    auto look = [](RGBA c, int item) { return CellLook{c, kItemTexts[item], 14.0f, 0.0f, kFixText}; };
    m.moveTo(2 * kW + 5, 5);
    m.host.paint();
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_TRUE(cellLooks(m, cell(j), look(j == 2 ? kFixHover : j == 1 ? kFixSelected : kFixNormal, j)));
    }
    m.clickAt(2 * kW + 5, 5);
    EXPECT_TRUE(m.menu->isOpen());
    EXPECT_EQ(p.value(), 2);
    m.clickAt(3 * kW + 5, 5, kAltKey);  // the default, and still open
    EXPECT_EQ(p.value(), 1);
    EXPECT_TRUE(m.menu->isOpen());
    m.host.click(kBox.max_x + 10, kBox.min_y + 5);  // another element takes the focus: no effect
    EXPECT_TRUE(m.menu->isOpen());
    m.log.clear();
    m.clickAt(241, 5);  // right of the last cell: not the menu's
    EXPECT_EQ(m.gui.uiContext().focused(), nullptr);
    EXPECT_EQ(m.recorder.events.size(), 6u);
    EXPECT_TRUE(gesturesBalanced(m.recorder.events));
    // color() sets the text colour and redraws.
    const uint32_t before = m.menu->dirtyGeneration();
    EXPECT_EQ(m.menu->color(RGBA{200, 0, 0, 255}), (RGBA{200, 0, 0, 255}));
    EXPECT_GT(m.menu->dirtyGeneration(), before);
    m.host.move(0, 0);
    m.host.paint();
    EXPECT_TRUE(cellLooks(m, cell(3), CellLook{kFixNormal, kItemTexts[3], 14.0f, 0.0f, RGBA{200, 0, 0, 255}}));
}

TEST(HorizontalMenus, FixedMenuShowsImageFramesSideBySide) {
    IntegerParameter p{30, "Mode", "", 0, 3, 0};
    HMenu<UIFixedHorizontalmenu> m(&p);
    // A horizontal strip of four 10 x 5 frames, frame k of one colour.
    OwnedImage<RGBA> img(40, 5);
    const RGBA frames[] = {{250, 0, 0, 255}, {0, 250, 0, 255}, {0, 0, 250, 255}, {250, 250, 0, 255}};
    for (int k = 0; k < 4; ++k) img.toRef().cropImageRef(box2i{k * 10, 0, k * 10 + 10, 5}).fillAll(frames[k]);
    m.menu->setImage(std::move(img));
    m.host.move(0, 0);
    m.host.paint();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int x = k * kW + kW / 2, y = 15;
        const RGBA alpha = k == 0 ? kFixSelected : kFixNormal;
        const RGBA expected = blendRGBA(frames[k], backgroundAt(m.ex(x), m.ey(y)), alpha.a);
        const RGBA c = m.at(x, y);
        EXPECT_NEAR(c.r, expected.r, 1);
        EXPECT_NEAR(c.g, expected.g, 1);
        EXPECT_NEAR(c.b, expected.b, 1);
    }
}

TEST(HorizontalMenus, WidthBelowTheValueCountHasNoCell) {
    IntegerParameter p{30, "Many", "", 0, 299, 0};
    HMenu<UIDropdown> m(&p);
    EXPECT_EQ(m.menu->cellLength(), 0);
    EXPECT_FALSE(m.menu->contains(0, 0));
    m.menu->setDirtyWhole();
    m.host.paint();
    EXPECT_TRUE(showsBackground(m, box2i{0, 0, 242, 30}));
}

}  // namespace
