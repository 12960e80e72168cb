// The bundle in a real host: Debian's Ardour. Its VST3 scanner lists the
// plug-in; then a session made from a Lua script (ardour7-lua: a stereo
// track, a test-signal generator and the plug-in, parameters set, saved),
// exported with ardour7-export, gives the audio of the client driven
// directly on the same input, and the reopened session keeps the values.
//
// Every run has its own HOME, XDG cache and XDG config folders, so nothing
// from another run or from the user's Ardour setup takes part.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/signals.h"
#include "tests/support/wav.h"
#include "tests/vst3/vst3_reference.h"

namespace {

namespace fs = std::filesystem;
using namespace vst3test;
using testsupport::Result;
using testsupport::run;

constexpr const char* kArdourLibs = "/usr/lib/ardour7";
constexpr const char* kScanner = "/usr/lib/ardour7/ardour-vst3-scanner";
constexpr int kRate = 48000;
constexpr int kSeconds = 3;

std::string readText(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A loud stereo test signal, sample t of it (left; the right is -0.8 times
// the left), in the same arithmetic as the Lua generator below.
double testSignal(int64_t t, double rate) {
    const double pi = 3.141592653589793;
    const double s = static_cast<double>(t) / rate;
    double v = 0.3 * std::sin(2 * pi * 220 * s) + 0.3 * std::sin(2 * pi * 277.18 * s) +
               0.3 * std::sin(2 * pi * 329.63 * s);
    v = v + 1.4 * std::exp(-std::fmod(s, 0.25) * 40) * std::sin(2 * pi * 3000 * s);
    return v;
}

// The generator as a Lua DSP script: silent while the transport stands (so
// the plug-in hears nothing before the export), then the signal from its
// sample 0 on, counted from the first rolling cycle.
constexpr const char* kGeneratorScript = R"lua(ardour { ["type"] = "dsp", name = "OVF Test Signal", category = "Utility",
  license = "MIT", author = "Orlan-Vael-Free tests", description = [[A loud test signal once the transport rolls]] }
function dsp_ioconfig () return { { audio_in = 2, audio_out = 2 } } end
local rate = 48000
local t = 0
function dsp_init (r) rate = r t = 0 end
function dsp_run (ins, outs, n)
  local a = outs[1]:array()
  local b = outs[2]:array()
  local rolling = Session:transport_rolling()
  for i = 1, n do
    local v = 0
    if rolling then
      local s = t / rate
      v = 0.3 * math.sin(2 * math.pi * 220 * s) + 0.3 * math.sin(2 * math.pi * 277.18 * s)
        + 0.3 * math.sin(2 * math.pi * 329.63 * s)
      v = v + 1.4 * math.exp(-(s % 0.25) * 40) * math.sin(2 * math.pi * 3000 * s)
      t = t + 1
    end
    a[i] = v
    b[i] = -0.8 * v
  end
end
)lua";

// Plain values set in Ardour: parameter index and value.
struct Setting {
    int index;
    double plain;
};
const Setting kSettings[] = {
    {1, 1.0},    // Clipping on
    {5, -15.0},  // Ceiling -15 dB
    {8, 75.0},   // Mix 75 %
};

class ArdourTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef OVF_SANITIZED
        GTEST_SKIP() << "Ardour cannot load a library built with sanitizers";
#endif
        if (!fs::exists(kScanner) || run("command -v ardour7-lua ardour7-export").status != 0)
            GTEST_SKIP() << "Debian's ardour is not installed";
        char pattern[] = "/tmp/ovf-ardour-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        bundle_ = home_ / ".vst3" / "orlan-vael-free.vst3";
        fs::create_directories(bundle_.parent_path());
        fs::copy(OVF_VST3_BUNDLE, bundle_, fs::copy_options::recursive);
        // Ardour ignores a scan cache older than the library, and the scanner
        // stamps its cache in whole seconds: the copy is dated an hour back.
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& e : fs::recursive_directory_iterator(bundle_)) fs::last_write_time(e.path(), past);
        fs::last_write_time(bundle_, past);
    }
    void TearDown() override {
        if (!home_.empty() && !HasFailure()) fs::remove_all(home_);
    }
    std::string env() const {
        const std::string h = home_.string();
        return "HOME=" + h + " XDG_CACHE_HOME=" + h + "/cache XDG_CONFIG_HOME=" + h + "/config XDG_DATA_HOME=" + h +
               "/data ";
    }
    Result scan(const fs::path& bundle) {
        return run(env() + "LD_LIBRARY_PATH=" + kArdourLibs + " " + kScanner + " -f -v " + bundle.string());
    }
    Result lua(const std::string& name, const std::string& script) {
        const fs::path file = home_ / name;
        writeText(file, "io.stdout:setvbuf(\"no\")\n" + script);
        return run(env() + "timeout 120 ardour7-lua " + file.string());
    }
    Result exportSnapshot(const std::string& snapshot, const fs::path& out) {
        return run(env() + "timeout 120 ardour7-export -b float -o " + out.string() + " " + session().string() + " " +
                   snapshot);
    }
    fs::path session() const { return home_ / "session"; }

    fs::path home_, bundle_;
};

}  // namespace

