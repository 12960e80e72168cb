#include "framework/ui/guigraphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/client/client.h"
#include "framework/core/alloc.h"
#include "framework/graphics/blend.h"
#include "framework/ui/drawpool.h"

namespace fw {

namespace {

// Appends r to a fixed array; when full, r is merged into the last entry.
void appendRect(box2i* rects, int& n, int cap, box2i r) {
    if (r.empty()) return;
    if (n < cap) {
        rects[n++] = r;
    } else {
        rects[n - 1] = rects[n - 1].expand(r);
    }
}

// Merges overlapping rectangles into their union until all are disjoint.
void makeDisjoint(box2i* rects, int& n) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n;) {
                if (rects[i].intersects(rects[j])) {
                    rects[i] = rects[i].expand(rects[j]);
                    rects[j] = rects[--n];
                    merged = true;
                    j = i + 1;  // the grown rectangle may now meet earlier ones
                } else {
                    ++j;
                }
            }
        }
    }
}

int countTree(const UIElement* e) {
    int n = 1;
    for (int i = 0; i < e->childCount(); ++i) n += countTree(e->child(i));
    return n;
}

}  // namespace

GUIGraphics::GUIGraphics(SizeConstraints constraints, unsigned flags)
    : GUIContextHolder(this), UIElement(GUIContextHolder::uiContext, flags), constraints_(constraints) {
    events_.g = this;
    storeSize(constraints_.defaultWidth(), constraints_.defaultHeight());
    setPosition(box2i{0, 0, currentWidth(), currentHeight()});
    wantedThreads_ = DrawPool::defaultThreadCount();
}

GUIGraphics::~GUIGraphics() {
    askedSize_.store(0);  // going: no size to take any more
    closeUI();
    destroyChildren();
    delete pool_;
    std::free(items_);
    std::free(frameRects_);
    std::free(waveOrder_);
}

// ---------------------------------------------------------------- IGraphics

void* GUIGraphics::openUI(void* parentInfo, void* controlInfo, GraphicsBackend backend) {
    closeUI();
    window_ = createWindow(static_cast<WindowBackend>(backend), parentInfo, &events_, currentWidth(), currentHeight());
    return window_ ? window_->systemHandle() : nullptr;
}

void GUIGraphics::closeUI() {
    if (!window_) return;
    delete window_;  // joins the window's threads: no event can follow
    window_ = nullptr;
    // A size the window was asked for but had no time to take (the window
    // hears its new size a moment after it asks the system for it): without
    // a window the editor takes it now, so it opens again at that size.
    if (const uint64_t asked = askedSize_.exchange(0); asked != 0 && asked != size_.load())
        resized(static_cast<int>(asked >> 32), static_cast<int>(asked & 0xFFFFFFFFu));
    // A drag cut short by the closing ends here, so its edit gesture closes.
    uiContext().stopDragging();
    uiContext().setMouseOver(nullptr);
}

void GUIGraphics::getGUISize(int* width, int* height) {
    const uint64_t size = size_.load(std::memory_order_acquire);
    *width = static_cast<int>(size >> 32);
    *height = static_cast<int>(size & 0xFFFFFFFFu);
}

void GUIGraphics::getDesiredGUISize(int* width, int* height) { getGUISize(width, height); }

bool GUIGraphics::getMaxSmallerValidSize(int* width, int* height) {
    return constraints_.largestSizeWithin(width, height);
}

bool GUIGraphics::isResizeable() { return constraints_.canResize(); }

bool GUIGraphics::getPreservedAspectRatio(int* width, int* height) {
    return constraints_.canResize() && constraints_.aspectRatio(width, height);
}

bool GUIGraphics::nativeWindowResize(int width, int height) {
    constraints_.nearestValidSize(&width, &height);
    if (window_) return askWindow(width, height);
    resized(width, height);
    return true;
}

bool GUIGraphics::askWindow(int width, int height) {
    uint64_t asked = packSize(width, height);
    askedSize_.store(asked);
    if (window_->requestResize(width, height)) return true;
    askedSize_.compare_exchange_strong(asked, 0);
    return false;
}

