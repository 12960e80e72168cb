/*
 * Defines what host and plug-in exchange to process audio: the buses, the setup, and the block
 * record with its buffers and parameter changes. Through IComponent the host reads the buses and
 * activates the object; through IAudioProcessor it settles sample size, block limit and rate. The
 * usual order is setupProcessing while inactive, then setActive, then setProcessing, then process
 * once per block. ProcessData ties a block together with pointers to the caller's data, which are
 * good for that one call.
 */
#pragma once
// The VST3 ABI: the component, the audio processor, what a process call
// carries, and the parameter changes that come with it.
#include "framework/formats/vst3/abi/base.h"

namespace fw::vst3 {

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using SpeakerArrangement = uint64;
using Sample32 = float;
using Sample64 = double;
using ParamID = uint32;
using ParamValue = double;
using TSamples = int64;

// Buses are numbered separately for each pair of media type and direction, so audio input 0 and
// audio output 0 are different buses.
enum MediaTypes : MediaType { kAudio = 0, kEvent = 1 };
enum BusDirections : BusDirection { kInput = 0, kOutput = 1 };
enum BusTypes : BusType { kMain = 0, kAux = 1 };
enum IoModes : IoMode { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
// The chosen size decides which member of the union in AudioBusBuffers may be read.
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };

// Speakers of an arrangement, one bit each.
inline constexpr SpeakerArrangement kSpeakerL = 1 << 0;
// Each channel of an arrangement is one set bit, so stereo is 1 | 2 = 3 and its channel count is
// the number of set bits, not the value.
inline constexpr SpeakerArrangement kSpeakerR = 1 << 1;
// Mono has a speaker of its own at bit 19, so kArrMono is 0x80000. It shares no bit with
// kArrStereo, and a test for the left speaker fails on it.
inline constexpr SpeakerArrangement kSpeakerM = 1 << 19;
inline constexpr SpeakerArrangement kArrEmpty = 0;
inline constexpr SpeakerArrangement kArrMono = kSpeakerM;
inline constexpr SpeakerArrangement kArrStereo = kSpeakerL | kSpeakerR;

// Tail lengths that getTailSamples may give besides a sample count.
inline constexpr uint32 kNoTail = 0;
// Test for this value before doing arithmetic with a tail: adding 1 in 32 bits wraps to 0, which
// reads as kNoTail.
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

struct BusInfo {
    enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };

    MediaType mediaType;
    BusDirection direction;
    // The width of this one bus, not a number of buses: a stereo bus has 2 here and still counts
    // as one in getBusCount.
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// --------------------------------------------------------------- IComponent

struct IComponentVtbl {
    IPluginBaseVtbl base;
    // classId is an output of 16 raw bytes. Its array type decays to a pointer, so the callee
    // writes straight into the caller's id.
    tresult (*getControllerClassId)(void* self, TUID classId);
    tresult (*setIoMode)(void* self, IoMode mode);
    int32 (*getBusCount)(void* self, MediaType type, BusDirection dir);
    tresult (*getBusInfo)(void* self, MediaType type, BusDirection dir, int32 index, BusInfo* bus);
    // The caller fills inInfo with an input channel and the component answers in outInfo with the
    // output it leads to.
    tresult (*getRoutingInfo)(void* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
    tresult (*activateBus)(void* self, MediaType type, BusDirection dir, int32 index, TBool state);
    tresult (*setActive)(void* self, TBool state);
    // Has the same signature as getState, so the compiler can't tell if the two entries of a table
    // are swapped.
    tresult (*setState)(void* self, IBStream* state);
    tresult (*getState)(void* self, IBStream* state);
};

struct IComponent : Interface<IComponentVtbl> {
    static constexpr Uid iid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    tresult initialize(FUnknown* context) { return vtbl->base.initialize(this, context); }
    tresult terminate() { return vtbl->base.terminate(this); }
    tresult getControllerClassId(TUID classId) { return vtbl->getControllerClassId(this, classId); }
    tresult setIoMode(IoMode mode) { return vtbl->setIoMode(this, mode); }
    int32 getBusCount(MediaType type, BusDirection dir) { return vtbl->getBusCount(this, type, dir); }
    tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) {
        return vtbl->getBusInfo(this, type, dir, index, bus);
    }
    tresult getRoutingInfo(RoutingInfo* in, RoutingInfo* out) { return vtbl->getRoutingInfo(this, in, out); }
    tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
        return vtbl->activateBus(this, type, dir, index, state);
    }
    tresult setActive(TBool state) { return vtbl->setActive(this, state); }
    tresult setState(IBStream* state) { return vtbl->setState(this, state); }
    tresult getState(IBStream* state) { return vtbl->getState(this, state); }
};

// ---------------------------------------------------- process call records

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    // An upper limit, not the size of each block: with 512 here, a process call may bring 64 or
    // 512 samples, so buffers prepared in advance must hold 512.
    int32 maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    // One bit per channel, lowest bit first: 3 marks both channels of a stereo bus as silent. The
    // buffers still exist and must hold zeros where the bit is set.
    uint64 silenceFlags;
    // Both members are the same pointer to an array of numChannels channel pointers. Reading the
    // wrong one takes floats for doubles and runs past the end of the channel, so
    // symbolicSampleSize must be checked first.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext {
    enum StatesAndFlags : uint32 {
        // The low bits give the state of the transport, while the Valid bits say which fields
        // below were filled in. A field whose bit is clear may hold anything: tempo counts only
        // when state & kTempoValid is nonzero.
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };

    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    // Musical positions are in quarter notes, not beats or samples: in 6/8 a bar is 3.0 long, so
    // the second bar starts at 3.0.
    double projectTimeMusic;
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

