/*
 * Turns command-line options into a script and plays that script on an offscreen editor.
 * parseSnapshotArgs reads option and value pairs, and a small parser per option checks the value,
 * stores it and words the error. Values and order are kept apart: the values sit in the script's
 * own fields, while steps records the sequence. runSnapshot sizes the editor, walks the steps and
 * repaints once at the end. The first fault ends parsing, so a half-filled script never reaches
 * the caller.
 */
#include "editor/snapshot.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "client/main.h"
#include "editor/gui.h"

namespace ovf {

namespace {

// Accepts s only if the number uses up the whole text: "12" passes, while "12px", " 12" and "+12"
// fail. On failure out may already hold the leading number, so callers must go by the result.
template <typename T>
bool parseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// "A<sep>B" split at the first sep.
bool splitAt(std::string_view s, char sep, std::string_view& a, std::string_view& b) {
    const size_t i = s.find(sep);
    if (i == std::string_view::npos) return false;
    a = s.substr(0, i);
    b = s.substr(i + 1);
    return true;
}

// Lists the sizes for the error text as "WxH, WxH", taken from the editor's own constraints so
// that the message follows any change there.
std::string validSizes() {
    const fw::SizeConstraints c = OrlanLimiterGUI::makeSizeConstraints();
    std::string s;
    for (int i = 0; i < c.numSizes(); ++i) {
        int w = 0, h = 0;
        c.sizeAt(i, &w, &h);
        s += (i ? ", " : "") + std::to_string(w) + "x" + std::to_string(h);
    }
    return s;
}

// Width and height are written before the size is checked; that is harmless because the caller
// drops the script on failure. "735x450x2" fails, since the split is at the first x and "450x2" is
// no number.
bool parseSize(std::string_view v, SnapshotScript& s, std::string& error) {
    std::string_view w, h;
    if (!splitAt(v, 'x', w, h) || !parseNumber(w, s.width) || !parseNumber(h, s.height)) {
        error = "--size wants WxH, got \"" + std::string(v) + "\"";
        return false;
    }
    if (!OrlanLimiterGUI::makeSizeConstraints().isValidSize(s.width, s.height)) {
        error = "--size " + std::string(v) + " is not an editor size (" + validSizes() + ")";
        return false;
    }
    return true;
}

bool parseSet(std::string_view v, SnapshotScript& s, std::string& error) {
    std::string_view index, value;
    SnapshotScript::Set set;
    if (!splitAt(v, '=', index, value) || !parseNumber(index, set.index) || !parseNumber(value, set.normalized)) {
        error = "--set wants INDEX=NORMALIZED, got \"" + std::string(v) + "\"";
        return false;
    }
    if (set.index < 0 || set.index >= numParams) {
        error = "--set: no parameter " + std::string(index) + " (0.." + std::to_string(numParams - 1) + ")";
        return false;
    }
    // Written as a negated range test so that NaN, which from_chars can read, is refused too.
    if (!(set.normalized >= 0.0 && set.normalized <= 1.0)) {
        error = "--set: " + std::string(value) + " is not a normalized value (0..1)";
        return false;
    }
    s.sets.push_back(set);
    return true;
}

bool parseClick(std::string_view v, SnapshotScript& s, std::string& error) {
    std::string_view x, rest, y, kind;
    SnapshotScript::Click click;
    const bool ok = splitAt(v, ',', x, rest) && parseNumber(x, click.x);
    // Without a second comma splitAt leaves y and kind empty, so the rest is y: "10,20" gives y
    // "20" and a plain click, "10,20,alt" gives y "20" and kind "alt".
    if (ok && !splitAt(rest, ',', y, kind)) y = rest;
    // Coordinates are only parsed here, not compared with the editor's size.
    if (!ok || !parseNumber(y, click.y) || (!kind.empty() && kind != "alt" && kind != "double")) {
        error = "--click wants X,Y or X,Y,alt or X,Y,double, got \"" + std::string(v) + "\"";
        return false;
    }
    click.kind = kind == "alt" ? ClickKind::alt : kind == "double" ? ClickKind::doubleClick : ClickKind::plain;
    s.clicks.push_back(click);
    return true;
}

bool parseFeed(std::string_view option, std::string_view v, std::optional<float>& feed, std::string& error) {
    float value = 0;
    // The optional doubles as the "already given" mark. One value per feed kind is enough because
    // a feed step carries no value of its own.
    if (feed) {
        error = std::string(option) + " given twice";
        return false;
    }
    // from_chars also reads "inf" and "nan", hence the separate finite test.
    if (!parseNumber(v, value) || !std::isfinite(value)) {
        error = std::string(option) + " wants a finite number, got \"" + std::string(v) + "\"";
        return false;
    }
    feed = value;
    return true;
}

}  // namespace

// The option names here are repeated by hand from parseSnapshotArgs, so a new option has to be
// added in both places.
const char* snapshotUsage() {
    return "usage: editor-snapshot --size WxH [--set INDEX=NORMALIZED]... [--click X,Y[,alt|double]]...\n"
           "                       [--feed-input LINEAR] [--feed-output LINEAR] [--feed-clip DB]\n"
           "                       [--ticks N] --out FILE.png\n"
           "Writes a PNG of the editor at one of its sizes. With the editor at that size, the other\n"
           "options run in the order given: a host value (--set, shown at once), a click at editor\n"
           "pixels, one 512-frame meter slice per --feed-*, N ticks of 1/60 s; one repaint follows.\n";
}

// error must be empty on entry: the final check treats any text in it as a fault, even if every
// option parsed.
std::optional<SnapshotScript> parseSnapshotArgs(std::span<const char* const> args, std::string& error) {
    SnapshotScript s;
    bool haveSize = false, haveTicks = false;
    // Returns true the first time an option is seen. On a repeat it writes the error and returns
    // false, so the && after it skips the parsing.
    auto once = [&](bool& seen, std::string_view option) {
        if (seen) error = std::string(option) + " given twice";
        return !std::exchange(seen, true);
    };
    // Options sit at even positions, each followed by its value; a value is taken as it stands,
    // even if it looks like an option.
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string_view option = args[i];
        if (i + 1 >= args.size()) {
            error = std::string(option) + " wants a value";
            return std::nullopt;
        }
        const std::string_view v = args[i + 1];
        using Kind = SnapshotScript::Step::Kind;
        bool ok = false;
        if (option == "--size") {
            ok = once(haveSize, option) && parseSize(v, s, error);
        } else if (option == "--set") {
            ok = parseSet(v, s, error);
            // The step points at the entry parseSet has just appended. If parseSet failed, the
            // index is meaningless, but the ok check below discards the whole script.
            s.steps.push_back({Kind::set, s.sets.size() - 1});
        } else if (option == "--click") {
            ok = parseClick(v, s, error);
            s.steps.push_back({Kind::click, s.clicks.size() - 1});
        } else if (option == "--feed-input") {
            ok = parseFeed(option, v, s.feedInput, error);
            s.steps.push_back({Kind::feedInput});
        } else if (option == "--feed-output") {
            ok = parseFeed(option, v, s.feedOutput, error);
            s.steps.push_back({Kind::feedOutput});
        } else if (option == "--feed-clip") {
            ok = parseFeed(option, v, s.feedClip, error);
            s.steps.push_back({Kind::feedClip});
        } else if (option == "--ticks") {
            ok = once(haveTicks, option) && parseNumber(v, s.ticks) && s.ticks >= 0;
            // A repeated --ticks has already set its own message, which must not be overwritten.
            if (!ok && error.empty()) error = "--ticks wants a count >= 0, got \"" + std::string(v) + "\"";
            s.steps.push_back({Kind::ticks});
        } else if (option == "--out") {
            // A non-empty out serves as the seen mark, so no extra flag outlives the loop pass.
            bool haveOut = !s.out.empty();
            ok = once(haveOut, option);
            s.out = v;
        } else {
            error = "unknown option \"" + std::string(option) + "\"";
        }
        if (!ok) return std::nullopt;
    }
    if (!haveSize) error = "--size is required";
    else if (s.out.empty()) error = "--out is required";
    if (!error.empty()) return std::nullopt;
    return s;
}

