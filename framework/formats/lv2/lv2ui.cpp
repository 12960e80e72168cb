// LV2Client's user-interface side. The UI handle is the instance's own
// LV2Client, reached through the host's instance-access feature; the editor
// is the client's (created at most once per instance), opened as an X11
// child of the host's parent window.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <lv2/instance-access/instance-access.h>

#include "framework/core/fpguard.h"
#include "framework/formats/lv2/lv2client.h"

namespace fw {

bool LV2Client::instantiateUI(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                              const LV2_Feature* const* features) {
    void* parent = const_cast<void*>(lv2::findFeature(features, LV2_UI__parent));
    if (!parent || !widget) return false;
    const auto* resize = static_cast<const LV2UI_Resize*>(lv2::findFeature(features, LV2_UI__resize));
    const auto* touch = static_cast<const LV2UI_Touch*>(lv2::findFeature(features, LV2_UI__touch));

    IGraphics* editor = client_->createGraphicsFromHost();
    if (!editor) return false;
    // One window per instance: a second UI replaces the first.
    if (uiOpen_) cleanupUI();
    // The host's callbacks are in place before the window's threads start.
    hostCommand_.attach(write, controller, touch, resize);
    client_->setHostCommand(&hostCommand_);
    void* window = editor->openUI(parent, nullptr, GraphicsBackend::x11);
    if (!window) {
        client_->setHostCommand(nullptr);
        hostCommand_.detach();
        return false;
    }
    uiOpen_ = true;
    *widget = window;

    if (resize && resize->ui_resize) {
        int width = 0, height = 0;
        editor->getGUISize(&width, &height);
        resize->ui_resize(resize->handle, width, height);
    }
    return true;
}

void LV2Client::cleanupUI() {
    if (!uiOpen_) return;
    // The window goes first, so no edit can reach a host that has let go of the UI.
    if (IGraphics* editor = client_->graphics()) editor->closeUI();
    client_->setHostCommand(nullptr);
    hostCommand_.detach();
    uiOpen_ = false;
}

void LV2Client::idleUI() {
    if (uiOpen_) hostCommand_.idle();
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
    if (ui) static_cast<LV2Client*>(ui)->idleUI();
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
    return instance->instantiateUI(write, controller, widget, features) ? instance : nullptr;
}

void cleanupUI(LV2UI_Handle ui) {
    FPControlGuard guard;
    if (ui) static_cast<LV2Client*>(ui)->cleanupUI();
}

void port_eventUI(LV2UI_Handle ui, uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer) {
    FPControlGuard guard;
    if (ui) static_cast<LV2Client*>(ui)->portEventUI(port, bufferSize, format, buffer);
}

const void* extensionDataUI(const char* uri) {
    if (uri && std::strcmp(uri, LV2_UI__resize) == 0) return &kUIResize;
    if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kUIIdle;
    return nullptr;
}

}  // namespace lv2

}  // namespace fw
