#pragma once
// UIClickable_NagScreen: the free-edition notice: a light grey, slightly
// see-through panel with centred lines of black text. The first click on it
// hides it for the life of the editor (nothing shows it again).
#include <string_view>

#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/ui/bufferedelement.h"

namespace ovf {

// The notice's text: eleven lines, the last one empty.
inline constexpr std::string_view kFreeEditionNoticeText =
    "Orlan-VAEL -- FREE VERSION -- \n"
    "FULLY FONCTIONNAL\n"
    "\n"
    "\n"
    "LIKE MY WORK ? \n"
    "SUBSCRIBE TO MY PATREON PAGE ! \n"
    "\n"
    "\n"
    "\n"
    "Click me to close this window.\n";

struct IntPoint {
    int x = 0, y = 0;
    bool operator==(const IntPoint&) const = default;
};

class UIClickable_NagScreen : public fw::UIBufferedElementRaw {
public:
    // The font is not owned; the text is not copied (both must outlive the notice).
    UIClickable_NagScreen(fw::UIContext& context, fw::Font& font, std::string_view text = kFreeEditionNoticeText);

    // [window event thread] Hides the notice (once and for all, freeing its
    // buffers) and marks it dirty so that what lies below is redrawn;
    // returns Click::handled.
    fw::Click onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick, fw::MouseState mstate) override;
    // [drawing thread] Panel colour, text lines, panel opacity.
    void onDrawBufferedRaw(fw::ImageRef<fw::RGBA> diffuseMap, fw::ImageRef<fw::L8> opacityMap) override;
    // Half the box's width and height, remainders dropped.
    IntPoint center() const;

    static constexpr fw::RGBA kTextColor{0, 0, 0, 255};
    static constexpr fw::RGBA kFillColor{210, 210, 210, 255};
    static constexpr uint8_t kPanelOpacity = 220;
    static constexpr float kTextSize = 18.0f;

private:
    fw::Font* font_;
    std::string_view noticeText_;
};

}  // namespace ovf
