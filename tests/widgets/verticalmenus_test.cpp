// The vertical menus (UIUpVerticalmenu, UIDownVerticalpresetmenu): cell
// boxes and hit tests, colours and texts closed, open and hovered, opening
// over the neighbours, choices with their preset rows (each parameter in its
// own gesture, in order), Alt resets, closing by focus loss, host changes,
// images, partial repaints, and parameters that do not fit.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "editor/widgets/downverticalpresetmenu.h"
#include "editor/widgets/upverticalmenu.h"
#include "menu_helpers.h"

namespace {

using namespace wtest;
using ovf::presetvalues_row1;
using ovf::UIDownVerticalpresetmenu;
using ovf::UIUpVerticalmenu;

// Six values 0..5 in a box 120 wide and 190 high: cells of 31 rows, the last
// four rows of the box outside the menu.
constexpr box2i kBox{40, 20, 160, 210};
constexpr int kH = 31;

const RGBA kNormal{13, 10, 7, 240}, kHover{145, 127, 104, 240}, kSelected{100, 87, 68, 240};
const RGBA kText{230, 230, 230, 230};

box2i cell(int j) { return box2i{0, j * kH, kBox.width(), j * kH + kH}; }
CellLook look(RGBA color, int item) { return CellLook{color, kItemTexts[item], 24.0f, 0.0f, kText}; }

// The preset parameters of the tests: entry i takes column i.
struct PresetParams {
    LinearFloatParameter f1{41, "c1", "", -10.0, 10.0, 0.0};  // takes -4
    BoolParameter b2{42, "c2", false};                     // 2: true
    BoolParameter b3{43, "c3", true};                      // row 4: 0, false
    LinearFloatParameter f4{44, "c4", "", 0.0, 100.0, 50.0};
    EnumParameter e5;                                      // 1 or 0
    static constexpr const char* kNames[] = {"a", "b", "c"};
    PresetParams() : e5(45, "c5", kNames, 3, 2) {}
};

template <typename W>
struct VMenu : MenuHost<W> {
    explicit VMenu(IntegerParameter* p, std::span<Parameter* const> presets = {}, box2i box = kBox)
        : MenuHost<W>(box, p, presets, ovf::MenuLabels(kItemTexts), displayFont()) {}
};

using VerticalMenuTypes = ::testing::Types<UIUpVerticalmenu, UIDownVerticalpresetmenu>;
template <typename W>
struct VerticalMenus : ::testing::Test {};
TYPED_TEST_SUITE(VerticalMenus, VerticalMenuTypes);

struct GeometryCase {
    int lo, hi, height;
    int cellLength;
    int y;
    bool insideClosed, insideOpen;
};

TYPED_TEST(VerticalMenus, CellBoxesAndHitTest) {
    const GeometryCase cases[] = {
        {0, 5, 190, 31, 0, true, true},       {0, 5, 190, 31, 30, true, true},
        {0, 5, 190, 31, 31, false, true},     {0, 5, 190, 31, 185, false, true},
        {0, 5, 190, 31, 186, false, false},   // below the last cell
        {0, 5, 190, 31, 189, false, false},   {3, 3, 190, 190, 100, true, true},  // one value: one cell
        {0, 199, 190, 0, 0, false, false},    // more values than rows: no cell at all
        {-2, 2, 11, 2, 10, false, false},     // five cells of 2 rows, the last row outside
        {-2, 2, 11, 2, 9, false, true},       {-2, 2, 11, 2, 1, true, true},
    };
    for (const GeometryCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.lo << ".." << k.hi << " h " << k.height << " y " << k.y);
        IntegerParameter p{30, "Choice", "", k.lo, k.hi, k.lo};
        VMenu<TypeParam> m(&p, {}, box2i{40, 20, 160, 20 + k.height});
        EXPECT_EQ(m.menu->cellLength(), k.cellLength);
        EXPECT_EQ(m.menu->contains(10, k.y), k.insideClosed);
        m.menu->onMouseClick(10, 0, MouseButton::left, false, {});  // opens (when there is a cell)
        EXPECT_EQ(m.menu->isOpen(), k.cellLength > 0);
        if (k.cellLength > 0) {
            EXPECT_EQ(m.menu->contains(10, k.y), k.insideOpen);
        }
        EXPECT_FALSE(m.menu->contains(-1, 0));
        EXPECT_FALSE(m.menu->contains(120, 0));
        EXPECT_EQ(m.recorder.events.size(), 0u);  // opening changes nothing
    }
}

