#include "editor/widgets/peakinputclickablelabel.h"

#include "editor/widgets/decibels.h"
#include "editor/widgets/readoutrules.h"

namespace ovf {

UIPEAKInputClickableLabel::UIPEAKInputClickableLabel(fw::UIContext& context)
    : ClickableReadout(context, "0.0f", nullptr, fw::RGBA{0, 0, 0, 0}, kFeedColour, 16.0f) {}

// [audio thread] The largest magnitude of the block, from 1e-10 (NaN samples
// skipped); the text changes only when a block reaches the shown peak.
void UIPEAKInputClickableLabel::feed(float& shown, const float* values, int count, bool linear) {
    if (takeResetRequest()) {
        shownHighest_ = 0.0f;
        shownHighestDb_ = -119.0f;
    }
    const float peak = blockPeak(values, count);
    if (raiseHold(shown, peak)) sendValueText(linear ? linearToDb(peak) : peak);
}

// [audio thread]
void UIPEAKInputClickableLabel::sendPEAKbuffer(const float* samples, int count) {
    feed(shownHighest_, samples, count, true);
}

// [audio thread]
void UIPEAKInputClickableLabel::sendPEAKbufferinDB(const float* values, int count) {
    feed(shownHighestDb_, values, count, false);
}

}  // namespace ovf
