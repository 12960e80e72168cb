#pragma once
// PNG bytes of an image, for tests that hand the editor a picture of their own.
#include <cstdint>
#include <vector>

#include "framework/graphics/image.h"

namespace editortest {
std::vector<uint8_t> encodePNG(fw::ImageRef<fw::RGBA> image);
}
