#pragma once
// CLAPClient: the generic CLAP wrapper around one fw::Client. One per CLAP
// plug-in instance; the host holds the address of its embedded clap_plugin
// record. It owns the client.
//
// Audio layout: one main input port and one main output port with the
// channel counts of the client's first legal I/O. Parameters: the host's
// parameter id is the parameter index and the host's value the parameter's
// normalized value (0..1; a boolean parameter is stepped, 0 or 1).
//
// The work is split by responsibility: clapclient.cpp (the plug-in record,
// life cycle and extension lookup), clapprocess.cpp (processing, events and
// flush), clapparams.cpp (clap.params), clapaudioports.cpp (audio ports,
// configurable audio ports, latency), clapgui.cpp (clap.gui and the editor's
// route to the host), clapstate.cpp (clap.state and clap.preset-load, through
// the plug-in's binding).
//
// Every callback runs under the floating-point guard (fw::FPControlGuard).
#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/client/blockslicer.h"
#include "framework/client/client.h"
#include "framework/client/parameditqueue.h"
#include "framework/core/nativemutex.h"
#include "framework/formats/clap/claphost.h"

namespace fw {

class CLAPClient {
public:
    // What the plug-in's binding supplies: its state stream and preset switching.
    struct Binding {
        bool (*saveState)(CLAPClient& wrapper, const clap::clap_ostream* stream);  // [main thread]
        bool (*loadState)(CLAPClient& wrapper, const clap::clap_istream* stream);  // [main thread]
        // [main thread] 0 <= index < number of presets.
        void (*loadPresetFromHost)(CLAPClient& wrapper, int index);
    };

    // Takes ownership of client; keeps host (not used before init) and
    // descriptor (the process-wide record, filled before this).
    CLAPClient(Client* client, const clap::clap_host* host, const clap::clap_plugin_descriptor* descriptor,
               const Binding& binding);
    ~CLAPClient();
    CLAPClient(const CLAPClient&) = delete;
    CLAPClient& operator=(const CLAPClient&) = delete;

    // The record the host receives.
    const clap::clap_plugin* plugin() const { return &plugin_; }
    // The wrapper of a record this framework made; null for anything else.
    static CLAPClient* from(const clap::clap_plugin* plugin);

    Client& client() { return *client_; }
    const CLAPHost& host() const { return host_; }
    int numInputs() const { return numInputs_; }
    int numOutputs() const { return numOutputs_; }
    bool isActive() const { return active_.load(std::memory_order_acquire); }

    // ---- for the binding's state stream [main thread] ----
    // The instance's state lock, made on first use.
    NativeMutex& stateLock() { return lazyMutex(stateLock_); }
    // Kept between loads; grown, never shrunk.
    std::vector<uint8_t>& stateLoadBuffer() { return stateLoadBuffer_; }

    // ---- life cycle (clapclient.cpp) ----
    bool init();                                                     // [main thread]
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);  // [main thread]
    void deactivate();                                               // [main thread]
    void reset();                                                    // [audio thread]
    const void* getExtension(const char* id) const;                  // [any thread]

    // ---- processing (clapprocess.cpp) ----
    clap::clap_process_status process(const clap::clap_process& process);  // [audio thread]
    // [audio thread when active, else main thread; never during process]
    void flush(const clap::clap_input_events* in, const clap::clap_output_events* out);

    // ---- parameters (clapparams.cpp) [main thread] ----
    uint32_t paramCount() const;
    bool paramInfo(uint32_t index, clap::clap_param_info* info) const;
    bool paramValue(clap::clap_id id, double* value) const;
    bool paramValueToText(clap::clap_id id, double value, char* buffer, uint32_t capacity) const;
    bool paramTextToValue(clap::clap_id id, const char* text, double* value) const;

    // ---- audio ports and latency (clapaudioports.cpp) [main thread] ----
    uint32_t audioPortCount(bool isInput) const;
    bool audioPortInfo(uint32_t index, bool isInput, clap::clap_audio_port_info* info) const;
    bool canApplyConfiguration(const clap::clap_audio_port_configuration_request* requests, uint32_t count) const;
    uint32_t latency() const;

