/*
 * Keeps a running maximum of the percentages it receives, starting from 0, and hands it to the
 * shared read-out code. A pending reset is taken before the new value is counted.
 */
#include "editor/widgets/clippingactivityamtclickablelabel.h"

#include "editor/widgets/readoutrules.h"

namespace ovf {

UIClippingactivityamtClickableLabel::UIClippingactivityamtClickableLabel(fw::UIContext& context, const char* text,
                                                                         fw::Font& font, fw::RGBA color, int textSize)
    : ClickableReadout(context, text, &font, color, color, static_cast<float>(textSize)) {}

// [audio thread]
void UIClippingactivityamtClickableLabel::restartIfAsked() {
    if (!takeResetRequest()) return;
    // Both values restart together: a shown value left at 80 would hold back a new maximum of 12.
    runningHighest_ = 0.0f;
    shownHighest_ = 0.0f;
}

// [audio thread]
void UIClippingactivityamtClickableLabel::sendClippingActivityAmountinPercentage(float percent) {
    restartIfAsked();
    runningHighest_ = runningMaximum(runningHighest_, &percent, 1);
    if (raiseHold(shownHighest_, runningHighest_)) sendValueText(runningHighest_);
}

}  // namespace ovf
