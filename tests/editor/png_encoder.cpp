#include "png_encoder.h"

#include <cstring>

// stb_image_write, here with internal linkage (third-party code: this file
// is built without our warning flags).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace editortest {

std::vector<uint8_t> encodePNG(fw::ImageRef<fw::RGBA> image) {
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(reinterpret_cast<const unsigned char*>(image.pixels),
                                               static_cast<int>(image.pitch), image.w, image.h, 4, &length);
    std::vector<uint8_t> bytes(png, png + length);
    STBIW_FREE(png);
    return bytes;
}

}  // namespace editortest
