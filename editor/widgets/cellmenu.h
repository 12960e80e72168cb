#pragma once
// UICellMenu: what the program's menus share. A menu presents an integer
// parameter as a row or a column of cells, one per value lo..hi (N = hi - lo
// + 1 items, item k showing the value lo + k). Along the menu's axis each cell
// is H = int(length / N) pixels long (length: the box's height for a vertical
// menu, its width for a horizontal one), so the cell of item k covers k*H to
// k*H + H over the box's whole breadth; the rest of the box (length - N*H) is
// outside the menu. A pop-up menu shows only the cell of the current value
// while closed and opens over its neighbours into all its cells; a fixed
// menu shows all its cells all the time.
//
// Input: a click on the closed pop-up's cell opens it; a click on a cell of
// the open menu sets the parameter to that cell's value in one edit gesture
// (begin, set, end), then chooseItem lets the kind of menu add its own edits
// (the vertical menus' preset rows), then a pop-up closes. Alt with a click
// on a cell restores the parameter's default instead, and a pop-up closes.
// Every click the menu takes starts a framework drag, which gives the menu
// the keyboard focus: a pop-up closes when another element takes the focus or
// a click lands on nothing. A click inside the box but outside every cell of
// the open pop-up closes it; outside the cells of the closed one it is not the
// menu's and reaches the elements below. Opening, or closing without a
// choice, changes no parameter.
//
// Drawing (buffered: colour and opacity of the menu's size): each drawn cell
// is filled with its colour (normal, hovered: the pointer over the cell of
// the open menu, selected: the current value's cell of the open menu and the
// closed menu's cell while the pointer is over it), then either its item
// text or, once setImage gave one, the image's frame of its item (the image
// is a strip of N frames along the menu's axis, resampled in reflow to N
// cells); its opacity is the colour's alpha; the rest of the box stays
// transparent, so what lies under a closed pop-up shows through.
//
// Pop-ups raise their z-order to kPopupZOrder so that, opened, they lie over
// the widgets of the default order 0 for drawing and for the pointer.
//
// Threads: input, reflow, the accessors and the tick run on the editor's
// threads, drawing on a drawing-pool thread; the framework serialises them.
// The parameter's value is read at each use (it may change on the audio
// thread at any moment); onParameterChanged, on whatever thread changed it,
// only marks the menu dirty.
#include <cstdint>
#include <span>
#include <string_view>

#include "framework/client/params.h"
#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/graphics/resize.h"
#include "framework/ui/bufferedelement.h"

namespace ovf {

// The item texts of a menu: text k is shown for the value lo + k. The menu
// keeps the view only: the texts must outlive it. Items without a text show
// no text.
using MenuLabels = std::span<const std::string_view>;

class UICellMenu : public fw::UIBufferedElementRaw, public fw::IParameterListener {
public:
    static constexpr int kPopupZOrder = 1;

    enum class Axis { vertical, horizontal };

    // What distinguishes the kinds of menu.
    struct Style {
        Axis axis;
        bool popup;  // closed after construction, closes on a choice, a miss or focus loss
        int fills;   // times each cell's rectangle is filled (1 or 2)
        fw::RGBA normalColor, hoverColor, selectedColor;
        float textSize;
        fw::RGBA textColor;
    };

    // ---- geometry [editor's threads]; derived at each use ----
    // N, the number of values of the parameter (0 when its range is empty).
    int64_t itemCount() const;
    // H, the cell length along the axis: 0 when N is 0 or exceeds the length.
    int cellLength() const;
    // The item of the parameter's current value (may lie outside 0..N-1 when
    // the parameter was built with a default outside its range).
    int currentItem() const;
    // The cell under an axis coordinate: int(float(v) / float(H)); kNoCell when H is 0.
    static constexpr int kNoCell = INT32_MAX;
    int cellIndex(int v) const;
    bool isOpen() const { return isOpen_; }
    fw::IntegerParameter* parameter() const { return param_; }

    fw::RGBA normalColor() const { return style_.normalColor; }
    fw::RGBA hoverColor() const { return style_.hoverColor; }
    fw::RGBA selectedColor() const { return style_.selectedColor; }
    fw::RGBA textColor() const { return style_.textColor; }
    bool drawsText() const { return drawText_; }

    // ---- element [editor's threads] ----
    bool contains(int x, int y) override;
    fw::Click onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick, fw::MouseState mstate) override;
    void onMouseMove(int x, int y, int dx, int dy, fw::MouseState mstate) override;
    void onMouseExit() override;
    void onFocusExit() override;
    void reflow() override;
    // [drawing thread]
    void onDrawBufferedRaw(fw::ImageRef<fw::RGBA> diffuseMap, fw::ImageRef<fw::L8> opacityMap) override;

    // ---- IParameterListener ----
    void onParameterChanged(fw::Parameter* sender) override;  // [any thread] marks the menu dirty

protected:
    // Listens to param while it is in the editor (UIElement::listenTo).
    UICellMenu(fw::UIContext& context, fw::IntegerParameter* param, MenuLabels itemLabels, fw::Font& font,
               const Style& style);

    // [editor's input thread] After the parameter took the value of a chosen
    // cell (inside the menu's click, before a pop-up closes).
    virtual void chooseItem(int value) {}

    // ---- accessors, made public by the kinds that have them [UI thread]; none redraws ----
    // Text size 16·f, letter spacing 2·f.
    void settextresizefactor(int f);
    float textSize() const { return textSize_; }
    float textSize(float s) { return textSize_ = s; }
    float letterSpacing() const { return letterSpacing_; }
    float letterSpacing(float s) { return letterSpacing_ = s; }
    fw::Font& font() const { return *font_; }
    fw::Font& font(fw::Font& f) { return *(font_ = &f); }
    // Takes the image (a strip of N frames along the menu's axis, frame k for
    // item k); the item texts are no longer drawn. Resampled to the menu's
    // cells now and at every reflow; a second image replaces the first.
    void setImage(fw::OwnedImage<fw::RGBA> image);
    // Sets the text colour and redraws.
    fw::RGBA color(fw::RGBA c);

private:
    int axisLength() const;   // the box's extent along the axis
    int breadth() const;      // across it
    int axisCoord(int x, int y) const { return style_.axis == Axis::vertical ? y : x; }
    void close();             // isOpen := false and redraw
    void setToValue(int v);   // one edit gesture on param
    void resampleImage();
    // The cell rectangle of index j, in menu coordinates.
    fw::box2i cellBox(int j, int h) const;
    void blendFrame(fw::ImageRef<fw::RGBA> diffuse, fw::box2i cell, int item) const;

    Style style_;
    bool drawText_ = true;
    float textSize_;
    fw::IntegerParameter* param_;
    fw::Font* font_;
    float letterSpacing_ = 0;
    bool isOpen_;
    int lastMouse_ = 0;  // axis coordinate of the last move over the menu
    MenuLabels itemLabels_;
    bool hasImage_ = false;
    fw::OwnedImage<fw::RGBA> image_;
    fw::OwnedImage<fw::RGBA> resizedImage_;
    fw::Resizer resizer_;
};

}  // namespace ovf
