#pragma once
// The snapshot tool's script: what its command line asks for, and running
// it on an offscreen editor.
//
//   editor-snapshot --size WxH [--set INDEX=NORMALIZED]... [--click X,Y[,alt|double]]...
//                   [--feed-input LINEAR] [--feed-output LINEAR] [--feed-clip DB]
//                   [--ticks N] --out FILE.png
//
// Whatever their order on the command line, the steps run in the order of
// that synopsis: size, host values, clicks (each in the order given), the
// input, output and clipping feeds, the ticks, then one repaint.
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
    int width = 0, height = 0;
    std::vector<Set> sets;
    std::vector<Click> clicks;
    std::optional<float> feedInput, feedOutput, feedClip;
    int ticks = 0;
    std::string out;
};

// The command-line help.
const char* snapshotUsage();

// Parses the arguments after the program name. On a fault returns nullopt
// and says why in `error`. The size must be one of the editor's sizes, the
// index a parameter's and the normalized value within 0..1.
std::optional<SnapshotScript> parseSnapshotArgs(std::span<const char* const> args, std::string& error);

// Runs every step on the editor and returns its image after the repaint.
fw::ImageRef<fw::RGBA> runSnapshot(const SnapshotScript& script, OffscreenEditor& editor);

}  // namespace ovf
