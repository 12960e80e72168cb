#pragma once
// UILevelLabelDisplay: the statistical level display's two bars in red (mean)
// and translucent brown (deviation) on a dark background. It has no feed:
// until something fills its FIFO it shows the background alone.
#include "editor/widgets/statisticalleveldisplay.h"

namespace ovf {

class UILevelLabelDisplay : public UIStatisticalLevelDisplay {
public:
    explicit UILevelLabelDisplay(fw::UIContext& context, int fifoCapacity = 1024, int subsampling = 16)
        : UIStatisticalLevelDisplay(context, fifoCapacity, subsampling,
                                    Colors{true, fw::RGBA{0, 5, 8, 255}, fw::RGBA{200, 5, 8, 255},
                                           fw::RGBA{100, 55, 8, 55}}) {}
};

}  // namespace ovf
