/*
 * Presents a client's factory presets to a CLAP host through a C provider record embedded in the
 * C++ object. The host holds only that record, so the free functions find the object again through
 * provider_data and forward to it. The host first calls init, which declares a file type and a
 * location. It then calls get_metadata for that location, which walks the client's bank, and
 * finally destroy, which frees the object and, through its destructor, the client.
 */
#include "framework/formats/clap/clappresetprovider.h"

#include <cstdio>

#include "framework/core/fpguard.h"

namespace fw {

using namespace clap;

namespace {

CLAPPresetProvider* providerOf(const clap_preset_discovery_provider* p) {
    return p ? static_cast<CLAPPresetProvider*>(p->provider_data) : nullptr;
}

bool providerInit(const clap_preset_discovery_provider* p) {
    FPControlGuard guard;
    CLAPPresetProvider* self = providerOf(p);
    return self && self->init();
}

void providerDestroy(const clap_preset_discovery_provider* p) {
    FPControlGuard guard;
    destroyFree(providerOf(p));  // and its client
}

bool providerGetMetadata(const clap_preset_discovery_provider* p, uint32_t locationKind, const char* location,
                         const clap_preset_discovery_metadata_receiver* receiver) {
    FPControlGuard guard;
    CLAPPresetProvider* self = providerOf(p);
    return self && self->getMetadata(locationKind, location, receiver);
}

const void* providerGetExtension(const clap_preset_discovery_provider* p, const char* id) {
    FPControlGuard guard;
    return nullptr;
}

}  // namespace

// The client must not be null, since its plug-in info is read here. The indexer may be, and init
// then fails.
CLAPPresetProvider::CLAPPresetProvider(Client* client, const clap_preset_discovery_indexer* indexer,
                                       const clap_preset_discovery_provider_descriptor* descriptor)
    : client_(client), indexer_(indexer) {
    record_.desc = descriptor;
    // The record points back at this very object, so the object must keep its address for as long
    // as the host holds the record.
    record_.provider_data = this;
    record_.init = &providerInit;
    record_.destroy = &providerDestroy;
    record_.get_metadata = &providerGetMetadata;
    record_.get_extension = &providerGetExtension;

    const PluginInfo& info = client_->pluginInfo();
    fileTypeName_ = std::string(info.pluginName) + " preset";
    // The plug-in's four-character id, in lower case: no preset file of
    // another plug-in is mistaken for one of ours.
    for (char c : info.pluginUniqueID)
        if (c) fileExtension_ += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    locationName_ = std::string(info.pluginName) + " factory presets";
}

CLAPPresetProvider::~CLAPPresetProvider() { destroyClient(client_); }

// The file type is optional and its result is ignored. The location decides the outcome, because
// without it the host has nothing to pass to getMetadata.
bool CLAPPresetProvider::init() {
    if (!indexer_) return false;
    if (indexer_->declare_filetype) {
        const clap_preset_discovery_filetype type = {fileTypeName_.c_str(), nullptr, fileExtension_.c_str()};
        indexer_->declare_filetype(indexer_, &type);
    }
    if (!indexer_->declare_location) return false;
    const clap_preset_discovery_location location = {kPresetIsFactoryContent, locationName_.c_str(),
                                                     kPresetLocationPlugin, nullptr};
    return indexer_->declare_location(indexer_, &location);
}

bool CLAPPresetProvider::getMetadata(uint32_t locationKind, const char* location,
                                     const clap_preset_discovery_metadata_receiver* receiver) {
    // The presets are inside the plug-in: there is no preset file to read.
    if (locationKind != kPresetLocationPlugin || !receiver || !receiver->begin_preset) return false;
    const clap_universal_plugin_id pluginId = {"clap", client_->pluginInfo().clapIdentifier};
    const std::vector<Preset>& presets = client_->presets();
    for (size_t i = 0; i < presets.size(); ++i) {
        // A 64-bit index has at most 20 digits, so 24 bytes hold it and the terminator. Index 12
        // becomes "12", without padding, because the plug-in's key parser rejects leading zeros.
        char key[24];
        std::snprintf(key, sizeof key, "%zu", i);
        // A false return is the host asking for no more presets, so the listing ends early but
        // still counts as a success.
        if (!receiver->begin_preset(receiver, presets[i].name.c_str(), key)) break;
        if (receiver->add_plugin_id) receiver->add_plugin_id(receiver, &pluginId);
        if (receiver->set_flags) receiver->set_flags(receiver, kPresetIsFactoryContent);
    }
    return true;
}

}  // namespace fw
