/*
 * Lays out, as tables of plain function pointers, the calls by which a host reads and edits a
 * plug-in's parameters, and those by which the plug-in reports edits back. Each interface struct
 * reaches its table through vtbl, and its inline methods forward to the slot of the same name with
 * the object itself as first argument. One side of the library boundary fills the tables by
 * position and the other reads them by position, so slot order, types and field layout are a
 * binary contract. Units and program lists refer to one another by id, not by pointer.
 */
#pragma once
// The VST3 ABI: the edit controller, its host callbacks, units and programs,
// and MIDI mapping.
#include "framework/formats/vst3/abi/processor.h"

namespace fw::vst3 {

struct IPlugView;

using UnitID = int32;
using ProgramListID = int32;
using KnobMode = int32;
using CtrlNumber = int16;

// The root unit has id 0 and names kNoParentUnitId as its parent, so a walk up the unit tree ends
// at -1, not at 0.
inline constexpr UnitID kRootUnitId = 0;
inline constexpr UnitID kNoParentUnitId = -1;
// Zero can be a real list id, so absence needs a negative value: a unit without programs carries
// -1 in programListId.
inline constexpr ProgramListID kNoProgramListId = -1;

// The caller owns this record and the controller fills it in. The texts are stored inline, so
// nothing has to be freed across the library boundary, but a change in the order, type or size of
// a field shifts everything the other side reads after it.
struct ParameterInfo {
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        // Bits 5 to 14 are skipped: this flag is 0x8000 and the next 0x10000, so the values must
        // not be renumbered into a run.
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };

    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Counts the steps between values, not the values: 0 means continuous, 1 is a switch with two
    // states, and 3 gives four values at 0, 1/3, 2/3 and 1 normalized.
    int32 stepCount;
    // Lies between 0 and 1, not in the plain unit: with a linear plain range of -60 to 0, a
    // default of -15 is stored as 0.75.
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

// The view name createView is asked for.
inline constexpr const char* kEditorViewName = "editor";

// ------------------------------------------------------- IComponentHandler

enum RestartFlags : int32 {
    // The flags combine into one restartComponent call: changed values and changed latency
    // together give 4 | 8 = 12.
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
    kNoteExpressionChanged = 1 << 6,
    kIoTitlesChanged = 1 << 7,
    kPrefetchableSupportChanged = 1 << 8,
    kRoutingInfoChanged = 1 << 9,
};

struct IComponentHandlerVtbl {
    FUnknownVtbl unknown;
    // An edit is a bracket: beginEdit, then performEdit as often as the value moves, then endEdit
    // with the same id. Without the closing call the host may go on treating the control as held.
    tresult (*beginEdit)(void* self, ParamID id);
    tresult (*performEdit)(void* self, ParamID id, ParamValue valueNormalized);
    tresult (*endEdit)(void* self, ParamID id);
    tresult (*restartComponent)(void* self, int32 flags);
};

struct IComponentHandler : Interface<IComponentHandlerVtbl> {
    static constexpr Uid iid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
    tresult beginEdit(ParamID id) { return vtbl->beginEdit(this, id); }
    tresult performEdit(ParamID id, ParamValue v) { return vtbl->performEdit(this, id, v); }
    tresult endEdit(ParamID id) { return vtbl->endEdit(this, id); }
    tresult restartComponent(int32 flags) { return vtbl->restartComponent(this, flags); }
};

// --------------------------------------------------------- IEditController

struct IEditControllerVtbl {
    // The base table brings the FUnknown slots, then initialize and terminate, ahead of the
    // controller's own slots. That is why the wrappers for those two go through vtbl->base.
    IPluginBaseVtbl base;
    // Hands the controller the component's state so that its values can follow; setState below
    // takes the controller's own. Both slots have the same signature, so swapping them would still
    // compile.
    tresult (*setComponentState)(void* self, IBStream* state);
    tresult (*setState)(void* self, IBStream* state);
    tresult (*getState)(void* self, IBStream* state);
    int32 (*getParameterCount)(void* self);
    tresult (*getParameterInfo)(void* self, int32 paramIndex, ParameterInfo* info);
    // No length is passed for the text, so the caller's buffer must have room for 128 characters,
    // terminator included, and the callee must stay within that.
    tresult (*getParamStringByValue)(void* self, ParamID id, ParamValue valueNormalized, TChar* string);
    tresult (*getParamValueByString)(void* self, ParamID id, TChar* string, ParamValue* valueNormalized);
    // The conversions return the value itself and not a tresult, so an unknown id can't be
    // reported as an error here.
    ParamValue (*normalizedParamToPlain)(void* self, ParamID id, ParamValue valueNormalized);
    ParamValue (*plainParamToNormalized)(void* self, ParamID id, ParamValue plainValue);
    ParamValue (*getParamNormalized)(void* self, ParamID id);
    tresult (*setParamNormalized)(void* self, ParamID id, ParamValue value);
    tresult (*setComponentHandler)(void* self, IComponentHandler* handler);
    // A returned view carries a reference that the caller must release; null means that no such
    // view is offered.
    IPlugView* (*createView)(void* self, FIDString name);
};

struct IEditController : Interface<IEditControllerVtbl> {
    static constexpr Uid iid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
    tresult initialize(FUnknown* context) { return vtbl->base.initialize(this, context); }
    tresult terminate() { return vtbl->base.terminate(this); }
    tresult setComponentState(IBStream* s) { return vtbl->setComponentState(this, s); }
    tresult setState(IBStream* s) { return vtbl->setState(this, s); }
    tresult getState(IBStream* s) { return vtbl->getState(this, s); }
    int32 getParameterCount() { return vtbl->getParameterCount(this); }
    tresult getParameterInfo(int32 index, ParameterInfo* info) { return vtbl->getParameterInfo(this, index, info); }
    tresult getParamStringByValue(ParamID id, ParamValue v, TChar* string) {
        return vtbl->getParamStringByValue(this, id, v, string);
    }
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue* v) {
        return vtbl->getParamValueByString(this, id, string, v);
    }
    ParamValue normalizedParamToPlain(ParamID id, ParamValue v) { return vtbl->normalizedParamToPlain(this, id, v); }
    ParamValue plainParamToNormalized(ParamID id, ParamValue v) { return vtbl->plainParamToNormalized(this, id, v); }
    ParamValue getParamNormalized(ParamID id) { return vtbl->getParamNormalized(this, id); }
    tresult setParamNormalized(ParamID id, ParamValue v) { return vtbl->setParamNormalized(this, id, v); }
    tresult setComponentHandler(IComponentHandler* h) { return vtbl->setComponentHandler(this, h); }
    IPlugView* createView(FIDString name) { return vtbl->createView(this, name); }
};

