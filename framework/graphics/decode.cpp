#include "framework/graphics/decode.h"

#include <climits>
#include <cstring>

// stb_image, compiled here with internal linkage, PNG and JPEG only, no file
// access, no global failure strings (decodes may run on several threads).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

namespace fw {

static_assert(STBI_MAX_DIMENSIONS == kMaxDecodedDimension);

namespace {
bool acceptable(const uint8_t* data, size_t size) {
    return data && size > 0 && size <= static_cast<size_t>(INT_MAX);
}
}  // namespace

bool imageInfo(const uint8_t* data, size_t size, int& width, int& height) {
    width = height = 0;
    if (!acceptable(data, size)) return false;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || w > kMaxDecodedDimension || h > kMaxDecodedDimension) return false;
    width = w;
    height = h;
    return true;
}

bool decodeImage(const uint8_t* data, size_t size, OwnedImage<RGBA>& out) {
    out.size(0, 0);
    if (!acceptable(data, size)) return false;
    int w = 0, h = 0, comp = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
    if (!pixels) return false;
    if (w <= 0 || h <= 0) {
        stbi_image_free(pixels);
        return false;
    }
    out.size(w, h);
    std::memcpy(static_cast<void*>(out.data()), pixels, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace fw
