#pragma once
// UIRMSLevelDisplay: the level display of UILevelDisplay under the name the
// RMS feed reaches; the same fields, the same behaviour.
#include "editor/widgets/leveldisplay.h"

namespace ovf {

class UIRMSLevelDisplay : public UILevelDisplay {
public:
    using UILevelDisplay::UILevelDisplay;
};

}  // namespace ovf
