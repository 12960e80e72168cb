/*
 * Converts each linear value to dB and keeps the highest result above 0 dB across calls, sending
 * one text per block at most. A pending reset is taken before the block is scanned.
 */
#include "editor/widgets/clippingamtclickablelabel.h"

#include "editor/widgets/decibels.h"
#include "editor/widgets/readoutrules.h"

namespace ovf {

UIClippingamtClickableLabel::UIClippingamtClickableLabel(fw::UIContext& context, const char* text, fw::Font& font,
                                                         fw::RGBA color, int textSize)
    : ClickableReadout(context, text, &font, color, color, static_cast<float>(textSize)) {}

// [audio thread]
void UIClippingamtClickableLabel::restartIfAsked() {
    if (!takeResetRequest()) return;
    runningHighest_ = 0.0f;
    shownHighest_ = 0.0f;
}

// [audio thread]
void UIClippingamtClickableLabel::sendClippingbufferinDB(const float* values, int count) {
    restartIfAsked();
    for (int i = 0; i < count; ++i) {
        const float v = linearToDb(values[i]);
        // With the maximum at 0, an input of 2.0 raises it to about 6.02, while 0.5 gives about
        // -6.02 and is ignored; a NaN fails the comparison.
        if (v > runningHighest_) runningHighest_ = v;
    }
    if (raiseHold(shownHighest_, runningHighest_)) sendValueText(runningHighest_);
}

}  // namespace ovf
