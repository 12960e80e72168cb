#pragma once
// VST3View: the editor's view for a VST3 host (IPlugView), one per
// createView call, each with its own reference count and one reference on
// the wrapper. The client's editor is created the first time a view needs it
// (its size, its attachment) and lives as long as the client; attaching
// opens the editor's platform window under the host's parent window,
// removing closes only that window.
//
// The editor has one window, and of the views a host attached it belongs to
// the one attached last: attaching a view closes the window of the view that
// had it, which stays attached for its host but shows nothing from then on.
// A view without the window leaves the editor alone: its removed() closes
// nothing, its onSize changes only the size it tells, it runs no timer. So
// removing or releasing an old view never closes a newer one's window.
// Removing the view with the window closes it; an older view still attached
// stays empty until its host attaches it again.
//
// Sizes: onSize and checkSizeConstraint answer the largest of the editor's
// sizes that fits in the host's rectangle (the smallest when none fits), and
// getSize tells the size the editor takes.
//
// On Linux the view asks its frame for the host's run loop and, while
// attached, keeps a timer there (the view's ITimerHandler): the timer drains
// the editor's requests to the host on the host's UI thread.
//
// Threads: every operation runs on the host's UI thread.
#include <atomic>

#include "framework/client/graphics.h"
#include "framework/formats/vst3/abi/view.h"
#include "framework/formats/vst3/vst3facet.h"

namespace fw {

class VST3Client;

class VST3View {
public:
    // How often the timer drains the editor's requests.
    static constexpr vst3::Linux::TimerInterval kTimerMilliseconds = 16;

    // One reference, for the caller; holds one on the wrapper.
    explicit VST3View(VST3Client& wrapper);
    // Only the last release destroys the view.
    ~VST3View();
    VST3View(const VST3View&) = delete;
    VST3View& operator=(const VST3View&) = delete;

    vst3::IPlugView* plugView() { return view_.as<vst3::IPlugView>(); }
    bool isAttached() const { return attached_; }
    bool hasTimer() const { return timerRegistered_; }

    // The one place that says which window system the editor opens in.
    static bool supportsPlatform(vst3::FIDString type);

    // ---- FUnknown (the view and its timer handler share the count) ----
    vst3::tresult queryInterface(const char* iid, void** obj);
    vst3::uint32 addRef();
    vst3::uint32 release();

    // ---- IPlugView [UI thread] ----
    vst3::tresult isPlatformTypeSupported(vst3::FIDString type);
    vst3::tresult attached(void* parent, vst3::FIDString type);
    vst3::tresult removed();
    vst3::tresult onWheel(float distance);
    vst3::tresult onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers);
    vst3::tresult onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers);
    vst3::tresult getSize(vst3::ViewRect* size);
    vst3::tresult onSize(vst3::ViewRect* newSize);
    vst3::tresult onFocus(vst3::TBool state);
    vst3::tresult setFrame(vst3::IPlugFrame* frame);
    vst3::tresult canResize();
    vst3::tresult checkSizeConstraint(vst3::ViewRect* rect);

    // ---- ITimerHandler [host UI thread] ----
    void onTimer();

    // [host UI thread] Asks the frame for the size the editor has already
    // taken; when the host refuses, the editor goes back to the size the host
    // last gave the view.
    void resizeFromEditor(int width, int height);

private:
    IGraphics* editor();  // created on first use
    void releaseRunLoop();
    // True while this view's window is the editor's.
    bool hasWindow() const;
    // Closes the editor's window, which this view has, and lets go of the
    // host command and the timer; the view stays as attached as it was.
    void closeWindow();
    friend class VST3Client;

    static const vst3::IPlugViewVtbl viewVtbl;
    static const vst3::Linux::ITimerHandlerVtbl timerVtbl;

    vst3::Facet<VST3View> view_;
    vst3::Facet<VST3View> timer_;
    VST3Client& wrapper_;
    std::atomic<uint32_t> refs_{1};
    vst3::IPlugFrame* frame_ = nullptr;            // the host's; not counted
    vst3::Linux::IRunLoop* runLoop_ = nullptr;     // one reference held
    bool timerRegistered_ = false;
    // Attached by the host and not removed since (with or without the window).
    bool attached_ = false;
    // The editor's size for the rectangle the host last gave, or the size it
    // granted; written by onSize, which a host without a run loop may call on
    // the editor's thread.
    std::atomic<int> hostWidth_{0}, hostHeight_{0};
};

}  // namespace fw
