#pragma once
// UIhorizontalfloatmenu: a horizontal pop-up menu (UICellMenu): closed, the
// cell of the current value; open, one cell per value side by side, over the
// elements to its right. A choice sets its parameter only.
#include "editor/widgets/cellmenu.h"

namespace ovf {

// The colours of the horizontal pop-ups (this menu and UIDropdown).
inline UICellMenu::Style horizontalPopupStyle(float textSize) {
    return UICellMenu::Style{UICellMenu::Axis::horizontal, true, 1, fw::RGBA{13, 10, 7, 200},
                             fw::RGBA{145, 127, 104, 240}, fw::RGBA{100, 87, 68, 240}, textSize,
                             fw::RGBA{210, 210, 210, 230}};
}

class UIhorizontalfloatmenu : public UICellMenu {
public:
    // Listens to param while it is in the editor. The labels are not copied:
    // they must outlive the menu.
    UIhorizontalfloatmenu(fw::UIContext& context, fw::IntegerParameter* param, MenuLabels itemLabels,
                          fw::Font& font)
        : UICellMenu(context, param, itemLabels, font, horizontalPopupStyle(10.0f)) {}

    using UICellMenu::letterSpacing;
    using UICellMenu::setImage;
    using UICellMenu::settextresizefactor;
    using UICellMenu::textSize;
};

}  // namespace ovf
