// Every text of the editor, at the widest it can be, at each of the six
// sizes: its ink (the pixels the text changed) lies whole inside its
// widget's box and on its plate with a pixel to spare, and touches no other
// widget's ink. Where a text size that does not follow the scale cannot fit
// at all, the case is named below (and in the README's "Not in this build"),
// and the test checks that it still does not fit, so the list stays true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "client/main.h"
#include "editor/gui.h"
#include "editor/offscreeneditor.h"
#include "editor/widgets/stringmgt.h"
#include "editor_test_helpers.h"

namespace {

using fw::box2i;
using fw::RGBA;

struct EditorSize {
    int w, h;
};
const EditorSize kSizes[] = {{478, 293}, {551, 338}, {625, 383}, {735, 450}, {919, 563}, {1103, 675}};

// Background pixels at least this light are plate (the plates are about
// 205..230, the dark panel below 70).
constexpr float kPlateLuminance = 150.0f;

float luminance(RGBA c) { return 0.2126f * float(c.r) + 0.7152f * float(c.g) + 0.0722f * float(c.b); }

// Pixels of one image, one byte each.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    Mask(int w_, int h_) : w(w_), h(h_), on(size_t(w_) * size_t(h_)) {}
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y) * size_t(w) + size_t(x)]; }
    box2i bounds() const {
        box2i b{w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y)) b = {std::min(b.min_x, x), std::min(b.min_y, y), std::max(b.max_x, x + 1),
                                   std::max(b.max_y, y + 1)};
        return b.min_x < b.max_x ? b : box2i{};
    }
    // Runs of consecutive rows holding ink.
    int bands() const {
        int n = 0;
        bool previous = false;
        for (int y = 0; y < h; ++y) {
            bool any = false;
            for (int x = 0; x < w && !any; ++x) any = at(x, y);
            if (any && !previous) ++n;
            previous = any;
        }
        return n;
    }
};

Mask differing(fw::ImageRef<RGBA> a, fw::ImageRef<RGBA> b) {
    Mask m(a.w, a.h);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) m.on[size_t(y) * size_t(a.w) + size_t(x)] = !editortest::sameRGB(a.at(x, y), b.at(x, y));
    return m;
}

std::string str(box2i b) {
    return "(" + std::to_string(b.min_x) + ", " + std::to_string(b.min_y) + ", " + std::to_string(b.max_x) + ", " +
           std::to_string(b.max_y) + ")";
}

// ---- the widest texts ----

// The label text of a float parameter at a normalized value (display text, a
// space, the unit), as the value labels compose it.
std::string labelText(const fw::Parameter& p, double normalized) {
    char display[128];
    p.normalizedToDisplayN(normalized, display, sizeof display);
    return std::string(display) + " " + (p.label() ? p.label() : "");
}

struct Widest {
    std::string text;
    double normalized = 0;  // value labels: the value that shows it
    int width = -1;         // ink width at the size measured
};

// The widest text a value label can show at a text size: its parameter swept
// over the whole normalized range, evenly and down to the smallest values a
// double holds (the input level's decibels grow without bound toward 0).
Widest widestLabelText(fw::Font& font, const fw::Parameter& p, float size, float spacing) {
    std::vector<double> values;
    for (int i = 0; i <= 2000; ++i) values.push_back(i / 2000.0);
    for (double e = -1.0; e > -330.0; e -= 0.25) values.push_back(std::pow(10.0, e));
    Widest w;
    for (const double n : values) {
        const std::string t = labelText(p, n);
        const int width = font.measureText(t, size, spacing).width();
        if (width > w.width) w = {t, n, width};
    }
    return w;
}

// The widest text of a peak read-out: every maximum it can print, from the
// smallest normal float (after a reset) to the largest, in hundredths, and
// the infinities.
Widest widestReadoutText(fw::Font& font, float size, float spacing) {
    Widest w;
    auto consider = [&](const char* t) {
        const int width = font.measureText(t, size, spacing).width();
        if (width > w.width) w = {t, 0, width};
    };
    char text[ovf::kReadoutTextSize];
    for (long hundredths = -75860; hundredths <= 77064; ++hundredths) {
        ovf::formatReadout(static_cast<float>(hundredths) * 0.01f, text);
        consider(text);
    }
    consider("-inf");
    consider("inf");
    consider("0.0");
    return w;
}

// ---- one editor at one size ----

