#pragma once
#include <atomic>
#include <cstdint>
// GUIGraphics: the editor root element. It is the IGraphics the format
// wrappers hold, the listener of the platform window, the owner of the UI
// context, of the dirty-rectangle lists, of the raw and PBR layers and of the
// drawing pool.
//
// Window: openUI creates the platform window (createWindow) at the current
// size; closeUI destroys only the window: the editor and its widgets live on.
// The window drives the editor through windowListener(): input, the tick
// (onAnimate on every visible animated element, root included, in tree
// order), onResized (sizes the layers, sets the root's box, which reflows,
// and marks everything dirty), recomputeDirtyAreas and onDraw.
//
// Painting: recomputeDirtyAreas takes both dirty lists, grows the rectangles
// by the update margin, clips them to the window and merges overlapping ones
// until they are disjoint (a PBR rectangle is also a raw one). onDraw then
//   1. for the PBR rectangles, when a visible PBR element meets them: clears
//      diffuse (opaque black), depth and material under the PBR elements'
//      rectangles, lets those elements draw (onDrawPBR), and composites the
//      diffuse map into the raw layer (opaque copy; opaque black in the parts
//      of the PBR rectangles no PBR element covers). Outside the PBR
//      elements' rectangles the maps keep what they held;
//   2. for the raw rectangles: lets the visible raw elements draw (onDrawRaw),
//      the root first, then the children depth-first in drawing order
//      (UIElement: Stacking; the PBR pass keeps the same order).
// Short-cuts (on unless setRepaintShortcuts(false); the pixels are the same
// either way):
//   - a root that drawsOpaque() covers every raw rectangle before any child
//     draws, so nothing of step 1 can show: the PBR pass is skipped and the
//     three PBR maps are not allocated (diffuseMap() and the others are then
//     empty);
//   - a repaint that a visible element asked for about its own picture is
//     left out when the element showsCurrentDrawing(): the meters ask after
//     every audio block, and mostly nothing changed. Every element still
//     draws in whatever is repainted for another reason, so the screen keeps
//     showing what a full repaint would.
// After a tick the window asks needsPaint() (which gathers the dirty areas):
// with nothing left to paint it leaves its painting thread asleep.
// Elements draw in waves on the drawing pool: an element waits for every
// earlier element whose rectangles overlap its own; elements whose areas do
// not overlap draw concurrently. Each element gets its rectangles clipped to
// its box. After the first frame at a given size painting allocates nothing.
//
// Resizing: the size constraints say which sizes are valid. requestUIResize
// (the resizer widget, through UIContext) makes the size valid, asks the host
// (the client's IHostCommand, when setClient was given one), then resizes the
// platform window, or, with no window open, the editor itself.
// nativeWindowResize (the host) takes the nearest valid size;
// getMaxSmallerValidSize tells a host which valid size fits in an area it
// offers (the largest that fits, or the smallest when none does).
//
// Offscreen: without a window, a test or a tool calls the windowListener()
// operations itself (OffscreenHost in offscreen.h wraps them) and reads
// rawImage().
//
// Threads: the window serialises every call into the listener; IGraphics
// operations run on the host's UI thread. Dirty marks come from any thread.
// A derived editor that owns data its children use calls closeUI() and
// destroyChildren() first in its destructor.
#include <cstdint>

#include "framework/client/graphics.h"
#include "framework/graphics/image.h"
#include "framework/ui/context.h"
#include "framework/ui/dirtylist.h"
#include "framework/ui/element.h"
#include "framework/ui/sizeconstraints.h"
#include "framework/window/window.h"

namespace fw {

class Client;
class DrawPool;

namespace detail {
// Holds the context so that it exists before the UIElement base of GUIGraphics.
struct GUIContextHolder {
    explicit GUIContextHolder(GUIGraphics* gui) : uiContext(gui) {}
    UIContext uiContext;
};
}  // namespace detail

class GUIGraphics : private detail::GUIContextHolder, public UIElement, public IGraphics {
public:
    static constexpr int kMaxFrameRects = DirtyRectList::kCapacity * 2;
    // A wave of drawing that covers fewer pixels than this is drawn on the
    // painting thread itself, without waking the drawing pool.
    static constexpr uint64_t kParallelPixels = 1u << 16;

    GUIGraphics(SizeConstraints constraints, unsigned flags);
    ~GUIGraphics() override;

    // ---- IGraphics [UI thread] ----
    void* openUI(void* parentInfo, void* controlInfo, GraphicsBackend backend) override;
    void closeUI() override;
    void getGUISize(int* width, int* height) override;
    void getDesiredGUISize(int* width, int* height) override;
    bool getMaxSmallerValidSize(int* width, int* height) override;
    bool isResizeable() override;
    bool getPreservedAspectRatio(int* width, int* height) override;
    bool nativeWindowResize(int width, int height) override;

    // ---- configuration [UI thread] ----
    const SizeConstraints& sizeConstraints() const { return constraints_; }
    // Extra pixels repainted around every dirty rectangle (default 0).
    void setUpdateMargin(int margin) { updateMargin_ = margin < 0 ? 0 : margin; }
    int updateMargin() const { return updateMargin_; }
    // The client whose host command hears resize requests (not owned; may be null).
    void setClient(Client* client) { client_ = client; }
    // Number of drawing threads (1 draws on the calling thread only). Takes
    // effect at the next frame. Default: DrawPool::defaultThreadCount().
    void setDrawingThreads(int n);
    int drawingThreads() const { return wantedThreads_; }
    // Repaint short-cuts (see Painting), on by default. Off, every frame is
    // painted the long way, which the tests compare with. Set it before the
    // window opens (or between offscreen frames).
    void setRepaintShortcuts(bool on) { shortcuts_ = on; }
    bool repaintShortcuts() const { return shortcuts_; }

