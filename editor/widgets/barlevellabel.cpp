#include "editor/widgets/barlevellabel.h"

#include "editor/widgets/adv_paramlabel.h"
#include "editor/widgets/centredtext.h"

namespace ovf {

UIBarLevelLabel::UIBarLevelLabel(fw::UIContext& context, fw::Parameter* param, fw::Font& font, fw::RGBA textColor,
                                 bool showDecimals)
    : fw::UIElement(context, flagRaw | flagAnimated), showDecimals_(showDecimals), param_(param),
      textColor_(textColor), font_(&font) {
    listenTo(param_, this);
}

std::string_view UIBarLevelLabel::paramString() { return composeParamString(*param_, showDecimals_, paramBuffer_); }

// [editor's tick]
void UIBarLevelLabel::onAnimate(double, double) { setDirtyWhole(); }

// [any thread, the audio thread included]
void UIBarLevelLabel::onParameterChanged(fw::Parameter*) { setDirtyWhole(); }

// [drawing thread] One text for all the rectangles of this drawing.
void UIBarLevelLabel::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    text_ = paramString();
    drawCentredText(rawMap, position(), dirtyRects, *font_, text_, static_cast<float>(textSize_), 0.5f, textColor_);
}

}  // namespace ovf
