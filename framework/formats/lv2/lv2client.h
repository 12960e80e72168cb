#pragma once
// LV2Client: the generic LV2 wrapper around one fw::Client. One per LV2
// instance; its address is the LV2 instance handle, which the UI finds
// through the instance-access feature (each UI has a handle of its own,
// LV2UI). It owns the client.
//
// Port order: one control input per parameter (port = parameter index), the
// audio inputs, the audio outputs, the latency output, the event input.
//
// The work is split by responsibility: lv2client.cpp (construction and
// instantiation), lv2process.cpp (ports and run), lv2state.cpp (the State
// interface), lv2ui.cpp (the UI side).
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "framework/client/blockslicer.h"
#include "framework/client/client.h"
#include "framework/formats/lv2/lv2uris.h"

namespace fw {

class LV2UI;

class LV2Client {
public:
    // The maximum block when the host announces none.
    static constexpr int kDefaultMaxBlock = 512;

    // Takes ownership of client. legalIOIndex selects the channel layout.
    LV2Client(Client* client, int legalIOIndex);
    ~LV2Client();
    LV2Client(const LV2Client&) = delete;
    LV2Client& operator=(const LV2Client&) = delete;

    // [host's instantiation thread] Reads the host's features and sizes the
    // instance. False, with nothing to undo but destruction, when the host
    // gives no URID map or an unusable sample rate.
    bool instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char* bundlePath,
                     const LV2_Feature* const* features);

    // ---- processor (lv2process.cpp) ----
    void connectPort(uint32_t port, void* data);  // [audio thread]
    void activate();                             // [host's instantiation thread] marks a reset as due
    void run(uint32_t frames);                   // [audio thread]
    void deactivate() {}                         // [host's instantiation thread] changes nothing

    // ---- state (lv2state.cpp) [host's state thread, never two at once] ----
    std::string_view getStateBinaryURI() const { return stateBinaryURI_; }
    LV2_URID getStateBinaryURID() const { return urids_.stateBinary; }
    // The client's extra state bytes as base64 text and a terminating zero
    // byte (counted in the size); valid until the next call.
    std::span<const char> getBase64EncodedStateZ();
    // Empty text: nothing to load, true. Invalid base64: false, the client is not called.
    bool restoreStateBinaryBase64(std::string_view text);
    LV2_State_Status saveState(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restoreState(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    // ---- user interface (lv2ui.cpp) [host UI thread, under the UI link lock] ----
    // Creates the editor on first use, opens it in the host's parent window
    // for ui, with ui's host callbacks, and hands back its window as the
    // widget; ui then owns the window (an older UI's window closes first).
    // False when the host lacks the parent feature or there is no editor;
    // then ui is not registered and nothing of it stays in use.
    bool attachUI(LV2UI& ui, LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                  const LV2_Feature* const* features);
    // ui's cleanup: its window closes when it owns it; the editor lives until
    // the instance is destroyed.
    void detachUI(LV2UI& ui);
    bool ownsWindow(const LV2UI& ui) const { return windowOwner_ == &ui; }
    void portEventUI(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);

    Client& client() { return *client_; }
    int legalIOIndex() const { return ioIndex_; }
    int numInputs() const { return numInputs_; }
    int numOutputs() const { return numOutputs_; }
    uint32_t numPorts() const { return latencyPortIndex() + 2; }
    uint32_t latencyPortIndex() const { return static_cast<uint32_t>(numParams_ + numInputs_ + numOutputs_); }
    uint32_t eventPortIndex() const { return latencyPortIndex() + 1; }
    // The host's announced maximum block (kDefaultMaxBlock when none).
    int hostMaxFrames() const { return hostMaxFrames_; }
    double sampleRate() const { return sampleRate_; }

private:
    struct URIDs {
        LV2_URID stateBinary = 0;
        LV2_URID atomString = 0, atomInt = 0, atomLong = 0, atomFloat = 0, atomDouble = 0;
        LV2_URID atomObject = 0, atomBlank = 0, atomSequence = 0;
        LV2_URID maxBlockLength = 0;
        LV2_URID timePosition = 0, timeBeatsPerMinute = 0, timeSpeed = 0, timeFrame = 0;
    };

    // [host UI thread, under the UI link lock] Closes the editor's window and
    // lets go of its owner's host callbacks, after handing the owner what
    // still waits for its idle when deliverWaiting.
    void closeWindow(bool deliverWaiting);
    // [host's instantiation thread] The destructor's UI side: the window
    // closes and every UI of this instance is told it has gone.
    void releaseUIs();

    void mapURIDs(const LV2_URID_Map& map);
    void readOptions(const LV2_Feature* const* features);
    void applyControlPorts();   // [audio thread]
    void readTimePosition();    // [audio thread]

    Client* client_;
    int ioIndex_;
    int numInputs_;
    int numOutputs_;
    int numParams_;

    URIDs urids_;
    lv2::URIBuffer stateBinaryURI_{};
    double sampleRate_ = 0;
    int hostMaxFrames_ = kDefaultMaxBlock;
    std::atomic<bool> resetDue_{true};
    TimeInfo timeInfo_{};

    // Host buffers, as connected.
    std::vector<const float*> paramPorts_;
    std::vector<uint32_t> lastPortBits_;  // bit pattern of each control port's last value seen
    std::vector<const float*> audioIn_;
    std::vector<float*> audioOut_;
    float* latencyPort_ = nullptr;
    const LV2_Atom_Sequence* eventsIn_ = nullptr;

    // Runs reach the client in slices its buffers fit; unconnected and
    // in-place ports made safe. Sized at instantiation, never in run.
    BlockSlicer slicer_;

    // Buffers of the last save and restore, reused.
    std::vector<uint8_t> stateBytes_;
    std::string stateText_;
    std::vector<uint8_t> decodedState_;

    // This instance's live UIs and the one that owns the editor's window
    // (under the UI link lock).
    std::vector<LV2UI*> uis_;
    LV2UI* windowOwner_ = nullptr;
};

namespace lv2 {

// The plug-in descriptor's callbacks; instance is an LV2Client.
void connect_port(LV2_Handle instance, uint32_t port, void* data);  // [audio thread]
void activate(LV2_Handle instance);                                 // [host's instantiation thread]
void run(LV2_Handle instance, uint32_t frames);                     // [audio thread]
void deactivate(LV2_Handle instance);                               // [host's instantiation thread]
void cleanup(LV2_Handle instance);                                  // [host's instantiation thread]
const void* extensionData(const char* uri);                         // [any thread]

// The UI descriptor's callbacks; the UI handle is an LV2UI of its own.
LV2UI_Handle instantiateUI(const LV2UI_Descriptor* descriptor, const char* pluginURI, const char* bundlePath,
                           LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                           const LV2_Feature* const* features);  // [UI thread]
void cleanupUI(LV2UI_Handle ui);                                 // [UI thread]
void port_eventUI(LV2UI_Handle ui, uint32_t port, uint32_t bufferSize, uint32_t format,
                  const void* buffer);                          // [UI thread]
const void* extensionDataUI(const char* uri);                   // [any thread]

// Fills a descriptor record: uri (kept, not copied), the given instantiate
// and the framework's callbacks.
void fillPluginDescriptor(LV2_Descriptor& d, const char* uri,
                          LV2_Handle (*instantiate)(const LV2_Descriptor*, double, const char*,
                                                    const LV2_Feature* const*));
void fillUIDescriptor(LV2UI_Descriptor& d, const char* uri);

}  // namespace lv2

}  // namespace fw