    UIContext& uiContext() { return GUIContextHolder::uiContext; }
    // The window's listener (the window, or an offscreen host, calls it).
    IWindowListener* windowListener() { return &events_; }
    bool isUIOpen() const { return window_ != nullptr; }

    // ---- size [UI / window event thread] ----
    int currentWidth() const { return static_cast<int>(size_.load(std::memory_order_acquire) >> 32); }
    int currentHeight() const { return static_cast<int>(size_.load(std::memory_order_acquire) & 0xFFFFFFFFu); }
    // Makes the size valid, asks the host, then resizes the window (or, with
    // no window, the editor). True when the editor takes or has that size.
    bool requestUIResize(int width, int height);

    // ---- dirty lists [any thread] (UIElement::setDirty lands here) ----
    // rect in editor pixels; pbr: also repaint the PBR layer there; owner:
    // the element asking about its own picture (see Painting), or null.
    void addDirtyRect(box2i rect, bool pbr, UIElement* owner = nullptr) noexcept;
    // [UI thread] An element being destroyed: its queued requests lose their owner.
    void forgetDirtyOwner(UIElement* e) noexcept;

    // ---- layers [window event thread, offscreen callers] ----
    // The PBR maps are empty while the root hides them (see Painting).
    ImageRef<RGBA> rawImage() const { return raw_.toRef(); }
    ImageRef<RGBA> diffuseMap() const { return diffuse_.toRef(); }
    ImageRef<L16> depthMap() const { return depth_.toRef(); }
    ImageRef<RGBA> materialMap() const { return material_.toRef(); }

    // ---- painting statistics [any thread] ----
    // Frames painted and raw-layer pixels repainted since creation (what the
    // editor's benchmarks report per tick).
    uint64_t framesPainted() const { return framesPainted_.load(std::memory_order_relaxed); }
    uint64_t pixelsPainted() const { return pixelsPainted_.load(std::memory_order_relaxed); }
    // [UI thread] Pixels the open window sent to the screen (0 without a window).
    uint64_t pixelsShown() const { return window_ ? window_->pixelsShown() : 0; }

private:
    struct WindowEvents : IWindowListener {
        GUIGraphics* g = nullptr;
        bool onMouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState mstate) override;
        bool onMouseRelease(int x, int y, MouseButton button, MouseState mstate) override;
        bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState mstate) override;
        void onMouseMove(int x, int y, int dx, int dy, MouseState mstate) override;
        void onMouseExitedWindow() override;
        void onAnimate(double dt, double time) override;
        ImageRef<RGBA> onResized(int width, int height) override;
        void recomputeDirtyAreas() override;
        bool needsPaint() override;
        box2i getDirtyRectangle() override;
        int dirtyRectangleCount() override;
        box2i dirtyRectangle(int index) override;
        void onDraw() override;
    };
    friend struct WindowEvents;

    // One element to draw this frame, with its rectangles in frameRects_.
    struct DrawItem {
        UIElement* element;
        int firstRect, numRects;
        box2i bounds;
        int wave;
    };

    // [window event thread]
    bool dispatchClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState mstate);
    void dispatchMove(int x, int y, int dx, int dy, MouseState mstate);
    UIElement* findMouseOver(int x, int y);
    void animateTree(UIElement* e, double dt, double time);
    ImageRef<RGBA> resized(int width, int height);
    void recomputeDirty();
    void draw();
    int gatherItems(bool pbr, const box2i* rects, int numRects);
    void drawItems(bool pbr, int numItems);
    // True when the short-cuts are on and the root covers the PBR layer.
    bool pbrHidden() const;
    void sizePBRMaps();
    void clearPBR(int numItems);
    void compositePBR(int numItems);
    void ensureCapacity(int elements, int rects);
    void ensurePool();

    SizeConstraints constraints_;
    WindowEvents events_;
    IWindow* window_ = nullptr;
    Client* client_ = nullptr;
    // Width and height in one word: the window's event thread sets them while
    // the host's UI thread may ask for them.
    std::atomic<uint64_t> size_{0};
    void storeSize(int width, int height) {
        size_.store(packSize(width, height), std::memory_order_release);
    }
    // The size last asked of the open window and not yet heard back from it
    // (0: none): a window closed before taking it leaves it to the editor.
    std::atomic<uint64_t> askedSize_{0};
    static uint64_t packSize(int width, int height) {
        return static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32 | static_cast<uint32_t>(height);
    }
    // [host UI thread, or the window event thread for the editor's own
    // requests] Asks the open window for a size.
    bool askWindow(int width, int height);
    int updateMargin_ = 0;
    bool shortcuts_ = true;

    // Dirty rectangles: widgets -> painting thread.
    DirtyRectList rawDirty_;
    DirtyRectList pbrDirty_;
    // What the next onDraw repaints (disjoint, inside the window).
    box2i rawRects_[kMaxFrameRects];
    int numRawRects_ = 0;
    box2i pbrRects_[kMaxFrameRects];
    int numPbrRects_ = 0;

    OwnedImage<RGBA> raw_;
    OwnedImage<RGBA> diffuse_;
    OwnedImage<L16> depth_;
    OwnedImage<RGBA> material_;

    // Per-frame drawing lists, grown only.
    DrawItem* items_ = nullptr;
    int capItems_ = 0;
    box2i* frameRects_ = nullptr;
    int capFrameRects_ = 0;
    int* waveOrder_ = nullptr;  // item indices sorted by wave

    DrawPool* pool_ = nullptr;
    int wantedThreads_ = 0;

    std::atomic<uint64_t> framesPainted_{0};
    std::atomic<uint64_t> pixelsPainted_{0};
};

}  // namespace fw