TEST_F(ArdourTest, TheScannerListsThePlugin) {
    const Result r = scan(OVF_VST3_BUNDLE);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Found Plugin: Orlan-Vael-Free"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("FactoryInfo: 'Keldran'"), std::string::npos) << r.output;
    const size_t at = r.output.find("<VST3Info ");
    ASSERT_NE(at, std::string::npos) << r.output;
    const std::string info = r.output.substr(at, r.output.find('>', at) - at);
    for (const char* field : {"uid=\"0B20BA920CE0B145646C654B4656524F\"", "name=\"Orlan-Vael-Free\"",
                              "vendor=\"Keldran\"", "category=\"Fx|Dynamics\"", "version=\"2.0.0\"",
                              "sdk-version=\"VST 3.6.11\"", "n_inputs=\"2\"", "n_outputs=\"2\"",
                              "n_aux_inputs=\"0\"", "n_aux_outputs=\"0\"", "n_midi_inputs=\"0\"",
                              "n_midi_outputs=\"0\""})
        EXPECT_NE(info.find(field), std::string::npos) << field << " in " << info;
}

TEST_F(ArdourTest, ASessionRendersThroughThePluginAndKeepsItsValues) {
    // Ardour's Lua session tool does not scan VST3 itself: the scanner's cache goes first.
    const Result scanned = scan(bundle_);
    ASSERT_EQ(scanned.status, 0) << scanned.output;
    writeText(home_ / "config" / "ardour7" / "scripts" / "ovf_test_signal.lua", kGeneratorScript);

    std::string set;
    for (const Setting& s : kSettings)
        set += "ARDOUR.LuaAPI.set_processor_param(p, " + std::to_string(s.index) + ", " + std::to_string(s.plain) + ")\n";
    const Result made = lua("create.lua", R"lua(
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(")lua" + session().string() + R"lua(", "session", 48000), "no session")
local track = Session:new_audio_track(2, 2, nil, 1, "signal", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local gen = ARDOUR.LuaAPI.new_luaproc(Session, "OVF Test Signal")
assert(not gen:isnil(), "no generator")
track:add_processor_by_index(gen, 0, nil, true)
local p = ARDOUR.LuaAPI.new_plugin(Session, "Orlan-Vael-Free", ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "the plug-in was not found")
assert(track:add_processor_by_index(p, 1, nil, true) == 0, "the plug-in was not inserted")
print("inserted " .. p:display_name())
)lua" + set + R"lua(
Session:save_state("", false, false, false, false, false)
)lua");
    ASSERT_EQ(made.status, 0) << made.output;
    ASSERT_NE(made.output.find("inserted Orlan-Vael-Free"), std::string::npos) << made.output;

    // The render covers the session range, which a session without regions
    // lacks: it goes into the saved session as Ardour writes one (its time in
    // superclock ticks, 282240000 a second).
    const fs::path wetFile = session() / "session.ardour";
    std::string xml = readText(wetFile);
    const size_t at = xml.find("<Locations/>");
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, 12,
                "<Locations><Location id=\"90000\" name=\"session\" start=\"a0\" end=\"a" +
                    std::to_string(282240000LL * kSeconds) +
                    "\" flags=\"IsSessionRange\" locked=\"0\" timestamp=\"0\" cue=\"0\"/></Locations>");
    writeText(wetFile, xml);

    const fs::path wetWav = home_ / "wet.wav";
    const Result exported = exportSnapshot("session", wetWav);
    ASSERT_EQ(exported.status, 0) << exported.output;
    const std::vector<float> wet = testsupport::readFloatWav(wetWav.string());
    const int frames = kRate * kSeconds;
    ASSERT_EQ(wet.size(), static_cast<size_t>(frames) * 2);

    // The values Ardour gave the plug-in: it keeps plain values (the
    // session's Port entries) in single precision, and hands the plug-in
    // their normalized values in single precision too.
    ParamChanges changes;
    const std::string saved = readText(wetFile);
    int ports = 0;
    {
        DirectClient mapping(kRate, 1024);
        for (size_t at = saved.find("<Port id=\""); at != std::string::npos; at = saved.find("<Port id=\"", at + 1)) {
            const int id = std::stoi(saved.substr(at + 10));
            const float plain = std::stof(saved.substr(saved.find("value=\"", at) + 7));
            if (id >= 9) continue;
            ++ports;
            double n = plain >= 0.5f ? 1.0 : 0.0;
            if (auto* f = dynamic_cast<fw::FloatParameter*>(mapping.client().param(id)))
                n = f->toNormalized(std::clamp<double>(plain, f->minValue(), f->maxValue()));
            changes.add(static_cast<ParamID>(id), 0, static_cast<float>(n));
        }
    }
    ASSERT_EQ(ports, 9) << "the plug-in's values in the session";

    // The client driven directly on the signal, with those values. The
    // render starts with the cycles before the transport rolls (a few
    // hundred frames, more on a loaded machine): silence in, silence out.
    // The signal starts where the best match says, just before the first
    // sound. Ardour's cycles need not line up with 512-frame slices of the
    // signal, and the client's slices decide its exact bits: the render is
    // the client's output to within -60 dB.
    std::vector<float> inL(frames), inR(frames);
    for (int j = 0; j < frames; ++j) {
        inL[j] = static_cast<float>(testSignal(j, kRate));
        inR[j] = static_cast<float>(-0.8 * testSignal(j, kRate));
    }
    int firstSound = 0;
    while (firstSound < frames && wet[2 * firstSound] == 0.0f) ++firstSound;
    ASSERT_LT(firstSound, frames / 4) << "the render is silent";
    float best = 1e9f;
    int bestStart = -1;
    std::vector<float> outL(frames), outR(frames);
    for (int start = std::max(firstSound - 64, 0); start < firstSound; ++start) {
        DirectClient direct(kRate, 1024);
        const int n = frames - start;
        direct.process(inL.data(), inR.data(), outL.data(), outR.data(), 0, &changes);
        for (int done = 0; done < n; done += 1024)
            direct.process(inL.data() + done, inR.data() + done, outL.data() + done, outR.data() + done,
                           std::min(1024, n - done));
        float worst = 0;
        for (int j = 0; j < n && worst < best; ++j)
            worst = std::max({worst, std::fabs(wet[2 * (start + j)] - outL[j]),
                              std::fabs(wet[2 * (start + j) + 1] - outR[j])});
        if (worst < best) {
            best = worst;
            bestStart = start;
        }
    }
    float peakIn = 0, peakOut = 0;
    for (int j = 0; j < frames; ++j) {
        peakIn = std::max(peakIn, std::fabs(inL[j]));
        peakOut = std::max({peakOut, std::fabs(wet[2 * j]), std::fabs(wet[2 * j + 1])});
        ASSERT_TRUE(testsupport::isNormalOrZero(wet[2 * j]) && testsupport::isNormalOrZero(wet[2 * j + 1])) << j;
    }
    EXPECT_GT(peakIn, 1.5f) << "the input is the loud test signal";
    // A quarter dry, three quarters limited to -15 dB (0.178).
    EXPECT_LT(peakOut, 0.25f * peakIn + 0.16f) << "the render went through the limiter";
    EXPECT_LT(best, 1e-3f) << "the render is the client's output (the signal from frame " << bestStart << ")";
    std::printf("the render is the client's output to %g, the signal from frame %d\n", best, bestStart);

    // Reopened, the session keeps the values.
    const Result reopened = lua("check.lua", R"lua(
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session(")lua" + session().string() + R"lua(", "session"), "not loaded")
for r in Session:get_routes():iter() do
  for i = 0, 16 do
    local p = r:nth_plugin(i)
    if p:isnil() then break end
    if p:display_name() == "Orlan-Vael-Free" then
      for k = 0, 8 do print(string.format("value %d %.6f", k, ARDOUR.LuaAPI.get_processor_param(p, k))) end
    end
  end
end
)lua");
    ASSERT_EQ(reopened.status, 0) << reopened.output;
    for (const Setting& s : kSettings) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "value %d %.6f", s.index, s.plain);
        EXPECT_NE(reopened.output.find(expected), std::string::npos) << expected << "\n" << reopened.output;
    }
}