bool GUIGraphics::requestUIResize(int width, int height) {
    constraints_.nearestValidSize(&width, &height);
    if (width == currentWidth() && height == currentHeight()) return true;
    IHostCommand* host = client_ ? client_->hostCommand() : nullptr;
    if (host && !host->requestResize(width, height)) return false;
    if (window_) return askWindow(width, height);
    resized(width, height);
    return true;
}

void GUIGraphics::setDrawingThreads(int n) { wantedThreads_ = std::max(n, 1); }

void GUIGraphics::addDirtyRect(box2i rect, bool pbr, UIElement* owner) noexcept {
    (pbr ? pbrDirty_ : rawDirty_).add(rect, owner);
}

void GUIGraphics::forgetDirtyOwner(UIElement* e) noexcept {
    rawDirty_.forgetOwner(e);
    pbrDirty_.forgetOwner(e);
}

// ------------------------------------------------------------------ input

UIElement* GUIGraphics::findMouseOver(int x, int y) {
    struct Finder {
        static UIElement* find(UIElement* e, int x, int y) {
            for (int i = e->childCount() - 1; i >= 0; --i) {
                if (UIElement* f = find(e->childInDrawOrder(i), x, y)) return f;
            }
            const box2i p = e->position();
            if (e->isVisible() && e->contains(x - p.min_x, y - p.min_y)) return e;
            return nullptr;
        }
    };
    return Finder::find(this, x, y);
}

bool GUIGraphics::dispatchClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState mstate) {
    UIContext& ctx = uiContext();
    ctx.setMouseState(x, y, mstate);
    if (!ctx.dragged()) ctx.setMouseOver(findMouseOver(x, y));
    struct Clicker {
        UIContext& ctx;
        int x, y;
        MouseButton button;
        bool dbl;
        MouseState m;
        bool click(UIElement* e) {
            for (int i = e->childCount() - 1; i >= 0; --i) {
                if (click(e->childInDrawOrder(i))) return true;
            }
            const box2i p = e->position();
            if (!e->isVisible() || !e->contains(x - p.min_x, y - p.min_y)) return false;
            switch (e->onMouseClick(x - p.min_x, y - p.min_y, button, dbl, m)) {
                case Click::handled: ctx.setFocused(e); return true;
                case Click::handledKeepFocus: return true;
                case Click::startDrag: ctx.beginDragging(e); return true;
                case Click::unhandled: return false;
            }
            return false;
        }
    } clicker{ctx, x, y, button, isDoubleClick, mstate};
    const bool handled = clicker.click(this);
    if (!handled) ctx.setFocused(nullptr);
    return handled;
}

void GUIGraphics::dispatchMove(int x, int y, int dx, int dy, MouseState mstate) {
    UIContext& ctx = uiContext();
    ctx.setMouseState(x, y, mstate);
    if (UIElement* d = ctx.dragged()) {
        const box2i p = d->position();
        d->onMouseDrag(x - p.min_x, y - p.min_y, dx, dy, mstate);
        return;
    }
    UIElement* over = findMouseOver(x, y);
    ctx.setMouseOver(over);
    if (over) {
        const box2i p = over->position();
        over->onMouseMove(x - p.min_x, y - p.min_y, dx, dy, mstate);
    }
}

// [window event thread]
bool GUIGraphics::WindowEvents::onMouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState mstate) {
    return g->dispatchClick(x, y, button, isDoubleClick, mstate);
}

// [window event thread]
bool GUIGraphics::WindowEvents::onMouseRelease(int x, int y, MouseButton, MouseState mstate) {
    UIContext& ctx = g->uiContext();
    ctx.setMouseState(x, y, mstate);
    const bool wasDragging = ctx.dragged() != nullptr;
    ctx.stopDragging();
    ctx.setMouseOver(g->findMouseOver(x, y));
    return wasDragging;
}

