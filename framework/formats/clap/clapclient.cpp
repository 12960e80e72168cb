// CLAPClient's plug-in record: construction, the life-cycle callbacks and
// the extension lookup.
#include "framework/formats/clap/clapclient.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/fpguard.h"
#include "framework/formats/clap/clapcallbacks.h"

namespace fw {

using namespace clap;

namespace {

// The address of this function also marks a record as this framework's: CLAPClient::from compares
// it.
bool pluginInit(const clap_plugin* plugin) {  // [main thread]
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->init();
}

void pluginDestroy(const clap_plugin* plugin) {  // [main thread]
    FPControlGuard guard;
    // The record lies inside the wrapper, so the host's pointer is dead after this.
    destroyFree(CLAPClient::from(plugin));  // destroys the client too
}

bool pluginActivate(const clap_plugin* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
    FPControlGuard guard;  // [main thread]
    CLAPClient* w = CLAPClient::from(plugin);
    return w && w->activate(sampleRate, minFrames, maxFrames);
}

void pluginDeactivate(const clap_plugin* plugin) {  // [main thread]
    FPControlGuard guard;
    if (CLAPClient* w = CLAPClient::from(plugin)) w->deactivate();
}

bool pluginStartProcessing(const clap_plugin* plugin) {  // [audio thread]
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    // There is nothing to start; the answer is only whether activate has succeeded.
    return w && w->isActive();
}

void pluginStopProcessing(const clap_plugin* plugin) {  // [audio thread]
    FPControlGuard guard;
}

void pluginReset(const clap_plugin* plugin) {  // [audio thread]
    FPControlGuard guard;
    if (CLAPClient* w = CLAPClient::from(plugin)) w->reset();
}

clap_process_status pluginProcess(const clap_plugin* plugin, const clap_process* process) {  // [audio thread]
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    if (!w || !process) return kProcessError;
    return w->process(*process);
}

const void* pluginGetExtension(const clap_plugin* plugin, const char* id) {  // [any thread]
    FPControlGuard guard;
    CLAPClient* w = CLAPClient::from(plugin);
    // The id is tested here because getExtension hands it straight to strcmp.
    return w && id ? w->getExtension(id) : nullptr;
}

void pluginOnMainThread(const clap_plugin* plugin) {  // [main thread]
    FPControlGuard guard;
}

}  // namespace

CLAPClient::CLAPClient(Client* client, const clap_host* host, const clap_plugin_descriptor* descriptor,
                       const Binding& binding)
    : client_(client), host_(host), binding_(binding) {
    const std::vector<LegalIO>& ios = client_->legalIOs();
    // Only the first layout counts. An empty list falls back to a default LegalIO, and the clamps
    // keep either count within 0 and kMaxChannels.
    const LegalIO io = ios.empty() ? LegalIO{} : ios.front();
    numInputs_ = std::clamp(io.numInputChannels, 0, Client::kMaxChannels);
    numOutputs_ = std::clamp(io.numOutputChannels, 0, Client::kMaxChannels);
    slicer_.initialize(numInputs_, numOutputs_);
    fillPluginRecord(descriptor);
    // Comes last, so the client gets its route to the host once the layout and the record are set.
    client_->setHostCommand(&editorHostCommand_);
}

CLAPClient::~CLAPClient() {
    // The editor window goes first: its threads may be telling the host.
    closeEditorWindow();
    // The command object is a member of this wrapper, so the client lets go of it before it is
    // destroyed.
    client_->setHostCommand(nullptr);
    destroyClient(client_);
    destroyLazyMutex(stateLock_);
}

void CLAPClient::fillPluginRecord(const clap_plugin_descriptor* descriptor) {
    plugin_.desc = descriptor;
    // The record points back at the wrapper that contains it, so a wrapper must stay at one
    // address; copying is deleted.
    plugin_.plugin_data = this;
    plugin_.init = &pluginInit;
    plugin_.destroy = &pluginDestroy;
    plugin_.activate = &pluginActivate;
    plugin_.deactivate = &pluginDeactivate;
    plugin_.start_processing = &pluginStartProcessing;
    plugin_.stop_processing = &pluginStopProcessing;
    plugin_.reset = &pluginReset;
    plugin_.process = &pluginProcess;
    plugin_.get_extension = &pluginGetExtension;
    plugin_.on_main_thread = &pluginOnMainThread;
}

CLAPClient* CLAPClient::from(const clap_plugin* plugin) {
    // plugin_data is cast only when init is this framework's own function; a null or foreign
    // record gives null.
    if (!plugin || plugin->init != &pluginInit) return nullptr;
    return static_cast<CLAPClient*>(plugin->plugin_data);
}

bool CLAPClient::init() {
    // The host's callbacks may be used from here on, not during creation.
    host_.queryExtensions();
    return true;
}

bool CLAPClient::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
    // Refuses NaN, infinities, zero and negatives before any member changes, so a failed call
    // leaves the earlier settings in place.
    if (!std::isfinite(sampleRate) || sampleRate <= 0) return false;
    // A maximum of 0 says nothing usable; the slicer copes with any block anyway.
    const uint32_t hostMax = maxFrames > 0 ? maxFrames : static_cast<uint32_t>(BlockSlicer::kSliceFrames);
    sampleRate_ = sampleRate;
    // maxFrames_ is an int: a host maximum of 4294967295 becomes 2147483647, and 0 has become the
    // slice length.
    maxFrames_ = static_cast<int>(std::min<uint32_t>(hostMax, INT32_MAX));
    samplePosition_ = 0;
    client_->resetFromHost(sampleRate_, maxFrames_, numInputs_, numOutputs_);
    // Asked after the reset, since latency() depends on sampleRate_. The host hears only of
    // changes: starting from 0, a latency of 64 is told once and a second activation with 64 stays
    // silent.
    const uint32_t nowLatency = latency();
    if (nowLatency != reportedLatency_) {
        reportedLatency_ = nowLatency;
        host_.latencyChanged();
    }
    // Stored last, with release: a thread that sees true through isActive also sees the rate and
    // block size written above.
    active_.store(true, std::memory_order_release);
    return true;
}

void CLAPClient::deactivate() { active_.store(false, std::memory_order_release); }

void CLAPClient::reset() {
    // Before the first activation sampleRate_ is still 0, which the client must not be reset with.
    if (!isActive()) return;
    client_->resetFromHost(sampleRate_, maxFrames_, numInputs_, numOutputs_);
}

// Returns addresses of constant records shared by all instances; each callback finds its instance
// through the plug-in pointer it is given.
const void* CLAPClient::getExtension(const char* id) const {
    using namespace clapcallbacks;
    if (std::strcmp(id, kExtParams) == 0) return &kParams;
    if (std::strcmp(id, kExtAudioPorts) == 0) return &kAudioPorts;
    // The current and the compat id lead to the same record, as for preset loading below.
    if (std::strcmp(id, kExtConfigurableAudioPorts) == 0 || std::strcmp(id, kExtConfigurableAudioPortsCompat) == 0)
        return &kConfigurableAudioPorts;
    if (std::strcmp(id, kExtLatency) == 0) return &kLatency;
    if (std::strcmp(id, kExtState) == 0) return &kState;
    if (std::strcmp(id, kExtPresetLoad) == 0 || std::strcmp(id, kExtPresetLoadCompat) == 0) return &kPresetLoad;
    // A client without an editor answers null here, so the host does not get the GUI calls.
    if (std::strcmp(id, kExtGui) == 0 && client_->pluginInfo().hasGUI) return &kGui;
    return nullptr;
}

}  // namespace fw
