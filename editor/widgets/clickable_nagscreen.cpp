/*
 * Paints a multi-line text on a plain panel and takes the panel away on a click. Drawing splits
 * the text at its newlines, centres the lines as one block and gives the whole panel a single
 * opacity; a click hides the element, then frees its buffers and asks for a redraw.
 */
#include "editor/widgets/clickable_nagscreen.h"

#include <algorithm>

namespace ovf {

UIClickable_NagScreen::UIClickable_NagScreen(fw::UIContext& context, fw::Font& font, std::string_view text)
    : fw::UIBufferedElementRaw(context, flagRaw), font_(&font), noticeText_(text) {}

// [window event thread]
fw::Click UIClickable_NagScreen::onMouseClick(int, int, fw::MouseButton, bool, fw::MouseState) {
    if (isVisible()) {
        setVisible(false);
        // Nothing shows the notice again: its panel buffers (2 MB at the
        // largest size) are freed.
        releaseBuffers();
    }
    // What lay under the notice is redrawn.
    setDirtyWhole();
    return fw::Click::handled;
}

IntPoint UIClickable_NagScreen::center() const { return IntPoint{width() / 2, height() / 2}; }

// [drawing thread]
void UIClickable_NagScreen::onDrawBufferedRaw(fw::ImageRef<fw::RGBA> diffuseMap, fw::ImageRef<fw::L8> opacityMap) {
    diffuseMap.fillAll(kFillColor);
    const int h = height();
    const int lines = 1 + static_cast<int>(std::count(noticeText_.begin(), noticeText_.end(), '\n'));
    const float pitch = kTextSize * 1.2f;
    // The default text has ten newlines, so 11 lines at a pitch of 21.6 take 237.6; with h = 300,
    // top is 31.2 and the first line's y is 49.2.
    const float top = (static_cast<float>(h) - static_cast<float>(lines) * pitch) * 0.5f;
    const float x = static_cast<float>(center().x);
    std::string_view rest = noticeText_;
    for (int i = 0; i < lines; ++i) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        const float y = static_cast<float>(i) * pitch + top + kTextSize;
        if (!line.empty())
            fw::fillText(diffuseMap, *font_, line, kTextSize, 0.0f, kTextColor, x, y, fw::HorizontalAlignment::center,
                         fw::VerticalAlignment::center);
        // npos + 1 would wrap to 0 and keep the same text, so the last line empties rest instead.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    opacityMap.fillAll(fw::L8{kPanelOpacity});
}

}  // namespace ovf
