#pragma once
// UIAdvParamLabel: the current value of one float parameter as text with its
// unit ("0.0 dB", "-3.00 db"), centred in the box.
//
// Hand-over, parameter's thread -> editor: onParameterChanged, on whatever
// thread changed the value (the audio thread included), only raises the
// atomic `textStale` flag. The editor's tick takes the flag and rebuilds the
// text from the parameter's current value, so any number of changes between
// two ticks cost one rebuild with the latest value. The text buffer is
// touched only on the editor's side (tick, setters, drawing), which the
// framework serialises.
#include <atomic>
#include <span>
#include <string_view>

#include "framework/client/params.h"
#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace ovf {

// [editor's threads] The label text of a parameter: its display text with its
// unit after a space, the display text whole (decimals) or with its last three
// characters cut (a space and the unit from index max(n - 3, 0) on), composed
// in `buffer` (not NUL-terminated; a unit too long for the buffer is cut).
std::string_view composeParamString(const fw::Parameter& param, bool decimals, std::span<char, 256> buffer);

class UIAdvParamLabel : public fw::UIElement, private fw::IParameterListener {
public:
    // Listens to param while it is in the editor (UIElement::listenTo).
    // The text stays empty until a setter or a tick builds it.
    UIAdvParamLabel(fw::UIContext& context, fw::FloatParameter* param);

    // ---- [UI thread] setters and accessors ----
    // Composes the label text from the parameter's display text and unit.
    std::string_view paramString();
    // true: the display text whole; false: its last three characters cut.
    bool showDecimals(bool d);
    bool showDecimals() const { return decimals_; }
    // Text size 16·k and letter spacing 2·k; no rebuild, no dirty mark.
    void settextresizefactor(int k);
    // The colour the text is drawn in.
    fw::RGBA color(fw::RGBA c);
    fw::RGBA color() const { return drawColor_; }
    fw::Font* font() const { return font_; }
    fw::Font& font(fw::Font& f);
    // Stored and returned only; not drawn and not copied (must outlive the label).
    std::string_view text() const { return text_; }
    std::string_view text(std::string_view s);
    float textSize() const { return textSize_; }
    float textSize(float s);
    float letterSpacing() const { return letterSpacing_; }
    float letterSpacing(float s);
    // Stored and returned only; the drawing uses color().
    fw::RGBA textColor() const { return textColor_; }
    fw::RGBA textColor(fw::RGBA c);

    // The text drawn.
    std::string_view displayText() const { return displayText_; }
    fw::FloatParameter* parameter() const { return param_; }

    // [editor's tick] Rebuilds the text when the parameter changed since the last tick.
    void onAnimate(double dt, double time) override;
    // [drawing thread]
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;

private:
    // IParameterListener
    void onParameterChanged(fw::Parameter* sender) override;  // [any thread]

    void rebuild();  // [UI thread / editor's tick]

    bool decimals_ = false;
    fw::Font* font_ = nullptr;
    std::string_view text_{};
    float textSize_ = 16.0f;
    float letterSpacing_ = 0.0f;
    fw::RGBA textColor_{0, 0, 0, 0};
    fw::FloatParameter* param_;
    std::string_view displayText_{};
    fw::RGBA drawColor_{0, 0, 0, 0};
    char textBuffer_[256] = {};
    std::atomic<bool> textStale_{false};
};

}  // namespace ovf