TYPED_TEST(VerticalMenus, ClosedShowsTheCurrentValueInItsFirstCellOnly) {
    IntegerParameter p{30, "Choice", "", 0, 5, 2};
    VMenu<TypeParam> m(&p);
    EXPECT_FALSE(m.menu->isOpen());
    EXPECT_TRUE(cellLooks(m, cell(0), look(kNormal, 2)));
    EXPECT_TRUE(showsBackground(m, box2i{0, kH, 120, 190}));  // the rest of the box shows through
    m.moveTo(60, 10);  // hovered: the selected colour
    m.host.paint();
    EXPECT_TRUE(cellLooks(m, cell(0), look(kSelected, 2)));
    m.moveTo(60, 100);  // below the closed cell: the neighbour's, the menu no longer hovered
    EXPECT_EQ(m.gui.uiContext().mouseOver(), m.below);
    m.host.paint();
    EXPECT_TRUE(cellLooks(m, cell(0), look(kNormal, 2)));
}

TYPED_TEST(VerticalMenus, OpenShowsEveryValueOverTheNeighbours) {
    IntegerParameter p{30, "Choice", "", 0, 5, 2};
    VMenu<TypeParam> m(&p);
    m.clickAt(60, 10);
    ASSERT_TRUE(m.menu->isOpen());
    m.moveTo(60, 4 * kH + 5);  // over item 4, where the neighbour lies below the menu
    EXPECT_EQ(m.gui.uiContext().mouseOver(), m.menu);
    m.host.paint();
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        const RGBA c = j == 4 ? kHover : j == 2 ? kSelected : kNormal;
        EXPECT_TRUE(cellLooks(m, cell(j), look(c, j)));
    }
    EXPECT_TRUE(showsBackground(m, box2i{0, 6 * kH, 120, 190}));  // the rows below the last cell
    // The pointer leaving: no hovered cell.
    m.host.move(5, 5);
    m.host.paint();
    EXPECT_TRUE(cellLooks(m, cell(4), look(kNormal, 4)));
    EXPECT_TRUE(cellLooks(m, cell(2), look(kSelected, 2)));
}

TYPED_TEST(VerticalMenus, TiledRepaintEqualsFullClosedAndOpen) {
    IntegerParameter p{30, "Choice", "", 0, 5, 1};
    VMenu<TypeParam> m(&p);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m.moveTo(60, 2 * kH + 3);
        m.host.paint();
        const std::vector<RGBA> full = uitest::copyPixels(m.host.image());
        m.host.image().cropImageRef(kBox).fillAll(RGBA{255, 0, 255, 255});
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 3; ++tx)
                m.menu->setDirty(box2i{tx * 40, ty * 48, tx * 40 + 40, ty * 48 + 48}, UILayer::rawOnly);
        m.host.paint();
        EXPECT_EQ(uitest::copyPixels(m.host.image()), full);
        m.clickAt(60, 10);  // open for the second round
    }
}

TYPED_TEST(VerticalMenus, ChoiceSetsTheValueThenThePresetRowEachInItsOwnGesture) {
    IntegerParameter p{30, "Choice", "", 0, 5, 0};
    PresetParams pp;
    Parameter* const presets[] = {&p, &pp.f1, &pp.b2, &pp.b3, &pp.f4, &pp.e5};
    VMenu<TypeParam> m(&p, presets);
    for (Parameter* q : presets) m.join(q);
    m.clickAt(60, 10);
    m.clickAt(60, 4 * kH + 10);  // item 4: row 4 is 5, -4, 2, 0, 20, 0, ...
    EXPECT_FALSE(m.menu->isOpen());
    EXPECT_EQ(p.value(), 4);
    const std::vector<std::string> expected = {
        "begin 30", "set 30 0.8000", "end 30",  // the menu's own parameter first
        "begin 41", "set 41 0.3000", "end 41",  // -4 in -10..10
        "begin 42", "set 42 1.0000", "end 42",  // 2: true
        "begin 43", "set 43 0.0000", "end 43",  // 0: false
        "begin 44", "set 44 0.2000", "end 44",  // 20 in 0..100
        "begin 45", "set 45 0.0000", "end 45",  // 0 of a, b, c
    };
    EXPECT_EQ(m.recorder.events, expected);
    EXPECT_EQ(pp.f1.value(), -4.0);
    EXPECT_TRUE(pp.b2.value());
    EXPECT_FALSE(pp.b3.value());
    EXPECT_EQ(pp.f4.value(), 20.0);
    EXPECT_EQ(pp.e5.value(), 0);
    for (Parameter* q : presets) {
        EXPECT_FALSE(q->isEdited());
        EXPECT_EQ(q->listenerCount(), q == &p ? 1 : 0);  // the menu listens to its own parameter only
    }
    m.host.paint();
    EXPECT_TRUE(cellLooks(m, cell(0), look(kNormal, 4)));
    for (Parameter* q : presets) q->setClient(nullptr);
}

