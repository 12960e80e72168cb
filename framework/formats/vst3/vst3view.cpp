// VST3View: the editor's view, its attachment to the host's window and
// frame, and the run-loop timer that hands the editor's requests to the host.
#include "framework/formats/vst3/vst3view.h"

#include <cstring>
#include <string_view>

#include "framework/formats/vst3/vst3client.h"

namespace fw {

using namespace vst3;

namespace {

// The window system the editor opens in on this platform (empty: none yet).
// The one place to change when another window system gets its window.
#if defined(__linux__)
constexpr std::string_view kEditorPlatformType = kPlatformTypeX11EmbedWindowID;
constexpr GraphicsBackend kEditorBackend = GraphicsBackend::x11;
#elif defined(_WIN32)
constexpr std::string_view kEditorPlatformType = kPlatformTypeHWND;
constexpr GraphicsBackend kEditorBackend = GraphicsBackend::win32;
#else
// With an empty type supportsPlatform() refuses every request, so attached() returns before it
// would use the backend below.
constexpr std::string_view kEditorPlatformType = "";
constexpr GraphicsBackend kEditorBackend = GraphicsBackend::autodetect;
#endif

// Shared by both tables below, so a call through either interface reaches the same object and the
// same reference count.
constexpr FUnknownVtbl kUnknownSlots = {
    slot<&VST3View::queryInterface>,
    slot<&VST3View::addRef>,
    slot<&VST3View::release>,
};

}  // namespace

// The host calls by position, so the entries must keep the order of the interface's table.
const IPlugViewVtbl VST3View::viewVtbl = {
    kUnknownSlots,
    slot<&VST3View::isPlatformTypeSupported>,
    slot<&VST3View::attached>,
    slot<&VST3View::removed>,
    slot<&VST3View::onWheel>,
    slot<&VST3View::onKeyDown>,
    slot<&VST3View::onKeyUp>,
    slot<&VST3View::getSize>,
    slot<&VST3View::onSize>,
    slot<&VST3View::onFocus>,
    slot<&VST3View::setFrame>,
    slot<&VST3View::canResize>,
    slot<&VST3View::checkSizeConstraint>,
};

const Linux::ITimerHandlerVtbl VST3View::timerVtbl = {
    kUnknownSlots,
    slot<&VST3View::onTimer>,
};

bool VST3View::supportsPlatform(FIDString type) {
    return !kEditorPlatformType.empty() && type && kEditorPlatformType == type;
}

// Each facet ties one interface table to this object. The reference on the wrapper keeps it alive
// for as long as the host holds the view, and the destructor gives it back.
VST3View::VST3View(VST3Client& wrapper) : wrapper_(wrapper) {
    view_.set(&viewVtbl, this);
    timer_.set(&timerVtbl, this);
    wrapper_.addRef();
}

VST3View::~VST3View() {
    // The order matters: removed() still needs the run loop to unregister the timer, and the
    // wrapper to reach the client and the host command, so the wrapper's reference goes last.
    if (attached_) removed();
    releaseRunLoop();
    wrapper_.release();
}

tresult VST3View::queryInterface(const char* iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    // Each interface is answered with the address of its own facet, not of the view. Either way
    // the reference is counted on the view itself.
    if (FUnknown::iid.matches(iid) || IPlugView::iid.matches(iid))
        *obj = &view_;
    else if (Linux::ITimerHandler::iid.matches(iid))
        *obj = &timer_;
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 VST3View::addRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 VST3View::release() {
    // The acquire and release ordering lets the thread that drops the last reference see the other
    // threads' writes before it deletes. The count is kept in a local, since no member may be read
    // after that.
    const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

IGraphics* VST3View::editor() { return wrapper_.client().createGraphicsFromHost(); }

tresult VST3View::isPlatformTypeSupported(FIDString type) {
    return supportsPlatform(type) ? kResultTrue : kResultFalse;
}

bool VST3View::hasWindow() const { return wrapper_.windowView_ == this; }

tresult VST3View::attached(void* parent, FIDString type) {
    if (!parent || !supportsPlatform(type)) return kResultFalse;
    IGraphics* e = editor();
    if (!e) return kResultFalse;
    // A second attach without a removal in between first closes the window that is open.
    if (attached_) removed();
    // The view that had the window gives it up.
    wrapper_.viewAttached(this);
    // The timer, and the host command's view, are in place before the
    // window's threads start.
    if (runLoop_ && !timerRegistered_)
        timerRegistered_ = runLoop_->registerTimer(timer_.as<Linux::ITimerHandler>(), kTimerMilliseconds) == kResultOk;
    VST3HostCommand& host = wrapper_.hostCommand();
    // Requests are queued only if the timer was registered; with nothing to drain the queue they
    // would wait there.
    host.attachView(this, frame_, timerRegistered_);
    if (!e->openUI(parent, nullptr, kEditorBackend)) {
        // Undoes the steps above, so a failed open leaves no timer and no view registered, and
        // attached_ stays false.
        host.detachView(this);
        if (timerRegistered_) runLoop_->unregisterTimer(timer_.as<Linux::ITimerHandler>());
        timerRegistered_ = false;
        wrapper_.viewRemoved(this);
        return kResultFalse;
    }
    attached_ = true;
    int w = 0, h = 0;
    e->getGUISize(&w, &h);
    hostWidth_.store(w);
    hostHeight_.store(h);
    return kResultOk;
}

tresult VST3View::removed() {
    if (!attached_) return kResultFalse;
    attached_ = false;
    // A newer view's window is not this one's to close.
    if (hasWindow()) closeWindow();
    return kResultOk;
}

void VST3View::closeWindow() {
    // The window goes first: no request can follow. What waits then reaches
    // the host, so every gesture it heard begin also ends.
    if (IGraphics* e = wrapper_.client().graphics()) e->closeUI();
    wrapper_.hostCommand().detachView(this);
    if (timerRegistered_) runLoop_->unregisterTimer(timer_.as<Linux::ITimerHandler>());
    timerRegistered_ = false;
    wrapper_.viewRemoved(this);
}

// Wheel and key events are reported as not handled.
tresult VST3View::onWheel(float distance) { return kResultFalse; }
tresult VST3View::onKeyDown(char16 key, int16 keyCode, int16 modifiers) { return kResultFalse; }
tresult VST3View::onKeyUp(char16 key, int16 keyCode, int16 modifiers) { return kResultFalse; }
tresult VST3View::onFocus(TBool state) { return kResultOk; }

tresult VST3View::getSize(ViewRect* size) {
    if (!size) return kInvalidArgument;
    IGraphics* e = editor();
    if (!e) return kResultFalse;
    // While the window is open, the size the host set or granted is the
    // editor's at once, even before the window's thread has taken it.
    const bool open = hasWindow();
    int w = open ? hostWidth_.load() : 0, h = open ? hostHeight_.load() : 0;
    if (w <= 0 || h <= 0) e->getGUISize(&w, &h);
    *size = {0, 0, w, h};
    return kResultOk;
}

tresult VST3View::onSize(ViewRect* newSize) {
    if (!newSize) return kInvalidArgument;
    IGraphics* e = editor();
    if (!e) return kResultFalse;
    int w = newSize->right - newSize->left, h = newSize->bottom - newSize->top;
    if (w <= 0 || h <= 0) return kInvalidArgument;
    // The host's area holds the largest of the editor's sizes that fits in
    // it (the smallest when none does); getSize tells that one.
    e->getMaxSmallerValidSize(&w, &h);
    hostWidth_.store(w);
    hostHeight_.store(h);
    // The editor follows this view's host unless a newer view has its window.
    if (!wrapper_.windowView_ || hasWindow()) e->nativeWindowResize(w, h);
    return kResultOk;
}

tresult VST3View::canResize() {
    IGraphics* e = editor();
    return e && e->isResizeable() ? kResultTrue : kResultFalse;
}

tresult VST3View::checkSizeConstraint(ViewRect* rect) {
    if (!rect) return kInvalidArgument;
    IGraphics* e = editor();
    if (!e) return kResultFalse;
    // The largest of the editor's sizes that fits in the rectangle; the
    // smallest when none does (the host asks again, or lives with it).
    int w = rect->right - rect->left, h = rect->bottom - rect->top;
    // Only the size is fitted and the top left corner stays. If a rect from (10, 20) to (510, 420)
    // is fitted to 480 by 400, its right edge becomes 490 and its bottom stays 420.
    e->getMaxSmallerValidSize(&w, &h);
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
    return kResultTrue;
}

tresult VST3View::setFrame(IPlugFrame* frame) {
    if (timerRegistered_) runLoop_->unregisterTimer(timer_.as<Linux::ITimerHandler>());
    timerRegistered_ = false;
    releaseRunLoop();
    frame_ = frame;
    runLoop_ = queryInterfaceOf<Linux::IRunLoop>(frame);
    if (hasWindow()) {
        // A new frame while the window is open: its run loop takes over.
        if (runLoop_)
            timerRegistered_ =
                runLoop_->registerTimer(timer_.as<Linux::ITimerHandler>(), kTimerMilliseconds) == kResultOk;
        wrapper_.hostCommand().attachView(this, frame_, timerRegistered_);
    }
    return kResultOk;
}

void VST3View::releaseRunLoop() {
    if (runLoop_) runLoop_->release();
    runLoop_ = nullptr;
}

void VST3View::onTimer() { wrapper_.hostCommand().onTimer(); }

void VST3View::resizeFromEditor(int width, int height) {
    if (!frame_) return;
    ViewRect r{0, 0, width, height};
    // The editor already has the new size at this point. If the host agrees, the size is recorded;
    // otherwise the editor is set back to the last size the host set or granted.
    if (frame_->resizeView(plugView(), &r) == kResultTrue) {
        hostWidth_.store(width);
        hostHeight_.store(height);
        return;
    }
    IGraphics* e = wrapper_.client().graphics();
    const int w = hostWidth_.load(), h = hostHeight_.load();
    if (e && w > 0 && h > 0) e->nativeWindowResize(w, h);
}

// ------------------------------------------------------- the wrapper's side

IPlugView* VST3Client::createView(FIDString name) {
    // Null for an unknown view name or a plug-in without an editor.
    if (!name || std::strcmp(name, kEditorViewName) != 0 || !client_->pluginInfo().hasGUI) return nullptr;
    return (new VST3View(*this))->plugView();
}

void VST3Client::viewAttached(VST3View* view) {
    if (windowView_ && windowView_ != view) windowView_->closeWindow();
    windowView_ = view;
}

void VST3Client::viewRemoved(VST3View* view) {
    if (windowView_ == view) windowView_ = nullptr;
}

}  // namespace fw
