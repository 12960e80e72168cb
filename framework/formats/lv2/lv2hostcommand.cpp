#include "framework/formats/lv2/lv2hostcommand.h"

#include <cstdint>

namespace fw {

void LV2HostCommand::attach(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch,
                            const LV2UI_Resize* resize) {
    write_ = write;
    controller_ = controller;
    touch_ = touch && touch->touch ? touch : nullptr;
    resize_ = resize && resize->ui_resize ? resize : nullptr;
}

void LV2HostCommand::touch(int paramIndex, bool grabbed) {
    if (touch_ && paramIndex >= 0) touch_->touch(touch_->handle, static_cast<uint32_t>(paramIndex), grabbed);
}

void LV2HostCommand::beginParamEdit(int paramIndex) { touch(paramIndex, true); }

void LV2HostCommand::endParamEdit(int paramIndex) { touch(paramIndex, false); }

void LV2HostCommand::paramAutomate(int paramIndex, float normalized) {
    // Protocol 0: the port's new float value.
    if (write_ && paramIndex >= 0) write_(controller_, static_cast<uint32_t>(paramIndex), sizeof(float), 0, &normalized);
}

bool LV2HostCommand::requestResize(int width, int height) {
    return resize_ && resize_->ui_resize(resize_->handle, width, height) == 0;
}

}  // namespace fw