// Gain derived without being GainParameter: a kind the table does not speak.
struct OwnGain : GainParameter {
    using GainParameter::GainParameter;
};

struct CellCase {
    const char* what;
    int row, column;
    Parameter* target;
    double expected;  // plain value after the choice (bools 0 / 1); NAN: no gesture reaches it
};

// Eighteen values 0..17 at 10 rows each: item r is row r of the table.
TYPED_TEST(VerticalMenus, TableCellsByParameterKind) {
    static const char* const kModes[] = {"a", "b", "c"};
    LinearFloatParameter freq{51, "Frequency", "Hz", 20.0, 10000.0, 1000.0};
    LogFloatParameter logq{52, "Q", "", 0.5, 8.0, 1.0};
    GainParameter gain{53, "Gain", 6.0, 0.0};
    BoolParameter flag{54, "Flag", false};
    EnumParameter mode{55, "Mode", kModes, 3, 0};
    IntegerParameter count{56, "Count", "", 0, 100, 7};
    OwnGain own{57, "Own", 6.0, 0.0};
    const CellCase cases[] = {
        {"bool from -4", 0, 1, &flag, 1},
        {"bool from 0", 0, 7, &flag, 0},
        {"enum from 1.75", 7, 18, &mode, 1},
        {"enum above its highest value", 0, 4, &mode, 2},
        {"enum from -4", 0, 1, &mode, 0},
        {"float range ending at 10000 from 12050", 0, 17, &freq, 10000},
        {"float from 2200", 0, 12, &freq, 2200},
        {"log float from 1.5", 3, 18, &logq, 1.5},
        {"gain from 5", 1, 11, &gain, 5},
        {"gain from -12", 3, 11, &gain, -12},
        {"plain integer parameter", 0, 4, &count, NAN},
        {"class derived from GainParameter", 1, 11, &own, NAN},
    };
    for (const CellCase& k : cases) {
        SCOPED_TRACE(k.what);
        IntegerParameter p{30, "Choice", "", 0, 17, 17};
        Parameter* presets[ovf::kPresetColumns] = {};
        presets[k.column] = k.target;
        VMenu<TypeParam> m(&p, presets, box2i{40, 20, 160, 200});
        ASSERT_EQ(m.menu->cellLength(), 10);
        m.join(k.target);
        flag.setFromHost(0.5);  // true before the choice
        m.clickAt(60, 5);
        m.clickAt(60, k.row * 10 + 5);
        ASSERT_EQ(p.value(), k.row);
        if (std::isnan(k.expected)) {
            EXPECT_EQ(m.recorder.events.size(), 3u);  // the menu's own parameter only
        } else {
            ASSERT_EQ(m.recorder.events.size(), 6u);
            EXPECT_EQ(m.recorder.events[3], "begin " + std::to_string(k.target->index()));
            EXPECT_EQ(m.recorder.events[5], "end " + std::to_string(k.target->index()));
            double plain = 0;
            if (auto* f = dynamic_cast<FloatParameter*>(k.target)) plain = f->value();
            if (auto* b = dynamic_cast<BoolParameter*>(k.target)) plain = b->value() ? 1 : 0;
            if (auto* e = dynamic_cast<EnumParameter*>(k.target)) plain = e->value();
            EXPECT_NEAR(plain, k.expected, 1e-9);
        }
        EXPECT_FALSE(k.target->isEdited());
        EXPECT_EQ(k.target->listenerCount(), 0);
        k.target->setClient(nullptr);
    }
}

