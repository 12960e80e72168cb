#pragma once
// The host side of edits made in the editor under LV2: a value edit is
// written to the parameter's control port through the UI's write function,
// a gesture is signalled through the host's touch feature, and a size
// request goes to the host's UI resize feature. Each feature is optional.
#include <lv2/ui/ui.h>

#include "framework/client/hostcommand.h"

namespace fw {

class LV2HostCommand final : public IHostCommand {
public:
    // [UI thread] The host's callbacks of one UI instance; any may be null.
    void attach(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch,
                const LV2UI_Resize* resize);
    void detach() { attach(nullptr, nullptr, nullptr, nullptr); }

    // [UI thread] Control port indices of parameters are the parameter indices.
    void beginParamEdit(int paramIndex) override;
    void paramAutomate(int paramIndex, float normalized) override;
    void endParamEdit(int paramIndex) override;
    bool requestResize(int width, int height) override;

private:
    void touch(int paramIndex, bool grabbed);

    LV2UI_Write_Function write_ = nullptr;
    LV2UI_Controller controller_ = nullptr;
    const LV2UI_Touch* touch_ = nullptr;
    const LV2UI_Resize* resize_ = nullptr;
};

}  // namespace fw
