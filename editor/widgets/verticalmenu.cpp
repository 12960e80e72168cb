#include "editor/widgets/verticalmenu.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace ovf {

// clang-format off
const float presetvalues_row1[kPresetRows][kPresetColumns] = {
    { 1, -4, 2, 1, 20, 1, 20, 0, 15, 0, 0,   0, 2200,   0,  0, 0, 1, 12050, 2,    32, 0,  80, 0},
    { 2, -4, 2, 1, 25, 1, 20, 0, 15, 1, 0,   5, 2200,   0,  3, 0, 1, 12050, 2,    32, 0, 100, 0},
    { 3, -4, 2, 1, 15, 1, 15, 0, 15, 1, 0,   2, 1000,   2,  2, 0, 1, 12050, 2,    32, 1, 100, 0},
    { 4, -4, 2, 1, 20, 1, 20, 0, 10, 0, 0, -12, 4000,   0, -6, 1, 1,  3700, 1.5f, 30, 1,  80, 0},
    { 5, -4, 2, 0, 20, 0, 20, 1, 70, 0, 1, -12, 7200, -12,  0, 1, 1,  4000, 1.5f, 30, 1,  80, 0},
    { 6, -4, 2, 1, 50, 1, 65, 0, 20, 1, 0, -12, 7200,  -4,  0, 0, 1,  3300, 2,    32, 1,  80, 0},
    { 7, -4, 2, 1, 50, 1, 65, 0, 20, 1, 1,   4, 7200,   6,  0, 1, 1,  3300, 2,    32, 1, 100, 0},
    { 8, -4, 2, 1, 20, 1, 25, 0, 15, 1, 0,   2, 1000,   2,  2, 1, 1, 12050, 1.75f,30, 1, 100, 0},
    { 9, -4, 2, 1, 35, 1, 40, 1,  5, 1, 1,   0,  600, -12, -5, 0, 1, 12050, 2,    30, 1, 100, 0},
    {10, -4, 2, 0, 35, 1, 40, 0,  5, 1, 1,   1,  600, -12,  1, 0, 1, 12050, 2,    32, 1, 100, 0},
    {11, -4, 2, 0, 25, 1, 10, 0,  5, 1, 1,   1, 1000, -12,  6, 0, 1, 12050, 2,    32, 1, 100, 0},
    {12, -4, 2, 1, 40, 0, 10, 0,  5, 0, 1,   1, 1000, -12,  6, 1, 0, 12050, 2,    32, 1,  65, 0},
    {13, -4, 2, 1, 40, 0, 10, 0,  5, 0, 1,   1, 1000, -12,  6, 1, 1, 12050, 2,    32, 1,  65, 0},
    {14, -4, 1, 0, 35, 1, 40, 1, 25, 1, 1,   0,  600, -12, -5, 0, 1, 12050, 2,    30, 1, 100, 0},
    {15, -4, 2, 0, 40, 1, 40, 0,  5, 0, 0,   0, 1000,   2,  2, 0, 1, 12050, 2,    30, 1, 100, 0},
    {16, -4, 1, 0, 35, 1, 40, 1, 25, 1, 1,   0,  600, -12, -5, 1, 1, 12050, 2,    30, 1, 100, 0},
    {17, -4, 2, 0, 25, 1, 10, 1,  5, 1, 1,   1, 1000, -12,  6, 1, 1, 12050, 2,    32, 1,  65, 0},
    {18, -4, 1, 1, 15, 1, 15, 0,  5, 1, 1,   0,  600, -12,  0, 0, 1, 12050, 2,    30, 1, 100, 0},
};
// clang-format on

namespace {

// The vertical menus' colours and text: the same for both.
UICellMenu::Style verticalStyle(int fills) {
    return UICellMenu::Style{UICellMenu::Axis::vertical,   true,  fills, fw::RGBA{13, 10, 7, 240},
                             fw::RGBA{145, 127, 104, 240}, fw::RGBA{100, 87, 68, 240}, 24.0f,
                             fw::RGBA{230, 230, 230, 230}};
}

}  // namespace

UIVerticalMenu::UIVerticalMenu(fw::UIContext& context, fw::IntegerParameter* param,
                               std::span<fw::Parameter* const> presetParams, MenuLabels itemLabels, fw::Font& font,
                               int fills)
    : UICellMenu(context, param, itemLabels, font, verticalStyle(fills)), presetParams_(presetParams) {}

// [editor's input thread]
void UIVerticalMenu::chooseItem(int value) {
    if (value < 0 || value >= kPresetRows) return;  // no row for this value
    const size_t columns = std::min(presetParams_.size(), static_cast<size_t>(kPresetColumns));
    for (size_t i = 1; i < columns; ++i) applyCell(presetvalues_row1[value][i], presetParams_[i]);
}

// One table cell into one parameter, in its own edit gesture. The classes
// are matched exactly: a subclass is a different parameter kind.
void UIVerticalMenu::applyCell(float v, fw::Parameter* p) {
    if (!p) return;
    const std::type_info& kind = typeid(*p);
    if (kind == typeid(fw::LinearFloatParameter) || kind == typeid(fw::LogFloatParameter) ||
        kind == typeid(fw::GainParameter)) {
        p->beginParamEdit();
        static_cast<fw::FloatParameter*>(p)->setFromGUI(static_cast<double>(v));
        p->endParamEdit();
    } else if (kind == typeid(fw::BoolParameter)) {
        p->beginParamEdit();
        static_cast<fw::BoolParameter*>(p)->setFromGUI(v != 0.0f);  // a NaN cell gives true too
        p->endParamEdit();
    } else if (kind == typeid(fw::EnumParameter)) {
        auto* e = static_cast<fw::EnumParameter*>(p);
        // Truncated toward zero, then clamped (within int first).
        const double t = std::trunc(static_cast<double>(v));
        const double lo = e->minValue(), hi = e->maxValue();
        const int value = static_cast<int>(std::isnan(t) ? lo : std::clamp(t, lo, hi));
        p->beginParamEdit();
        e->setFromGUI(value);
        p->endParamEdit();
    } else {
        return;  // not a kind the table speaks
    }
    // The menu hears what it set, as a listener of p would.
    setDirtyWhole();
}

}  // namespace ovf
