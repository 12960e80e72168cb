// The bundle under Debian's LV2 command-line tools, as a user runs them:
// sord_validate on the manifest, lv2info and lv2file. (Debian's lv2bench
// offers no options feature, which the manifest requires, so it skips
// this plug-in.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/lv2/plugin_library.h"
#include "tests/support/run.h"
#include "tests/support/wav.h"
#include "tests/support/temp_dir.h"

using namespace lv2test;
using testsupport::readFloatWav;
using testsupport::Result;
using testsupport::run;
using testsupport::writeWav;

namespace {

// Runs the LV2 command-line programs on the built bundle and checks what they print, the exit
// status of two of them and the audio that one renders. The fixture skips each test in a sanitizer
// build before its body starts. Text checks search the captured output; this helper counts
// overlapping matches too, because the search resumes one character after the last hit, so "aa" is
// found twice in "aaa".
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef OVF_SANITIZED
        GTEST_SKIP() << "the tools cannot load a library built with sanitizers";
#endif
    }
};

}  // namespace

TEST_F(ToolsTest, SordValidateFindsOnlyTheMaintainerDomainNote) {
    // The schemas lv2-dev installs, then the manifest.
    const Result r = run("sord_validate $(dpkg -L lv2-dev | grep '\\.ttl$') " OVF_LV2_BUNDLE "/manifest.ttl");
    // Exactly one error is expected, and the texts below pin down which, so a second error in the
    // manifest fails here.
    EXPECT_EQ(count(r.output, "error:"), 1) << r.output;
    EXPECT_NE(r.output.find("error: Subject not in domain <http://usefulinc.com/ns/doap#Project>\n"
                            "       https://orlan-vael.example.com/4F525646#stereo\n"
                            "       http://usefulinc.com/ns/doap#maintainer"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Found 1 errors"), std::string::npos) << r.output;
}

TEST_F(ToolsTest, Lv2infoShowsFifteenPortsAndThePreset) {
    const Result r = run(std::string("lv2info '") + kPluginURI + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Name:              Orlan-Vael-Free"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Class:             Dynamics Plugin"), std::string::npos);
    EXPECT_NE(r.output.find("Presets: \n\t         Default"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(kUIURI), std::string::npos);
    EXPECT_EQ(count(r.output, "\tPort "), static_cast<int>(kPorts));
    // Ports count from zero, so fifteen of them end at number 14.
    EXPECT_NE(r.output.find("Port 14:"), std::string::npos);
    EXPECT_EQ(r.output.find("Port 15:"), std::string::npos);
}

TEST_F(ToolsTest, Lv2fileRendersWithParametersBySymbol) {
    const std::string dir = testsupport::processTempDir();
    const std::string in = dir + "/ovf-lv2file-in.wav", out = dir + "/ovf-lv2file-out.wav";
    const int frames = 48000;
    std::vector<float> l = loudSignal(frames, 48000, 0), r = loudSignal(frames, 48000, 1);
    float peakIn = 0;
    for (float v : l) peakIn = std::max(peakIn, std::fabs(v));
    ASSERT_GT(peakIn, 1.0f);
    writeWav(in, l, r, 48000);
    // Without this, a file left by an earlier run could pass for the tool's output.
    std::remove(out.c_str());
    // Ceiling -12 dB: normalized (-12 + 60) / 60 = 0.8.
    const Result res = run("lv2file -b 512 --ignore-clipping -p p5:0.8 -p p1:1 -i " + in + " -o " + out + " '" +
                           kPluginURI + "'");
    ASSERT_EQ(res.status, 0) << res.output;
    const std::vector<float> rendered = readFloatWav(out);
    // Stereo samples are interleaved, so 48000 frames give 96000 values.
    ASSERT_EQ(rendered.size(), static_cast<size_t>(frames) * 2) << res.output;
    float peakOut = 0;
    // The first quarter is left out: 24000 values, or 12000 frames, which is 0.25 s at 48 kHz.
    for (size_t j = rendered.size() / 4; j < rendered.size(); ++j) peakOut = std::max(peakOut, std::fabs(rendered[j]));
    EXPECT_LT(peakOut, 0.3f);  // -12 dBFS is 0.251, the limiter's overshoot stays small
    // The lower bound rejects a silent or nearly silent file, which would pass the ceiling check.
    EXPECT_GT(peakOut, 0.1f);
}