    // ---- editor (clapgui.cpp) [main thread] ----
    bool guiIsApiSupported(const char* api, bool isFloating) const;
    bool guiGetPreferredApi(const char** api, bool* isFloating) const;
    bool guiCreate(const char* api, bool isFloating);
    void guiDestroy();
    bool guiGetSize(uint32_t* width, uint32_t* height);
    bool guiCanResize();
    bool guiGetResizeHints(clap::clap_gui_resize_hints* hints);
    bool guiAdjustSize(uint32_t* width, uint32_t* height);
    bool guiSetSize(uint32_t width, uint32_t height);
    bool guiSetParent(const clap::clap_window* window);
    bool guiShow();
    bool guiHide();

    // ---- state and presets (clapstate.cpp) [main thread] ----
    bool saveState(const clap::clap_ostream* stream);
    bool loadState(const clap::clap_istream* stream);
    bool loadPresetFromLocation(uint32_t locationKind, const char* location, const char* loadKey);

private:
    // The editor's route to the host: edits go editor → audio through the
    // queue and the host is asked to flush; size requests go to the host.
    class EditorHostCommand final : public IHostCommand {
    public:
        explicit EditorHostCommand(CLAPClient& wrapper) : w_(wrapper) {}
        void beginParamEdit(int paramIndex) override;                 // [editor thread]
        void paramAutomate(int paramIndex, float normalized) override;  // [editor thread]
        void endParamEdit(int paramIndex) override;                   // [editor thread]
        bool requestResize(int width, int height) override;           // [editor thread]

    private:
        void send(const ParamEdit& edit);
        CLAPClient& w_;
    };

    void fillPluginRecord(const clap::clap_plugin_descriptor* descriptor);
    // [audio thread, or flush] Host parameter values.
    void applyInputEvents(const clap::clap_input_events* in);
    // [audio thread, or flush] The editor's edits, as events to the host.
    void sendEditorEdits(const clap::clap_output_events* out);
    bool pushEdit(const clap::clap_output_events* out, const ParamEdit& edit);
    TimeInfo timeInfoOf(const clap::clap_process& process);
    // [main thread] The editor, made the first time it is needed.
    IGraphics* editor();
    bool openEditorWindow();
    void closeEditorWindow();

    clap::clap_plugin plugin_{};
    Client* client_;
    CLAPHost host_;
    const Binding binding_;
    int numInputs_ = 0;
    int numOutputs_ = 0;

    // Activation [main thread writes, audio thread reads while active].
    std::atomic<bool> active_{false};
    double sampleRate_ = 0;
    int maxFrames_ = 0;
    uint32_t reportedLatency_ = 0;
    BlockSlicer slicer_;
    int64_t samplePosition_ = 0;  // [audio thread] for hosts that give no position

    // Editor edits, editor → audio (or flush).
    ParamEditQueue editorToHost_;
    EditorHostCommand editorHostCommand_{*this};
    // [audio thread, or flush] cleared before draining, so that an edit
    // pushed meanwhile asks for a flush of its own.
    std::atomic<bool> flushRequested_{false};
    ParamEdit pendingEdit_{};      // popped but not yet taken by the host
    bool hasPendingEdit_ = false;

    // Editor window [main thread].
    bool guiCreated_ = false;
    bool hasParent_ = false;
    void* parentWindow_ = nullptr;
    bool windowOpen_ = false;
    // The size the editor is taking while its window has not resized yet
    // (the window does it on its own thread a moment later): one the host set
    // with set_size, or one the host granted the editor. 0 when none. Until
    // the editor has it, get_size tells this one; a window closed before
    // taking it hands it to the editor directly. Written on the main thread
    // and on the editor's thread.
    std::atomic<uint64_t> takingSize_{0};

    // State [main thread].
    std::atomic<NativeMutex*> stateLock_{nullptr};
    std::vector<uint8_t> stateLoadBuffer_;
};

}  // namespace fw
