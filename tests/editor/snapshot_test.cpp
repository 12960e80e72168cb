// The snapshot tool: its command line, the order its steps run in, and the
// PNG it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/main.h"
#include "editor/gui.h"
#include "editor/snapshot.h"
#include "editor_test_helpers.h"
#include "framework/graphics/decode.h"
#include "tests/support/temp_dir.h"

namespace {

using ovf::ClickKind;
using ovf::SnapshotScript;

// Takes the arguments by value so that tests can pass a braced list. When error is given it is
// overwritten on success too, so it never keeps text from an earlier call.
std::optional<SnapshotScript> parse(std::vector<const char*> args, std::string* error = nullptr) {
    std::string e;
    auto s = ovf::parseSnapshotArgs(args, e);
    if (error) *error = e;
    return s;
}

// Options of different kinds are interleaved: --set and --click may be repeated and collect in
// their own lists, in the order given, while the others set a single field.
TEST(SnapshotArgs, AFullCommandLine) {
    const auto s = parse({"--size", "919x563", "--set", "0=0.25", "--click", "10,20", "--set", "4=1",
                          "--click", "30,40,alt", "--click", "5,6,double", "--feed-input", "0.5", "--feed-output",
                          "0.125", "--feed-clip", "4.5", "--ticks", "7", "--out", "x.png"});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 919);
    EXPECT_EQ(s->height, 563);
    ASSERT_EQ(s->sets.size(), 2u);
    EXPECT_EQ(s->sets[0].index, 0);
    // Exact comparison is fine here and for the feeds below: 0.25, 0.5, 0.125 and 4.5 all have
    // exact binary forms.
    EXPECT_EQ(s->sets[0].normalized, 0.25);
    EXPECT_EQ(s->sets[1].index, 4);
    EXPECT_EQ(s->sets[1].normalized, 1.0);
    ASSERT_EQ(s->clicks.size(), 3u);
    EXPECT_EQ(s->clicks[0].x, 10);
    EXPECT_EQ(s->clicks[0].y, 20);
    EXPECT_EQ(s->clicks[0].kind, ClickKind::plain);
    EXPECT_EQ(s->clicks[1].kind, ClickKind::alt);
    EXPECT_EQ(s->clicks[2].kind, ClickKind::doubleClick);
    EXPECT_EQ(s->feedInput, 0.5f);
    EXPECT_EQ(s->feedOutput, 0.125f);
    EXPECT_EQ(s->feedClip, 4.5f);
    EXPECT_EQ(s->ticks, 7);
    EXPECT_EQ(s->out, "x.png");
}

TEST(SnapshotArgs, OnlySizeAndOutAreRequired) {
    const auto s = parse({"--out", "a.png", "--size", "478x293"});
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->sets.empty());
    EXPECT_TRUE(s->clicks.empty());
    // A feed that was not given tests false, so one assertion covers all three.
    EXPECT_FALSE(s->feedInput || s->feedOutput || s->feedClip);
    EXPECT_EQ(s->ticks, 0);
}

