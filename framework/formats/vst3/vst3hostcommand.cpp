/*
 * Passes the editor's gestures and size requests on to the host. Edits enter through submit() and
 * come out in deliver(), which on a queued view runs when the view's timer drains the queue; a
 * size request outside queued mode goes straight to resizeNow(). The handler, view and frame
 * pointers are shared between threads and are read and changed under hostLock_.
 */
#include "framework/formats/vst3/vst3hostcommand.h"

#include "framework/formats/vst3/vst3view.h"

namespace fw {

using namespace vst3;

VST3HostCommand::~VST3HostCommand() { setComponentHandler(nullptr); }

// The new handler's reference is taken before the old one is dropped, so setting the same handler
// again cannot bring its count to zero in between. The old one is released outside the lock, as
// its release runs host code.
void VST3HostCommand::setComponentHandler(IComponentHandler* handler) {
    IComponentHandler* old = nullptr;
    if (handler) handler->addRef();
    {
        LockGuard<Mutex> l(hostLock_);
        old = handler_;
        handler_ = handler;
    }
    if (old) old->release();
}

bool VST3HostCommand::hasComponentHandler() {
    LockGuard<Mutex> l(hostLock_);
    return handler_ != nullptr;
}

void VST3HostCommand::parameterValuesChanged() {
    LockGuard<Mutex> l(hostLock_);
    if (handler_) handler_->restartComponent(kParamValuesChanged);
}

void VST3HostCommand::attachView(VST3View* view, IPlugFrame* frame, bool queued) {
    {
        LockGuard<Mutex> l(hostLock_);
        view_ = view;
        frame_ = frame;
    }
    setQueued(queued);
}

void VST3HostCommand::detachView(VST3View* view) {
    // The drain comes while view_ and frame_ are still set, since a waiting size request needs
    // them. Below, a view that is no longer the current one leaves the pointers alone.
    drain();
    setQueued(false);
    LockGuard<Mutex> l(hostLock_);
    if (view_ == view) {
        view_ = nullptr;
        frame_ = nullptr;
    }
}

void VST3HostCommand::deliver(const HostRequest& r) {
    if (r.kind == HostRequest::Kind::resize) {
        // Queued only: the editor has taken the size, the host is asked now.
        VST3View* view;
        {
            LockGuard<Mutex> l(hostLock_);
            view = view_;
        }
        // Called with the lock released, because the view calls into the host, which may call back
        // before it returns.
        if (view) view->resizeFromEditor(r.width, r.height);
        return;
    }
    LockGuard<Mutex> l(hostLock_);
    if (!handler_) return;
    const ParamID id = static_cast<ParamID>(r.paramIndex);
    switch (r.kind) {
        case HostRequest::Kind::beginEdit:
            handler_->beginEdit(id);
            break;
        case HostRequest::Kind::value:
            handler_->performEdit(id, static_cast<ParamValue>(r.value));
            break;
        case HostRequest::Kind::endEdit:
            handler_->endEdit(id);
            break;
        case HostRequest::Kind::resize:
            break;
    }
}

void VST3HostCommand::beginParamEdit(int paramIndex) {
    if (paramIndex >= 0) submit({HostRequest::Kind::beginEdit, paramIndex, 0, 0, 0});
}

void VST3HostCommand::paramAutomate(int paramIndex, float normalized) {
    if (paramIndex >= 0) submit({HostRequest::Kind::value, paramIndex, normalized, 0, 0});
}

void VST3HostCommand::endParamEdit(int paramIndex) {
    if (paramIndex >= 0) submit({HostRequest::Kind::endEdit, paramIndex, 0, 0, 0});
}

bool VST3HostCommand::requestResize(int width, int height) {
    if (isQueued()) return submit({HostRequest::Kind::resize, 0, 0, width, height});
    return resizeNow(width, height);
}

bool VST3HostCommand::resizeNow(int width, int height) {
    LockGuard<Mutex> l(hostLock_);
    if (!frame_ || !view_) return false;
    ViewRect r{0, 0, width, height};
    return frame_->resizeView(view_->plugView(), &r) == kResultTrue;
}

}  // namespace fw
