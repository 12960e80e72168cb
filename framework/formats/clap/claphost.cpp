/*
 * Asks the host for its optional extension records, keeps the pointers and forwards the wrapper's
 * calls through them. queryExtensions has to run first: until then the records are null and a
 * notification silently does nothing. Both the record and the function pointer are tested, since a
 * host may fill only part of a record.
 */
#include "framework/formats/clap/claphost.h"

namespace fw {

using namespace clap;

const void* CLAPHost::extension(const char* id) const {
    if (!host_ || !host_->get_extension) return nullptr;
    return host_->get_extension(host_, id);
}

void CLAPHost::queryExtensions() {
    gui_ = static_cast<const clap_host_gui*>(extension(kExtGui));
    latency_ = static_cast<const clap_host_latency*>(extension(kExtLatency));
    params_ = static_cast<const clap_host_params*>(extension(kExtParams));
    tail_ = static_cast<const clap_host_tail*>(extension(kExtTail));
    presetLoad_ = static_cast<const clap_host_preset_load*>(extension(kExtPresetLoad));
    // The draft id is asked for only if the current one gave nothing, so a host offering both is
    // used through the newer.
    if (!presetLoad_) presetLoad_ = static_cast<const clap_host_preset_load*>(extension(kExtPresetLoadCompat));
}

void CLAPHost::rescanParamValues() const {
    if (params_ && params_->rescan) params_->rescan(host_, kParamRescanValues);
}

void CLAPHost::requestParamFlush() const {
    if (params_ && params_->request_flush) params_->request_flush(host_);
}

bool CLAPHost::requestGuiResize(uint32_t width, uint32_t height) const {
    // False covers both a refusal and a host without this function.
    return gui_ && gui_->request_resize && gui_->request_resize(host_, width, height);
}

void CLAPHost::latencyChanged() const {
    if (latency_ && latency_->changed) latency_->changed(host_);
}

void CLAPHost::presetLoaded(uint32_t locationKind, const char* location, const char* loadKey) const {
    if (presetLoad_ && presetLoad_->loaded) presetLoad_->loaded(host_, locationKind, location, loadKey);
}

void CLAPHost::presetLoadFailed(uint32_t locationKind, const char* location, const char* loadKey,
                                const char* message) const {
    // The 0 is os_error: only message carries the cause.
    if (presetLoad_ && presetLoad_->on_error) presetLoad_->on_error(host_, locationKind, location, loadKey, 0, message);
}

}  // namespace fw