fw::ImageRef<fw::RGBA> runSnapshot(const SnapshotScript& script, OffscreenEditor& editor) {
    using Kind = SnapshotScript::Step::Kind;
    // Must come first: click positions are pixels of the editor at its final size.
    editor.resize(script.width, script.height);
    for (const SnapshotScript::Step& step : script.steps) {
        switch (step.kind) {
            case Kind::set: {
                const SnapshotScript::Set& set = script.sets[step.index];
                editor.setFromHost(set.index, set.normalized);
                // Lets labels and curves take the new value now, so it shows even if the script
                // has no --ticks.
                editor.settle();
                break;
            }
            case Kind::click: {
                const SnapshotScript::Click& click = script.clicks[step.index];
                editor.click(click.x, click.y, click.kind);
                break;
            }
            // The feed optionals are dereferenced unchecked. parseSnapshotArgs adds a feed step
            // only along with its value, and a script built by hand must do the same.
            case Kind::feedInput: editor.feedInput(*script.feedInput); break;
            case Kind::feedOutput: editor.feedOutput(*script.feedOutput); break;
            case Kind::feedClip: editor.feedClip(*script.feedClip); break;
            case Kind::ticks: editor.tick(script.ticks); break;
        }
    }
    return editor.paint();
}

}  // namespace ovf
