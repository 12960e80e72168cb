#pragma once
// CLAPPresetProvider: lets a host's preset indexer list the client's factory
// presets. The presets live inside the plug-in: init declares one file type
// and one location of the kind "plug-in" (no path), get_metadata lists every
// preset of the client's bank by name, with its index in decimal as the load
// key that the plug-in's clap.preset-load takes back.
//
// One object per successful create of the preset-discovery factory, with a
// provider record of its own; it owns its client (read for the preset names
// and the identity only) and lives until the host calls the record's destroy.
// The host calls a provider from one thread at a time.
#include <string>

#include "framework/client/client.h"
#include "framework/formats/clap/clapabi.h"

namespace fw {

class CLAPPresetProvider {
public:
    // Takes ownership of client.
    CLAPPresetProvider(Client* client, const clap::clap_preset_discovery_indexer* indexer,
                       const clap::clap_preset_discovery_provider_descriptor* descriptor);
    ~CLAPPresetProvider();
    CLAPPresetProvider(const CLAPPresetProvider&) = delete;
    CLAPPresetProvider& operator=(const CLAPPresetProvider&) = delete;

    const clap::clap_preset_discovery_provider* provider() const { return &record_; }

    bool init();
    bool getMetadata(uint32_t locationKind, const char* location,
                     const clap::clap_preset_discovery_metadata_receiver* receiver);

private:
    clap::clap_preset_discovery_provider record_{};
    Client* client_;
    const clap::clap_preset_discovery_indexer* indexer_;
    std::string fileTypeName_;
    std::string fileExtension_;
    std::string locationName_;
};

}  // namespace fw
