// LV2Client's user-interface side and the UI handles (LV2UI). A UI finds its
// instance through the host's instance-access feature; the editor is the
// client's (created at most once per instance), opened as an X11 child of
// the parent window of the UI that owns it.
#include "framework/formats/lv2/lv2ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <lv2/instance-access/instance-access.h>

#include "framework/core/fpguard.h"
#include "framework/formats/lv2/lv2client.h"

namespace fw {

namespace {
// The link between every instance and its UIs: a UI reaches its instance
// only while holding it, and an instance being destroyed takes it to close
// its window and let go of its UIs. Taken on the host's UI and instantiation
// threads, never on the audio thread. Recursive: a host may call back into a
// UI from a callback that the UI calls while holding it (a value written
// through the write function coming back as a port event).
std::recursive_mutex uiLink;
}  // namespace

// ---------------------------------------------------------------- instance side

bool LV2Client::attachUI(LV2UI& ui, LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    void* parent = const_cast<void*>(lv2::findFeature(features, LV2_UI__parent));
    if (!parent || !widget) return false;
    const auto* resize = static_cast<const LV2UI_Resize*>(lv2::findFeature(features, LV2_UI__resize));
    const auto* touch = static_cast<const LV2UI_Touch*>(lv2::findFeature(features, LV2_UI__touch));

    IGraphics* editor = client_->createGraphicsFromHost();
    if (!editor) return false;
    // One window per instance: the newest UI takes it. The older UI's host
    // still gets what its window's edits left waiting for its idle.
    closeWindow(true);
    // The host's callbacks are in place before the window's threads start.
    ui.hostCommand_.attach(write, controller, touch, resize);
    client_->setHostCommand(&ui.hostCommand_);
    void* window = editor->openUI(parent, nullptr, GraphicsBackend::x11);
    if (!window) {
        client_->setHostCommand(nullptr);
        ui.hostCommand_.detach();
        return false;
    }
    windowOwner_ = &ui;
    uis_.push_back(&ui);
    *widget = window;

    if (resize && resize->ui_resize) {
        int width = 0, height = 0;
        editor->getGUISize(&width, &height);
        resize->ui_resize(resize->handle, width, height);
    }
    return true;
}

void LV2Client::closeWindow(bool deliverWaiting) {
    LV2UI* owner = windowOwner_;
    if (!owner) return;
    // The window goes first, so no edit can reach a host that has let go of
    // the UI; closing ends a drag's gesture, which still reaches the owner.
    if (IGraphics* editor = client_->graphics()) editor->closeUI();
    client_->setHostCommand(nullptr);
    windowOwner_ = nullptr;
    if (deliverWaiting) owner->hostCommand_.deliverWaiting();
    owner->hostCommand_.detach();
}

void LV2Client::detachUI(LV2UI& ui) {
    if (windowOwner_ == &ui) closeWindow(false);
    std::erase(uis_, &ui);
    ui.instance_ = nullptr;
}

void LV2Client::releaseUIs() {
    std::lock_guard<std::recursive_mutex> link(uiLink);
    closeWindow(false);
    for (LV2UI* ui : uis_) ui->instance_ = nullptr;
    uis_.clear();
}

void LV2Client::portEventUI(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer) {
    // Protocol 0 carries one float: a control port's value.
    if (format != 0 || !buffer || bufferSize < sizeof(float)) return;
    if (port >= static_cast<uint32_t>(numParams_)) return;
    float v;
    std::memcpy(&v, buffer, sizeof v);
    if (std::isnan(v)) return;
    if (Parameter* p = client_->param(static_cast<int>(port))) p->setFromHost(std::clamp(static_cast<double>(v), 0.0, 1.0));
}

// ---------------------------------------------------------------- UI handle

LV2UI::~LV2UI() {
    std::lock_guard<std::recursive_mutex> link(uiLink);
    if (instance_) instance_->detachUI(*this);
}

bool LV2UI::open(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                 const LV2_Feature* const* features) {
    std::lock_guard<std::recursive_mutex> link(uiLink);
    if (instance_ && instance_->attachUI(*this, write, controller, widget, features)) return true;
    instance_ = nullptr;
    return false;
}

void LV2UI::portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer) {
    std::lock_guard<std::recursive_mutex> link(uiLink);
    if (instance_) instance_->portEventUI(port, bufferSize, format, buffer);
}

void LV2UI::idle() {
    // A UI without the window has nothing to hand over; its host callbacks
    // are let go of when the window leaves it.
    std::lock_guard<std::recursive_mutex> link(uiLink);
    if (instance_ && instance_->ownsWindow(*this)) hostCommand_.idle();
}

namespace lv2 {

namespace {
// [UI thread] The host's size for the editor: any size is accepted, nothing changes.
int uiResize(LV2UI_Feature_Handle handle, int width, int height) {
    FPControlGuard guard;
    return 0;
}

const LV2UI_Resize kUIResize = {nullptr, &uiResize};

// [host UI thread] The editor's requests reach the host here, on its thread.
int uiIdle(LV2UI_Handle ui) {
    FPControlGuard guard;
    if (ui) static_cast<LV2UI*>(ui)->idle();
    return 0;
}

const LV2UI_Idle_Interface kUIIdle = {&uiIdle};
}  // namespace

LV2UI_Handle instantiateUI(const LV2UI_Descriptor* descriptor, const char* pluginURI, const char* bundlePath,
                           LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                           const LV2_Feature* const* features) {
    FPControlGuard guard;
    auto* instance = static_cast<LV2Client*>(const_cast<void*>(findFeature(features, LV2_INSTANCE_ACCESS_URI)));
    if (!instance) return nullptr;
    auto* ui = mallocNew<LV2UI>(*instance);
    if (ui->open(write, controller, widget, features)) return ui;
    destroyFree(ui);
    return nullptr;
}

void cleanupUI(LV2UI_Handle ui) {
    FPControlGuard guard;
    destroyFree(static_cast<LV2UI*>(ui));
}

void port_eventUI(LV2UI_Handle ui, uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer) {
    FPControlGuard guard;
    if (ui) static_cast<LV2UI*>(ui)->portEvent(port, bufferSize, format, buffer);
}

const void* extensionDataUI(const char* uri) {
    if (uri && std::strcmp(uri, LV2_UI__resize) == 0) return &kUIResize;
    if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kUIIdle;
    return nullptr;
}

}  // namespace lv2

}  // namespace fw
