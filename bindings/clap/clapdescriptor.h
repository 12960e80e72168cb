#pragma once
// The CLAP plug-in descriptor of a client: its id, names, links, version,
// description and feature words, with the storage behind every text.
#include "framework/client/client.h"
#include "framework/formats/clap/clapabi.h"

namespace ovf {

struct CLAPDescriptorRecord {
    fw::clap::clap_plugin_descriptor descriptor{};
    char id[128] = {};
    char name[128] = {};
    char vendor[128] = {};
    char url[256] = {};  // also the manual and support links
    char version[64] = {};
    const char* features[5] = {};  // at most four words, then null
};

// Fills record from the client's identity and legal I/O and returns its
// descriptor. The caller serialises calls on one record (the process-wide
// one is filled under the factory's descriptor lock).
const fw::clap::clap_plugin_descriptor* clapBuildDescriptor(const fw::Client& client, CLAPDescriptorRecord& record);

}  // namespace ovf
