#pragma once
// UIContext: what every element of one editor shares: the editor root
// (GUIGraphics), the focused, dragged and mouse-over elements, the last mouse
// state, and the editor's size services for widgets (the window resizer).
//
// Mouse contract, as GUIGraphics dispatches it:
// - A click goes to the topmost visible element under the pointer (the one
//   drawn last: deepest child first, the children in reverse drawing order,
//   see UIElement's Stacking); an element returning Click::unhandled passes it
//   on to the elements below. handled gives it the focus; handledKeepFocus
//   leaves the focus; startDrag makes it the dragged and the mouse-over
//   element, gives it the focus, then calls onBeginDrag. A click that no
//   element handles drops the focus. So an element that closes in onFocusExit
//   (a pop-up menu) closes when another element takes the focus or a click
//   lands on nothing, and stays open under a handledKeepFocus click.
// - While an element is dragged it stays the mouse-over element and gets
//   onMouseDrag per move (no onMouseMove to anyone); the release calls its
//   onStopDrag, then the mouse-over element is found again under the pointer.
// - Otherwise a move makes the topmost visible element under the pointer the
//   mouse-over element (onMouseExit to the old one, onMouseEnter to the new),
//   which then gets onMouseMove. The pointer leaving the window ends the
//   mouse-over (onMouseExit) unless a drag holds it; closing the window ends
//   the drag, then the mouse-over.
//
// Threads: every operation runs on the editor's input thread (the window
// event thread on Linux), except gui(), which any thread may call.
#include "framework/window/window.h"

namespace fw {

class GUIGraphics;
class UIElement;

class UIContext {
public:
    explicit UIContext(GUIGraphics* gui) : gui_(gui) {}
    UIContext(const UIContext&) = delete;
    UIContext& operator=(const UIContext&) = delete;

    GUIGraphics* gui() const { return gui_; }

    UIElement* focused() const { return focused_; }
    UIElement* dragged() const { return dragged_; }
    UIElement* mouseOver() const { return mouseOver_; }
    MouseState mouseState() const { return mouseState_; }
    // Last pointer position, editor pixels.
    int mouseX() const { return mouseX_; }
    int mouseY() const { return mouseY_; }

    // Moves the focus: onFocusExit to the old element, onFocusEnter to the new one.
    void setFocused(UIElement* e);
    // onMouseExit to the old element, onMouseEnter to the new one.
    void setMouseOver(UIElement* e);
    // Ends any drag, then: focus, dragged, mouse-over, onBeginDrag.
    void beginDragging(UIElement* e);
    // onStopDrag to the dragged element, then no element is dragged.
    void stopDragging();

    void setMouseState(int x, int y, MouseState m) {
        mouseX_ = x;
        mouseY_ = y;
        mouseState_ = m;
    }

    // An element being destroyed: every reference to it is dropped (no callbacks).
    void forgetElement(UIElement* e);

    // ---- editor size services (forwarded to GUIGraphics) ----
    int getUIWidth() const;
    int getUIHeight() const;
    int getDefaultUIWidth() const;
    int getDefaultUIHeight() const;
    bool isUIResizable() const;
    // The valid size nearest to (width, height) (SizeConstraints rule).
    void getUINearestValidSize(int* width, int* height) const;
    // Asks for a new editor size (made valid first); true when it was taken.
    bool requestUIResize(int width, int height);

private:
    GUIGraphics* gui_;
    UIElement* focused_ = nullptr;
    UIElement* dragged_ = nullptr;
    UIElement* mouseOver_ = nullptr;
    MouseState mouseState_{};
    int mouseX_ = 0, mouseY_ = 0;
};

}  // namespace fw