// [window event thread]
bool GUIGraphics::WindowEvents::onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState mstate) {
    g->uiContext().setMouseState(x, y, mstate);
    struct Wheeler {
        int x, y, dx, dy;
        MouseState m;
        bool wheel(UIElement* e) {
            for (int i = e->childCount() - 1; i >= 0; --i) {
                if (wheel(e->childInDrawOrder(i))) return true;
            }
            const box2i p = e->position();
            if (!e->isVisible() || !e->contains(x - p.min_x, y - p.min_y)) return false;
            return e->onMouseWheel(x - p.min_x, y - p.min_y, dx, dy, m);
        }
    } wheeler{x, y, wheelDeltaX, wheelDeltaY, mstate};
    return wheeler.wheel(g);
}

// [window event thread]
void GUIGraphics::WindowEvents::onMouseMove(int x, int y, int dx, int dy, MouseState mstate) {
    g->dispatchMove(x, y, dx, dy, mstate);
}

// [window event thread]
void GUIGraphics::WindowEvents::onMouseExitedWindow() {
    UIContext& ctx = g->uiContext();
    if (!ctx.dragged()) ctx.setMouseOver(nullptr);
}

// ------------------------------------------------------------------- tick

void GUIGraphics::animateTree(UIElement* e, double dt, double time) {
    if (!e->isVisible()) return;
    if (e->isAnimated()) e->onAnimate(dt, time);
    for (int i = 0; i < e->childCount(); ++i) animateTree(e->child(i), dt, time);
}

// [window tick thread]
void GUIGraphics::WindowEvents::onAnimate(double dt, double time) { g->animateTree(g, dt, time); }

// ----------------------------------------------------------------- resize

ImageRef<RGBA> GUIGraphics::resized(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    storeSize(width, height);
    // The size asked of the window has arrived (a later request stays asked).
    uint64_t asked = packSize(width, height);
    askedSize_.compare_exchange_strong(asked, 0);
    if (raw_.width() != width || raw_.height() != height) raw_.size(width, height);
    sizePBRMaps();
    setPosition(box2i{0, 0, width, height});
    addDirtyRect(box2i{0, 0, width, height}, true);
    return raw_.toRef();
}

// [window event thread]
ImageRef<RGBA> GUIGraphics::WindowEvents::onResized(int width, int height) { return g->resized(width, height); }

// --------------------------------------------------------------- painting

void GUIGraphics::recomputeDirty() {
    const box2i window{0, 0, currentWidth(), currentHeight()};
    DirtyRect taken[DirtyRectList::kCapacity];
    auto gather = [&](DirtyRectList& list, box2i* out, int& n) {
        const int k = list.takeAll(taken, DirtyRectList::kCapacity);
        for (int i = 0; i < k; ++i) {
            // An element's own request, with its box showing its current drawing: nothing to do.
            UIElement* owner = taken[i].owner;
            if (shortcuts_ && owner && owner->isVisible() && owner->showsCurrentDrawing()) continue;
            appendRect(out, n, kMaxFrameRects, taken[i].rect.grow(updateMargin_).intersection(window));
        }
    };
    // Rectangles not yet painted stay; the new ones join them.
    gather(pbrDirty_, pbrRects_, numPbrRects_);
    gather(rawDirty_, rawRects_, numRawRects_);
    makeDisjoint(pbrRects_, numPbrRects_);
    for (int i = 0; i < numPbrRects_; ++i) appendRect(rawRects_, numRawRects_, kMaxFrameRects, pbrRects_[i]);
    makeDisjoint(rawRects_, numRawRects_);
}

// [window event thread, under the dirty-area lock]
void GUIGraphics::WindowEvents::recomputeDirtyAreas() { g->recomputeDirty(); }

// [window tick thread, under the listener and dirty-area locks] What is
// gathered here waits for the next onDraw.
bool GUIGraphics::WindowEvents::needsPaint() {
    g->recomputeDirty();
    return g->numRawRects_ > 0;
}

// [window event thread, under the dirty-area lock]
box2i GUIGraphics::WindowEvents::getDirtyRectangle() {
    box2i u{};
    for (int i = 0; i < g->numRawRects_; ++i) u = u.expand(g->rawRects_[i]);
    return u;
}

// [window event thread, under the dirty-area lock]
int GUIGraphics::WindowEvents::dirtyRectangleCount() { return g->numRawRects_; }

// [window event thread, under the dirty-area lock]
box2i GUIGraphics::WindowEvents::dirtyRectangle(int index) { return g->rawRects_[index]; }

