#pragma once
// UILevelDisplay: a statistical level display (UIStatisticalLevelDisplay)
// fed from the audio side with linear levels, its mean bar in `barColor`,
// its deviation bar in translucent blue-grey (95, 120, 138, 20).
//
// Feed, audio thread: each value x becomes logf(x) * 8.685889 (20 log10 x) in
// a scratch buffer allocated at construction, then goes into the FIFO; a
// block longer than the scratch buffer is converted and pushed in parts, so
// the feed never allocates, never waits and never writes past the buffer,
// whatever the block length.
#include "editor/widgets/statisticalleveldisplay.h"

namespace ovf {

class UILevelDisplay : public UIStatisticalLevelDisplay {
public:
    static constexpr int kScratchSize = 2048;  // values converted per push

    // barColor: the mean bar. The FIFO holds fifoCapacity values and keeps
    // one of every `subsampling` values fed (the default: about 85 ms of
    // levels at 48 kHz in the window).
    UILevelDisplay(fw::UIContext& context, fw::RGBA barColor, int fifoCapacity = 1024, int subsampling = 16);
    ~UILevelDisplay() override;

    // [audio thread] count linear values (count <= 0 or no values: nothing).
    void sendLinearFeedbackToUI(const float* values, int count, float sampleRate);

    fw::RGBA barColor() const { return barColor_; }

private:
    float* scratch_;
    fw::RGBA barColor_;
};

}  // namespace ovf
