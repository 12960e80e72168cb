// ovf-lv2-manifest LIBRARY OUTPUT [BINARY_NAME]
// Loads the built LV2 library and writes the manifest it generates for its
// bundle. BINARY_NAME, the library's file name inside the bundle, defaults
// to LIBRARY's own file name.
#include <dlfcn.h>

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "bindings/lv2/lv2manifestexport.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s LIBRARY OUTPUT [BINARY_NAME]\n", argv[0]);
        return 2;
    }
    const std::string library = argv[1];
    const std::string output = argv[2];
    std::string binaryName = argc == 4 ? argv[3] : library.substr(library.find_last_of('/') + 1);

    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    auto generate = reinterpret_cast<GenerateManifestFromClientFunction>(dlsym(handle, "GenerateManifestFromClient"));
    if (!generate) {
        std::fprintf(stderr, "%s exports no GenerateManifestFromClient\n", library.c_str());
        return 1;
    }
    const int nameLength = static_cast<int>(binaryName.size());
    // Once to learn the length, once to fill.
    const int length = generate(nullptr, 0, binaryName.data(), nameLength);
    if (length <= 0) {
        std::fprintf(stderr, "the manifest is empty\n");
        return 1;
    }
    std::vector<char> text(static_cast<size_t>(length));
    if (generate(text.data(), length, binaryName.data(), nameLength) != length) {
        std::fprintf(stderr, "the manifest changed length between two calls\n");
        return 1;
    }

    // Written beside the target first, so a failed write never leaves half a manifest.
    const std::string temporary = output + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", temporary.c_str(), std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    dlclose(handle);
    return 0;
}
