#pragma once
// UIVerticalMenu: what the two vertical pop-up menus share (UIUpVerticalmenu,
// UIDownVerticalpresetmenu): a UICellMenu whose cells form a column opening
// downward over the elements below it, and whose every choice also writes one
// row of the preset table presetvalues_row1 into a list of further
// parameters.
//
// A choice of the value v sets the menu's parameter to v (one edit gesture),
// then, for i = 1 to min(count, 23) - 1, writes row v's column i into
// presetParams[i], each in an edit gesture of its own (begin, set, end), so
// the host hears ordinary edits; the client's preset bank is not touched.
// Entry 0 is never written. The cell is a plain value in the target's own
// range, clamped to it: float parameters (linear, logarithmic, gain) take it
// as it is, a bool parameter takes true unless the cell is 0, an enum
// parameter takes it truncated toward zero. Parameters of any other class (a
// plain integer parameter, a class derived from one of these), null entries,
// and values of the menu's parameter outside 0..17 (no row) write nothing.
#include <span>

#include "editor/widgets/cellmenu.h"

namespace ovf {

inline constexpr int kPresetRows = 18;
inline constexpr int kPresetColumns = 23;
// Row r is the preset chosen with the value r; column 0 holds r + 1 and is
// never applied; column i is the value for presetParams entry i.
extern const float presetvalues_row1[kPresetRows][kPresetColumns];

class UIVerticalMenu : public UICellMenu {
public:
    // The parameters a choice fills from the preset table (not owned; the
    // span's array must outlive the menu).
    std::span<fw::Parameter* const> presetParams() const { return presetParams_; }

    using UICellMenu::letterSpacing;
    using UICellMenu::setImage;
    using UICellMenu::settextresizefactor;
    using UICellMenu::textSize;

protected:
    // fills: how many times each cell's rectangle is filled.
    UIVerticalMenu(fw::UIContext& context, fw::IntegerParameter* param, std::span<fw::Parameter* const> presetParams,
                   MenuLabels itemLabels, fw::Font& font, int fills);

    void chooseItem(int value) override;  // [editor's input thread]

private:
    void applyCell(float v, fw::Parameter* p);

    std::span<fw::Parameter* const> presetParams_;
};

}  // namespace ovf
