#pragma once
// UIElement: the base of every widget and of the editor root (GUIGraphics).
//
// An element has a box in editor pixels (position()), a parent, the children
// it owns, a visibility flag and flags saying which layers it draws (raw, PBR)
// and whether the editor's tick animates it.
//
// Stacking: an element draws before its children, and the children draw in
// ascending z-order (zOrder(), 0 unless set), children of equal z-order in
// list order, each child's whole subtree before the next child. Input goes the
// opposite way: the element drawn last (topmost) is offered the pointer first.
// So a later child lies above an earlier one, and an element that opens over
// its neighbours (a pop-up menu) raises its z-order above theirs; where its
// contains() says no, the pointer reaches what lies below.
//
// Coordinates:
// - position() and the dirty rectangles handed to onDrawRaw / onDrawPBR are
//   in editor pixels. The maps handed to onDrawRaw / onDrawPBR are the
//   editor's whole layers (origin at the editor's top-left corner). Each
//   rectangle is already clipped to the window and to the element's box; the
//   element draws each one on its own, with the geometry of its whole box, so
//   a partial repaint gives the same pixels as a full one. boxView() and
//   toLocal() help widgets that prefer their own coordinates.
// - Mouse callbacks and contains() receive coordinates relative to the box's
//   top-left pixel. setDirty() takes a rectangle in the element's coordinates.
//
// Threads: setDirty / setDirtyWhole / position() may be called from any
// thread, the audio thread included: they take only short spin locks and
// never allocate. Everything else runs on the editor's threads, which the
// window serialises (input, tick and painting never overlap); onDrawRaw and
// onDrawPBR run on a drawing-pool thread, never concurrently for one element.
//
// Parameters: an element that listens to parameters names them in its
// constructor (listenTo); it is registered with them when it joins its
// parent (addChild), fully built, and taken off again just before it is
// destroyed, so no notification from another thread (the audio thread, a
// host's) ever reaches an object under construction or destruction. An
// element without a parent does not listen.
//
// Memory: elements come from the C heap (operator new of UIElement calls
// mallocOrDie; its placement form is declared too), so both `new` and
// mallocNew may create them; a parent destroys its children with delete,
// whose operator delete frees either.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/core/sync.h"
#include "framework/graphics/box.h"
#include "framework/graphics/image.h"
#include "framework/window/window.h"

namespace fw {

class UIContext;
class Parameter;
class IParameterListener;

// Result of onMouseClick.
enum class Click : int {
    handled = 0,           // handled; the element takes the keyboard focus
    handledKeepFocus = 1,  // handled; the focus does not change
    startDrag = 2,         // handled; the framework starts a drag of the element
    unhandled = 3,         // not handled: the click goes on to the elements below
};

// Which layer a dirty mark asks to repaint.
enum class UILayer : int {
    guiLayer = 0,   // the element's own layers: PBR (and raw) when flagged PBR, else raw
    rawOnly = 1,    // the raw layer only
    allLayers = 2,  // PBR and raw
};

class UIElement {
public:
    // Element flags.
    static constexpr unsigned flagRaw = 1;       // draws on the raw layer (onDrawRaw)
    static constexpr unsigned flagPBR = 2;       // draws on the PBR layer (onDrawPBR)
    static constexpr unsigned flagAnimated = 4;  // gets onAnimate on every tick

    UIElement(UIContext& context, unsigned flags);
    virtual ~UIElement();  // destroys the children
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

    static void* operator new(size_t bytes);
    static void operator delete(void* p) noexcept;
    // Placement forms, which the class-level operator new above would
    // otherwise hide: mallocNew constructs elements in C-heap blocks with them.
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    UIContext& context() const { return *context_; }
    unsigned flags() const { return flags_; }
    bool isRawElement() const { return (flags_ & flagRaw) != 0; }
    bool isPBRElement() const { return (flags_ & flagPBR) != 0; }
    bool isAnimated() const { return (flags_ & flagAnimated) != 0; }

    // [any thread] The box in editor pixels.
    box2i position() const;
    // [UI thread] Sets the box, then calls reflow(). Marks nothing dirty: the
    // caller marks the old and the new box when the move must show.
    void setPosition(box2i p);
    int width() const { return position().width(); }
    int height() const { return position().height(); }

    // ---- tree [UI thread] ----
    UIElement* parent() const { return parent_; }
    // Takes ownership of child (created with new or mallocNew): makes this its
    // parent, appends it to the children and derives its visibility from this.
    void addChild(UIElement* child);
    int childCount() const { return static_cast<int>(children_.size()); }
    UIElement* child(int i) const { return children_[static_cast<size_t>(i)]; }
    // The children in drawing order (ascending z-order, list order among equals).
    UIElement* childInDrawOrder(int i) const { return drawOrder_[static_cast<size_t>(i)]; }
    // Destroys every child (last first). A derived editor whose children use
    // its own members calls it (after closeUI) at the start of its destructor.
    void destroyChildren();

    // ---- stacking [UI thread] ----
    int zOrder() const { return zOrder_; }
    // Moves the element among its siblings (see Stacking) and marks its box
    // dirty when the order changed.
    void setZOrder(int z);

