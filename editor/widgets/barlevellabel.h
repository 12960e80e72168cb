#pragma once
// UIBarLevelLabel: a parameter's display text with its unit (composed as the
// value labels compose it), centred in the box, 10 pixels, letter spacing
// 0.5. It redraws at every tick and whenever the parameter changes; the text
// is composed from the parameter's current value at each drawing.
#include <span>
#include <string_view>

#include "framework/client/params.h"
#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace ovf {

class UIBarLevelLabel : public fw::UIElement, public fw::IParameterListener {
public:
    // A raw, animated element; listens to param while it is in the editor
    // (UIElement::listenTo). showDecimals: keep the display text whole
    // instead of cutting its last three characters.
    UIBarLevelLabel(fw::UIContext& context, fw::Parameter* param, fw::Font& font, fw::RGBA textColor,
                    bool showDecimals = false);

    // [editor's threads] The text drawn: the parameter's display text and unit.
    std::string_view paramString();

    // [editor's tick] Marks the label dirty.
    void onAnimate(double dt, double time) override;
    // [drawing thread]
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;
    // [any thread] Marks the label dirty.
    void onParameterChanged(fw::Parameter* sender) override;

private:
    bool showDecimals_;
    fw::Parameter* param_;
    std::string_view text_{};
    fw::RGBA textColor_;
    fw::Font* font_;
    int textSize_ = 10;
    char paramBuffer_[256] = {};
};

}  // namespace ovf
