#include "framework/ui/element.h"

#include <algorithm>
#include <cstdlib>

#include "framework/client/params.h"
#include "framework/core/alloc.h"
#include "framework/ui/context.h"
#include "framework/ui/guigraphics.h"

namespace fw {

UIElement::UIElement(UIContext& context, unsigned flags) : context_(&context), flags_(flags) {}

UIElement::~UIElement() {
    // A parent took it off its parameters before destroying it; this is
    // for an element deleted on its own.
    stopListening();
    destroyChildren();
    context_->forgetElement(this);
    // The root's lists are gone by now; any other element's requests stay,
    // without it as their owner.
    GUIGraphics* gui = context_->gui();
    if (gui && static_cast<UIElement*>(gui) != this) gui->forgetDirtyOwner(this);
}

void* UIElement::operator new(size_t bytes) { return mallocOrDie(bytes); }
void UIElement::operator delete(void* p) noexcept { std::free(p); }

box2i UIElement::position() const {
    LockGuard<SpinLock> g(positionLock_);
    return position_;
}

void UIElement::setPosition(box2i p) {
    {
        LockGuard<SpinLock> g(positionLock_);
        position_ = p;
    }
    // Called after the lock is released, because an override may call position() or width(), which
    // take the same lock.
    reflow();
}

void UIElement::addChild(UIElement* child) {
    if (!child) return;
    child->parent_ = this;
    children_.push_back(child);
    drawOrder_.push_back(child);
    sortDrawOrder();
    child->recomputeVisibilityStatus();
    child->startListening();
}

void UIElement::listenTo(Parameter* param, IParameterListener* listener) {
    if (!param || !listener) return;
    subscriptions_.push_back({param, listener});
    if (listening_) param->addListener(listener);
}

void UIElement::startListening() {
    if (listening_) return;
    listening_ = true;
    for (const Subscription& s : subscriptions_) s.param->addListener(s.listener);
}

void UIElement::stopListening() {
    if (!listening_) return;
    listening_ = false;
    // Once removed, no notification is under way for it (Parameter).
    for (const Subscription& s : subscriptions_) s.param->removeListener(s.listener);
}

// Children A, B, C with z-orders 0, 5, 0 draw as A, C, B.
void UIElement::sortDrawOrder() {
    // children_ is in list order: a stable sort of it keeps that order among equals.
    drawOrder_ = children_;
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [](const UIElement* a, const UIElement* b) { return a->zOrder_ < b->zOrder_; });
}

void UIElement::setZOrder(int z) {
    if (z == zOrder_) return;
    zOrder_ = z;
    if (parent_) parent_->sortDrawOrder();
    // Not marked as the element's own request: its picture is unchanged, yet the overlap with its
    // siblings must be repainted.
    markDirty(box2i{0, 0, width(), height()}, UILayer::allLayers, false);
}

void UIElement::destroyChildren() {
    while (!children_.empty()) {
        UIElement* c = children_.back();
        children_.pop_back();
        drawOrder_.erase(std::find(drawOrder_.begin(), drawOrder_.end(), c));
        c->stopListening();  // before its destructors start
        delete c;
    }
}

void UIElement::setVisible(bool visible) {
    visibleFlag_ = visible;
    // Compares effective visibility: under a hidden parent only the flag changes and nothing is
    // marked.
    const bool was = visible_;
    recomputeVisibilityStatus();
    if (was != visible_) markDirty(box2i{0, 0, width(), height()}, UILayer::allLayers, false);
}

void UIElement::recomputeVisibilityStatus() {
    // Set before the loop, since each child reads its parent's result.
    visible_ = visibleFlag_ && (parent_ ? parent_->isVisible() : true);
    for (UIElement* c : children_) c->recomputeVisibilityStatus();
}

void UIElement::setDirtyWhole(UILayer layer) {
    box2i p = position();
    setDirty(box2i{0, 0, p.width(), p.height()}, layer);
}

void UIElement::setDirty(box2i rect, UILayer layer) { markDirty(rect, layer, true); }

void UIElement::markDirty(box2i rect, UILayer layer, bool own) {
    // Read once, so the shift and the clip use the same box even if another thread asks while it
    // moves. With a box from (100, 50) to (140, 70), a rect from (-5, -5) to (10, 10) becomes
    // (100, 50) to (110, 60).
    const box2i p = position();
    const box2i r = rect.translate(p.min_x, p.min_y).intersection(p);
    if (r.empty()) return;
    GUIGraphics* gui = context_->gui();
    if (!gui) return;
    const bool pbr = layer == UILayer::allLayers || (layer == UILayer::guiLayer && isPBRElement());
    // Raised before queueing: a frame that takes the rectangle sees the new count.
    dirtyGeneration_.fetch_add(1, std::memory_order_acq_rel);
    gui->addDirtyRect(r, pbr, own ? this : nullptr);
}

bool UIElement::contains(int x, int y) {
    const box2i p = position();
    return x >= 0 && y >= 0 && x < p.width() && y < p.height();
}

bool UIElement::isMouseOver() const { return context_->mouseOver() == this; }
bool UIElement::isDragged() const { return context_->dragged() == this; }
bool UIElement::isFocused() const { return context_->focused() == this; }

}  // namespace fw
