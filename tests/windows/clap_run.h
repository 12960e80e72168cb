#pragma once
// The reference run through a CLAP library (tests/clap's host objects, our
// own ABI declarations): the same on Linux (windows-reference) and on
// Windows (plugin-host-tests.exe). The CLAP parameters' values are the
// normalized ones, so the run's changes go in as they are.
#include <algorithm>
#include <vector>

#include "tests/clap/clap_test_host.h"
#include "tests/windows/reference_run.h"

namespace wintest {

// [the caller's thread, as the host's main and audio thread] Activates the
// instance at rate, renders r's input into its output in the run's blocks
// (the empty one through the parameters' flush), the changes as parameter
// value events at their sample times, then deactivates it.
inline bool renderCLAP(claptest::Instance& inst, double rate, Render& r) {
    using namespace fw::clap;
    if (!inst.activate(rate, 1, kMaxBlock)) return false;
    if (!inst.plugin->start_processing(inst.plugin)) return false;
    r.outL.assign(r.inL.size(), 0.0f);
    r.outR.assign(r.inR.size(), 0.0f);
    claptest::InputEvents events;
    bool ok = true;
    for (const Block& b : blocksOf(r.frames())) {
        events.clear();
        // In time order, as a host hands them over.
        std::vector<Change> changes = b.changes;
        std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& c) { return a.offset < c.offset; });
        for (const Change& c : changes)
            events.paramValue(static_cast<uint32_t>(c.offset), static_cast<clap_id>(c.index), c.normalized);
        if (b.frames == 0) {
            // The empty block: a CLAP host hands changes without audio to the parameters' flush.
            claptest::OutputEvents out;
            inst.params()->flush(inst.plugin, events.list(), out.list());
            continue;
        }
        auto at = [&b](std::vector<float>& v) { return v.data() + b.start; };
        ok = ok && claptest::processStereo(inst.plugin, at(r.inL), at(r.inR), at(r.outL), at(r.outR),
                                           static_cast<uint32_t>(b.frames), &events) != kProcessError;
    }
    inst.plugin->stop_processing(inst.plugin);
    inst.plugin->deactivate(inst.plugin);
    inst.active = false;
    return ok;
}

}  // namespace wintest
