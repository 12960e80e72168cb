#pragma once
// The snapshot tool's script: what its command line asks for, and running
// it on an offscreen editor.
//
//   editor-snapshot --size WxH [--set INDEX=NORMALIZED]... [--click X,Y[,alt|double]]...
//                   [--feed-input LINEAR] [--feed-output LINEAR] [--feed-clip DB]
//                   [--ticks N] --out FILE.png
//
// The editor takes its size first; the other options then run one after the
// other in the order they stand on the command line (a click after a feed
// sees the fed meters, a host value after a click overrides it), and one
// repaint follows. A host value shows at once: the labels and curves that
// follow it on the editor's tick take it with a tick of no time, which moves
// no meter.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/offscreeneditor.h"

namespace ovf {

struct SnapshotScript {
    struct Set {
        int index = 0;
        double normalized = 0;
    };
    struct Click {
        int x = 0, y = 0;
        ClickKind kind = ClickKind::plain;
    };
    // One option that acts on the editor; `index` picks its entry in `sets`
    // or `clicks`.
    struct Step {
        enum class Kind { set, click, feedInput, feedOutput, feedClip, ticks };
        Kind kind;
        size_t index = 0;
        bool operator==(const Step&) const = default;
    };
    int width = 0, height = 0;
    std::vector<Set> sets;
    std::vector<Click> clicks;
    std::optional<float> feedInput, feedOutput, feedClip;
    int ticks = 0;
    std::string out;
    // Every option but --size and --out, in command-line order.
    std::vector<Step> steps;
};

// The command-line help.
const char* snapshotUsage();

// Parses the arguments after the program name. On a fault returns nullopt
// and says why in `error`. The size must be one of the editor's sizes, the
// index a parameter's and the normalized value within 0..1.
std::optional<SnapshotScript> parseSnapshotArgs(std::span<const char* const> args, std::string& error);

// Sizes the editor, runs the steps in order and returns its image after the repaint.
fw::ImageRef<fw::RGBA> runSnapshot(const SnapshotScript& script, OffscreenEditor& editor);

}  // namespace ovf
