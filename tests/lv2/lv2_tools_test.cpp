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
#include "tests/support/temp_dir.h"

using namespace lv2test;

namespace {

struct Result {
    int status = -1;
    std::string output;
};

// Runs a shell command with stderr joined to stdout.
Result run(const std::string& command) {
    Result r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
    r.status = pclose(p);
    return r;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A stereo 32-bit float WAV file.
void writeWav(const std::string& path, const std::vector<float>& l, const std::vector<float>& r, uint32_t rate) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t data = static_cast<uint32_t>(l.size() * 2 * sizeof(float));
    f.write("RIFF", 4);
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(3);  // IEEE float
    u16(2);
    u32(rate);
    u32(rate * 8);
    u16(8);
    u16(32);
    f.write("data", 4);
    u32(data);
    for (size_t j = 0; j < l.size(); ++j) {
        f.write(reinterpret_cast<const char*>(&l[j]), 4);
        f.write(reinterpret_cast<const char*>(&r[j]), 4);
    }
}

// The float samples of a 32-bit float WAV file, interleaved; empty when it is not one.
std::vector<float> readFloatWav(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return samples;
    uint16_t format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, &bytes[at + 4], 4);
        const char* id = &bytes[at];
        const size_t body = at + 8;
        if (std::memcmp(id, "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            std::memcpy(&format, &bytes[body], 2);
            std::memcpy(&bits, &bytes[body + 14], 2);
            if (format == 0xFFFE && body + 26 <= bytes.size()) std::memcpy(&format, &bytes[body + 24], 2);
        } else if (std::memcmp(id, "data", 4) == 0 && format == 3 && bits == 32) {
            const size_t n = std::min<size_t>(size, bytes.size() - body) / 4;
            samples.resize(n);
            std::memcpy(samples.data(), &bytes[body], n * 4);
        }
        at = body + size + (size & 1);
    }
    return samples;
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
    std::remove(out.c_str());
    // Ceiling -12 dB: normalized (-12 + 60) / 60 = 0.8.
    const Result res = run("lv2file -b 512 --ignore-clipping -p p5:0.8 -p p1:1 -i " + in + " -o " + out + " '" +
                           kPluginURI + "'");
    ASSERT_EQ(res.status, 0) << res.output;
    const std::vector<float> rendered = readFloatWav(out);
    ASSERT_EQ(rendered.size(), static_cast<size_t>(frames) * 2) << res.output;
    float peakOut = 0;
    for (size_t j = rendered.size() / 4; j < rendered.size(); ++j) peakOut = std::max(peakOut, std::fabs(rendered[j]));
    EXPECT_LT(peakOut, 0.3f);  // -12 dBFS is 0.251, the limiter's overshoot stays small
    EXPECT_GT(peakOut, 0.1f);
}
