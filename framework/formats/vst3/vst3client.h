#pragma once
// VST3Client: the generic VST3 wrapper around one fw::Client, which it owns.
// One object answers both the component and its controller (simple mode):
// IComponent, IAudioProcessor, IProcessContextRequirements, IEditController,
// IEditController2, IUnitInfo (one program list of the factory presets),
// IMidiMapping (no mapping) and IConnectionPoint, all with one reference
// count. createView makes the editor view (VST3View).
//
// Parameter identifiers: the client's parameters by index, then the
// wrapper's bypass parameter, then, when the client has presets, the
// program-change parameter.
//
// The work is split by responsibility: vst3client.cpp (the object, the
// component and its buses), vst3processor.cpp (processing), vst3controller.cpp
// (parameters, programs, MIDI mapping), vst3view.cpp (the editor view); the
// component state stream and the preset switching are the product's, through
// VST3ClientHooks.
//
// Threads: process runs on the host's audio thread; setupProcessing,
// setProcessing, the buses and the controller on the host's UI thread; the
// state operations on the thread the host saves or restores on.
#include <atomic>
#include <vector>

#include "framework/client/blockslicer.h"
#include "framework/client/client.h"
#include "framework/formats/vst3/abi/controller.h"
#include "framework/formats/vst3/abi/message.h"
#include "framework/formats/vst3/abi/processor.h"
#include "framework/formats/vst3/abi/view.h"
#include "framework/formats/vst3/vst3facet.h"
#include "framework/formats/vst3/vst3hostcommand.h"

namespace fw {

class VST3Client;
class VST3View;

// What the product supplies: its state stream and its preset switching.
struct VST3ClientHooks {
    // [host's state thread] The component state: kResultOk, or kResultFalse on failure.
    vst3::tresult (*getState)(VST3Client& wrapper, vst3::IBStream* stream);
    vst3::tresult (*setState)(VST3Client& wrapper, vst3::IBStream* stream);
    // [audio or UI thread] Switches to preset index, 0 <= index < number of presets.
    void (*loadPresetFromHost)(Client& client, int index);
};

class VST3Client {
public:
    // Host blocks are processed in slices of at most this many frames; each
    // changed parameter's automation is sampled at the start of each slice.
    static constexpr int kSliceFrames = BlockSlicer::kSliceFrames;
    // The maximum block until the host sets up processing.
    static constexpr int kDefaultMaxBlock = 512;
    static constexpr double kDefaultSampleRate = 44100.0;

    // Takes ownership of client; the wrapper starts with one reference.
    VST3Client(Client* client, const VST3ClientHooks& hooks);
    // Only the last release destroys the wrapper (and the client with it).
    ~VST3Client();
    VST3Client(const VST3Client&) = delete;
    VST3Client& operator=(const VST3Client&) = delete;

    vst3::FUnknown* unknown() { return component_.as<vst3::FUnknown>(); }
    Client& client() { return *client_; }
    uint32_t referenceCount() const { return refs_.load(); }

    // [any thread] The wrapper's bypass flag: processing passes the input through.
    bool isBypassed() const { return bypass_.load(std::memory_order_acquire); }
    void setBypassed(bool on) { bypass_.exchange(on, std::memory_order_acq_rel); }

    vst3::ParamID bypassParamID() const { return static_cast<vst3::ParamID>(client_->params()); }
    vst3::ParamID programParamID() const { return bypassParamID() + 1; }
    bool hasProgramParam() const { return !client_->presets().empty(); }
    vst3::int32 hostParamCount() const { return client_->params() + 1 + (hasProgramParam() ? 1 : 0); }
    // The current layout's channel counts.
    int numInputs() const { return numInputs_; }
    int numOutputs() const { return numOutputs_; }
    VST3HostCommand& hostCommand() { return hostCommand_; }

    // ---- FUnknown [any thread] ----
    vst3::tresult queryInterface(const char* iid, void** obj);
    vst3::uint32 addRef();
    vst3::uint32 release();

    // ---- IPluginBase [UI thread] (component and controller alike) ----
    vst3::tresult initialize(vst3::FUnknown* context);
    vst3::tresult terminate();