// The editor with every text at its widest and the notice closed, and the ink
// of each of its widgets (what hiding the widget changes).
struct Scene {
    explicit Scene(EditorSize size) : size(size) {
        e.resize(size.w, size.h);
        e.click(size.w / 2, size.h / 2);  // closes the notice
    }
    ovf::OrlanLimiterGUI& gui() { return e.gui(); }
    float scale() const { return float(size.w) / 735.0f; }

    // Takes the ink of every child but the notice from the current state.
    void takeInk() {
        const fw::OwnedImage<RGBA> all = editortest::copyOf(e.paintAll());
        inks.clear();
        for (int i = 0; i < gui().childCount(); ++i) {
            fw::UIElement& c = *gui().child(i);
            if (&c == &gui().notice() || !c.isVisible()) {
                inks.emplace_back(size.w, size.h);
                continue;
            }
            c.setVisible(false);
            inks.push_back(differing(all.toRef(), e.paintAll()));
            c.setVisible(true);
        }
        e.paintAll();
    }
    int indexOf(const fw::UIElement& w) {
        for (int i = 0; i < gui().childCount(); ++i)
            if (gui().child(i) == &w) return i;
        return -1;
    }

    EditorSize size;
    ovf::OffscreenEditor e;
    std::vector<Mask> inks;  // by child
};

// What a text must satisfy. Returns an empty text when it does, otherwise why not.
std::string checkText(Scene& s, const fw::UIElement& widget, const Mask& ink, box2i measured, bool plated) {
    const box2i box = widget.position();
    const box2i b = ink.bounds();
    if (b.empty()) return "no ink";
    if (!box.grow(-1).contains(b)) return "ink " + str(b) + " not inside the box " + str(box) + " less a pixel";
    // Cut ink would come out narrower or lower than the text it draws.
    if (b.width() < measured.width() - 2 || b.height() < measured.height() - 2)
        return "ink " + str(b) + " smaller than the text (" + std::to_string(measured.width()) + " x " +
               std::to_string(measured.height()) + ")";
    const fw::OwnedImage<RGBA>& background = s.gui().cachedBackground();
    for (int y = b.min_y; y < b.max_y; ++y)
        for (int x = b.min_x; x < b.max_x; ++x) {
            if (!ink.at(x, y)) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (plated && luminance(background.at(px, py)) < kPlateLuminance)
                        return "ink at (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") less than a pixel from the plate's edge";
                    for (size_t j = 0; j < s.inks.size(); ++j)
                        if (s.gui().child(int(j)) != &widget && s.inks[j].at(px, py))
                            return "ink at (" + std::to_string(x) + ", " + std::to_string(y) +
                                   ") touches child " + std::to_string(j + 1);
                }
        }
    return {};
}

// ---- the cases the fixed text sizes cannot fit ----

struct Named {
    const char* widget;
    int width;  // editor width
};
const Named kCannotFit[] = {
    {"free-edition notice", 478},
};

bool named(const std::string& widget, int width) {
    return std::any_of(std::begin(kCannotFit), std::end(kCannotFit),
                       [&](const Named& n) { return widget == n.widget && width == n.width; });
}

void expectFit(const std::string& widget, EditorSize size, const std::string& why) {
    const std::string where = widget + " at " + std::to_string(size.w) + " x " + std::to_string(size.h);
    if (named(widget, size.w))
        EXPECT_FALSE(why.empty()) << where << " fits now: take it off the named cases and the README";
    else
        EXPECT_TRUE(why.empty()) << where << ": " << why;
}

struct LabelCase {
    const char* widget;
    int param;
    bool plated;  // black text on a light plate; the grey ones sit on the dark panel
};
const LabelCase kLabels[] = {
    {"Input level value", ovf::paramInputLevel, false}, {"Top clipping value", ovf::paramTopClipping, true},
    {"Bottom clipping value", ovf::paramBottomClipping, true}, {"Ceiling value", ovf::paramCeiling, true},
    {"Knee bandwitdh value", ovf::paramKnee, true},      {"Makeup gain value", ovf::paramMakeupGain, true},
    {"Mix value", ovf::paramMix, false},
};

