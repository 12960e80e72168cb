#pragma once
// The files built into the plug-in: the editor's background, its display font,
// the switch images and the knob filmstrips, under the names the editor loads
// them by. The bytes are static and live as long as the library.
#include <cstddef>
#include <string_view>

namespace ovf {

struct Asset {
    const unsigned char* data = nullptr;
    size_t size = 0;

    bool empty() const { return data == nullptr; }
};

// Background: baseline JPEG, 735 x 450.
inline constexpr std::string_view kBackgroundAsset = "orlan-limiter.jpg";
// Bold display face for every text of the editor (TrueType).
inline constexpr std::string_view kDisplayFontAsset = "display-font.ttf";
// Switch states: 32 x 32 RGBA PNG.
inline constexpr std::string_view kSwitchOnAsset = "switch-on.png";
inline constexpr std::string_view kSwitchOffAsset = "switch-off.png";
// Knob filmstrips: 101 square frames stacked vertically, RGBA PNG.
inline constexpr std::string_view kKnob96Asset = "knob-96.png";
inline constexpr std::string_view kKnob80Asset = "knob-80.png";

// The asset of that name, or an empty Asset when there is none.
Asset findAsset(std::string_view name);

inline Asset backgroundImage() { return findAsset(kBackgroundAsset); }
inline Asset displayFont() { return findAsset(kDisplayFontAsset); }
inline Asset switchOnImage() { return findAsset(kSwitchOnAsset); }
inline Asset switchOffImage() { return findAsset(kSwitchOffAsset); }
inline Asset knob96Filmstrip() { return findAsset(kKnob96Asset); }
inline Asset knob80Filmstrip() { return findAsset(kKnob80Asset); }

}  // namespace ovf