    // ---- IComponent [UI thread] ----
    vst3::tresult getControllerClassId(char* classId);
    vst3::tresult setIoMode(vst3::IoMode mode);
    vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection dir);
    vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index, vst3::BusInfo* bus);
    vst3::tresult getRoutingInfo(vst3::RoutingInfo* inInfo, vst3::RoutingInfo* outInfo);
    vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index, vst3::TBool state);
    vst3::tresult setActive(vst3::TBool state);
    // [host's state thread]
    vst3::tresult setState(vst3::IBStream* stream) { return hooks_.setState(*this, stream); }
    vst3::tresult getState(vst3::IBStream* stream) { return hooks_.getState(*this, stream); }

    // ---- IAudioProcessor (vst3processor.cpp) ----
    // [UI thread]
    vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                     vst3::SpeakerArrangement* outputs, vst3::int32 numOuts);
    vst3::tresult getBusArrangement(vst3::BusDirection dir, vst3::int32 index, vst3::SpeakerArrangement* arr);
    vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize);
    vst3::uint32 getLatencySamples();
    vst3::tresult setupProcessing(vst3::ProcessSetup* setup);
    vst3::tresult setProcessing(vst3::TBool state);
    vst3::uint32 getTailSamples();
    vst3::uint32 getProcessContextRequirements();
    // [audio thread]
    vst3::tresult process(vst3::ProcessData* data);

    // ---- IEditController, IEditController2 (vst3controller.cpp) [UI thread] ----
    vst3::tresult setComponentState(vst3::IBStream* stream);
    vst3::tresult setControllerState(vst3::IBStream* stream);
    vst3::tresult getControllerState(vst3::IBStream* stream);
    vst3::int32 getParameterCount() { return hostParamCount(); }
    vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo* info);
    vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized, vst3::TChar* string);
    vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string, vst3::ParamValue* valueNormalized);
    vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized);
    vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue);
    vst3::ParamValue getParamNormalized(vst3::ParamID id);
    vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value);
    vst3::tresult setComponentHandler(vst3::IComponentHandler* handler);
    vst3::IPlugView* createView(vst3::FIDString name);
    vst3::tresult setKnobMode(vst3::KnobMode mode);
    vst3::tresult openHelp(vst3::TBool onlyCheck);
    vst3::tresult openAboutBox(vst3::TBool onlyCheck);

    // ---- IUnitInfo [UI thread] ----
    vst3::int32 getUnitCount();
    vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo* info);
    vst3::int32 getProgramListCount();
    vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo* info);
    vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::TChar* name);
    vst3::tresult getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::CString attributeId,
                                 vst3::TChar* attributeValue);
    vst3::tresult hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex);
    vst3::tresult getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::int16 midiPitch,
                                      vst3::TChar* name);
    vst3::UnitID getSelectedUnit();
    vst3::tresult selectUnit(vst3::UnitID unitId);
    vst3::tresult getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex,
                               vst3::int32 channel, vst3::UnitID* unitId);
    vst3::tresult setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex, vst3::IBStream* data);

    // ---- IMidiMapping [UI thread] ----
    vst3::tresult getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                              vst3::CtrlNumber midiControllerNumber, vst3::ParamID* id);

    // ---- IConnectionPoint [UI thread] ----
    vst3::tresult connect(vst3::IConnectionPoint* other);
    vst3::tresult disconnect(vst3::IConnectionPoint* other);
    vst3::tresult notify(vst3::IMessage* message);

    // ---- views (vst3view.cpp) [UI thread] ----
    // The one view whose window shows the editor (see VST3View); a view that
    // attaches closes the window of the one before.
    void viewAttached(VST3View* view);
    void viewRemoved(VST3View* view);

private:
    friend class VST3View;

    // One changed parameter of a process call, read point by point.
    struct QueueCursor {
        vst3::IParamValueQueue* queue;
        vst3::ParamID id;
        vst3::int32 points;
        vst3::int32 next;
    };

    // [audio thread] (vst3processor.cpp)
    int gatherParameterChanges(vst3::IParameterChanges* changes);
    void applyChangesUpTo(int numCursors, vst3::int32 offset);
    void applyRemainingChanges(int numCursors);
    void applyHostValue(vst3::ParamID id, vst3::ParamValue value);
    void readProcessContext(const vst3::ProcessContext* context);
    void processSlices(vst3::ProcessData& data, int frames, int numCursors);
    void outputSilence(vst3::ProcessData& data, int frames);
    // (vst3controller.cpp)
    int numPresets() const;
    int presetIndexOf(vst3::ParamValue normalized) const;
    // [UI or audio thread]
    void loadProgram(vst3::ParamValue normalized);

    static const vst3::IComponentVtbl componentVtbl;
    static const vst3::IAudioProcessorVtbl processorVtbl;
    static const vst3::IProcessContextRequirementsVtbl contextRequirementsVtbl;
    static const vst3::IEditControllerVtbl controllerVtbl;
    static const vst3::IEditController2Vtbl controller2Vtbl;
    static const vst3::IUnitInfoVtbl unitInfoVtbl;
    static const vst3::IMidiMappingVtbl midiMappingVtbl;
    static const vst3::IConnectionPointVtbl connectionPointVtbl;

    vst3::Facet<VST3Client> component_;
    vst3::Facet<VST3Client> processor_;
    vst3::Facet<VST3Client> contextRequirements_;
    vst3::Facet<VST3Client> controller_;
    vst3::Facet<VST3Client> controller2_;
    vst3::Facet<VST3Client> unitInfo_;
    vst3::Facet<VST3Client> midiMapping_;
    vst3::Facet<VST3Client> connectionPoint_;

    Client* client_;
    VST3ClientHooks hooks_;
    std::atomic<uint32_t> refs_{1};
    std::atomic<bool> bypass_{false};
    VST3HostCommand hostCommand_;
    VST3View* windowView_ = nullptr;  // the view with the editor's window

    // Set up by the host on its UI thread, read by the audio thread.
    std::atomic<double> sampleRate_{kDefaultSampleRate};
    std::atomic<int> maxBlock_{kDefaultMaxBlock};
    std::atomic<bool> resetDue_{true};
    int numInputs_ = 0;
    int numOutputs_ = 0;

    // [audio thread] Sized at construction, never in process.
    std::vector<QueueCursor> cursors_;
    // Cuts host blocks into slices, with missing and in-place buffers made safe.
    BlockSlicer slicer_;
    TimeInfo timeInfo_{};
};

}  // namespace fw
