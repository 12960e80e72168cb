#pragma once
// UIFixedHorizontalmenu: a row of selector cells, one per value, shown all the
// time (UICellMenu that is always open): a click on a cell sets the parameter
// to its value; focus changes do nothing. The current value's cell is white,
// the hovered one red, the others translucent grey.
#include "editor/widgets/cellmenu.h"

namespace ovf {

class UIFixedHorizontalmenu : public UICellMenu {
public:
    // Listens to param while it is in the editor. The labels are not copied:
    // they must outlive the menu.
    UIFixedHorizontalmenu(fw::UIContext& context, fw::IntegerParameter* param, MenuLabels itemLabels,
                          fw::Font& font)
        : UICellMenu(context, param, itemLabels, font,
                     Style{Axis::horizontal, false, 1, fw::RGBA{184, 179, 169, 150}, fw::RGBA{165, 35, 35, 240},
                           fw::RGBA{255, 255, 255, 240}, 14.0f, fw::RGBA{1, 1, 1, 240}}) {}

    using UICellMenu::color;  // sets the text colour and redraws
    using UICellMenu::font;
    using UICellMenu::letterSpacing;
    using UICellMenu::setImage;
    using UICellMenu::settextresizefactor;
    using UICellMenu::textSize;
};

}  // namespace ovf
