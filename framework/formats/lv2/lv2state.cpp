// LV2Client's State interface. The host keeps the parameter values itself,
// as control port values; the one state property carries the client's
// extra state bytes as base64 text with a terminating zero byte.
#include <cstring>

#include "framework/formats/base64.h"
#include "framework/formats/lv2/lv2client.h"

namespace fw {

namespace {
constexpr uint32_t kStateFlags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
}  // namespace

std::span<const char> LV2Client::getBase64EncodedStateZ() {
    stateBytes_.clear();
    client_->saveState(stateBytes_);
    stateText_.clear();
    encodeBase64(stateBytes_, stateText_);
    // The zero byte is part of the value the host stores.
    return {stateText_.c_str(), stateText_.size() + 1};
}

bool LV2Client::restoreStateBinaryBase64(std::string_view text) {
    if (text.empty()) return true;
    decodedState_.clear();
    if (!decodeBase64(text, decodedState_)) return false;
    return client_->loadState(decodedState_);
}

LV2_State_Status LV2Client::saveState(LV2_State_Store_Function store, LV2_State_Handle handle) {
    if (!store) return LV2_STATE_ERR_UNKNOWN;
    const std::span<const char> value = getBase64EncodedStateZ();
    return store(handle, urids_.stateBinary, value.data(), value.size(), urids_.atomString, kStateFlags);
}

LV2_State_Status LV2Client::restoreState(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    if (!retrieve) return LV2_STATE_ERR_UNKNOWN;
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const auto* value = static_cast<const char*>(retrieve(handle, urids_.stateBinary, &size, &type, &flags));
    if (!value) return LV2_STATE_ERR_NO_PROPERTY;
    if (type != urids_.atomString || size == 0) return LV2_STATE_ERR_BAD_TYPE;
    if (value[size - 1] == '\0') --size;
    if (size == 0) return LV2_STATE_SUCCESS;
    return restoreStateBinaryBase64({value, size}) ? LV2_STATE_SUCCESS : LV2_STATE_ERR_BAD_TYPE;
}

namespace lv2 {

namespace {
// [host's state thread; never two at once on one instance]
LV2_State_Status state_save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle,
                            uint32_t flags, const LV2_Feature* const* features) {
    if (!instance) return LV2_STATE_ERR_UNKNOWN;
    return static_cast<LV2Client*>(instance)->saveState(store, handle);
}

// [host's state thread; never two at once on one instance]
LV2_State_Status state_restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                               uint32_t flags, const LV2_Feature* const* features) {
    if (!instance) return LV2_STATE_ERR_UNKNOWN;
    return static_cast<LV2Client*>(instance)->restoreState(retrieve, handle);
}

const LV2_State_Interface kStateInterface = {&state_save, &state_restore};
}  // namespace

const void* extensionData(const char* uri) {
    if (uri && std::strcmp(uri, LV2_STATE__interface) == 0) return &kStateInterface;
    return nullptr;
}

}  // namespace lv2

}  // namespace fw