// ------------------------------------------------------- parameter changes

struct IParamValueQueueVtbl {
    FUnknownVtbl unknown;
    ParamID (*getParameterId)(void* self);
    int32 (*getPointCount)(void* self);
    // The offset counts samples from the start of the current block, and points come in rising
    // order of offset. Both results are written through pointers, so they must not be used if the
    // call fails.
    tresult (*getPoint)(void* self, int32 index, int32* sampleOffset, ParamValue* value);
    // On success index receives the place of the new point in the queue.
    tresult (*addPoint)(void* self, int32 sampleOffset, ParamValue value, int32* index);
};

struct IParamValueQueue : Interface<IParamValueQueueVtbl> {
    static constexpr Uid iid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
    ParamID getParameterId() { return vtbl->getParameterId(this); }
    int32 getPointCount() { return vtbl->getPointCount(this); }
    tresult getPoint(int32 index, int32* sampleOffset, ParamValue* value) {
        return vtbl->getPoint(this, index, sampleOffset, value);
    }
    tresult addPoint(int32 sampleOffset, ParamValue value, int32* index) {
        return vtbl->addPoint(this, sampleOffset, value, index);
    }
};

struct IParameterChangesVtbl {
    FUnknownVtbl unknown;
    int32 (*getParameterCount)(void* self);
    // Each queue holds the points of one parameter. index is a place in this list from 0 to
    // getParameterCount() - 1, and the parameter's id must be asked of the queue.
    IParamValueQueue* (*getParameterData)(void* self, int32 index);
    // The id goes by pointer here, unlike in the controller's calls, so passing the number itself
    // would make the callee read from that address.
    IParamValueQueue* (*addParameterData)(void* self, const ParamID* id, int32* index);
};

struct IParameterChanges : Interface<IParameterChangesVtbl> {
    static constexpr Uid iid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
    int32 getParameterCount() { return vtbl->getParameterCount(this); }
    IParamValueQueue* getParameterData(int32 index) { return vtbl->getParameterData(this, index); }
    IParamValueQueue* addParameterData(const ParamID* id, int32* index) {
        return vtbl->addParameterData(this, id, index);
    }
};

// Events (notes and the like): this wrapper takes none, so the event record stays opaque.
struct Event;

// The slots are kept although IEventList wraps none of them. Event can stay an incomplete type
// because it occurs just as a pointer.
struct IEventListVtbl {
    FUnknownVtbl unknown;
    int32 (*getEventCount)(void* self);
    tresult (*getEvent)(void* self, int32 index, Event* e);
    tresult (*addEvent)(void* self, Event* e);
};

struct IEventList : Interface<IEventListVtbl> {
    static constexpr Uid iid = makeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
};

struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    // May be 0, when the host delivers parameter changes without audio, so the changes must be
    // handled before any early return for an empty block.
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    // An array with one entry per bus, numInputs in number; the channels are one level deeper, in
    // each entry's numChannels.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    // The pointers from here down are optional and may be null, so each needs a test before use.
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// ---------------------------------------------------------- IAudioProcessor

struct IAudioProcessorVtbl {
    FUnknownVtbl unknown;
    // Each array has one arrangement per bus. A refusal leaves the choice to the host, which can
    // then read the present layout with getBusArrangement.
    tresult (*setBusArrangements)(void* self, SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                  int32 numOuts);
    tresult (*getBusArrangement)(void* self, BusDirection dir, int32 index, SpeakerArrangement* arr);
    tresult (*canProcessSampleSize)(void* self, int32 symbolicSampleSize);
    uint32 (*getLatencySamples)(void* self);
    // Comes before activation, so that memory for the given block size can be set aside outside
    // the process call.
    tresult (*setupProcessing)(void* self, ProcessSetup* setup);
    tresult (*setProcessing)(void* self, TBool state);
    tresult (*process)(void* self, ProcessData* data);
    uint32 (*getTailSamples)(void* self);
};

struct IAudioProcessor : Interface<IAudioProcessorVtbl> {
    static constexpr Uid iid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    tresult setBusArrangements(SpeakerArrangement* in, int32 numIns, SpeakerArrangement* out, int32 numOuts) {
        return vtbl->setBusArrangements(this, in, numIns, out, numOuts);
    }
    tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) {
        return vtbl->getBusArrangement(this, dir, index, arr);
    }
    tresult canProcessSampleSize(int32 size) { return vtbl->canProcessSampleSize(this, size); }
    uint32 getLatencySamples() { return vtbl->getLatencySamples(this); }
    tresult setupProcessing(ProcessSetup* setup) { return vtbl->setupProcessing(this, setup); }
    tresult setProcessing(TBool state) { return vtbl->setProcessing(this, state); }
    tresult process(ProcessData* data) { return vtbl->process(this, data); }
    uint32 getTailSamples() { return vtbl->getTailSamples(this); }
};

struct IProcessContextRequirementsVtbl {
    FUnknownVtbl unknown;
    uint32 (*getProcessContextRequirements)(void* self);
};

struct IProcessContextRequirements : Interface<IProcessContextRequirementsVtbl> {
    // These bits are numbered apart from ProcessContext::StatesAndFlags: tempo is 1 << 6 here but
    // 1 << 10 there, so the two sets must not be mixed.
    enum Flags : uint32 {
        kNeedSystemTime = 1 << 0,
        kNeedContinousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedSamplesToNextClock = 1 << 5,
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedChord = 1 << 8,
        kNeedFrameRate = 1 << 9,
        kNeedTransportState = 1 << 10,
    };
    static constexpr Uid iid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
    uint32 getProcessContextRequirements() { return vtbl->getProcessContextRequirements(this); }
};

}  // namespace fw::vst3
