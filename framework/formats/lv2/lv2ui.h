#pragma once
// LV2UI: one LV2 UI handle. The UI's instantiate makes it for the instance
// that the host's instance-access feature names, its cleanup frees it. It
// holds the host's side of that UI (its write function, controller, touch
// and resize features, and the queue that its idle drains), and reaches the
// instance only while the instance lives: an instance being freed tells its
// UIs, which from then on do nothing.
//
// The editor is one per instance and has one window. The newest UI owns it:
// opening a second UI moves the window into the second UI's parent and the
// older UI keeps no window. Edits then reach the newest UI's host only, and
// cleaning up an older UI leaves the newer one's window alone.
//
// Threads: every member runs on the host's UI thread. The instance's link to
// its UIs is guarded by a lock that the UI side and the instance's
// destruction (on the host's instantiation thread) both take; the audio
// thread never takes it.
#include <cstdint>

#include <lv2/ui/ui.h>

#include "framework/formats/lv2/lv2hostcommand.h"

namespace fw {

class LV2Client;

class LV2UI {
public:
    explicit LV2UI(LV2Client& instance) : instance_(&instance) {}
    // A UI that still has its instance lets go of it (and of the window).
    ~LV2UI();
    LV2UI(const LV2UI&) = delete;
    LV2UI& operator=(const LV2UI&) = delete;

    // Opens the instance's editor in the host's parent window, taking the
    // window from an older UI. False when there is no window to give; then
    // this UI is not the instance's and may be freed.
    bool open(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
              const LV2_Feature* const* features);
    void portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    // The UI's idle callback: hands the editor's waiting requests to the host
    // when this UI owns the window.
    void idle();

private:
    friend class LV2Client;

    LV2Client* instance_;  // under the link lock; null once the instance has let go
    LV2HostCommand hostCommand_;
};

}  // namespace fw
