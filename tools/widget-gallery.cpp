// widget-gallery --out-dir DIR: writes DIR/gallery-<family>.png for every
// widget family of the program's widget set that the editor does not create.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/editor-snapshot-png.h"
#include "tools/gallery/gallery.h"

// Usage errors return 2 before anything is rendered; after that, a sheet that cannot be written is
// reported and the loop goes on to the next family.
int main(int argc, char** argv) {
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // A trailing --out-dir without a value fails the bound check and ends in the usage branch;
        // if repeated, the last value wins.
        if (a == "--out-dir" && i + 1 < argc) {
            outDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: widget-gallery --out-dir DIR\n");
            return 2;
        }
    }
    // Also catches an explicit empty value, which would otherwise put the files in the filesystem
    // root as "/gallery-...".
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: widget-gallery --out-dir DIR\n");
        return 2;
    }
    int failures = 0;
    for (const gallery::Family& f : gallery::families()) {
        const fw::OwnedImage<fw::RGBA> sheet = f.render();
        const std::string path = outDir + "/gallery-" + f.name + ".png";
        if (!ovf::writeEditorPNG(path.c_str(), sheet.toRef())) {
            std::fprintf(stderr, "widget-gallery: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    // The count is reduced to 0 or 1 because POSIX keeps only the low 8 bits of an exit status, so
    // 256 failures would read as success.
    return failures == 0 ? 0 : 1;
}
