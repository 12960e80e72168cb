#pragma once
// The host side of edits made in the editor under LV2: a value edit is
// written to the parameter's control port through the UI's write function,
// a gesture is signalled through the host's touch feature, and a size
// request goes to the host's UI resize feature. Each feature is optional.
//
// The editor makes its requests on its window's event thread, while the host
// expects them on its own UI thread. Once the host has called the UI's idle
// interface, requests travel editor → host through the queue that idle()
// drains on the host's UI thread; a host that never calls idle gets them
// directly.
#include <lv2/ui/ui.h>

#include "framework/client/editortohost.h"
#include "framework/client/hostcommand.h"

namespace fw {

class LV2HostCommand final : public IHostCommand, private EditorToHost {
public:
    LV2HostCommand() = default;

    // [UI thread] The host's callbacks of one UI instance; any may be null.
    void attach(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch,
                const LV2UI_Resize* resize);
    void detach();

    // [window event thread] Control port indices of parameters are the parameter indices.
    void beginParamEdit(int paramIndex) override;
    void paramAutomate(int paramIndex, float normalized) override;
    void endParamEdit(int paramIndex) override;
    bool requestResize(int width, int height) override;

    // [host UI thread] The UI's idle callback: hands the queued requests to the host.
    void idle();
    // [host UI thread] Hands the host what still waits for idle (the editor's
    // window is closed: nothing more arrives).
    void deliverWaiting() { drain(); }

private:
    // [host UI thread, or the event thread before the host idles]
    void deliver(const HostRequest& r) override;

    LV2UI_Write_Function write_ = nullptr;
    LV2UI_Controller controller_ = nullptr;
    const LV2UI_Touch* touch_ = nullptr;
    const LV2UI_Resize* resize_ = nullptr;
};

}  // namespace fw
