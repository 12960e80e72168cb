#include "editor/widgets/peakclickablelabel.h"

#include "editor/widgets/decibels.h"
#include "editor/widgets/readoutrules.h"

namespace ovf {

UIPEAKClickableLabel::UIPEAKClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color,
                                           int textSize)
    : ClickableReadout(context, text, &font, color, color, static_cast<float>(textSize)) {}

// [audio thread] Values count as they are: negative excursions never raise
// the maximum, a NaN never replaces it. Every call hands the text over,
// whether or not the maximum moved.
void UIPEAKClickableLabel::feed(float& running, float& shown, const float* values, int count, bool linear) {
    if (takeResetRequest()) {
        runningHighest_ = 0.0f;
        shownHighest_ = 0.0f;
        runningHighestDb_ = -119.0f;
        shownHighestDb_ = -119.0f;
    }
    running = runningMaximum(running, values, count);
    if (raiseHold(shown, running)) sendValueText(linear ? linearToDb(running) : running);
}

// [audio thread]
void UIPEAKClickableLabel::sendPEAKbuffer(const float* samples, int count) {
    feed(runningHighest_, shownHighest_, samples, count, true);
}

// [audio thread]
void UIPEAKClickableLabel::sendPEAKbufferinDB(const float* values, int count) {
    feed(runningHighestDb_, shownHighestDb_, values, count, false);
}

}  // namespace ovf
