#pragma once
// An embedded image of the editor, decoded for a sheet.
#include "assets/assets.h"
#include "framework/core/alloc.h"
#include "framework/graphics/decode.h"
#include "framework/graphics/image.h"

namespace gallery {

// Embedded images always decode; failing anyway is handled like memory exhaustion.
inline fw::OwnedImage<fw::RGBA> decodedAsset(ovf::Asset a) {
    fw::OwnedImage<fw::RGBA> img;
    if (a.empty() || !fw::decodeImage(a.data, a.size, img)) fw::onOutOfMemory();
    return img;
}

}  // namespace gallery
