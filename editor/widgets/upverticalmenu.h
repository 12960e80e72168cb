#pragma once
// UIUpVerticalmenu: a vertical pop-up menu with a preset table
// (UIVerticalMenu); each cell's rectangle is filled twice with its colour.
#include "editor/widgets/verticalmenu.h"

namespace ovf {

class UIUpVerticalmenu : public UIVerticalMenu {
public:
    // Listens to param while it is in the editor. The labels and the
    // presetParams array are not copied: they must outlive the menu.
    UIUpVerticalmenu(fw::UIContext& context, fw::IntegerParameter* param, std::span<fw::Parameter* const> presetParams,
                     MenuLabels itemLabels, fw::Font& font)
        : UIVerticalMenu(context, param, presetParams, itemLabels, font, 2) {}
};

}  // namespace ovf
