#pragma once
// widget-gallery: one sheet per widget family of the program's widget set
// that the editor does not create, each widget in a few telling states.
#include <span>

#include "framework/graphics/image.h"

namespace gallery {

struct Family {
    const char* name;                    // the sheet is written as gallery-<name>.png
    fw::OwnedImage<fw::RGBA> (*render)();  // draws the whole sheet, opaque
};

// Every family, in the order the sheets are written (families.cpp).
std::span<const Family> families();

}  // namespace gallery
