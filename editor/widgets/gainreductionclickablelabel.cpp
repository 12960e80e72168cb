/*
 * Reduces each block from the audio thread to one peak and passes it on as the number to show.
 * Both feeds take a pending reset before they look at the block, so a block that arrives after a
 * reset is compared with a hold of 0, not with the old maximum.
 */
#include "editor/widgets/gainreductionclickablelabel.h"

#include "editor/widgets/decibels.h"
#include "editor/widgets/readoutrules.h"

namespace ovf {

UIGainReductionClickableLabel::UIGainReductionClickableLabel(fw::UIContext& context, const char* text, fw::Font& font,
                                                             fw::RGBA color, int textSize)
    : ClickableReadout(context, text, &font, color, color, static_cast<float>(textSize)) {}

// [audio thread]
void UIGainReductionClickableLabel::restartIfAsked() {
    // The hold is cleared here, not where the click arrives, so it stays with the audio thread and
    // needs no lock.
    if (takeResetRequest()) shownHighestDb_ = 0.0f;
}

// [audio thread] No hold, so a reset changes nothing here but is taken.
void UIGainReductionClickableLabel::sendGainReductionbuffer(const float* samples, int count) {
    restartIfAsked();
    sendValueText(linearToDb(blockPeak(samples, count)));
}

// [audio thread]
void UIGainReductionClickableLabel::sendGainReductionbufferinDB(const float* values, int count) {
    restartIfAsked();
    const float peak = blockPeak(values, count);
    if (raiseHold(shownHighestDb_, peak)) sendValueText(peak);
}

}  // namespace ovf
