/*
 * Changes three shared element pointers and runs element callbacks around each change; the size
 * queries forward to the editor root and give 0 or false without one. A drag is built from the
 * other operations: the old drag ends, focus and mouse-over move, and only then does onBeginDrag
 * run.
 */
#include "framework/ui/context.h"

#include "framework/ui/element.h"
#include "framework/ui/guigraphics.h"

namespace fw {

void UIContext::setFocused(UIElement* e) {
    if (focused_ == e) return;
    UIElement* old = focused_;
    // Switched before the callbacks run, so isFocused() already gives the new answer inside them.
    focused_ = e;
    if (old) old->onFocusExit();
    if (e) e->onFocusEnter();
}

void UIContext::setMouseOver(UIElement* e) {
    if (mouseOver_ == e) return;
    UIElement* old = mouseOver_;
    mouseOver_ = e;
    if (old) old->onMouseExit();
    if (e) e->onMouseEnter();
}

void UIContext::beginDragging(UIElement* e) {
    stopDragging();
    setFocused(e);
    dragged_ = e;
    setMouseOver(e);
    if (e) e->onBeginDrag();
}

void UIContext::stopDragging() {
    UIElement* d = dragged_;
    if (!d) return;
    // Runs while the element still counts as dragged; the pointer is cleared only once the
    // callback has returned.
    d->onStopDrag();
    dragged_ = nullptr;
}

void UIContext::forgetElement(UIElement* e) {
    if (focused_ == e) focused_ = nullptr;
    if (dragged_ == e) dragged_ = nullptr;
    if (mouseOver_ == e) mouseOver_ = nullptr;
}

int UIContext::getUIWidth() const { return gui_ ? gui_->currentWidth() : 0; }
int UIContext::getUIHeight() const { return gui_ ? gui_->currentHeight() : 0; }
int UIContext::getDefaultUIWidth() const { return gui_ ? gui_->sizeConstraints().defaultWidth() : 0; }
int UIContext::getDefaultUIHeight() const { return gui_ ? gui_->sizeConstraints().defaultHeight() : 0; }
bool UIContext::isUIResizable() const { return gui_ && gui_->isResizeable(); }

void UIContext::getUINearestValidSize(int* width, int* height) const {
    if (gui_) gui_->sizeConstraints().nearestValidSize(width, height);
}

bool UIContext::requestUIResize(int width, int height) {
    return gui_ && gui_->requestUIResize(width, height);
}

}  // namespace fw
