// Loads a deliverable, asks its entry points for what a host's scan asks,
// and unloads it, N times: run under valgrind, which reports what each load
// left behind. Usage: load-unload-host FORMAT LIBRARY N
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What a host's scan asks of one format's entry points; false when an
// answer is missing.
using Scan = bool (*)(void* library);

bool scanLV2(void* library) {
    using Descriptor = const void* (*)(unsigned);
    auto plugin = reinterpret_cast<Descriptor>(dlsym(library, "lv2_descriptor"));
    auto ui = reinterpret_cast<Descriptor>(dlsym(library, "lv2ui_descriptor"));
    return plugin && ui && plugin(0) && !plugin(1) && ui(0);
}

struct Format {
    const char* name;
    Scan scan;
};
constexpr Format kFormats[] = {
    {"lv2", &scanLV2},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: load-unload-host FORMAT LIBRARY N\n");
        return 2;
    }
    const Format* format = nullptr;
    for (const Format& f : kFormats)
        if (std::strcmp(f.name, argv[1]) == 0) format = &f;
    if (!format) {
        std::fprintf(stderr, "load-unload-host: no format %s\n", argv[1]);
        return 2;
    }
    const int times = std::atoi(argv[3]);
    for (int i = 0; i < times; ++i) {
        void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            std::fprintf(stderr, "load-unload-host: %s\n", dlerror());
            return 1;
        }
        if (!format->scan(library)) {
            std::fprintf(stderr, "load-unload-host: the %s entry points did not answer\n", format->name);
            return 1;
        }
        dlclose(library);
        // The library must really go: one that stays loaded hides its leaks.
        if (void* still = dlopen(argv[2], RTLD_NOW | RTLD_NOLOAD)) {
            std::fprintf(stderr, "load-unload-host: %s stays loaded after dlclose\n", argv[2]);
            dlclose(still);
            return 1;
        }
    }
    return 0;
}
