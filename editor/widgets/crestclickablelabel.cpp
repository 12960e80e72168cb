/*
 * Shows the highest crest value through two feeds, one taking a single value and one a list, each
 * with its own hold. Both share one text, so the last accepted value is on show, and a reset taken
 * by either restarts both.
 */
#include "editor/widgets/crestclickablelabel.h"

#include "editor/widgets/readoutrules.h"

namespace ovf {

UICrestClickableLabel::UICrestClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color,
                                             int textSize)
    : ClickableReadout(context, text, &font, color, color, static_cast<float>(textSize)) {}

// [audio thread]
void UICrestClickableLabel::restartIfAsked() {
    if (!takeResetRequest()) return;
    shownHighest_ = 0.0f;
    shownHighestDb_ = -119.0f;
}

// [audio thread]
void UICrestClickableLabel::sendCrestbuffer(const float*, const float*, const float*, int, float crest) {
    restartIfAsked();
    if (raiseHold(shownHighest_, crest)) sendValueText(crest);
}

// [audio thread]
void UICrestClickableLabel::sendCrestbufferinDB(const float* values, int count) {
    restartIfAsked();
    // With 2 held, the values 3, 5, 4 hand over 3 and then 5; 4 is refused.
    for (int i = 0; i < count; ++i)
        if (raiseHold(shownHighestDb_, values[i])) sendValueText(values[i]);
}

}  // namespace ovf
