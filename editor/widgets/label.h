#pragma once
// UILabel: one fixed line of text centred in the box (the version label). Its
// text and size do not follow the editor's scale.
#include <cstddef>
#include <span>
#include <string_view>

#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace ovf {

class UILabel : public fw::UIElement {
public:
    // The font is not owned (must outlive the label); the text is copied.
    UILabel(fw::UIContext& context, fw::Font& font, fw::RGBA color, int textSize, const char* text);
    ~UILabel() override;

    // [UI thread] Copies the text (reusing the allocation when it is not
    // longer than the current one) and marks the label dirty.
    void setText(std::string_view text);
    // [UI thread] A null pointer sets the empty text.
    void setText(const char* text);

    std::string_view text() const { return {heapText_ ? heapText_ : "", length_}; }
    fw::RGBA labelColor() const { return labelColor_; }
    int fontSize() const { return fontSize_; }

    // [drawing thread]
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;

    // Extra advance between characters, in pixels, at every size.
    static constexpr float kLetterSpacing = 0.5f;

private:
    size_t length_ = 0;
    char* heapText_ = nullptr;
    size_t capacity_ = 0;  // bytes allocated for heapText_
    fw::RGBA labelColor_;
    fw::Font* font_;
    int fontSize_;
};

}  // namespace ovf