void GUIGraphics::ensureCapacity(int elements, int rects) {
    if (elements > capItems_) {
        items_ = static_cast<DrawItem*>(reallocOrDie(items_, sizeof(DrawItem) * static_cast<size_t>(elements)));
        waveOrder_ = static_cast<int*>(reallocOrDie(waveOrder_, sizeof(int) * static_cast<size_t>(elements)));
        capItems_ = elements;
    }
    if (rects > capFrameRects_) {
        frameRects_ = static_cast<box2i*>(reallocOrDie(frameRects_, sizeof(box2i) * static_cast<size_t>(rects)));
        capFrameRects_ = rects;
    }
}

void GUIGraphics::ensurePool() {
    if (pool_ && pool_->numThreads() == wantedThreads_) return;
    delete pool_;
    pool_ = new DrawPool(wantedThreads_);
}

int GUIGraphics::gatherItems(bool pbr, const box2i* rects, int numRects) {
    const int elements = countTree(this);
    ensureCapacity(elements, elements * kMaxFrameRects);
    struct Gatherer {
        GUIGraphics& g;
        bool pbr;
        const box2i* rects;
        int numRects;
        int numItems = 0;
        int usedRects = 0;
        void visit(UIElement* e) {
            if (!e->isVisible()) return;  // the subtree is hidden as well
            if (pbr ? e->isPBRElement() : e->isRawElement()) add(e);
            for (int i = 0; i < e->childCount(); ++i) visit(e->childInDrawOrder(i));
        }
        void add(UIElement* e) {
            const box2i p = e->position();
            DrawItem item{e, usedRects, 0, box2i{}, 0};
            for (int i = 0; i < numRects; ++i) {
                const box2i r = rects[i].intersection(p);
                if (r.empty()) continue;
                g.frameRects_[usedRects++] = r;
                ++item.numRects;
                item.bounds = item.bounds.expand(r);
            }
            if (item.numRects == 0) return;
            // An element waits for every earlier one whose areas meet its own.
            for (int j = 0; j < numItems; ++j) {
                const DrawItem& o = g.items_[j];
                if (o.wave < item.wave || !o.bounds.intersects(item.bounds)) continue;
                if (overlap(o, item)) item.wave = o.wave + 1;
            }
            g.items_[numItems++] = item;
        }
        bool overlap(const DrawItem& a, const DrawItem& b) const {
            for (int i = 0; i < a.numRects; ++i) {
                for (int j = 0; j < b.numRects; ++j) {
                    if (g.frameRects_[a.firstRect + i].intersects(g.frameRects_[b.firstRect + j])) return true;
                }
            }
            return false;
        }
    } gatherer{*this, pbr, rects, numRects};
    gatherer.visit(this);
    return gatherer.numItems;
}

void GUIGraphics::drawItems(bool pbr, int numItems) {
    // Order the items by wave (stable counting by repeated passes: waves are few).
    int maxWave = 0;
    for (int i = 0; i < numItems; ++i) maxWave = std::max(maxWave, items_[i].wave);
    struct WaveJob {
        GUIGraphics* g;
        bool pbr;
        const int* order;
        static void run(void* ctx, int i) {
            auto* job = static_cast<WaveJob*>(ctx);
            GUIGraphics& g = *job->g;
            const DrawItem& item = g.items_[job->order[i]];
            std::span<const box2i> rects(g.frameRects_ + item.firstRect, static_cast<size_t>(item.numRects));
            if (job->pbr) {
                item.element->onDrawPBR(g.diffuse_.toRef(), g.depth_.toRef(), g.material_.toRef(), rects);
            } else {
                item.element->onDrawRaw(g.raw_.toRef(), rects);
            }
        }
    };
    for (int w = 0; w <= maxWave; ++w) {
        int n = 0;
        uint64_t pixels = 0;
        for (int i = 0; i < numItems; ++i) {
            if (items_[i].wave != w) continue;
            waveOrder_[n++] = i;
            const DrawItem& item = items_[i];
            for (int k = 0; k < item.numRects; ++k) {
                const box2i& r = frameRects_[item.firstRect + k];
                pixels += static_cast<uint64_t>(r.width()) * static_cast<uint64_t>(r.height());
            }
        }
        WaveJob job{this, pbr, waveOrder_};
        // Waking the drawing threads costs more than a small wave takes to
        // draw (the meters' repaints of every tick): those run right here.
        if (pixels < kParallelPixels) {
            for (int i = 0; i < n; ++i) WaveJob::run(&job, i);
        } else {
            pool_->parallelFor(n, &WaveJob::run, &job);
        }
    }
}