struct ListCase {
    const char* what;
    int lo, hi, item;
    size_t presetCount;
    size_t writes;  // preset parameters written by the choice
};

TYPED_TEST(VerticalMenus, PresetListsAndValuesThatTheTableDoesNotCover) {
    LinearFloatParameter wide{60, "Wide", "", -1e6, 1e6, 0.0};
    std::vector<Parameter*> all(30, &wide);
    const ListCase cases[] = {
        {"no preset parameters", 0, 5, 3, 0, 0},
        {"entry 0 only", 0, 5, 3, 1, 0},
        {"two entries", 0, 5, 3, 2, 1},
        {"all 23 columns", 0, 5, 3, 23, 22},
        {"more entries than columns", 0, 5, 3, 30, 22},
        {"a negative value has no row", -3, 2, 0, 23, 0},
        {"value 1 of -3..2 is row 1", -3, 2, 4, 23, 22},
        {"value 17 is the last row", 15, 20, 2, 23, 22},
        {"value 18 has no row", 15, 20, 3, 23, 0},
    };
    for (const ListCase& k : cases) {
        SCOPED_TRACE(k.what);
        IntegerParameter p{30, "Choice", "", k.lo, k.hi, k.lo};
        VMenu<TypeParam> m(&p, std::span<Parameter* const>(all.data(), k.presetCount));
        m.join(&wide);
        m.clickAt(60, 5);
        const int h = m.menu->cellLength();
        m.clickAt(60, k.item * h + h / 2);
        EXPECT_EQ(p.value(), k.lo + k.item);
        EXPECT_EQ(m.recorder.events.size(), 3 + 3 * k.writes);
        EXPECT_TRUE(gesturesBalanced(m.recorder.events));
        if (k.writes) {
            const size_t last = std::min<size_t>(k.presetCount, 23) - 1;
            EXPECT_EQ(wide.value(), presetvalues_row1[k.lo + k.item][last]);
        }
        wide.setClient(nullptr);
    }
}

TYPED_TEST(VerticalMenus, PresetParameterThatNoClientHoldsIsSetWithoutAHostReport) {
    IntegerParameter p{30, "Choice", "", 0, 5, 0};
    LinearFloatParameter loose{70, "Loose", "", -10.0, 10.0, 0.0};  // joined to no client
    Parameter* const presets[] = {nullptr, &loose};
    VMenu<TypeParam> m(&p, presets);
    m.clickAt(60, 10);
    m.clickAt(60, 2 * kH + 10);
    EXPECT_EQ(loose.value(), -4.0);
    EXPECT_EQ(m.recorder.events, (std::vector<std::string>{"begin 30", "set 30 0.4000", "end 30"}));
    EXPECT_FALSE(loose.isEdited());
}

TYPED_TEST(VerticalMenus, ChoiceInsideAnotherWidgetsOpenGestureLeavesItOpenAndBalanced) {
    IntegerParameter p{30, "Choice", "", 0, 5, 0};
    PresetParams pp;
    Parameter* const presets[] = {nullptr, &pp.f1};
    VMenu<TypeParam> m(&p, presets);
    m.join(&pp.f1);
    pp.f1.beginParamEdit();  // another widget holds a gesture on a preset parameter
    m.clickAt(60, 10);
    m.clickAt(60, 1 * kH + 10);
    EXPECT_TRUE(pp.f1.isEdited());  // still the other widget's
    pp.f1.endParamEdit();
    EXPECT_FALSE(pp.f1.isEdited());
    EXPECT_TRUE(gesturesBalanced(m.recorder.events));
    // The menu closed by focus loss while a gesture is open on its own parameter.
    p.beginParamEdit();
    m.clickAt(60, 10);
    m.host.click(290, 290);
    EXPECT_FALSE(m.menu->isOpen());
    p.endParamEdit();
    EXPECT_FALSE(p.isEdited());
    EXPECT_TRUE(gesturesBalanced(m.recorder.events));
    pp.f1.setClient(nullptr);
}