TEST(TextFit, EveryTextAtItsWidestFitsAtEverySize) {
    for (const EditorSize size : kSizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        Scene s(size);
        fw::Font& font = s.gui().editorFont();

        // Every value label at its widest.
        std::vector<Widest> widest;
        for (const LabelCase& c : kLabels) {
            ovf::UIAdvParamLabel& label = s.gui().valueLabel(c.param);
            widest.push_back(widestLabelText(font, *label.parameter(), label.textSize(), label.letterSpacing()));
            s.e.setFromHost(c.param, widest.back().normalized);
        }
        s.e.settle();
        for (size_t i = 0; i < std::size(kLabels); ++i)
            ASSERT_EQ(s.gui().valueLabel(kLabels[i].param).displayText(), widest[i].text);

        // Both read-outs at their widest.
        ovf::UIPEAKClickableLabel* readouts[] = {&s.gui().inputReadout(), &s.gui().outputReadout()};
        const Widest readout = widestReadoutText(font, readouts[0]->textSize(), readouts[0]->letterSpacing());
        for (ovf::UIPEAKClickableLabel* r : readouts) r->setText(readout.text.c_str());

        s.takeInk();

        for (size_t i = 0; i < std::size(kLabels); ++i) {
            ovf::UIAdvParamLabel& label = s.gui().valueLabel(kLabels[i].param);
            const box2i measured = font.measureText(widest[i].text, label.textSize(), label.letterSpacing());
            expectFit(kLabels[i].widget, size,
                      checkText(s, label, s.inks[size_t(s.indexOf(label))], measured, kLabels[i].plated));
        }
        const char* readoutNames[] = {"input peak read-out", "output peak read-out"};
        for (int i = 0; i < 2; ++i) {
            const box2i measured = font.measureText(readout.text, readouts[i]->textSize(), readouts[i]->letterSpacing());
            expectFit(readoutNames[i], size,
                      checkText(s, *readouts[i], s.inks[size_t(s.indexOf(*readouts[i]))], measured, true));
        }
        for (int i = 0; i < s.gui().childCount(); ++i)
            if (auto* version = dynamic_cast<ovf::UILabel*>(s.gui().child(i))) {
                const box2i measured =
                    font.measureText(version->text(), float(version->fontSize()), ovf::UILabel::kLetterSpacing);
                expectFit("version label", size, checkText(s, *version, s.inks[size_t(i)], measured, true));
            }

        std::printf("%d x %d:", size.w, size.h);
        for (size_t i = 0; i < std::size(kLabels); ++i)
            std::printf(" \"%s\" %d/%d", widest[i].text.c_str(), widest[i].width,
                        s.gui().valueLabel(kLabels[i].param).width());
        std::printf(" \"%s\" %d/%d\n", readout.text.c_str(), readout.width, readouts[0]->width());
    }
}

// The notice's lines: its ink is what the text changes on the bare panel (a
// notice without text in the same place). At every size each non-empty line
// shows whole, inside the panel with a pixel to spare.
TEST(TextFit, NoticeLinesFitAtEverySize) {
    const int lines = int(std::count_if(ovf::kFreeEditionNoticeText.begin(), ovf::kFreeEditionNoticeText.end(),
                                        [](char c) { return c == '\n'; }));
    for (const EditorSize size : kSizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        ovf::OffscreenEditor e;
        e.resize(size.w, size.h);
        ovf::UIClickable_NagScreen& notice = e.gui().notice();
        auto* bare = new ovf::UIClickable_NagScreen(e.gui().uiContext(), e.gui().editorFont(), "");
        e.gui().addChild(bare);
        bare->setPosition(notice.position());
        bare->setVisible(false);
        const fw::OwnedImage<RGBA> shown = editortest::copyOf(e.paintAll());
        notice.setVisible(false);
        bare->setVisible(true);
        const Mask ink = differing(shown.toRef(), e.paintAll());

        // Five lines hold text; each is one band of ink rows.
        int nonEmpty = 0;
        std::string_view rest = ovf::kFreeEditionNoticeText;
        for (int i = 0; i <= lines; ++i) {
            const size_t end = rest.find('\n');
            if (!rest.substr(0, end).empty()) ++nonEmpty;
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        const box2i b = ink.bounds();
        std::string why;
        if (ink.bands() != nonEmpty)
            why = std::to_string(ink.bands()) + " lines of ink for " + std::to_string(nonEmpty) + " lines of text";
        else if (!notice.position().grow(-1).contains(b))
            why = "ink " + str(b) + " not inside the panel " + str(notice.position()) + " less a pixel";
        expectFit("free-edition notice", size, why);
    }
}

}  // namespace
