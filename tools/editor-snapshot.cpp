// editor-snapshot: renders the editor without a window and writes a PNG.
// See editor/snapshot.h for the command line.
#include <cstdio>
#include <span>
#include <string>

#include "editor/offscreeneditor.h"
#include "editor/snapshot.h"
#include "tools/editor-snapshot-png.h"

int main(int argc, char** argv) {
    // Drops the program name. With an argc of 0 the length is clamped to 0, so the subtraction
    // cannot wrap to a huge size_t.
    const std::span<const char* const> args(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0));
    if (args.empty() || std::string_view(args[0]) == "--help") {
        // Asking for help is a success, on stdout with status 0; giving no arguments is a usage
        // error, on stderr with status 2.
        std::fputs(ovf::snapshotUsage(), args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    std::string error;
    const auto script = ovf::parseSnapshotArgs(args, error);
    if (!script) {
        std::fprintf(stderr, "editor-snapshot: %s\n%s", error.c_str(), ovf::snapshotUsage());
        return 2;
    }
    // Stays in scope until the PNG is written, because an ImageRef does not own its pixels.
    ovf::OffscreenEditor editor;
    const fw::ImageRef<fw::RGBA> image = ovf::runSnapshot(*script, editor);
    if (!ovf::writeEditorPNG(script->out.c_str(), image)) {
        std::fprintf(stderr, "editor-snapshot: cannot write %s\n", script->out.c_str());
        return 1;
    }
    return 0;
}
