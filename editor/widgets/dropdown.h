#pragma once
// UIDropdown: the horizontal pop-up menu of UIhorizontalfloatmenu with
// 14-pixel texts and no text accessors: its texts keep their size and are
// drawn without letter spacing.
#include "editor/widgets/horizontalfloatmenu.h"

namespace ovf {

class UIDropdown : public UICellMenu {
public:
    // Listens to param while it is in the editor. The labels are not copied:
    // they must outlive the menu.
    UIDropdown(fw::UIContext& context, fw::IntegerParameter* param, MenuLabels itemLabels, fw::Font& font)
        : UICellMenu(context, param, itemLabels, font, horizontalPopupStyle(14.0f)) {}

    using UICellMenu::setImage;
};

}  // namespace ovf