TEST(SnapshotArgs, FaultsAreNamed) {
    struct Bad {
        std::vector<const char*> args;
        // A part of the expected message, not the whole text.
        const char* says;
    };
    // Each line is otherwise complete, so just one fault can explain the refusal. 800x500 is well
    // formed but not one of the six sizes; index 9 lies just past 8, which other tests here
    // accept; repeating --size fails even with an equal value; and "nan" is refused although it
    // can be read as a floating-point value.
    const Bad cases[] = {
        {{"--out", "a.png"}, "--size is required"},
        {{"--size", "735x450"}, "--out is required"},
        {{"--size", "800x500", "--out", "a.png"}, "not an editor size"},
        {{"--size", "735", "--out", "a.png"}, "WxH"},
        {{"--size", "735x450x", "--out", "a.png"}, "WxH"},
        {{"--size", "735x450", "--size", "735x450", "--out", "a.png"}, "twice"},
        {{"--size", "735x450", "--set", "9=0.5", "--out", "a.png"}, "no parameter 9"},
        {{"--size", "735x450", "--set", "-1=0.5", "--out", "a.png"}, "no parameter"},
        {{"--size", "735x450", "--set", "2=1.5", "--out", "a.png"}, "normalized"},
        {{"--size", "735x450", "--set", "2", "--out", "a.png"}, "INDEX=NORMALIZED"},
        {{"--size", "735x450", "--click", "10", "--out", "a.png"}, "X,Y"},
        {{"--size", "735x450", "--click", "10,20,ctrl", "--out", "a.png"}, "X,Y"},
        {{"--size", "735x450", "--feed-input", "loud", "--out", "a.png"}, "--feed-input wants a finite number"},
        {{"--size", "735x450", "--feed-output", "nan", "--out", "a.png"}, "--feed-output wants a finite number"},
        {{"--size", "735x450", "--out", "a.png", "--out", "b.png"}, "--out given twice"},
        {{"--size", "735x450", "--ticks", "2", "--ticks", "3", "--out", "a.png"}, "--ticks given twice"},
        {{"--size", "735x450", "--feed-clip", "1", "--feed-clip", "2", "--out", "a.png"}, "twice"},
        {{"--size", "735x450", "--ticks", "-1", "--out", "a.png"}, "--ticks"},
        {{"--size", "735x450", "--out"}, "wants a value"},
        {{"--size", "735x450", "--out", "a.png", "--zoom", "2"}, "unknown option"},
    };
    for (const Bad& b : cases) {
        std::string error;
        // Both halves matter: no script comes back, and the message names the fault that was
        // planted.
        EXPECT_FALSE(parse(b.args, &error)) << b.says;
        EXPECT_NE(error.find(b.says), std::string::npos) << "error: " << error;
    }
}

TEST(SnapshotArgs, StepsKeepTheCommandLineOrder) {
    using Kind = SnapshotScript::Step::Kind;
    // A step holds a kind and, for sets and clicks, a place in the matching list: "--click 3,4" is
    // the second click, hence {click, 1}, and "--set 8=0" the second set, hence {set, 1}. --size
    // and --out give no step, wherever they stand.
    const auto s = parse({"--feed-clip", "3", "--click", "1,2", "--size", "735x450", "--set", "0=0.5", "--ticks", "2",
                          "--click", "3,4", "--feed-input", "0.5", "--set", "8=0", "--out", "a.png",
                          "--feed-output", "0.25"});
    ASSERT_TRUE(s);
    const std::vector<SnapshotScript::Step> expected = {
        {Kind::feedClip},  {Kind::click, 0},   {Kind::set, 0}, {Kind::ticks},
        {Kind::click, 1}, {Kind::feedInput}, {Kind::set, 1}, {Kind::feedOutput},
    };
    EXPECT_EQ(s->steps, expected);
}

// The options act in the order given: on the limiter switch (the first
// click closes the notice) a host value given last wins, one given first is
// turned over by the second click.
TEST(Snapshot, StepsRunInTheOrderGiven) {
    // Both values are tried so that neither result can come merely from the switch's starting
    // state.
    for (const char* value : {"0", "1"}) {
        SCOPED_TRACE(value);
        const std::string set = std::string("4=") + value;
        const double v = value[0] == '1' ? 1.0 : 0.0;
        {
            // The point 274,96 is the centre of the switch's box at 735 x 450, {258, 80, 290,
            // 112}. The first click only closes the notice lying over it, the second turns the
            // switch, and the set then replaces that result with v. --size comes late here yet
            // still applies before the clicks.
            const auto s = parse({"--click", "274,96", "--ticks", "1", "--click", "274,96", "--set", set.c_str(),
                                  "--size", "735x450", "--out", "a.png"});
            ASSERT_TRUE(s);
            ovf::OffscreenEditor e;
            ovf::runSnapshot(*s, e);
            EXPECT_FALSE(e.gui().notice().isVisible());
            EXPECT_EQ(e.client().param(ovf::paramLimiterOn)->getNormalized(), v);
        }
        {
            // Now the set comes first: with "4=1" the value becomes 1, the first click closes the
            // notice and leaves it alone, and the second turns it to 0, which is 1 - v.
            const auto s = parse({"--set", set.c_str(), "--click", "274,96", "--click", "274,96", "--size",
                                  "735x450", "--out", "a.png"});
            ASSERT_TRUE(s);
            ovf::OffscreenEditor e;
            ovf::runSnapshot(*s, e);
            EXPECT_EQ(e.client().param(ovf::paramLimiterOn)->getNormalized(), 1.0 - v);
        }
    }
}

