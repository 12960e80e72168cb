#pragma once
// The host side of edits made in the editor under VST3: a gesture's begin
// and end and each value inside it go to the controller's component handler
// (beginEdit, performEdit, endEdit), a size request to the attached view's
// frame (resizeView).
//
// Hosts expect these calls on their user-interface thread, while on Linux
// the editor makes them on its window's event thread. While a view is
// attached to a frame that offers the host's run loop, the view's timer on
// that run loop drains the editor → host queue on the host's thread; without
// a run loop (and on systems where the editor runs on the host's thread) the
// requests go to the host at once.
#include "framework/client/editortohost.h"
#include "framework/client/hostcommand.h"
#include "framework/core/sync.h"
#include "framework/formats/vst3/abi/controller.h"
#include "framework/formats/vst3/abi/view.h"

namespace fw {

class VST3View;

class VST3HostCommand final : public IHostCommand, private EditorToHost {
public:
    VST3HostCommand() = default;
    ~VST3HostCommand() override;

    // [UI thread] The host's handler of the controller (null lets go of it);
    // one reference is held while it is set.
    void setComponentHandler(vst3::IComponentHandler* handler);
    bool hasComponentHandler();
    // [UI thread] Tells the host that every parameter value may have changed.
    void parameterValuesChanged();

    // [UI thread] The view whose frame hears size requests. queued: the view
    // drains the requests from its run-loop timer (onTimer).
    void attachView(VST3View* view, vst3::IPlugFrame* frame, bool queued);
    // [UI thread, the editor's window closed] Delivers what still waits, then
    // forgets the view; requests go to the host at once again.
    void detachView(VST3View* view);
    // [host UI thread] The view's run-loop timer.
    void onTimer() { drain(); }

    // ---- IHostCommand [window event thread] ----
    void beginParamEdit(int paramIndex) override;
    void paramAutomate(int paramIndex, float normalized) override;
    void endParamEdit(int paramIndex) override;
    bool requestResize(int width, int height) override;

private:
    // [host UI thread, or the event thread when not queued]
    void deliver(const HostRequest& r) override;
    bool resizeNow(int width, int height);

    // Guards the host pointers against a delivery on the editor's thread.
    Mutex hostLock_;
    vst3::IComponentHandler* handler_ = nullptr;
    VST3View* view_ = nullptr;
    vst3::IPlugFrame* frame_ = nullptr;
};

}  // namespace fw
