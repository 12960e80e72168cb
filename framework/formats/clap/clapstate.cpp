// CLAPClient's clap.state and clap.preset-load. The state stream itself is
// the plug-in binding's (its format is the product's); the wrapper hands the
// host's streams over. A preset the host's browser found through the
// preset provider comes back here by its load key, the preset's index in
// decimal, inside the plug-in (the location kind "plug-in").
#include <cstdint>

#include "framework/core/fpguard.h"
#include "framework/formats/clap/clapcallbacks.h"
#include "framework/formats/clap/clapclient.h"

namespace fw {

using namespace clap;

namespace {
// The preset index of a load key: decimal digits only (no sign, no leading
// zero, no other text).
bool presetIndexOf(const char* key, int count, int* index) {
    if (!key || !*key || (key[0] == '0' && key[1] != '\0')) return false;
    int64_t v = 0;
    for (const char* c = key; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + (*c - '0');
        if (v >= count) return false;
    }
    *index = static_cast<int>(v);
    return true;
}
}  // namespace

bool CLAPClient::saveState(const clap_ostream* stream) {
    if (!stream || !stream->write || !binding_.saveState) return false;
    return binding_.saveState(*this, stream);
}

bool CLAPClient::loadState(const clap_istream* stream) {
    if (!stream || !stream->read || !binding_.loadState) return false;
    return binding_.loadState(*this, stream);
}

bool CLAPClient::loadPresetFromLocation(uint32_t locationKind, const char* location, const char* loadKey) {
    int index = 0;
    const int count = static_cast<int>(client_->presets().size());
    if (locationKind != kPresetLocationPlugin || !presetIndexOf(loadKey, count, &index) ||
        !binding_.loadPresetFromHost) {
        host_.presetLoadFailed(locationKind, location, loadKey, "no such preset in the plug-in");
        return false;
    }
    binding_.loadPresetFromHost(*this, index);
    host_.rescanParamValues();
    host_.presetLoaded(locationKind, location, loadKey);
    return true;
}

namespace clapcallbacks {

namespace {

bool stateSave(const clap_plugin* plugin, const clap_ostream* stream) {  // [main thread]
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->saveState(stream);
}

bool stateLoad(const clap_plugin* plugin, const clap_istream* stream) {  // [main thread]
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->loadState(stream);
}

bool presetFromLocation(const clap_plugin* plugin, uint32_t locationKind, const char* location,
                        const char* loadKey) {  // [main thread]
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->loadPresetFromLocation(locationKind, location, loadKey);
}

}  // namespace

const clap_plugin_state kState = {&stateSave, &stateLoad};
const clap_plugin_preset_load kPresetLoad = {&presetFromLocation};

}  // namespace clapcallbacks

}  // namespace fw