// Without --ticks the value labels already show what --set gave, in the
// written pixels too.
TEST(Snapshot, HostValuesShowWithoutTicks) {
    // The click falls inside the notice and closes it; otherwise it would cover the label of
    // parameter 6 in the image.
    const auto withSet = parse({"--size", "735x450", "--click", "300,200", "--set", "6=0", "--set", "8=0.5",
                                "--out", "a.png"});
    ASSERT_TRUE(withSet);
    ovf::OffscreenEditor e;
    const fw::ImageRef<fw::RGBA> image = ovf::runSnapshot(*withSet, e);
    EXPECT_EQ(e.gui().valueLabel(ovf::paramKnee).displayText(), "-119.00 db");
    EXPECT_EQ(e.gui().valueLabel(ovf::paramMix).displayText(), "50.00 %");

    // The same pixels as a host value followed by a tick, as a window shows it.
    ovf::OffscreenEditor ticked;
    // A second editor takes the same steps in the same order but ends with a tick, so equal pixels
    // show that runSnapshot brings the labels up to date by itself. It also leaves the first
    // editor's image untouched until the comparison.
    ticked.resize(735, 450);
    ticked.click(300, 200);
    ticked.setFromHost(ovf::paramKnee, 0.0);
    ticked.setFromHost(ovf::paramMix, 0.5);
    ticked.tick();
    EXPECT_TRUE(editortest::sameColours(ticked.paint(), image));
}

TEST(Snapshot, FeedsReachTheMeters) {
    // The input and output levels differ so that swapped feeds would fail the test. The notice
    // stays open, which does not matter because the meters' values are read rather than their
    // pixels.
    const auto s = parse({"--size", "478x293", "--feed-input", "0.5", "--feed-output", "0.25", "--feed-clip", "6",
                          "--out", "a.png"});
    ASSERT_TRUE(s);
    ovf::OffscreenEditor e;
    ovf::runSnapshot(*s, e);
    EXPECT_GT(e.gui().inputBar().getValue(0), e.gui().outputBar().getValue(0));
    EXPECT_GT(e.gui().outputBar().getValue(0), 0.0f);
    EXPECT_GT(e.gui().clippingLed().getValue(0), 0.0f);
}

#ifdef OVF_EDITOR_SNAPSHOT
// Runs the tool through the shell and returns its exit status, or -1 if it did not exit normally,
// a value no exit status can equal. The arguments are not quoted, so they must hold no spaces or
// shell characters. The tool's output is discarded; callers judge by the status alone.
int runTool(const std::string& args) {
    const std::string command = std::string(OVF_EDITOR_SNAPSHOT) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tool's PNG holds the pixels the same steps give in this process.
TEST(SnapshotTool, WritesThePixelsOfTheRender) {
    const std::string out = testsupport::processTempDir() + "editor-snapshot-test.png";
    // Removes a leftover from an earlier run, so that the file read below can only come from this
    // one.
    std::remove(out.c_str());
    const std::vector<const char*> args = {"--size", "551x338", "--click", "275,150", "--set", "7=0.8",
                                           "--feed-input", "0.5", "--feed-clip", "3", "--ticks", "4",
                                           "--out", out.c_str()};
    std::string line;
    for (const char* a : args) line += std::string(a) + " ";
    ASSERT_EQ(runTool(line), 0);

    std::ifstream f(out, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    fw::OwnedImage<fw::RGBA> written;
    ASSERT_TRUE(fw::decodeImage(png.data(), png.size(), written));

    std::string error;
    // The same argument vector drives both the tool and this render, so the two cannot drift
    // apart.
    const auto s = ovf::parseSnapshotArgs(args, error);
    ASSERT_TRUE(s) << error;
    ovf::OffscreenEditor e;
    EXPECT_TRUE(editortest::sameColours(ovf::runSnapshot(*s, e), written.toRef()));
    std::remove(out.c_str());
}

// Status 2 stands for a refused command line, 1 for a valid one whose image could not be written.
TEST(SnapshotTool, ABadCommandLineFails) {
    // The output path can be opened, which leaves the size as the only fault.
    EXPECT_EQ(runTool("--size 100x100 --out /dev/null"), 2);
    EXPECT_EQ(runTool(""), 2);
    // Size and options are valid here, so the run gets as far as writing and fails on the absent
    // folder.
    EXPECT_EQ(runTool("--size 735x450 --out /nonexistent-folder/x.png"), 1);
}
#endif

}  // namespace
