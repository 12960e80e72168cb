#pragma once
// The reference run through a VST3 library (tests/vst3's host objects, our
// own ABI declarations): the same on Linux (windows-reference) and on
// Windows (plugin-host-tests.exe).
#include "tests/vst3/vst3_test_host.h"
#include "tests/windows/reference_run.h"

namespace wintest {

// [the caller's thread, standing in for the host's audio thread] Starts the
// instance at rate, renders r's input into its output in the run's blocks
// (null buffers for the empty one) and stops it.
inline bool renderVST3(vst3test::Instance& inst, double rate, Render& r) {
    using namespace fw::vst3;
    if (!inst.start(rate, kMaxBlock)) return false;
    r.outL.assign(r.inL.size(), 0.0f);
    r.outR.assign(r.inR.size(), 0.0f);
    vst3test::ParamChanges changes;
    bool ok = true;
    for (const Block& b : blocksOf(r.frames())) {
        changes.clear();
        for (const Change& c : b.changes) changes.add(static_cast<ParamID>(c.index), c.offset, c.normalized);
        auto at = [&b](std::vector<float>& v) { return b.frames ? v.data() + b.start : nullptr; };
        ok = ok && inst.process(at(r.inL), at(r.inR), at(r.outL), at(r.outR), b.frames, &changes) == kResultOk;
    }
    inst.stop();
    return ok;
}

}  // namespace wintest
