// windows-reference OUTDIR: the reference run through the Linux libraries of
// this build, one file per format and rate in OUTDIR (tests/windows/
// reference_run.h); tools/wine-test.sh runs it before the Windows host.
#include <cstdio>
#include <string>

#include "tests/support/signals.h"
#include "tests/windows/reference_run.h"
#include "tests/windows/clap_run.h"
#include "tests/windows/vst3_run.h"

namespace {

// Loads the module once and gives each rate a fresh instance. A failed load or entry returns
// before a factory exists, so that path has nothing to release.
bool vst3Runs(const std::string& dir) {
    vst3test::PluginModule module;
    if (!module.ok() || !module.moduleEntry(module.library.handle())) {
        std::fprintf(stderr, "windows-reference: cannot load %s: %s\n", OVF_VST3_LIBRARY, module.error().c_str());
        return false;
    }
    fw::vst3::IPluginFactory* factory = module.getFactory();
    bool ok = factory != nullptr;
    for (double rate : wintest::kRates) {
        // One flag carries both a null factory and the first failed rate, so either one skips the
        // remaining rates and still reaches the cleanup below.
        if (!ok) break;
        vst3test::Instance inst(factory);
        wintest::Render r;
        const int frames = wintest::framesAt(rate);
        r.inL = testsupport::loudSignal(frames, rate, 0);
        r.inR = testsupport::loudSignal(frames, rate, 1);
        const std::string path = dir + "/" + wintest::renderFileName("vst3", rate);
        // The chain stops at its first failure, so the file is opened for writing only after a
        // complete render.
        ok = inst.ok() && wintest::renderVST3(inst, rate, r) && wintest::writeRender(path, r);
        if (!ok) std::fprintf(stderr, "windows-reference: the VST3 run at %g Hz failed (%s)\n", rate, path.c_str());
    }
    // Each instance lives inside the loop body, so they are all destroyed before the factory is
    // released and the module is shut down.
    if (factory) factory->release();
    module.moduleExit();
    return ok;
}

bool clapRuns(const std::string& dir) {
    claptest::PluginLibrary lib;
    if (!lib.ok()) {
        std::fprintf(stderr, "windows-reference: cannot load %s: %s\n", OVF_CLAP_LIBRARY, lib.error().c_str());
        return false;
    }
    claptest::TestHost host;
    bool ok = true;
    for (double rate : wintest::kRates) {
        claptest::Instance inst(lib, host);
        wintest::Render r;
        // Three seconds of input: 132300 frames at 44100 Hz and 288000 at 96000 Hz.
        const int frames = wintest::framesAt(rate);
        r.inL = testsupport::loudSignal(frames, rate, 0);
        r.inR = testsupport::loudSignal(frames, rate, 1);
        const std::string path = dir + "/" + wintest::renderFileName("clap", rate);
        ok = inst.initialized && wintest::renderCLAP(inst, rate, r) && wintest::writeRender(path, r);
        if (!ok) {
            std::fprintf(stderr, "windows-reference: the CLAP run at %g Hz failed (%s)\n", rate, path.c_str());
            break;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: windows-reference OUTDIR\n");
        return 2;
    }
    const bool vst3 = vst3Runs(argv[1]);
    // Both results are stored before they are combined, so a VST3 failure does not short-circuit
    // the CLAP run.
    const bool clap = clapRuns(argv[1]);
    return vst3 && clap ? 0 : 1;
}
