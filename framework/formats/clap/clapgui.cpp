// CLAPClient's clap.gui and the editor's route to the host.
//
// The editor is the client's, created the first time the host asks for its
// size, parents it or shows it, and kept until the instance is destroyed.
// It is embedded as a platform child window of the host's window: set_parent
// opens that window, hide closes it (the editor lives on), show opens it
// again under the same parent, destroy closes it and forgets the parent.
// The editor's sizes are the only ones: adjust_size answers the largest of
// them that fits in the size given (the smallest, and false, when none
// fits), set_size takes only one of them and refuses any other without
// changing anything, and the resize hints say that both sides change
// together at the sizes' aspect ratio.
//
// One editor per instance, in at most one window: each instance's window
// belongs to that instance's editor alone, so destroying one instance's gui
// leaves every other instance's window as it is. A gui created again after
// destroy opens the same editor, at the size it had.
//
// Edits made in the editor arrive on the editor's thread (on Linux the
// window's own event thread). They travel editor → audio through a queue,
// go out to the host as gesture and value events on the next process or
// flush, and the host is asked to flush (its request_flush may be called
// from any thread but the audio thread).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/core/fpguard.h"
#include "framework/formats/clap/clapcallbacks.h"
#include "framework/formats/clap/clapclient.h"

namespace fw {

using namespace clap;

namespace {

// The window API of this build's editor window, null where the framework has
// no window for the platform yet. The one place that decides it.
constexpr const char* editorWindowApi() {
#if defined(__linux__)
    return kWindowApiX11;
#elif defined(_WIN32)
    return kWindowApiWin32;
#else
    return nullptr;
#endif
}

constexpr GraphicsBackend editorBackend() {
#if defined(__linux__)
    return GraphicsBackend::x11;
#elif defined(_WIN32)
    return GraphicsBackend::win32;
#else
    return GraphicsBackend::autodetect;
#endif
}

void* parentHandleOf(const clap_window& window) {
#if defined(__linux__)
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window.x11));
#elif defined(_WIN32)
    return window.win32;
#else
    return window.ptr;
#endif
}

uint64_t packSize(int width, int height) {
    return static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32 | static_cast<uint32_t>(height);
}
int widthOf(uint64_t size) { return static_cast<int>(size >> 32); }
int heightOf(uint64_t size) { return static_cast<int>(size & 0xFFFFFFFFu); }

}  // namespace

// ---------------------------------------------------------------- editor → host

void CLAPClient::EditorHostCommand::send(const ParamEdit& edit) {
    w_.editorToHost_.push(edit);
    // One request covers every edit until the host drains them.
    if (!w_.flushRequested_.exchange(true, std::memory_order_seq_cst)) w_.host_.requestParamFlush();
}

void CLAPClient::EditorHostCommand::beginParamEdit(int paramIndex) {
    if (paramIndex >= 0) send({ParamEdit::Kind::beginGesture, paramIndex, 0});
}

void CLAPClient::EditorHostCommand::paramAutomate(int paramIndex, float normalized) {
    if (paramIndex >= 0) send({ParamEdit::Kind::value, paramIndex, static_cast<double>(normalized)});
}

void CLAPClient::EditorHostCommand::endParamEdit(int paramIndex) {
    if (paramIndex >= 0) send({ParamEdit::Kind::endGesture, paramIndex, 0});
}

bool CLAPClient::EditorHostCommand::requestResize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (!w_.host_.requestGuiResize(static_cast<uint32_t>(width), static_cast<uint32_t>(height))) return false;
    // Granted: the window resizes next.
    w_.takingSize_.store(packSize(width, height), std::memory_order_release);
    return true;
}

// ---------------------------------------------------------------- the window

IGraphics* CLAPClient::editor() { return guiCreated_ ? client_->createGraphicsFromHost() : nullptr; }

bool CLAPClient::openEditorWindow() {
    IGraphics* e = editor();
    if (!e || !hasParent_) return false;
    if (windowOpen_) return true;
    windowOpen_ = e->openUI(parentWindow_, nullptr, editorBackend()) != nullptr;
    return windowOpen_;
}

void CLAPClient::closeEditorWindow() {
    if (!windowOpen_) return;
    IGraphics* e = client_->graphics();
    // Joins the window's threads: no edit or size request follows.
    if (e) e->closeUI();
    windowOpen_ = false;
    // A size the window had no time to take: without a window the editor takes it at once.
    const uint64_t taking = takingSize_.exchange(0, std::memory_order_acq_rel);
    if (e && taking) e->nativeWindowResize(widthOf(taking), heightOf(taking));
}

bool CLAPClient::guiIsApiSupported(const char* api, bool isFloating) const {
    const char* supported = editorWindowApi();
    return supported && api && !isFloating && client_->pluginInfo().hasGUI && std::strcmp(api, supported) == 0;
}

bool CLAPClient::guiGetPreferredApi(const char** api, bool* isFloating) const {
    const char* supported = editorWindowApi();
    if (!supported || !api || !isFloating || !client_->pluginInfo().hasGUI) return false;
    *api = supported;
    *isFloating = false;
    return true;
}

bool CLAPClient::guiCreate(const char* api, bool isFloating) {
    if (!guiIsApiSupported(api, isFloating)) return false;
    guiCreated_ = true;
    return true;
}

void CLAPClient::guiDestroy() {
    closeEditorWindow();
    guiCreated_ = false;
    hasParent_ = false;
    parentWindow_ = nullptr;
}

