#include "tools/editor-snapshot-png.h"

#include <cstdint>
#include <vector>

// stb_image_write, compiled here with internal linkage (third-party code:
// this file is built without our warning flags).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace ovf {

bool writeEditorPNG(const char* path, fw::ImageRef<fw::RGBA> image) {
    if (image.w <= 0 || image.h <= 0) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(image.w) * static_cast<size_t>(image.h) * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < image.h; ++y) {
        const fw::RGBA* row = image.scanline(y);
        for (int x = 0; x < image.w; ++x) {
            *out++ = row[x].r;
            *out++ = row[x].g;
            *out++ = row[x].b;
        }
    }
    return stbi_write_png(path, image.w, image.h, 3, rgb.data(), image.w * 3) != 0;
}

}  // namespace ovf
