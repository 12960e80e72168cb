// make-assets: draws the editor artwork and writes it as the files the editor
// embeds. Same inputs, same bytes.
//
//   make-assets --font <bold.ttf> --out <dir> [--docs <dir>]
//
// --out receives orlan-limiter.jpg, switch-on.png, switch-off.png, knob-80.png
// and knob-96.png; --docs, if given, receives PNG previews of the panel and of
// one knob frame.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/make-assets-art.h"

namespace {

namespace fs = std::filesystem;
using ovf::art::Raster;

constexpr int kJpegQuality = 95;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Leaves a file that already holds these bytes untouched, so the build does
// not embed and compile the assets again when a change to the generator does
// not change its output.
void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    if (fs::exists(path) && readFile(path) == bytes) return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writePng(const fs::path& path, const Raster& r) {
    writeFile(path, ovf::art::encodePng(r.rgba8(), r.width(), r.height()));
}

int usage() {
    std::fputs("usage: make-assets --font <bold.ttf> --out <dir> [--docs <dir>]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path font, out, docs;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--font")
            font = argv[i + 1];
        else if (option == "--out")
            out = argv[i + 1];
        else if (option == "--docs")
            docs = argv[i + 1];
        else
            return usage();
    }
    if (argc % 2 == 0 || font.empty() || out.empty()) return usage();

    try {
        const ovf::art::Typeface face(readFile(font));
        fs::create_directories(out);
        const Raster panel = ovf::art::panel(face);
        writeFile(out / "orlan-limiter.jpg",
                  ovf::art::encodeJpeg(panel.rgb8(), panel.width(), panel.height(), kJpegQuality));
        writePng(out / "switch-on.png", ovf::art::switchImage(true));
        writePng(out / "switch-off.png", ovf::art::switchImage(false));
        writePng(out / "knob-80.png", ovf::art::knobFilmstrip(80));
        writePng(out / "knob-96.png", ovf::art::knobFilmstrip(96));
        if (!docs.empty()) {
            fs::create_directories(docs);
            writePng(docs / "assets-background.png", panel);
            writePng(docs / "assets-knob.png", ovf::art::knobFrame(96, 0.7f));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