TYPED_TEST(VerticalMenus, AltClickRestoresTheDefaultWithoutThePresetRow) {
    IntegerParameter p{30, "Choice", "", 0, 5, 1};
    PresetParams pp;
    Parameter* const presets[] = {nullptr, &pp.f1};
    VMenu<TypeParam> m(&p, presets);
    m.join(&pp.f1);
    p.setFromHost(p.toNormalized(3));
    // Closed: the Alt-click on the cell resets and leaves the menu closed.
    m.clickAt(60, 10, kAltKey);
    EXPECT_FALSE(m.menu->isOpen());
    EXPECT_EQ(p.value(), 1);
    EXPECT_EQ(m.recorder.events, (std::vector<std::string>{"begin 30", "set 30 0.2000", "end 30"}));
    // Open: Alt-click on the cell of item 5.
    p.setFromHost(p.toNormalized(4));
    m.clickAt(60, 10);
    m.recorder.events.clear();
    m.clickAt(60, 5 * kH + 10, kAltKey);
    EXPECT_FALSE(m.menu->isOpen());
    EXPECT_EQ(p.value(), 1);
    EXPECT_EQ(m.recorder.events.size(), 3u);
    EXPECT_EQ(pp.f1.value(), 0.0);  // no preset row
    pp.f1.setClient(nullptr);
}

TYPED_TEST(VerticalMenus, ClosesWhenAnotherElementTakesTheFocusChangingNothing) {
    IntegerParameter p{30, "Choice", "", 0, 5, 2};
    VMenu<TypeParam> m(&p);
    m.clickAt(60, 10);
    ASSERT_TRUE(m.menu->isOpen());
    EXPECT_EQ(m.gui.uiContext().focused(), m.menu);
    // A click on the neighbour to the right, outside the menu's box.
    m.host.click(kBox.max_x + 5, kBox.min_y + 10);
    EXPECT_TRUE(m.logged("beside:click"));
    EXPECT_FALSE(m.menu->isOpen());
    EXPECT_EQ(p.value(), 2);
    EXPECT_TRUE(m.recorder.events.empty());
    m.host.paint();
    EXPECT_TRUE(showsBackground(m, box2i{0, kH, 60, 190}));  // the lower cells are gone

    // Open again; a click in the box below the last cell is not the menu's:
    // it reaches the neighbour below, which takes the focus.
    m.clickAt(60, 10);
    m.log.clear();
    m.host.click(m.ex(10), m.ey(188));
    EXPECT_TRUE(m.logged("below:click"));
    EXPECT_FALSE(m.menu->isOpen());
    // Open again; a click on nothing drops the focus.
    m.clickAt(60, 10);
    m.host.click(290, 290);
    EXPECT_FALSE(m.menu->isOpen());
    EXPECT_TRUE(m.recorder.events.empty());
}

TYPED_TEST(VerticalMenus, HostChangeRedrawsWithTheNewItemAndNoPresetRow) {
    IntegerParameter p{30, "Choice", "", 0, 5, 2};
    PresetParams pp;
    Parameter* const presets[] = {nullptr, &pp.f1};
    VMenu<TypeParam> m(&p, presets);
    const uint32_t before = m.menu->dirtyGeneration();
    p.setFromHost(p.toNormalized(5));
    EXPECT_GT(m.menu->dirtyGeneration(), before);
    m.host.paint();
    EXPECT_TRUE(cellLooks(m, cell(0), look(kNormal, 5)));
    EXPECT_EQ(pp.f1.value(), 0.0);
    EXPECT_TRUE(m.recorder.events.empty());
}

// A strip of six frames, frame k of one colour (alpha 255, or 0 for frame 3).
OwnedImage<RGBA> strip(int w, int frameH) {
    OwnedImage<RGBA> img(w, 6 * frameH);
    for (int k = 0; k < 6; ++k)
        img.toRef().cropImageRef(box2i{0, k * frameH, w, k * frameH + frameH})
            .fillAll(k == 3 ? RGBA{0, 0, 0, 0} : RGBA{static_cast<uint8_t>(40 * k), 200, static_cast<uint8_t>(250 - 40 * k), 255});
    return img;
}