bool GUIGraphics::pbrHidden() const { return shortcuts_ && drawsOpaque() && isRawElement() && isVisible(); }

// The maps at the raw layer's size, or none while nothing of them can show.
void GUIGraphics::sizePBRMaps() {
    if (pbrHidden()) {
        diffuse_ = {};
        depth_ = {};
        material_ = {};
        return;
    }
    const int w = raw_.width(), h = raw_.height();
    if (diffuse_.width() == w && diffuse_.height() == h) return;
    diffuse_.size(w, h);
    depth_.size(w, h);
    material_.size(w, h);
}

// What a PBR rectangle shows in the raw layer is its diffuse map, made opaque.
// The diffuse map is cleared (to opaque black) only under the PBR elements'
// own rectangles, where they may draw; elsewhere the cleared diffuse would be
// opaque black, so black is written into the raw layer directly.
void GUIGraphics::clearPBR(int numItems) {
    for (int i = 0; i < numItems; ++i) {
        const DrawItem& item = items_[i];
        for (int k = 0; k < item.numRects; ++k) {
            const box2i r = frameRects_[item.firstRect + k];
            const size_t w = static_cast<size_t>(r.width());
            for (int y = r.min_y; y < r.max_y; ++y) {
                fillRowRGBA(diffuse_.scanline(y) + r.min_x, RGBA{0, 0, 0, 255}, r.width());
                std::memset(static_cast<void*>(depth_.scanline(y) + r.min_x), 0, w * sizeof(L16));
                std::memset(static_cast<void*>(material_.scanline(y) + r.min_x), 0, w * sizeof(RGBA));
            }
        }
    }
}

void GUIGraphics::compositePBR(int numItems) {
    for (int i = 0; i < numPbrRects_; ++i) {
        const box2i r = pbrRects_[i];
        for (int y = r.min_y; y < r.max_y; ++y) fillRowRGBA(raw_.scanline(y) + r.min_x, RGBA{0, 0, 0, 255}, r.width());
    }
    // The elements' rectangles lie inside the PBR rectangles; where they
    // overlap, the same pixels are copied twice.
    for (int i = 0; i < numItems; ++i) {
        const DrawItem& item = items_[i];
        for (int k = 0; k < item.numRects; ++k) {
            const box2i r = frameRects_[item.firstRect + k];
            for (int y = r.min_y; y < r.max_y; ++y)
                copyRowOpaque(raw_.scanline(y) + r.min_x, diffuse_.scanline(y) + r.min_x, r.width());
        }
    }
}

void GUIGraphics::draw() {
    if (numRawRects_ == 0 || raw_.width() == 0) {
        numRawRects_ = numPbrRects_ = 0;
        return;
    }
    ensurePool();
    if (numPbrRects_ > 0 && !pbrHidden()) {
        sizePBRMaps();  // the short-cuts may have been turned off since the resize
        const int n = gatherItems(true, pbrRects_, numPbrRects_);
        if (n > 0) {
            clearPBR(n);
            drawItems(true, n);
            compositePBR(n);
        }
    }
    const int n = gatherItems(false, rawRects_, numRawRects_);
    drawItems(false, n);
    uint64_t pixels = 0;
    for (int i = 0; i < numRawRects_; ++i)
        pixels += static_cast<uint64_t>(rawRects_[i].width()) * static_cast<uint64_t>(rawRects_[i].height());
    pixelsPainted_.fetch_add(pixels, std::memory_order_relaxed);
    framesPainted_.fetch_add(1, std::memory_order_relaxed);
    numRawRects_ = numPbrRects_ = 0;
}

// [window event thread]
void GUIGraphics::WindowEvents::onDraw() { g->draw(); }

}  // namespace fw
