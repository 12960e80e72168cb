/*
 * Sets up and tears down one plug-in instance, and fills the descriptor records whose callbacks
 * lead the host to it. The constructor fixes the channel and parameter counts that all port
 * numbering rests on. instantiate() then maps the URIDs, reads the host's options and sizes the
 * port tables, which connectPort() and run() index without growing them, so it has to succeed
 * before either is called.
 */
#include "framework/formats/lv2/lv2client.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/time/time.h>

namespace fw {

LV2Client::LV2Client(Client* client, int legalIOIndex) : client_(client), ioIndex_(legalIOIndex) {
    const std::vector<LegalIO>& ios = client_->legalIOs();
    // An index outside the list gives a default LegalIO instead of a read past the end.
    const LegalIO io = legalIOIndex >= 0 && legalIOIndex < static_cast<int>(ios.size())
                           ? ios[static_cast<size_t>(legalIOIndex)]
                           : LegalIO{};
    // These counts place the ports: with 3 parameters, 2 inputs and 2 outputs, audio starts at
    // port 3, latency is port 7 and events port 8.
    numInputs_ = std::clamp(io.numInputChannels, 0, Client::kMaxChannels);
    numOutputs_ = std::clamp(io.numOutputChannels, 0, Client::kMaxChannels);
    numParams_ = client_->params();
    lv2::formatStateBinaryURI(stateBinaryURI_, client_->pluginInfo());
}

LV2Client::~LV2Client() {
    // An editor window still open goes first: its threads may be telling the host.
    releaseUIs();
    // Last, because closing the window in releaseUIs() still calls into the client.
    destroyClient(client_);
}

// Mapping everything here leaves run() with plain integer comparisons and no call to the host's
// map.
void LV2Client::mapURIDs(const LV2_URID_Map& map) {
    auto m = [&](const char* uri) { return map.map(map.handle, uri); };
    urids_.stateBinary = m(stateBinaryURI_);
    urids_.atomString = m(LV2_ATOM__String);
    urids_.atomInt = m(LV2_ATOM__Int);
    urids_.atomLong = m(LV2_ATOM__Long);
    urids_.atomFloat = m(LV2_ATOM__Float);
    urids_.atomDouble = m(LV2_ATOM__Double);
    urids_.atomObject = m(LV2_ATOM__Object);
    urids_.atomBlank = m(LV2_ATOM__Blank);
    urids_.atomSequence = m(LV2_ATOM__Sequence);
    urids_.maxBlockLength = m(LV2_BUF_SIZE__maxBlockLength);
    urids_.timePosition = m(LV2_TIME__Position);
    urids_.timeBeatsPerMinute = m(LV2_TIME__beatsPerMinute);
    urids_.timeSpeed = m(LV2_TIME__speed);
    urids_.timeFrame = m(LV2_TIME__frame);
}

void LV2Client::readOptions(const LV2_Feature* const* features) {
    hostMaxFrames_ = kDefaultMaxBlock;
    const auto* options = static_cast<const LV2_Options_Option*>(lv2::findFeature(features, LV2_OPTIONS__options));
    // The array ends at key 0. Without the options feature the loop is skipped and the default of
    // 512 stands.
    for (const LV2_Options_Option* o = options; o && o->key != 0; ++o) {
        if (o->key != urids_.maxBlockLength || !o->value) continue;
        int64_t v = 0;
        // Type and size must both match before the value is read through the cast pointer.
        if (o->type == urids_.atomInt && o->size == sizeof(int32_t))
            v = *static_cast<const int32_t*>(o->value);
        else if (o->type == urids_.atomLong && o->size == sizeof(int64_t))
            v = *static_cast<const int64_t*>(o->value);
        else
            continue;
        // A maximum of zero or less says nothing usable.
        if (v > 0) hostMaxFrames_ = static_cast<int>(std::min<int64_t>(v, INT32_MAX));
    }
}

bool LV2Client::instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char* bundlePath,
                            const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(lv2::findFeature(features, LV2_URID__map));
    if (!map || !map->map) return false;
    if (!std::isfinite(sampleRate) || sampleRate <= 0) return false;
    sampleRate_ = sampleRate;
    // Must precede readOptions(), which compares option keys and types with the mapped URIDs.
    mapURIDs(*map);
    readOptions(features);
    // Makes the first run() reset the client with the rate and block length read here.
    resetDue_.store(true);

    // Null means not connected; applyControlPorts() skips such a port.
    paramPorts_.assign(static_cast<size_t>(numParams_), nullptr);
    // A pattern no host writes first (a signalling NaN), so every connected
    // port is applied on the first run.
    lastPortBits_.assign(static_cast<size_t>(numParams_), 0x7FA5A5A5u);
    audioIn_.assign(static_cast<size_t>(numInputs_), nullptr);
    audioOut_.assign(static_cast<size_t>(numOutputs_), nullptr);
    slicer_.initialize(numInputs_, numOutputs_);
    return true;
}

namespace lv2 {

void fillPluginDescriptor(LV2_Descriptor& d, const char* uri,
                          LV2_Handle (*instantiate)(const LV2_Descriptor*, double, const char*,
                                                    const LV2_Feature* const*)) {
    d.URI = uri;
    // Passed in by the caller, while the other callbacks are shared by every plug-in.
    d.instantiate = instantiate;
    d.connect_port = &connect_port;
    d.activate = &activate;
    d.run = &run;
    d.deactivate = &deactivate;
    d.cleanup = &cleanup;
    d.extension_data = &extensionData;
}

void fillUIDescriptor(LV2UI_Descriptor& d, const char* uri) {
    d.URI = uri;
    d.instantiate = &instantiateUI;
    d.cleanup = &cleanupUI;
    d.port_event = &port_eventUI;
    d.extension_data = &extensionDataUI;
}

}  // namespace lv2

}  // namespace fw
