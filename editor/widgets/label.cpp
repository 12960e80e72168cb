/*
 * Keeps a private, zero-terminated copy of one line of text and draws it centred in the element's
 * box. The heap block grows when a longer text arrives and never shrinks.
 */
#include "editor/widgets/label.h"

#include <cstdlib>
#include <cstring>

#include "editor/widgets/centredtext.h"
#include "framework/core/alloc.h"

namespace ovf {

UILabel::UILabel(fw::UIContext& context, fw::Font& font, fw::RGBA color, int textSize, const char* text)
    : fw::UIElement(context, flagRaw), labelColor_(color), font_(&font), fontSize_(textSize) {
    setText(text);
}

UILabel::~UILabel() { std::free(heapText_); }

// [UI thread]
void UILabel::setText(std::string_view text) {
    // A text no longer than the allocation reuses it.
    if (!heapText_ || text.size() + 1 > capacity_) {
        std::free(heapText_);
        // The extra byte is for the terminator: a text of 4 bytes allocates 5, and later texts of
        // up to 4 bytes fit without a new allocation.
        capacity_ = text.size() + 1;
        heapText_ = static_cast<char*>(fw::mallocOrDie(capacity_));
    }
    // A null text arrives here as an empty view with a null data pointer, which memcpy must not
    // receive.
    if (!text.empty()) std::memcpy(heapText_, text.data(), text.size());
    heapText_[text.size()] = '\0';
    length_ = text.size();
    setDirtyWhole();
}

// [UI thread]
void UILabel::setText(const char* text) { setText(text ? std::string_view(text) : std::string_view()); }

// [drawing thread]
void UILabel::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    drawCentredText(rawMap, position(), dirtyRects, *font_, text(), static_cast<float>(fontSize_), kLetterSpacing,
                    labelColor_);
}

}  // namespace ovf
