#include "framework/formats/lv2/lv2hostcommand.h"

#include <cstdint>

namespace fw {

LV2HostCommand::LV2HostCommand() : toHost_(1024) {}

void LV2HostCommand::attach(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch,
                            const LV2UI_Resize* resize) {
    write_ = write;
    controller_ = controller;
    touch_ = touch && touch->touch ? touch : nullptr;
    resize_ = resize && resize->ui_resize ? resize : nullptr;
}

void LV2HostCommand::detach() {
    // The editor's window is closed: nothing is queued any more.
    attach(nullptr, nullptr, nullptr, nullptr);
    toHost_.clear();
    hostIdles_.store(false, std::memory_order_release);
}

void LV2HostCommand::submit(const Request& r) {
    if (hostIdles_.load(std::memory_order_acquire))
        toHost_.push(r);
    else
        deliver(r);
}

void LV2HostCommand::deliver(const Request& r) {
    switch (r.kind) {
        case Kind::touchOn:
        case Kind::touchOff:
            if (touch_) touch_->touch(touch_->handle, static_cast<uint32_t>(r.a), r.kind == Kind::touchOn);
            break;
        case Kind::value: {
            // Protocol 0: the port's new float value.
            float v = r.value;
            if (write_) write_(controller_, static_cast<uint32_t>(r.a), sizeof(float), 0, &v);
            break;
        }
        case Kind::resize:
            if (resize_) resize_->ui_resize(resize_->handle, r.a, r.b);
            break;
    }
}

void LV2HostCommand::idle() {
    hostIdles_.store(true, std::memory_order_release);
    Request r;
    while (toHost_.pop(r)) deliver(r);
}

void LV2HostCommand::beginParamEdit(int paramIndex) {
    if (paramIndex >= 0) submit({Kind::touchOn, paramIndex, 0, 0});
}

void LV2HostCommand::endParamEdit(int paramIndex) {
    if (paramIndex >= 0) submit({Kind::touchOff, paramIndex, 0, 0});
}

void LV2HostCommand::paramAutomate(int paramIndex, float normalized) {
    if (paramIndex >= 0) submit({Kind::value, paramIndex, 0, normalized});
}

bool LV2HostCommand::requestResize(int width, int height) {
    if (!resize_) return false;
    if (hostIdles_.load(std::memory_order_acquire)) {
        // The host follows at its next idle; the editor takes the size now.
        return toHost_.push({Kind::resize, width, height, 0});
    }
    return resize_->ui_resize(resize_->handle, width, height) == 0;
}

}  // namespace fw
