/*
 * Shows an integer parameter as a row or column of equal cells, one per value, and turns clicks on
 * them into parameter edits. Hit testing, clicking and drawing share cellLength(), so what is
 * drawn and what is clicked agree. An open menu has a cell for each item; a closed one has a
 * single cell, at index 0, showing the current item. An optional image is resampled into a strip
 * of frames when it is set or the box reflows, and drawing blends the matching frame into each
 * cell.
 */
#include "editor/widgets/cellmenu.h"

#include <algorithm>
#include <utility>

#include "framework/graphics/aafill.h"
#include "framework/ui/context.h"

namespace ovf {

// A popup starts closed and gets its own z-order; any other menu is open from the start, and the
// click and focus handlers close popups only.
UICellMenu::UICellMenu(fw::UIContext& context, fw::IntegerParameter* param, MenuLabels itemLabels, fw::Font& font,
                       const Style& style)
    : fw::UIBufferedElementRaw(context, 0), style_(style), textSize_(style.textSize), param_(param), font_(&font),
      isOpen_(!style.popup), itemLabels_(itemLabels) {
    if (style_.popup) setZOrder(kPopupZOrder);
    listenTo(param_, this);
}

// ---------------------------------------------------------------- geometry

int UICellMenu::axisLength() const { return style_.axis == Axis::vertical ? height() : width(); }
int UICellMenu::breadth() const { return style_.axis == Axis::vertical ? width() : height(); }

int64_t UICellMenu::itemCount() const {
    // Computed in 64 bits because the full int range holds 2^32 values; a maximum below the
    // minimum counts as no items.
    const int64_t n = int64_t{param_->maxValue()} - int64_t{param_->minValue()} + 1;
    return n > 0 ? n : 0;
}

int UICellMenu::cellLength() const {
    const int64_t n = itemCount();
    const int length = axisLength();
    // 0 means "no cells" to the callers. Refusing more items than pixels keeps every other result
    // at 1 or more, and the item count within int. The truncation can leave spare pixels at the
    // end: 100 pixels for 3 items give cells of 33 and one pixel that belongs to no item.
    if (n == 0 || length <= 0 || n > length) return 0;
    // The length divided as floats and truncated; exact for any box size.
    return static_cast<int>(static_cast<float>(length) / static_cast<float>(n));
}

int UICellMenu::currentItem() const {
    // The subtraction is done in 64 bits and clamped so that it cannot overflow int. The result is
    // not limited to the item range; callers that need a real item check it against itemCount().
    const int64_t c = int64_t{param_->value()} - int64_t{param_->minValue()};
    return static_cast<int>(std::clamp<int64_t>(c, INT32_MIN + 1, INT32_MAX - 1));
}

int UICellMenu::cellIndex(int v) const {
    const int h = cellLength();
    if (h <= 0) return kNoCell;
    // The cast truncates toward zero: with cells of 33, coordinate 40 gives 1 and 99 gives 3,
    // which is past the last of 3 items, but -5 gives 0. An index is therefore no proof that the
    // point lies in the box; contains() tests that separately.
    return static_cast<int>(static_cast<float>(v) / static_cast<float>(h));
}

fw::box2i UICellMenu::cellBox(int j, int h) const {
    if (style_.axis == Axis::vertical) return fw::box2i{0, j * h, width(), j * h + h};
    return fw::box2i{j * h, 0, j * h + h, height()};
}

// ------------------------------------------------------------------- input

bool UICellMenu::contains(int x, int y) {
    // As unsigned, a negative coordinate becomes a huge one, so one comparison per axis covers
    // both ends.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width()) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height()))
        return false;
    const int r = cellIndex(axisCoord(x, y));
    if (r == kNoCell) return false;
    // A closed menu claims just its first cell, though its box keeps the full length.
    return isOpen_ ? r >= 0 && r < itemCount() : r == 0;
}

void UICellMenu::close() {
    isOpen_ = false;
    setDirtyWhole();
}

void UICellMenu::setToValue(int v) {
    // Begin and end enclose the change so that it forms one complete edit gesture.
    param_->beginParamEdit();
    param_->setFromGUI(v);  // clamped to the parameter's range
    param_->endParamEdit();
}

// Works out the target item first, then acts in order: Alt resets to the default, a closed menu
// opens, an open one takes the item. A popup thus needs two clicks to change its value, while an
// Alt-click on its closed cell resets it without opening.
fw::Click UICellMenu::onMouseClick(int x, int y, fw::MouseButton, bool, fw::MouseState mstate) {
    const int r = cellIndex(axisCoord(x, y));
    const int64_t n = itemCount();
    int t = -1;  // the target item; -1: none
    if (isOpen_) {
        if (r < 0) {
            if (style_.popup) close();
            return fw::Click::startDrag;
        }
        if (r != kNoCell && r < n) t = r;
    } else {
        if (r != 0) return fw::Click::unhandled;
        // The current item serves only the Alt test below; a plain click on a closed menu opens it
        // and changes no value.
        const int c = currentItem();
        if (c >= 0 && c < n) t = c;
    }
    if (mstate.altPressed && t >= 0) {
        setToValue(param_->defaultValue());
        if (isOpen_ && style_.popup) close();
        return fw::Click::startDrag;
    }
    if (!isOpen_) {
        isOpen_ = true;
        setDirtyWhole();
        return fw::Click::startDrag;
    }
    // Reached on the spare pixels behind the last cell: a popup closes there without a change,
    // another menu stays as it is.
    if (t < 0) {
        if (style_.popup) close();
        return fw::Click::startDrag;
    }
    // Items count from 0, values from the parameter's minimum: with a minimum of 2, item 3 stands
    // for value 5. The sum is formed in 64 bits before it is narrowed.
    const int value = static_cast<int>(int64_t{param_->minValue()} + t);
    setToValue(value);
    // Runs after the edit has ended, and only for a picked item, not for a reset to the default.
    chooseItem(value);
    if (style_.popup) close();
    return fw::Click::startDrag;
}

void UICellMenu::onMouseMove(int x, int y, int, int, fw::MouseState) {
    // Only the coordinate is kept; drawing derives the hovered cell from it, so the highlight
    // follows the cell size and open state of that moment.
    lastMouse_ = axisCoord(x, y);
    setDirtyWhole();
}

// There is no hover state to clear, since drawing asks the context which element the pointer is
// over; a repaint is enough.
void UICellMenu::onMouseExit() { setDirtyWhole(); }

void UICellMenu::onFocusExit() {
    if (style_.popup && isOpen_) close();
}

// [any thread, the audio thread included]
void UICellMenu::onParameterChanged(fw::Parameter*) { setDirtyWhole(); }

// --------------------------------------------------------------- accessors

void UICellMenu::settextresizefactor(int f) {
    textSize_ = static_cast<float>(16 * f);
    letterSpacing_ = static_cast<float>(2 * f);
}

fw::RGBA UICellMenu::color(fw::RGBA c) {
    style_.textColor = c;
    setDirtyWhole();
    return c;
}

void UICellMenu::setImage(fw::OwnedImage<fw::RGBA> image) {
    hasImage_ = true;
    // The image takes the place of the text labels.
    drawText_ = false;
    image_ = std::move(image);
    // Emptying the strip forces the resampling: resampleImage() compares sizes only and would
    // otherwise keep the previous image's pixels when the box has not changed.
    resizedImage_.size(0, 0);
    resampleImage();
    setDirtyWhole();
}

// -------------------------------------------------------------- resampling

void UICellMenu::reflow() { resampleImage(); }

// The image becomes N cells along the axis, the breadth across: frame k
// covers the cell of item k.
void UICellMenu::resampleImage() {
    if (!hasImage_) return;
    const int h = cellLength();
    const int along = static_cast<int>(h * itemCount());  // at most the box's length
    const int across = breadth();
    const int w = style_.axis == Axis::vertical ? across : along;
    const int ht = style_.axis == Axis::vertical ? along : across;
    if (resizedImage_.width() == w && resizedImage_.height() == ht && w > 0 && ht > 0) return;
    resizedImage_.size(w, ht);
    if (w <= 0 || ht <= 0 || image_.width() <= 0 || image_.height() <= 0) return;
    // An image that already has the strip's size is copied row by row, without resampling.
    if (image_.width() == w && image_.height() == ht) {
        for (int y = 0; y < ht; ++y) std::copy_n(image_.scanline(y), w, resizedImage_.scanline(y));
        return;
    }
    resizer_.resize(image_.toRef(), resizedImage_.toRef(), fw::ResizeMode::srgbStraightAlpha);
}

// ----------------------------------------------------------------- drawing

// Blends the frame of `item` into the cell: each channel becomes
// floor((s·a + d·(255 − a) + 127) / 255), a the image pixel's alpha.
void UICellMenu::blendFrame(fw::ImageRef<fw::RGBA> diffuse, fw::box2i cell, int item) const {
    const int h = cellLength();
    const bool vertical = style_.axis == Axis::vertical;
    const int fx = vertical ? 0 : item * h, fy = vertical ? item * h : 0;
    // Only a strip that matches the current cells is read.
    const int wantW = vertical ? breadth() : static_cast<int>(h * itemCount());
    const int wantH = vertical ? static_cast<int>(h * itemCount()) : breadth();
    if (resizedImage_.width() != wantW || resizedImage_.height() != wantH) return;
    if (item < 0 || item >= itemCount()) return;
    for (int y = 0; y < cell.height(); ++y) {
        const fw::RGBA* s = resizedImage_.scanline(fy + y) + fx;
        fw::RGBA* d = diffuse.scanline(cell.min_y + y) + cell.min_x;
        for (int x = 0; x < cell.width(); ++x) {
            const uint32_t a = s[x].a;
            auto ch = [a](uint32_t sv, uint32_t dv) {
                return static_cast<uint8_t>((sv * a + dv * (255u - a) + 127u) / 255u);
            };
            // With s = 200, d = 100 and a = 128 this is (25600 + 12700 + 127) / 255, so 150. The
            // destination's alpha is blended by the same rule as its colours.
            d[x] = fw::RGBA{ch(s[x].r, d[x].r), ch(s[x].g, d[x].g), ch(s[x].b, d[x].b), ch(s[x].a, d[x].a)};
        }
    }
}

// [drawing thread]
void UICellMenu::onDrawBufferedRaw(fw::ImageRef<fw::RGBA> diffuse, fw::ImageRef<fw::L8> opacity) {
    const int h = cellLength();
    if (h <= 0) return;  // no cell: nothing is drawn
    const int n = static_cast<int>(itemCount());  // at most the box's length, since h > 0
    const int c = currentItem();
    const int cells = isOpen_ ? n : 1;
    // The hovered cell, worked out from the last pointer position: an index
    // of the open menu, or the closed menu's one cell.
    int hovered = -1;
    bool closedHovered = false;
    if (context().mouseOver() == this) {
        const int r = cellIndex(lastMouse_);
        if (isOpen_ && r >= 0 && r < n) hovered = r;
        if (!isOpen_ && r == 0) closedHovered = true;
    }
    for (int j = 0; j < cells; ++j) {
        // Cell j is a place in the box, k the item shown there; they differ when the menu is
        // closed and cell 0 shows the current item.
        const int k = isOpen_ ? j : c;
        fw::RGBA color;
        // In an open menu hovering wins over being the current item; a closed cell shows the
        // selected colour only while hovered.
        if (!isOpen_)
            color = closedHovered ? style_.selectedColor : style_.normalColor;
        else
            color = j == hovered ? style_.hoverColor : j == c ? style_.selectedColor : style_.normalColor;
        const fw::box2i cell = cellBox(j, h).intersection(diffuse.box());
        if (cell.empty()) continue;
        // The fill and the text centre use the unclipped cell, so clipping at the image's edge
        // does not shift the label.
        const fw::box2i full = cellBox(j, h);
        for (int f = 0; f < style_.fills; ++f)
            fw::aaFillRectFloat(diffuse, static_cast<float>(full.min_x), static_cast<float>(full.min_y),
                                static_cast<float>(full.max_x), static_cast<float>(full.max_y), color, 1.0f);
        if (hasImage_) blendFrame(diffuse, cell, k);
        // There may be fewer labels than items, and a closed menu's k may lie outside the range;
        // such a cell gets its fill but no text.
        if (drawText_ && k >= 0 && k < n && static_cast<size_t>(k) < itemLabels_.size()) {
            const float cx = static_cast<float>(full.min_x) + static_cast<float>(full.width()) * 0.5f;
            const float cy = static_cast<float>(full.min_y) + static_cast<float>(full.height()) * 0.5f;
            fw::fillText(diffuse, *font_, itemLabels_[static_cast<size_t>(k)], textSize_, letterSpacing_,
                         style_.textColor, cx, cy, fw::HorizontalAlignment::center, fw::VerticalAlignment::center,
                         cell);
        }
        // The opacity comes from the fill colour alone, whatever the image or text drew in the
        // cell.
        opacity.cropImageRef(cell).fillAll(fw::L8{color.a});
    }
}

}  // namespace ovf
