// The gallery's families. Each family's sheet lives in a file of its own in
// this folder; add its entry here.
#include "tools/gallery/gallery.h"

namespace gallery {

namespace {
const Family kFamilies[] = {
    {nullptr, nullptr},  // (no family yet)
};
}  // namespace

std::span<const Family> families() {
    std::span<const Family> all(kFamilies);
    return all.first(all.size() - 1);  // the last row only ends the table
}

}  // namespace gallery
