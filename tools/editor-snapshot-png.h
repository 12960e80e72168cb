#pragma once
// PNG output of the snapshot tool.
#include "framework/graphics/image.h"

namespace ovf {

// Writes the image as an 8-bit RGB PNG (the editor's pixels are opaque on
// screen: alpha is not written). False when the file cannot be written.
bool writeEditorPNG(const char* path, fw::ImageRef<fw::RGBA> image);

}  // namespace ovf