    // ---- visibility [UI thread] ----
    // Sets the element's own flag and re-derives the effective visibility of
    // it and its subtree; marks the box dirty when the effective visibility changed.
    void setVisible(bool visible);
    bool visibleFlag() const { return visibleFlag_; }
    // Effective visibility: own flag and the parent's effective visibility.
    bool isVisible() const { return visible_; }
    // Takes the effective visibility from the parent (visible without parent),
    // then recomputes the children's.
    void recomputeVisibilityStatus();

    // ---- dirty marks [any thread] ----
    // The element asks for a repaint of (part of) its box because its picture
    // may have changed; an element that tells showsCurrentDrawing() may see
    // such a request left out when its picture did not change after all.
    void setDirtyWhole(UILayer layer = UILayer::guiLayer);
    // rect in the element's coordinates; clipped to the box. Empty: nothing.
    void setDirty(box2i rect, UILayer layer = UILayer::guiLayer);
    // Counts dirty marks (raised before the rectangle is queued).
    uint32_t dirtyGeneration() const { return dirtyGeneration_.load(std::memory_order_acquire); }

    // ---- hit test and state [UI thread] ----
    // x, y relative to the box; default: inside the box.
    virtual bool contains(int x, int y);
    bool isMouseOver() const;
    bool isDragged() const;
    bool isFocused() const;

    // ---- mouse callbacks [window event thread]; x, y relative to the box ----
    virtual Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState mstate) {
        return Click::unhandled;
    }
    // True when handled; otherwise the wheel goes on to the elements below.
    virtual bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState mstate) {
        return false;
    }
    // Pointer moves over the element while nothing is dragged.
    virtual void onMouseMove(int x, int y, int dx, int dy, MouseState mstate) {}
    virtual void onMouseEnter() {}
    virtual void onMouseExit() {}
    // Drag: onBeginDrag after a click returned startDrag, onMouseDrag per move
    // (x, y relative to the box, may lie outside it), onStopDrag at the release.
    virtual void onBeginDrag() {}
    virtual void onMouseDrag(int x, int y, int dx, int dy, MouseState mstate) {}
    virtual void onStopDrag() {}
    virtual void onFocusEnter() {}
    virtual void onFocusExit() {}

    // [window tick thread] Called on visible elements flagged animated; dt and
    // time in seconds.
    virtual void onAnimate(double dt, double time) {}

    // [UI / window event thread] The box changed; lay out what depends on it.
    virtual void reflow() {}

    // [drawing thread] Raw layer: rawMap is the editor's whole raw image; the
    // rectangles (editor pixels) are disjoint, inside the window and the box.
    // The areas already hold what lies below (background, earlier elements).
    virtual void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {}
    // [drawing thread] PBR layer: the editor's whole diffuse, depth and
    // material maps; rectangles as for onDrawRaw.
    virtual void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                           std::span<const box2i> dirtyRects) {}
    // True when onDrawRaw replaces every pixel of every rectangle it is
    // handed, whatever they held (an opaque background). An editor root that
    // says so hides the PBR layer entirely (GUIGraphics: Painting).
    virtual bool drawsOpaque() const { return false; }
    // [painting thread, which no drawing, tick or input overlaps] True when
    // drawing the element now would give, on every layer it draws, exactly
    // the pixels that its last drawing of its whole box gave, and its box
    // still shows that drawing: same box, same state (ShownDrawing keeps the
    // account). The painting then leaves out the element's own repaint
    // requests (setDirty, setDirtyWhole); repaints that something else asks
    // for still draw it. Default false: every request is drawn.
    virtual bool showsCurrentDrawing() { return false; }

protected:
    // [UI thread, the constructor] listener (normally the element itself)
    // hears param from when the element joins its parent until just before
    // it is destroyed (see Parameters above).
    void listenTo(Parameter* param, IParameterListener* listener);

    // The editor map cropped to the element's box (clipped to the map): its
    // pixel (0, 0) is the box's top-left pixel when the box starts inside the map.
    template <typename T>
    ImageRef<T> boxView(ImageRef<T> map) const {
        return map.cropImageRef(position());
    }
    // An editor-pixel rectangle in the element's coordinates.
    box2i toLocal(box2i editorRect) const {
        box2i p = position();
        return editorRect.translate(-p.min_x, -p.min_y);
    }

private:
    struct Subscription {
        Parameter* param;
        IParameterListener* listener;
    };
    void startListening();
    void stopListening();
    void sortDrawOrder();
    // own: a request about the element's own picture (see setDirty); the
    // framework's requests (visibility, stacking) are not.
    void markDirty(box2i rect, UILayer layer, bool own);

    UIContext* context_;
    unsigned flags_;
    mutable SpinLock positionLock_;
    box2i position_{};
    UIElement* parent_ = nullptr;
    std::vector<UIElement*> children_;
    std::vector<UIElement*> drawOrder_;  // children_, stably sorted by z-order
    int zOrder_ = 0;
    bool visibleFlag_ = true;
    bool visible_ = true;
    std::atomic<uint32_t> dirtyGeneration_{0};
    std::vector<Subscription> subscriptions_;
    bool listening_ = false;
};

}  // namespace fw
