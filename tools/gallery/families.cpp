// The gallery's families. Each family's sheet lives in a file of its own in
// this folder; add its entry here.
#include "tools/gallery/gallery.h"

namespace gallery {

fw::OwnedImage<fw::RGBA> renderVerticalMenus();
fw::OwnedImage<fw::RGBA> renderHorizontalMenus();
fw::OwnedImage<fw::RGBA> renderStatisticalDisplays();
fw::OwnedImage<fw::RGBA> renderLevelMeters();
fw::OwnedImage<fw::RGBA> renderReadouts();
fw::OwnedImage<fw::RGBA> renderAxisControllers();
fw::OwnedImage<fw::RGBA> renderToggleSwitch();
fw::OwnedImage<fw::RGBA> renderRawSlider();
fw::OwnedImage<fw::RGBA> renderKnobWithMessage();
fw::OwnedImage<fw::RGBA> renderLedTwins();

namespace {
const Family kFamilies[] = {
    {"vertical-menus", &renderVerticalMenus},
    {"horizontal-menus", &renderHorizontalMenus},
    {"statistical-displays", &renderStatisticalDisplays},
    {"level-meters", &renderLevelMeters},
    {"readouts", &renderReadouts},
    {"axis-controllers", &renderAxisControllers},
    {"toggle-switch", &renderToggleSwitch},
    {"raw-slider", &renderRawSlider},
    {"knob-with-message", &renderKnobWithMessage},
    {"led-twins", &renderLedTwins},
    {nullptr, nullptr},  // ends the table
};
}  // namespace

std::span<const Family> families() {
    std::span<const Family> all(kFamilies);
    return all.first(all.size() - 1);  // the last row only ends the table
}

}  // namespace gallery