TYPED_TEST(VerticalMenus, ImageFramesReplaceTheTexts) {
    IntegerParameter p{30, "Choice", "", 0, 5, 0};
    for (int frameH : {kH, 12}) {  // already the cells' size (copied), or resampled
        SCOPED_TRACE(frameH);
        VMenu<TypeParam> m(&p);
        m.menu->setImage(strip(frameH == kH ? 120 : 40, frameH));
        EXPECT_FALSE(m.menu->drawsText());
        m.clickAt(60, 10);
        m.host.paint();
        const OwnedImage<RGBA> ref = strip(1, 1);
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            const RGBA cellColor = k == 0 ? kSelected : kNormal;
            const RGBA frame = k == 3 ? cellColor : ref.at(0, k);
            const RGBA c = m.at(60, k * kH + kH / 2);
            const RGBA expected = blendRGBA(RGBA{frame.r, frame.g, frame.b, 255},
                                            backgroundAt(m.ex(60), m.ey(k * kH + kH / 2)), 240);
            EXPECT_NEAR(c.r, expected.r, 1);
            EXPECT_NEAR(c.g, expected.g, 1);
            EXPECT_NEAR(c.b, expected.b, 1);
        }
        // A later reflow (a new box) resamples again: the frames follow the cells.
        m.menu->setPosition(box2i{40, 20, 100, 80});  // cells of 10 rows
        m.menu->setDirtyWhole();
        m.host.paintAll();
        const RGBA c = m.at(30, 1 * 10 + 5);
        const RGBA expected = blendRGBA(ref.at(0, 1), backgroundAt(m.ex(30), m.ey(15)), 240);
        EXPECT_NEAR(c.g, expected.g, 1);
        EXPECT_NEAR(c.r, expected.r, 1);
    }
}

TYPED_TEST(VerticalMenus, ParametersThatDoNotFitDrawAndAnswerSafely) {
    {  // a range of 2^32 values: no cell, nothing drawn, no click taken
        IntegerParameter p{30, "Huge", "", INT_MIN, INT_MAX, 0};
        VMenu<TypeParam> m(&p);
        EXPECT_EQ(m.menu->itemCount(), int64_t{1} << 32);
        EXPECT_EQ(m.menu->cellLength(), 0);
        EXPECT_EQ(m.menu->onMouseClick(10, 10, MouseButton::left, false, {}), Click::unhandled);
        m.clickAt(60, 10);
        EXPECT_TRUE(m.logged("below:click") || m.logged("beside:click") || m.log.empty());
        m.menu->setDirtyWhole();
        m.host.paint();
        EXPECT_TRUE(showsBackground(m, box2i{0, 0, 120, 190}));
        EXPECT_TRUE(m.recorder.events.empty());
    }
    {  // fewer texts than values, and a default outside the range
        IntegerParameter p{30, "Short", "", 0, 5, 9};
        MenuHost<TypeParam> m(kBox, &p, std::span<Parameter* const>{}, ovf::MenuLabels(kItemTexts).first(2),
                              displayFont());
        EXPECT_TRUE(cellLooks(m, cell(0), CellLook{kNormal, "", 24, 0, kText}));  // no item to show
        m.clickAt(60, 10);
        ASSERT_TRUE(m.menu->isOpen());
        m.host.paint();
        EXPECT_TRUE(cellLooks(m, cell(1), look(kNormal, 1)));
        EXPECT_TRUE(cellLooks(m, cell(4), CellLook{kNormal, "", 24, 0, kText}));  // no text for item 4
        m.clickAt(60, 4 * kH + 3);
        EXPECT_EQ(p.value(), 4);
    }
}

TYPED_TEST(VerticalMenus, DestroyedWhileOpenLeavesNoListenerAndNoReference) {
    IntegerParameter p{30, "Choice", "", 0, 5, 2};
    VMenu<TypeParam> m(&p);
    m.clickAt(60, 10);
    m.moveTo(60, 40);
    EXPECT_EQ(p.listenerCount(), 1);
    m.gui.destroyChildren();
    EXPECT_EQ(p.listenerCount(), 0);
    EXPECT_EQ(m.gui.uiContext().focused(), nullptr);
    EXPECT_EQ(m.gui.uiContext().mouseOver(), nullptr);
    p.setFromHost(0.5);  // nobody to tell
    m.host.paintAll();
}

}  // namespace