bool CLAPClient::guiGetSize(uint32_t* width, uint32_t* height) {
    IGraphics* e = editor();
    if (!e || !width || !height) return false;
    int w = 0, h = 0;
    e->getGUISize(&w, &h);
    uint64_t taking = takingSize_.load(std::memory_order_acquire);
    if (taking == packSize(w, h)) {
        takingSize_.compare_exchange_strong(taking, 0, std::memory_order_acq_rel);  // the window has it
    } else if (taking) {
        w = widthOf(taking);
        h = heightOf(taking);
    }
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

bool CLAPClient::guiCanResize() {
    IGraphics* e = editor();
    return e && e->isResizeable();
}

bool CLAPClient::guiGetResizeHints(clap_gui_resize_hints* hints) {
    IGraphics* e = editor();
    if (!e || !hints) return false;
    const bool resizable = e->isResizeable();
    int w = 0, h = 0;
    const bool keepsRatio = resizable && e->getPreservedAspectRatio(&w, &h) && w > 0 && h > 0;
    hints->can_resize_horizontally = resizable;
    hints->can_resize_vertically = resizable;
    hints->preserve_aspect_ratio = keepsRatio;
    hints->aspect_ratio_width = keepsRatio ? static_cast<uint32_t>(w) : 0;
    hints->aspect_ratio_height = keepsRatio ? static_cast<uint32_t>(h) : 0;
    return true;
}

bool CLAPClient::guiAdjustSize(uint32_t* width, uint32_t* height) {
    IGraphics* e = editor();
    if (!e || !width || !height) return false;
    int w = static_cast<int>(std::min<uint32_t>(*width, INT32_MAX));
    int h = static_cast<int>(std::min<uint32_t>(*height, INT32_MAX));
    // False when even the smallest size is larger than the one given.
    const bool fits = e->getMaxSmallerValidSize(&w, &h);
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return fits;
}

bool CLAPClient::guiSetSize(uint32_t width, uint32_t height) {
    // Only one of the editor's sizes: the one adjust_size leaves as it is.
    uint32_t w = width, h = height;
    if (!guiAdjustSize(&w, &h) || w != width || h != height) return false;
    if (!editor()->nativeWindowResize(static_cast<int>(w), static_cast<int>(h))) return false;
    if (windowOpen_) takingSize_.store(packSize(static_cast<int>(w), static_cast<int>(h)), std::memory_order_release);
    return true;
}

bool CLAPClient::guiSetParent(const clap_window* window) {
    const char* supported = editorWindowApi();
    if (!guiCreated_ || !supported || !window || !window->api || std::strcmp(window->api, supported) != 0) return false;
    void* parent = parentHandleOf(*window);
    if (!parent) return false;
    // A second parent replaces the first.
    closeEditorWindow();
    parentWindow_ = parent;
    hasParent_ = true;
    return openEditorWindow();
}

bool CLAPClient::guiShow() {
    if (!editor()) return false;
    return openEditorWindow();
}

bool CLAPClient::guiHide() {
    if (!guiCreated_) return false;
    closeEditorWindow();
    return true;
}

// ---------------------------------------------------------------- callbacks

namespace clapcallbacks {

namespace {

// Every operation: [main thread].
bool guiIsApiSupported(const clap_plugin* plugin, const char* api, bool isFloating) {
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiIsApiSupported(api, isFloating);
}

bool guiGetPreferredApi(const clap_plugin* plugin, const char** api, bool* isFloating) {
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiGetPreferredApi(api, isFloating);
}

bool guiCreate(const clap_plugin* plugin, const char* api, bool isFloating) {
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiCreate(api, isFloating);
}

void guiDestroy(const clap_plugin* plugin) {
    FPControlGuard guard;
    if (CLAPClient* w = CLAPClient::from(plugin)) w->guiDestroy();
}

// The editor draws in physical pixels at its own sizes; the host's scale is not used.
bool guiSetScale(const clap_plugin* plugin, double scale) {
    FPControlGuard guard;
    return false;
}

bool guiGetSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height) {
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiGetSize(width, height);
}

bool guiCanResize(const clap_plugin* plugin) {
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiCanResize();
}

bool guiGetResizeHints(const clap_plugin* plugin, clap_gui_resize_hints* hints) {
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiGetResizeHints(hints);
}

bool guiAdjustSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height) {
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiAdjustSize(width, height);
}

bool guiSetSize(const clap_plugin* plugin, uint32_t width, uint32_t height) {
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiSetSize(width, height);
}

bool guiSetParent(const clap_plugin* plugin, const clap_window* window) {
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiSetParent(window);
}

// Only embedded windows.
bool guiSetTransient(const clap_plugin* plugin, const clap_window* window) {
    FPControlGuard guard;
    return false;
}

void guiSuggestTitle(const clap_plugin* plugin, const char* title) { FPControlGuard guard; }

bool guiShow(const clap_plugin* plugin) {
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiShow();
}

bool guiHide(const clap_plugin* plugin) {
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->guiHide();
}

}  // namespace

const clap_plugin_gui kGui = {&guiIsApiSupported, &guiGetPreferredApi, &guiCreate,       &guiDestroy,
                              &guiSetScale,       &guiGetSize,         &guiCanResize,    &guiGetResizeHints,
                              &guiAdjustSize,     &guiSetSize,         &guiSetParent,    &guiSetTransient,
                              &guiSuggestTitle,   &guiShow,            &guiHide};

}  // namespace clapcallbacks

}  // namespace fw
