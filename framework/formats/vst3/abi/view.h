/*
 * Defines how a plug-in's editor is placed in a host window and kept in step with its size. The
 * host asks for a supported window type, sets the frame, calls attached with a parent handle and
 * later removed; the plug-in asks for a new size through IPlugFrame. On Linux the frame can also
 * offer IRunLoop, where the plug-in registers handlers that the host calls back. Those
 * registrations must be undone before a handler is destroyed, or the host is left calling a dead
 * object.
 */
#pragma once
// The VST3 ABI: the editor view, the host's frame around it, and the host's
// run loop on Linux (offered by the frame), which calls timers on the host's
// user-interface thread.
#include "framework/formats/vst3/abi/base.h"

namespace fw::vst3 {

// Window systems a view may be attached to.
inline constexpr const char* kPlatformTypeHWND = "HWND";
// Types are compared by their text, not by address, since host and plug-in each have their own
// copy of the string.
inline constexpr const char* kPlatformTypeNSView = "NSView";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Holds edges, not a size: the width is right - left, so left 10 and right 410 give 400. The four
// fields must keep this order.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

struct IPlugFrame;

struct IPlugViewVtbl {
    FUnknownVtbl unknown;
    tresult (*isPlatformTypeSupported)(void* self, FIDString type);
    // The type tells what parent is: a window handle, a view pointer, or an X11 window id carried
    // in the pointer's bits. It must be checked before the cast.
    tresult (*attached)(void* self, void* parent, FIDString type);
    tresult (*removed)(void* self);
    tresult (*onWheel)(void* self, float distance);
    tresult (*onKeyDown)(void* self, char16 key, int16 keyCode, int16 modifiers);
    tresult (*onKeyUp)(void* self, char16 key, int16 keyCode, int16 modifiers);
    tresult (*getSize)(void* self, ViewRect* size);
    // Tells the view of a size already decided; a wish for another size goes the other way,
    // through IPlugFrame::resizeView.
    tresult (*onSize)(void* self, ViewRect* newSize);
    tresult (*onFocus)(void* self, TBool state);
    tresult (*setFrame)(void* self, IPlugFrame* frame);
    // The result code is itself the answer: kResultTrue for a view that can be resized,
    // kResultFalse for a fixed one.
    tresult (*canResize)(void* self);
    // rect goes both ways: it brings the proposed size, and the view may change it in place to the
    // nearest size it accepts.
    tresult (*checkSizeConstraint)(void* self, ViewRect* rect);
};

struct IPlugView : Interface<IPlugViewVtbl> {
    static constexpr Uid iid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
    tresult isPlatformTypeSupported(FIDString type) { return vtbl->isPlatformTypeSupported(this, type); }
    tresult attached(void* parent, FIDString type) { return vtbl->attached(this, parent, type); }
    tresult removed() { return vtbl->removed(this); }
    tresult onWheel(float distance) { return vtbl->onWheel(this, distance); }
    tresult onKeyDown(char16 key, int16 code, int16 modifiers) { return vtbl->onKeyDown(this, key, code, modifiers); }
    tresult onKeyUp(char16 key, int16 code, int16 modifiers) { return vtbl->onKeyUp(this, key, code, modifiers); }
    tresult getSize(ViewRect* size) { return vtbl->getSize(this, size); }
    tresult onSize(ViewRect* size) { return vtbl->onSize(this, size); }
    tresult onFocus(TBool state) { return vtbl->onFocus(this, state); }
    tresult setFrame(IPlugFrame* frame) { return vtbl->setFrame(this, frame); }
    tresult canResize() { return vtbl->canResize(this); }
    tresult checkSizeConstraint(ViewRect* rect) { return vtbl->checkSizeConstraint(this, rect); }
};

struct IPlugFrameVtbl {
    FUnknownVtbl unknown;
    // The host may call the view's onSize before this returns, so the caller must be ready to be
    // entered again.
    tresult (*resizeView)(void* self, IPlugView* view, ViewRect* newSize);
};

struct IPlugFrame : Interface<IPlugFrameVtbl> {
    static constexpr Uid iid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
    tresult resizeView(IPlugView* view, ViewRect* size) { return vtbl->resizeView(this, view, size); }
};

namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64;

struct IEventHandlerVtbl {
    FUnknownVtbl unknown;
    // Returns nothing, so a handler has no way to report a failure to the loop.
    void (*onFDIsSet)(void* self, FileDescriptor fd);
};

struct IEventHandler : Interface<IEventHandlerVtbl> {
    static constexpr Uid iid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
};

struct ITimerHandlerVtbl {
    FUnknownVtbl unknown;
    void (*onTimer)(void* self);
};

struct ITimerHandler : Interface<ITimerHandlerVtbl> {
    static constexpr Uid iid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
    void onTimer() { vtbl->onTimer(this); }
};

// The event handler slots come first and must stay, although IRunLoop wraps just the timer calls:
// without them registerTimer would land on registerEventHandler.
struct IRunLoopVtbl {
    FUnknownVtbl unknown;
    tresult (*registerEventHandler)(void* self, IEventHandler* handler, FileDescriptor fd);
    tresult (*unregisterEventHandler)(void* self, IEventHandler* handler);
    // The interval is in milliseconds, so about 30 calls a second needs 33. The handler pointer is
    // also the key for unregisterTimer, so the same pointer must be passed there.
    tresult (*registerTimer)(void* self, ITimerHandler* handler, TimerInterval milliseconds);
    tresult (*unregisterTimer)(void* self, ITimerHandler* handler);
};

struct IRunLoop : Interface<IRunLoopVtbl> {
    static constexpr Uid iid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
    tresult registerTimer(ITimerHandler* handler, TimerInterval ms) { return vtbl->registerTimer(this, handler, ms); }
    tresult unregisterTimer(ITimerHandler* handler) { return vtbl->unregisterTimer(this, handler); }
};

}  // namespace Linux

}  // namespace fw::vst3
