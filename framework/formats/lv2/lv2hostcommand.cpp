/*
 * Carries the editor's requests to an LV2 host. Each public call becomes a HostRequest given to
 * the inherited queue, and deliver turns it into the matching host callback. The first idle call
 * switches on queueing, and detach switches it off again for the next UI instance.
 */
#include "framework/formats/lv2/lv2hostcommand.h"

#include <cstdint>

namespace fw {

void LV2HostCommand::attach(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch,
                            const LV2UI_Resize* resize) {
    write_ = write;
    controller_ = controller;
    // A feature whose function pointer is null is stored as absent, so later code need only test
    // the feature pointer.
    touch_ = touch && touch->touch ? touch : nullptr;
    resize_ = resize && resize->ui_resize ? resize : nullptr;
}

void LV2HostCommand::detach() {
    // The editor's window is closed: nothing is queued any more.
    attach(nullptr, nullptr, nullptr, nullptr);
    setQueued(false);
}

void LV2HostCommand::deliver(const HostRequest& r) {
    switch (r.kind) {
        case HostRequest::Kind::beginEdit:
        case HostRequest::Kind::endEdit:
            // The touch callback's last argument is true when the gesture begins and false when it
            // ends.
            if (touch_)
                touch_->touch(touch_->handle, static_cast<uint32_t>(r.paramIndex),
                              r.kind == HostRequest::Kind::beginEdit);
            break;
        case HostRequest::Kind::value: {
            // Protocol 0: the port's new float value.
            float v = r.value;
            if (write_) write_(controller_, static_cast<uint32_t>(r.paramIndex), sizeof(float), 0, &v);
            break;
        }
        case HostRequest::Kind::resize:
            if (resize_) resize_->ui_resize(resize_->handle, r.width, r.height);
            break;
    }
}

void LV2HostCommand::idle() {
    // Set before draining, so that requests made from now on wait for an idle call.
    setQueued(true);
    drain();
}

void LV2HostCommand::beginParamEdit(int paramIndex) {
    if (paramIndex >= 0) submit({HostRequest::Kind::beginEdit, paramIndex, 0, 0, 0});
}

void LV2HostCommand::endParamEdit(int paramIndex) {
    if (paramIndex >= 0) submit({HostRequest::Kind::endEdit, paramIndex, 0, 0, 0});
}

void LV2HostCommand::paramAutomate(int paramIndex, float normalized) {
    if (paramIndex >= 0) submit({HostRequest::Kind::value, paramIndex, normalized, 0, 0});
}

bool LV2HostCommand::requestResize(int width, int height) {
    // When queued, the result only tells whether the request was submitted; deliver later ignores
    // the host's answer.
    if (!resize_) return false;
    // Queued, the host follows at its next idle and the editor takes the size now.
    if (isQueued()) return submit({HostRequest::Kind::resize, 0, 0, width, height});
    // The host's resize function returns 0 for success.
    return resize_->ui_resize(resize_->handle, width, height) == 0;
}

}  // namespace fw
