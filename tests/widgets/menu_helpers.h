#pragma once
// Fixtures for the menu tests: an editor with one menu, its parameter and the
// preset parameters joined to a client whose host command records the
// edits, neighbours below and beside the menu, and the expected look of a
// cell drawn by the test itself with the same font.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/blend.h"
#include "widget_host.h"

namespace wtest {

inline const std::string_view kItemTexts[] = {"Zero", "One", "Two", "Three", "Four", "Five",
                                              "Six",  "Seven", "Eight", "Nine", "Ten", "Eleven"};

inline const MouseState kAltKey{.altPressed = true};

// An editor of 300 x 300 holding a menu at `box`, above two neighbours.
template <typename W>
struct MenuHost {
    template <typename... Args>
    MenuHost(box2i box, IntegerParameter* p, Args&&... args) : gui(300, 300), host(gui), param(p) {
        client.setHostCommand(&recorder);
        p->setClient(&client);
        // Created before its neighbours: the menu's own z-order has to put it above them.
        menu = new W(gui.uiContext(), p, std::forward<Args>(args)...);
        below = new uitest::LogElement(gui.uiContext(), "below", &log);
        beside = new uitest::LogElement(gui.uiContext(), "beside", &log);
        gui.addChild(menu);
        gui.addChild(below);
        gui.addChild(beside);
        host.resize(300, 300);
        menu->setPosition(box);
        // Under the rest of the menu's box (a vertical menu's lower cells, a horizontal one's right-hand cells).
        below->setPosition(box2i{box.min_x, box.min_y + box.height() / 2, box.max_x, box.max_y + 20});
        beside->setPosition(box2i{box.max_x - box.width() / 3, box.min_y, box.max_x + 20, box.max_y});
        host.paintAll();
        recorder.events.clear();
        log.clear();
    }
    ~MenuHost() {
        gui.destroyChildren();
        param->setClient(nullptr);
    }
    void join(Parameter* p) { p->setClient(&client); }

    // Editor pixels of a point in the menu.
    int ex(int x) const { return menu->position().min_x + x; }
    int ey(int y) const { return menu->position().min_y + y; }
    // A click and its release at a point of the menu.
    void clickAt(int x, int y, MouseState m = {}) {
        host.click(ex(x), ey(y), MouseButton::left, false, m);
        host.release(ex(x), ey(y), MouseButton::left, m);
    }
    void moveTo(int x, int y) { host.move(ex(x), ey(y)); }
    RGBA at(int x, int y) const { return host.image().at(ex(x), ey(y)); }
    bool logged(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }

    HostGui gui;
    OffscreenHost host;
    IntegerParameter* param;
    BareClient client;
    RecordingHost recorder;
    std::vector<std::string> log;
    W* menu = nullptr;
    uitest::LogElement* below = nullptr;
    uitest::LogElement* beside = nullptr;
};

// How a menu cell looks over the editor background: the cell's colour filled
// over it, the text drawn centred with the editor's font (skipped when empty),
// composited by the colour's alpha.
struct CellLook {
    RGBA color;
    std::string_view text;
    float textSize;
    float letterSpacing;
    RGBA textColor;
};

// Compares the editor pixels of `cell` (menu coordinates) with CellLook;
// reports the first difference.
template <typename W>
::testing::AssertionResult cellLooks(const MenuHost<W>& h, box2i cell, const CellLook& look) {
    OwnedImage<RGBA> diffuse(cell.width(), cell.height());
    diffuse.toRef().fillAll(look.color);
    if (!look.text.empty())
        fillText(diffuse.toRef(), displayFont(), look.text, look.textSize, look.letterSpacing, look.textColor,
                 static_cast<float>(cell.width()) * 0.5f, static_cast<float>(cell.height()) * 0.5f);
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const int mx = cell.min_x + x, my = cell.min_y + y;
            const RGBA bg = h.host.image().at(h.ex(mx), h.ey(my));
            const RGBA expected = blendRGBA(diffuse.at(x, y), backgroundAt(h.ex(mx), h.ey(my)), look.color.a);
            if (!(bg == expected))
                return ::testing::AssertionFailure()
                       << "menu pixel (" << mx << ", " << my << ") is " << int(bg.r) << "," << int(bg.g) << ","
                       << int(bg.b) << " instead of " << int(expected.r) << "," << int(expected.g) << ","
                       << int(expected.b);
        }
    return ::testing::AssertionSuccess();
}

// Whether the pixels of `area` (menu coordinates) are the editor background.
template <typename W>
bool showsBackground(const MenuHost<W>& h, box2i area) {
    for (int y = area.min_y; y < area.max_y; ++y)
        for (int x = area.min_x; x < area.max_x; ++x)
            if (!(h.at(x, y) == backgroundAt(h.ex(x), h.ey(y)))) return false;
    return true;
}

// Gestures as "begin i" ... "end i": true when every begin has its end, in order.
inline bool gesturesBalanced(const std::vector<std::string>& events) {
    int open = 0;
    for (const std::string& e : events) {
        if (e.rfind("begin", 0) == 0) ++open;
        if (e.rfind("end", 0) == 0 && --open < 0) return false;
    }
    return open == 0;
}

}  // namespace wtest