struct IEditController2Vtbl {
    FUnknownVtbl unknown;
    tresult (*setKnobMode)(void* self, KnobMode mode);
    // A nonzero onlyCheck asks whether help exists without opening it, so an implementation must
    // test it before it shows anything.
    tresult (*openHelp)(void* self, TBool onlyCheck);
    tresult (*openAboutBox)(void* self, TBool onlyCheck);
};

struct IEditController2 : Interface<IEditController2Vtbl> {
    enum KnobModes : KnobMode { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };
    static constexpr Uid iid = makeUid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
    tresult setKnobMode(KnobMode mode) { return vtbl->setKnobMode(this, mode); }
    tresult openHelp(TBool onlyCheck) { return vtbl->openHelp(this, onlyCheck); }
    tresult openAboutBox(TBool onlyCheck) { return vtbl->openAboutBox(this, onlyCheck); }
};

// ---------------------------------------------------------------- IUnitInfo

struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    // Bounds the programIndex of the calls below: 8 programs are numbered 0 to 7.
    int32 programCount;
};

struct IUnitInfoVtbl {
    FUnknownVtbl unknown;
    int32 (*getUnitCount)(void* self);
    // unitIndex runs from 0 to getUnitCount() - 1 and is not a UnitID; the id comes out of the
    // filled record.
    tresult (*getUnitInfo)(void* self, int32 unitIndex, UnitInfo* info);
    int32 (*getProgramListCount)(void* self);
    tresult (*getProgramListInfo)(void* self, int32 listIndex, ProgramListInfo* info);
    tresult (*getProgramName)(void* self, ProgramListID listId, int32 programIndex, TChar* name);
    tresult (*getProgramInfo)(void* self, ProgramListID listId, int32 programIndex, CString attributeId,
                              TChar* attributeValue);
    // IUnitInfo has no wrapper for this slot, yet it must stay. If it were dropped, a call to
    // getSelectedUnit would land on the other side's getProgramPitchName.
    tresult (*hasProgramPitchNames)(void* self, ProgramListID listId, int32 programIndex);
    tresult (*getProgramPitchName)(void* self, ProgramListID listId, int32 programIndex, int16 midiPitch,
                                   TChar* name);
    UnitID (*getSelectedUnit)(void* self);
    tresult (*selectUnit)(void* self, UnitID unitId);
    tresult (*getUnitByBus)(void* self, MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                            UnitID* unitId);
    tresult (*setUnitProgramData)(void* self, int32 listOrUnitId, int32 programIndex, IBStream* data);
};

struct IUnitInfo : Interface<IUnitInfoVtbl> {
    static constexpr Uid iid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
    int32 getUnitCount() { return vtbl->getUnitCount(this); }
    tresult getUnitInfo(int32 index, UnitInfo* info) { return vtbl->getUnitInfo(this, index, info); }
    int32 getProgramListCount() { return vtbl->getProgramListCount(this); }
    tresult getProgramListInfo(int32 index, ProgramListInfo* info) {
        return vtbl->getProgramListInfo(this, index, info);
    }
    tresult getProgramName(ProgramListID list, int32 program, TChar* name) {
        return vtbl->getProgramName(this, list, program, name);
    }
    UnitID getSelectedUnit() { return vtbl->getSelectedUnit(this); }
    tresult getUnitByBus(MediaType type, BusDirection dir, int32 bus, int32 channel, UnitID* unit) {
        return vtbl->getUnitByBus(this, type, dir, bus, channel, unit);
    }
};

// ------------------------------------------------------------- IMidiMapping

struct IMidiMappingVtbl {
    FUnknownVtbl unknown;
    // The controller number is wider than a MIDI data byte because the range goes on past 127,
    // with 128 for aftertouch and 129 for pitch bend. Unless the call returns kResultOk nothing is
    // assigned and the id must not be used.
    tresult (*getMidiControllerAssignment)(void* self, int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                           ParamID* id);
};

struct IMidiMapping : Interface<IMidiMappingVtbl> {
    static constexpr Uid iid = makeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
    tresult getMidiControllerAssignment(int32 bus, int16 channel, CtrlNumber number, ParamID* id) {
        return vtbl->getMidiControllerAssignment(this, bus, channel, number, id);
    }
};

}  // namespace fw::vst3
