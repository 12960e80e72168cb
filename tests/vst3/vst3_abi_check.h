/*
 * Compares two sets of declarations while compiling: including the header is the whole test, and
 * it adds no code that runs. Small constexpr helpers compare identifiers and function signatures,
 * and the macros wrap them in static assertions whose messages name our type and member. The
 * checks then go from plain values to records to function tables, because the tables pass pointers
 * to those records. The C structs list just an interface's own functions while our tables also
 * hold the inherited ones, so the table checks add the size of the inherited part to each offset.
 */
#pragma once
// Our VST3 declarations against an independent set: Debian's dpf-source
// ships pure C VST3 headers ("travesty"). Everything is checked at compile
// time, for the platform the file is compiled for: every interface
// identifier (in the platform's byte order), result code and constant, the
// size and field offsets of every record, and for every interface the slot
// of each function in its table with its argument count and argument sizes.
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

#include "framework/formats/vst3/abi/base.h"
#include "framework/formats/vst3/abi/controller.h"
#include "framework/formats/vst3/abi/factory.h"
#include "framework/formats/vst3/abi/message.h"
#include "framework/formats/vst3/abi/processor.h"
#include "framework/formats/vst3/abi/view.h"

#include <travesty/audio_processor.h>
#include <travesty/base.h>
#include <travesty/bstream.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/events.h>
#include <travesty/factory.h>
#include <travesty/message.h>
#include <travesty/unit.h>
#include <travesty/view.h>

namespace {

using namespace fw::vst3;

// Compares all 16 bytes as unsigned values. Without the cast, a byte 0xC0 held in a signed char
// would be promoted to -64 and differ from 192.
constexpr bool sameUid(const Uid& ours, const v3_tuid& theirs) {
    for (int i = 0; i < 16; ++i)
        if (static_cast<uint8_t>(ours.bytes[i]) != theirs[i]) return false;
    return true;
}

// How a value travels in a call: its size, and whether it is a floating-point value.
template <typename T>
constexpr size_t sizeOf() {
    // sizeof is not allowed on void, and no real type has size 0, so a void result matches nothing
    // but another void. For a reference, sizeof gives the size of what it refers to, so output
    // arguments have to be declared as pointers to compare as such.
    if constexpr (std::is_void_v<T>)
        return 0;
    else
        return sizeof(T);
}
// Size alone is not enough: a double and a 64-bit integer both take 8 bytes, but common calling
// conventions pass them in different registers. Signedness and the type behind a pointer are not
// compared, which lets our interface pointers match the C headers' own pointer types.
template <typename A, typename B>
constexpr bool sameClass() {
    return sizeOf<A>() == sizeOf<B>() && std::is_floating_point_v<A> == std::is_floating_point_v<B>;
}

// The general case is false, so a member that is not a plain function pointer fails its assertion
// rather than passing unnoticed.
template <typename A, typename B>
struct SameShape : std::false_type {};
// Takes both function pointer types apart into result and arguments. The object pointer counts as
// an argument, so both sides have to declare it.
template <typename RA, typename... A, typename RB, typename... B>
struct SameShape<RA (*)(A...), RB (*)(B...)> {
    // An immediately called lambda, because the result needs an if constexpr and a static member
    // has to be initialized by an expression.
    static constexpr bool value = [] {
        // The fold below walks both argument lists in step and would not compile for lists of
        // different length. Leaving early turns that into a plain false, and the assertion can
        // name the function.
        if constexpr (sizeof...(A) != sizeof...(B))
            return false;
        else
            return sameClass<RA, RB>() && (sameClass<A, B>() && ...);
    }();
};

// Function pointers are taken to be as large as void*, so slot n of a table lies at n * kPtr.
constexpr size_t kPtr = sizeof(void*);
// The three functions that start every interface's table: 24 bytes where pointers have 8. An
// interface derived directly from FUnknown has its own first function at this offset.
constexpr size_t kUnknown = sizeof(v3_funknown);
// Adds initialize and terminate, so with 8-byte pointers an interface derived from IPluginBase has
// its own first function at 24 + 16 = 40, slot 5.
constexpr size_t kPluginBase = kUnknown + sizeof(v3_plugin_base);

}  // namespace

// A function slot: where it sits in the table and what it takes.
#define SLOT(Ours, ourField, base, Theirs, theirField)                                                    \
    static_assert(offsetof(Ours, ourField) == (base) + offsetof(Theirs, theirField),                      \
                  #Ours "." #ourField ": slot");                                                         \
    static_assert(SameShape<decltype(std::declval<Ours&>().ourField),                                    \
                            decltype(std::declval<Theirs&>().theirField)>::value,                        \
                  #Ours "." #ourField ": arguments")
// A record field: its offset and size.
#define FIELD(Ours, ourField, Theirs, theirField)                                                         \
    static_assert(offsetof(Ours, ourField) == offsetof(Theirs, theirField), #Ours "." #ourField ": offset"); \
    static_assert(sizeof(std::declval<Ours&>().ourField) == sizeof(std::declval<Theirs&>().theirField),  \
                  #Ours "." #ourField ": size")
// Complements the field checks: a field missing at the end, an extra one or different tail padding
// changes the size without moving any field that is compared.
#define SAME_SIZE(Ours, Theirs) static_assert(sizeof(Ours) == sizeof(Theirs), #Ours ": size")
// Works for any type with a static iid that can be read in a constant expression.
#define SAME_IID(Ours, theirs) static_assert(sameUid(Ours::iid, theirs), #Ours ": identifier")
// The C value is first narrowed to 32 bits, so that a code written as a large positive number
// takes its signed form: 0x80000001 becomes -2147483647. Ours is widened without narrowing, so it
// has to be signed already, or below 2^31.
#define SAME_VALUE(ours, theirs) \
    static_assert(static_cast<int64_t>(ours) == static_cast<int64_t>(static_cast<int32_t>(theirs)), #ours)

// ---- result codes and identifiers
SAME_VALUE(kNoInterface, V3_NO_INTERFACE);
// Success is zero in VST3, and kResultTrue is the same value as kResultOk. A result therefore must
// not be tested like a C++ bool: kResultFalse is 1.
SAME_VALUE(kResultOk, V3_OK);
SAME_VALUE(kResultTrue, V3_TRUE);
SAME_VALUE(kResultFalse, V3_FALSE);
// The error codes depend on the platform: on Windows they are the COM values, elsewhere small
// integers. Both sides have to pick the same set.
SAME_VALUE(kInvalidArgument, V3_INVALID_ARG);
SAME_VALUE(kNotImplemented, V3_NOT_IMPLEMENTED);
SAME_VALUE(kInternalError, V3_INTERNAL_ERR);
SAME_VALUE(kNotInitialized, V3_NOT_INITIALIZED);
SAME_VALUE(kOutOfMemory, V3_NOMEM);
// COM compatibility also decides the byte order of the identifiers below: in the COM layout the
// first three groups of a GUID are stored little-endian. If the two sides disagreed here, the
// identifiers would fail too.
static_assert(kComCompatible == (V3_COM_COMPAT != 0));

// An identifier with one wrong byte would still compile and link. At run time queryInterface would
// just report that the interface is not there, so the error is caught here instead.
SAME_IID(FUnknown, v3_funknown_iid);
SAME_IID(IPluginBase, v3_plugin_base_iid);
SAME_IID(IBStream, v3_bstream_iid);
SAME_IID(IPluginFactory, v3_plugin_factory_iid);
// An extended interface has its own identifier, although its table begins with that of the
// interface it extends.
SAME_IID(IPluginFactory2, v3_plugin_factory_2_iid);
SAME_IID(IComponent, v3_component_iid);
SAME_IID(IAudioProcessor, v3_audio_processor_iid);
SAME_IID(IProcessContextRequirements, v3_process_context_requirements_iid);
SAME_IID(IParamValueQueue, v3_param_value_queue_iid);
SAME_IID(IParameterChanges, v3_param_changes_iid);
SAME_IID(IEventList, v3_event_list_iid);
SAME_IID(IEditController, v3_edit_controller_iid);
SAME_IID(IComponentHandler, v3_component_handler_iid);
SAME_IID(IUnitInfo, v3_unit_information_iid);
SAME_IID(IMidiMapping, v3_midi_mapping_iid);
SAME_IID(IPlugView, v3_plugin_view_iid);
SAME_IID(IPlugFrame, v3_plugin_frame_iid);
SAME_IID(IConnectionPoint, v3_connection_point_iid);
// The Linux interfaces are checked on every platform, as there is no condition around these lines.
SAME_IID(Linux::IEventHandler, v3_event_handler_iid);
SAME_IID(Linux::ITimerHandler, v3_timer_handler_iid);
SAME_IID(Linux::IRunLoop, v3_run_loop_iid);
// IEditController2 is not among the C headers' interfaces; its table is
// FUnknown's and three functions, checked by size below.
static_assert(sizeof(IEditController2Vtbl) == kUnknown + 3 * kPtr);

// ---- constants
SAME_VALUE(kIBSeekSet, V3_SEEK_SET);
// The origin argument of IBStream's seek. Exchanging two of these would move the stream to a wrong
// place without any error code.
SAME_VALUE(kIBSeekCur, V3_SEEK_CUR);
SAME_VALUE(kIBSeekEnd, V3_SEEK_END);
// Media type, direction and bus type each number their two members 0 and 1. The checks fix the
// values, but a direction passed where a media type belongs would go unnoticed.
SAME_VALUE(kAudio, V3_AUDIO);
SAME_VALUE(kEvent, V3_EVENT);
SAME_VALUE(kInput, V3_INPUT);
SAME_VALUE(kOutput, V3_OUTPUT);
SAME_VALUE(kMain, V3_MAIN);
SAME_VALUE(kAux, V3_AUX);
// A bit in BusInfo's flags field, not a bus type like the two before it.
SAME_VALUE(BusInfo::kDefaultActive, V3_DEFAULT_ACTIVE);
SAME_VALUE(kSimple, V3_SIMPLE);
SAME_VALUE(kAdvanced, V3_ADVANCED);
SAME_VALUE(kOfflineProcessing, V3_OFFLINE_PROCESSING);
// Processing modes are a separate set from the I/O modes above, and both have a member for offline
// work.
SAME_VALUE(kRealtime, V3_REALTIME);
SAME_VALUE(kPrefetch, V3_PREFETCH);
SAME_VALUE(kOffline, V3_OFFLINE);
// This value arrives in ProcessSetup and in ProcessData, and tells which of the two channel buffer
// pointers of a bus is meant.
SAME_VALUE(kSample32, V3_SAMPLE_32);
SAME_VALUE(kSample64, V3_SAMPLE_64);
// Speakers are single bits of a 64-bit arrangement, so stereo is L | R, which is 3. SAME_VALUE
// narrows the C value to 32 bits, so a speaker at bit 31 or above would need a check of its own.
SAME_VALUE(kSpeakerL, V3_SPEAKER_L);
SAME_VALUE(kSpeakerR, V3_SPEAKER_R);
SAME_VALUE(kSpeakerM, V3_SPEAKER_M);
// Bits of ProcessContext's state field. Some give the transport state, and those with Valid in
// their name say that the host filled in the matching fields. With a wrong bit, a plug-in would
// read fields that hold nothing useful.
SAME_VALUE(ProcessContext::kPlaying, V3_PROCESS_CTX_PLAYING);
SAME_VALUE(ProcessContext::kCycleActive, V3_PROCESS_CTX_CYCLE_ACTIVE);
SAME_VALUE(ProcessContext::kRecording, V3_PROCESS_CTX_RECORDING);
SAME_VALUE(ProcessContext::kSystemTimeValid, V3_PROCESS_CTX_SYSTEM_TIME_VALID);
SAME_VALUE(ProcessContext::kProjectTimeMusicValid, V3_PROCESS_CTX_PROJECT_TIME_VALID);
SAME_VALUE(ProcessContext::kTempoValid, V3_PROCESS_CTX_TEMPO_VALID);
SAME_VALUE(ProcessContext::kBarPositionValid, V3_PROCESS_CTX_BAR_POSITION_VALID);
SAME_VALUE(ProcessContext::kCycleValid, V3_PROCESS_CTX_CYCLE_VALID);
SAME_VALUE(ProcessContext::kTimeSigValid, V3_PROCESS_CTX_TIME_SIG_VALID);
SAME_VALUE(ProcessContext::kSmpteValid, V3_PROCESS_CTX_SMPTE_VALID);
SAME_VALUE(ProcessContext::kClockValid, V3_PROCESS_CTX_NEXT_CLOCK_VALID);
SAME_VALUE(ProcessContext::kContTimeValid, V3_PROCESS_CTX_CONT_TIME_VALID);
SAME_VALUE(ProcessContext::kChordValid, V3_PROCESS_CTX_CHORD_VALID);
// What a plug-in asks for, numbered separately from the state bits above: system time is bit 0
// here but bit 8 there, so the two sets cannot be exchanged.
SAME_VALUE(IProcessContextRequirements::kNeedSystemTime, V3_PROCESS_CTX_NEED_SYSTEM_TIME);
SAME_VALUE(IProcessContextRequirements::kNeedContinousTimeSamples, V3_PROCESS_CTX_NEED_CONTINUOUS_TIME);
SAME_VALUE(IProcessContextRequirements::kNeedProjectTimeMusic, V3_PROCESS_CTX_NEED_PROJECT_TIME);
SAME_VALUE(IProcessContextRequirements::kNeedBarPositionMusic, V3_PROCESS_CTX_NEED_BAR_POSITION);
SAME_VALUE(IProcessContextRequirements::kNeedCycleMusic, V3_PROCESS_CTX_NEED_CYCLE);
SAME_VALUE(IProcessContextRequirements::kNeedSamplesToNextClock, V3_PROCESS_CTX_NEED_NEXT_CLOCK);
SAME_VALUE(IProcessContextRequirements::kNeedTempo, V3_PROCESS_CTX_NEED_TEMPO);
SAME_VALUE(IProcessContextRequirements::kNeedTimeSignature, V3_PROCESS_CTX_NEED_TIME_SIG);
SAME_VALUE(IProcessContextRequirements::kNeedChord, V3_PROCESS_CTX_NEED_CHORD);
SAME_VALUE(IProcessContextRequirements::kNeedFrameRate, V3_PROCESS_CTX_NEED_FRAME_RATE);
SAME_VALUE(IProcessContextRequirements::kNeedTransportState, V3_PROCESS_CTX_NEED_TRANSPORT_STATE);
// Bits that may be combined in the one argument of restartComponent, which tells the host what it
// has to read again.
SAME_VALUE(kReloadComponent, V3_RESTART_RELOAD_COMPONENT);
SAME_VALUE(kIoChanged, V3_RESTART_IO_CHANGED);
SAME_VALUE(kParamValuesChanged, V3_RESTART_PARAM_VALUES_CHANGED);
SAME_VALUE(kLatencyChanged, V3_RESTART_LATENCY_CHANGED);
SAME_VALUE(kParamTitlesChanged, V3_RESTART_PARAM_TITLES_CHANGED);
SAME_VALUE(kMidiCCAssignmentChanged, V3_RESTART_MIDI_CC_ASSIGNMENT_CHANGED);
SAME_VALUE(kNoteExpressionChanged, V3_RESTART_NOTE_EXPRESSION_CHANGED);
SAME_VALUE(kIoTitlesChanged, V3_RESTART_IO_TITLES_CHANGED);
SAME_VALUE(kPrefetchableSupportChanged, V3_RESTART_PREFETCHABLE_SUPPORT_CHANGED);
SAME_VALUE(kRoutingInfoChanged, V3_RESTART_ROUTING_INFO_CHANGED);
// Bits of ParameterInfo's flags field; a parameter may carry several at once.
SAME_VALUE(ParameterInfo::kCanAutomate, V3_PARAM_CAN_AUTOMATE);
SAME_VALUE(ParameterInfo::kIsReadOnly, V3_PARAM_READ_ONLY);
SAME_VALUE(ParameterInfo::kIsWrapAround, V3_PARAM_WRAP_AROUND);
SAME_VALUE(ParameterInfo::kIsList, V3_PARAM_IS_LIST);
SAME_VALUE(ParameterInfo::kIsHidden, V3_PARAM_IS_HIDDEN);
SAME_VALUE(ParameterInfo::kIsProgramChange, V3_PARAM_PROGRAM_CHANGE);
SAME_VALUE(ParameterInfo::kIsBypass, V3_PARAM_IS_BYPASS);
// Bits of PClassInfo2's classFlags field.
SAME_VALUE(kDistributable, V3_DISTRIBUTABLE);
SAME_VALUE(kSimpleModeSupported, V3_SIMPLE_MODE);
// Wrapped in string_view so that the characters are compared. Comparing two char pointers would
// compare addresses, which says nothing about the text.
static_assert(std::string_view(kPlatformTypeHWND) == V3_VIEW_PLATFORM_TYPE_HWND);
static_assert(std::string_view(kPlatformTypeNSView) == V3_VIEW_PLATFORM_TYPE_NSVIEW);
static_assert(std::string_view(kPlatformTypeX11EmbedWindowID) == V3_VIEW_PLATFORM_TYPE_X11);

// ---- records
SAME_SIZE(PFactoryInfo, v3_factory_info);
// The texts are arrays inside the record. sizeof applied to the member gives the whole array, so
// this also compares the capacity, not just the position.
FIELD(PFactoryInfo, vendor, v3_factory_info, vendor);
FIELD(PFactoryInfo, url, v3_factory_info, url);
FIELD(PFactoryInfo, email, v3_factory_info, email);
FIELD(PFactoryInfo, flags, v3_factory_info, flags);

SAME_SIZE(PClassInfo, v3_class_info);
// The 16 bytes of a class identifier are stored in the record itself, not behind a pointer.
FIELD(PClassInfo, cid, v3_class_info, class_id);
FIELD(PClassInfo, cardinality, v3_class_info, cardinality);
FIELD(PClassInfo, category, v3_class_info, category);
FIELD(PClassInfo, name, v3_class_info, name);

// Starts with the same four fields as PClassInfo but is declared as a record of its own, so they
// are checked again.
SAME_SIZE(PClassInfo2, v3_class_info_2);
FIELD(PClassInfo2, cid, v3_class_info_2, class_id);
FIELD(PClassInfo2, cardinality, v3_class_info_2, cardinality);
FIELD(PClassInfo2, category, v3_class_info_2, category);
FIELD(PClassInfo2, name, v3_class_info_2, name);
FIELD(PClassInfo2, classFlags, v3_class_info_2, class_flags);
FIELD(PClassInfo2, subCategories, v3_class_info_2, sub_categories);
FIELD(PClassInfo2, vendor, v3_class_info_2, vendor);
FIELD(PClassInfo2, version, v3_class_info_2, version);
FIELD(PClassInfo2, sdkVersion, v3_class_info_2, sdk_version);

SAME_SIZE(BusInfo, v3_bus_info);
FIELD(BusInfo, mediaType, v3_bus_info, media_type);
FIELD(BusInfo, direction, v3_bus_info, direction);
FIELD(BusInfo, channelCount, v3_bus_info, channel_count);
// VST3 names are 128 UTF-16 units, 256 bytes. An array of wchar_t would fail on platforms where
// that type has 4 bytes.
FIELD(BusInfo, name, v3_bus_info, bus_name);
FIELD(BusInfo, busType, v3_bus_info, bus_type);
FIELD(BusInfo, flags, v3_bus_info, flags);

SAME_SIZE(RoutingInfo, v3_routing_info);
FIELD(RoutingInfo, mediaType, v3_routing_info, media_type);
FIELD(RoutingInfo, busIndex, v3_routing_info, bus_idx);
FIELD(RoutingInfo, channel, v3_routing_info, channel);

SAME_SIZE(ProcessSetup, v3_process_setup);
FIELD(ProcessSetup, processMode, v3_process_setup, process_mode);
FIELD(ProcessSetup, symbolicSampleSize, v3_process_setup, symbolic_sample_size);
FIELD(ProcessSetup, maxSamplesPerBlock, v3_process_setup, max_block_size);
// Three 32-bit integers end at byte 12. Where a double is aligned to 8, sampleRate starts at 16,
// and both sides must have the same gap.
FIELD(ProcessSetup, sampleRate, v3_process_setup, sample_rate);

SAME_SIZE(AudioBusBuffers, v3_audio_bus_buffers);
FIELD(AudioBusBuffers, numChannels, v3_audio_bus_buffers, num_channels);
FIELD(AudioBusBuffers, silenceFlags, v3_audio_bus_buffers, channel_silence_bitset);
// The two buffer pointers share one place, as a union does, so both checks expect the same offset.
FIELD(AudioBusBuffers, channelBuffers32, v3_audio_bus_buffers, channel_buffers_32);
FIELD(AudioBusBuffers, channelBuffers64, v3_audio_bus_buffers, channel_buffers_64);

// Chord and FrameRate are stored by value inside ProcessContext. An error in their size would move
// the fields that follow them there.
SAME_SIZE(Chord, v3_chord);
FIELD(Chord, keyNote, v3_chord, key_note);
FIELD(Chord, rootNote, v3_chord, root_note);
FIELD(Chord, chordMask, v3_chord, chord_mask);
SAME_SIZE(FrameRate, v3_frame_rate);
FIELD(FrameRate, framesPerSecond, v3_frame_rate, fps);
FIELD(FrameRate, flags, v3_frame_rate, flags);

// The record has a 4-byte state before its first double, so alignment matters from the second
// field on. The host fills it and the plug-in reads it, so a shifted field would give wrong times
// rather than a failure.
SAME_SIZE(ProcessContext, v3_process_context);
FIELD(ProcessContext, state, v3_process_context, state);
FIELD(ProcessContext, sampleRate, v3_process_context, sample_rate);
// Sample positions are 64-bit integers and musical positions are doubles. FIELD compares offset
// and size but not the kind of number, so that difference has to be kept right by hand.
FIELD(ProcessContext, projectTimeSamples, v3_process_context, project_time_in_samples);
FIELD(ProcessContext, systemTime, v3_process_context, system_time_ns);
FIELD(ProcessContext, continousTimeSamples, v3_process_context, continuous_time_in_samples);
FIELD(ProcessContext, projectTimeMusic, v3_process_context, project_time_quarters);
FIELD(ProcessContext, barPositionMusic, v3_process_context, bar_position_quarters);
FIELD(ProcessContext, cycleStartMusic, v3_process_context, cycle_start_quarters);
FIELD(ProcessContext, cycleEndMusic, v3_process_context, cycle_end_quarters);
FIELD(ProcessContext, tempo, v3_process_context, bpm);
FIELD(ProcessContext, timeSigNumerator, v3_process_context, time_sig_numerator);
FIELD(ProcessContext, timeSigDenominator, v3_process_context, time_sig_denom);
FIELD(ProcessContext, chord, v3_process_context, chord);
FIELD(ProcessContext, smpteOffsetSubframes, v3_process_context, smpte_offset_subframes);
FIELD(ProcessContext, frameRate, v3_process_context, frame_rate);
FIELD(ProcessContext, samplesToNextClock, v3_process_context, samples_to_next_clock);

SAME_SIZE(ProcessData, v3_process_data);
FIELD(ProcessData, processMode, v3_process_data, process_mode);
FIELD(ProcessData, symbolicSampleSize, v3_process_data, symbolic_sample_size);
FIELD(ProcessData, numSamples, v3_process_data, nframes);
FIELD(ProcessData, numInputs, v3_process_data, num_input_buses);
FIELD(ProcessData, numOutputs, v3_process_data, num_output_buses);
// The pointers start after five 32-bit integers, 20 bytes, which 8-byte pointers round up to 24.
FIELD(ProcessData, inputs, v3_process_data, inputs);
FIELD(ProcessData, outputs, v3_process_data, outputs);
// The next four fields point to interface objects. Here just the pointers are compared; the tables
// behind them are checked further down.
FIELD(ProcessData, inputParameterChanges, v3_process_data, input_params);
FIELD(ProcessData, outputParameterChanges, v3_process_data, output_params);
FIELD(ProcessData, inputEvents, v3_process_data, input_events);
FIELD(ProcessData, outputEvents, v3_process_data, output_events);
FIELD(ProcessData, processContext, v3_process_data, ctx);

// With three texts of 256 bytes after a 4-byte id, stepCount lies at 4 + 768 = 772.
SAME_SIZE(ParameterInfo, v3_param_info);
FIELD(ParameterInfo, id, v3_param_info, param_id);
FIELD(ParameterInfo, title, v3_param_info, title);
FIELD(ParameterInfo, shortTitle, v3_param_info, short_title);
FIELD(ParameterInfo, units, v3_param_info, units);
FIELD(ParameterInfo, stepCount, v3_param_info, step_count);
// Falls at 776, a multiple of 8, so no padding is needed before the double.
FIELD(ParameterInfo, defaultNormalizedValue, v3_param_info, default_normalised_value);
FIELD(ParameterInfo, unitId, v3_param_info, unit_id);
FIELD(ParameterInfo, flags, v3_param_info, flags);

SAME_SIZE(UnitInfo, v3_unit_info);
FIELD(UnitInfo, id, v3_unit_info, id);
FIELD(UnitInfo, parentUnitId, v3_unit_info, parent_unit_id);
FIELD(UnitInfo, name, v3_unit_info, name);
// Refers to a ProgramListInfo by its id, not by its index.
FIELD(UnitInfo, programListId, v3_unit_info, program_list_id);

SAME_SIZE(ProgramListInfo, v3_program_list_info);
FIELD(ProgramListInfo, id, v3_program_list_info, id);
FIELD(ProgramListInfo, name, v3_program_list_info, name);
// The second name is always the C header's own spelling, which here is the same as ours.
FIELD(ProgramListInfo, programCount, v3_program_list_info, programCount);

// Four integers of equal size: nothing but the offsets would reveal exchanged edges. Width is
// right minus left, not a field of its own.
SAME_SIZE(ViewRect, v3_view_rect);
FIELD(ViewRect, left, v3_view_rect, left);
FIELD(ViewRect, top, v3_view_rect, top);
FIELD(ViewRect, right, v3_view_rect, right);
FIELD(ViewRect, bottom, v3_view_rect, bottom);

// ---- interfaces: each slot of each table, and each table's length
SAME_SIZE(FUnknownVtbl, v3_funknown);
// The base is 0 because FUnknown inherits nothing; its three functions lead every other table.
SLOT(FUnknownVtbl, queryInterface, 0, v3_funknown, query_interface);
SLOT(FUnknownVtbl, addRef, 0, v3_funknown, ref);
SLOT(FUnknownVtbl, release, 0, v3_funknown, unref);
// An interface object is a single pointer to its table, also for a derived interface. Another data
// member or a virtual function in the class would break that for callers who know just the C
// layout.
static_assert(sizeof(FUnknown) == kPtr && sizeof(IComponent) == kPtr);

static_assert(sizeof(IPluginBaseVtbl) == kPluginBase);
// The C struct counts from its own first function, so kUnknown is added: initialize is at 0 there
// and in slot 3 here.
SLOT(IPluginBaseVtbl, initialize, kUnknown, v3_plugin_base, initialize);
SLOT(IPluginBaseVtbl, terminate, kUnknown, v3_plugin_base, terminate);

static_assert(sizeof(IBStreamVtbl) == kUnknown + sizeof(v3_bstream));
// read and write take the same arguments, so the signature check cannot tell them apart.
// Exchanging them fails on the offset alone.
SLOT(IBStreamVtbl, read, kUnknown, v3_bstream, read);
SLOT(IBStreamVtbl, write, kUnknown, v3_bstream, write);
SLOT(IBStreamVtbl, seek, kUnknown, v3_bstream, seek);
SLOT(IBStreamVtbl, tell, kUnknown, v3_bstream, tell);

static_assert(sizeof(IPluginFactoryVtbl) == kUnknown + sizeof(v3_plugin_factory));
SLOT(IPluginFactoryVtbl, getFactoryInfo, kUnknown, v3_plugin_factory, get_factory_info);
SLOT(IPluginFactoryVtbl, countClasses, kUnknown, v3_plugin_factory, num_classes);
SLOT(IPluginFactoryVtbl, getClassInfo, kUnknown, v3_plugin_factory, get_class_info);
SLOT(IPluginFactoryVtbl, createInstance, kUnknown, v3_plugin_factory, create_instance);
static_assert(sizeof(IPluginFactory2Vtbl) == kUnknown + sizeof(v3_plugin_factory) + sizeof(v3_plugin_factory_2));
// The second factory's function comes after FUnknown's three and the first factory's four: slot 7,
// byte 56 with 8-byte pointers. The inherited slots are not compared again, but the length above
// includes them.
SLOT(IPluginFactory2Vtbl, getClassInfo2, kUnknown + sizeof(v3_plugin_factory), v3_plugin_factory_2,
     get_class_info_2);

static_assert(sizeof(IComponentVtbl) == kPluginBase + sizeof(v3_component));
// Our table holds the IPluginBase table as a member called base. One of its functions is enough to
// show that it sits at the start, as its inner order was checked above.
SLOT(IComponentVtbl, base.initialize, kUnknown, v3_plugin_base, initialize);
SLOT(IComponentVtbl, getControllerClassId, kPluginBase, v3_component, get_controller_class_id);
SLOT(IComponentVtbl, setIoMode, kPluginBase, v3_component, set_io_mode);
SLOT(IComponentVtbl, getBusCount, kPluginBase, v3_component, get_bus_count);
SLOT(IComponentVtbl, getBusInfo, kPluginBase, v3_component, get_bus_info);
SLOT(IComponentVtbl, getRoutingInfo, kPluginBase, v3_component, get_routing_info);
SLOT(IComponentVtbl, activateBus, kPluginBase, v3_component, activate_bus);
SLOT(IComponentVtbl, setActive, kPluginBase, v3_component, set_active);
// setState and getState both take the object and a stream, so the offset is what keeps saving and
// loading apart.
SLOT(IComponentVtbl, setState, kPluginBase, v3_component, set_state);
SLOT(IComponentVtbl, getState, kPluginBase, v3_component, get_state);

// Derived directly from FUnknown, not from IPluginBase, so its functions start at kUnknown
// although the same object often implements IComponent too.
static_assert(sizeof(IAudioProcessorVtbl) == kUnknown + sizeof(v3_audio_processor));
SLOT(IAudioProcessorVtbl, setBusArrangements, kUnknown, v3_audio_processor, set_bus_arrangements);
SLOT(IAudioProcessorVtbl, getBusArrangement, kUnknown, v3_audio_processor, get_bus_arrangement);
SLOT(IAudioProcessorVtbl, canProcessSampleSize, kUnknown, v3_audio_processor, can_process_sample_size);
// Returns a count, not a result code. Both have 32 bits, so the signature check accepts either,
// and the caller has to know which it is.
SLOT(IAudioProcessorVtbl, getLatencySamples, kUnknown, v3_audio_processor, get_latency_samples);
SLOT(IAudioProcessorVtbl, setupProcessing, kUnknown, v3_audio_processor, setup_processing);
SLOT(IAudioProcessorVtbl, setProcessing, kUnknown, v3_audio_processor, set_processing);
SLOT(IAudioProcessorVtbl, process, kUnknown, v3_audio_processor, process);
SLOT(IAudioProcessorVtbl, getTailSamples, kUnknown, v3_audio_processor, get_tail_samples);

static_assert(sizeof(IProcessContextRequirementsVtbl) == kUnknown + sizeof(v3_process_context_requirements));
// A single function returning the combined need bits checked among the constants.
SLOT(IProcessContextRequirementsVtbl, getProcessContextRequirements, kUnknown, v3_process_context_requirements,
     get_process_context_requirements);

static_assert(sizeof(IParamValueQueueVtbl) == kUnknown + sizeof(v3_param_value_queue));
SLOT(IParamValueQueueVtbl, getParameterId, kUnknown, v3_param_value_queue, get_param_id);
SLOT(IParamValueQueueVtbl, getPointCount, kUnknown, v3_param_value_queue, get_point_count);
SLOT(IParamValueQueueVtbl, getPoint, kUnknown, v3_param_value_queue, get_point);
// The value is passed by copy as a double, so this is a place where the floating-point test in
// sameClass matters and not just the size.
SLOT(IParamValueQueueVtbl, addPoint, kUnknown, v3_param_value_queue, add_point);

static_assert(sizeof(IParameterChangesVtbl) == kUnknown + sizeof(v3_param_changes));
SLOT(IParameterChangesVtbl, getParameterCount, kUnknown, v3_param_changes, get_param_count);
// Returns an interface pointer. The C header declares another pointer type, which passes because
// only the pointer's size is compared.
SLOT(IParameterChangesVtbl, getParameterData, kUnknown, v3_param_changes, get_param_data);
SLOT(IParameterChangesVtbl, addParameterData, kUnknown, v3_param_changes, add_param_data);

static_assert(sizeof(IEventListVtbl) == kUnknown + sizeof(v3_event_list));
SLOT(IEventListVtbl, getEventCount, kUnknown, v3_event_list, get_event_count);
SLOT(IEventListVtbl, getEvent, kUnknown, v3_event_list, get_event);
SLOT(IEventListVtbl, addEvent, kUnknown, v3_event_list, add_event);

static_assert(sizeof(IComponentHandlerVtbl) == kUnknown + sizeof(v3_component_handler));
SLOT(IComponentHandlerVtbl, beginEdit, kUnknown, v3_component_handler, begin_edit);
// Called between beginEdit and endEdit, and the one of the three that takes a value, a double,
// besides the parameter id.
SLOT(IComponentHandlerVtbl, performEdit, kUnknown, v3_component_handler, perform_edit);
SLOT(IComponentHandlerVtbl, endEdit, kUnknown, v3_component_handler, end_edit);
SLOT(IComponentHandlerVtbl, restartComponent, kUnknown, v3_component_handler, restart_component);

static_assert(sizeof(IEditControllerVtbl) == kPluginBase + sizeof(v3_edit_controller));
// The last function of the embedded base table. Together with its length, checked earlier, this
// shows that the controller's own functions follow at kPluginBase.
SLOT(IEditControllerVtbl, base.terminate, kUnknown, v3_plugin_base, terminate);
SLOT(IEditControllerVtbl, setComponentState, kPluginBase, v3_edit_controller, set_component_state);
// IComponent has functions of the same name and arguments in other slots: setState is slot 12
// there and slot 6 here. The two tables cannot stand in for each other.
SLOT(IEditControllerVtbl, setState, kPluginBase, v3_edit_controller, set_state);
SLOT(IEditControllerVtbl, getState, kPluginBase, v3_edit_controller, get_state);
SLOT(IEditControllerVtbl, getParameterCount, kPluginBase, v3_edit_controller, get_parameter_count);
SLOT(IEditControllerVtbl, getParameterInfo, kPluginBase, v3_edit_controller, get_parameter_info);
SLOT(IEditControllerVtbl, getParamStringByValue, kPluginBase, v3_edit_controller, get_parameter_string_for_value);
SLOT(IEditControllerVtbl, getParamValueByString, kPluginBase, v3_edit_controller, get_parameter_value_for_string);
// Both argument and result are doubles. If the result were declared as an integer of 8 bytes, the
// sizes would agree but the value would be read from the wrong register on common platforms.
SLOT(IEditControllerVtbl, normalizedParamToPlain, kPluginBase, v3_edit_controller, normalised_parameter_to_plain);
SLOT(IEditControllerVtbl, plainParamToNormalized, kPluginBase, v3_edit_controller, plain_parameter_to_normalised);
SLOT(IEditControllerVtbl, getParamNormalized, kPluginBase, v3_edit_controller, get_parameter_normalised);
SLOT(IEditControllerVtbl, setParamNormalized, kPluginBase, v3_edit_controller, set_parameter_normalised);
SLOT(IEditControllerVtbl, setComponentHandler, kPluginBase, v3_edit_controller, set_component_handler);
SLOT(IEditControllerVtbl, createView, kPluginBase, v3_edit_controller, create_view);

static_assert(sizeof(IUnitInfoVtbl) == kUnknown + sizeof(v3_unit_information));
// The units and program lists are reached by index, with these counts as the limit.
SLOT(IUnitInfoVtbl, getUnitCount, kUnknown, v3_unit_information, get_unit_count);
SLOT(IUnitInfoVtbl, getUnitInfo, kUnknown, v3_unit_information, get_unit_info);
SLOT(IUnitInfoVtbl, getProgramListCount, kUnknown, v3_unit_information, get_program_list_count);
SLOT(IUnitInfoVtbl, getProgramListInfo, kUnknown, v3_unit_information, get_program_list_info);
SLOT(IUnitInfoVtbl, getProgramName, kUnknown, v3_unit_information, get_program_name);
SLOT(IUnitInfoVtbl, getProgramInfo, kUnknown, v3_unit_information, get_program_info);
SLOT(IUnitInfoVtbl, hasProgramPitchNames, kUnknown, v3_unit_information, has_program_pitch_names);
SLOT(IUnitInfoVtbl, getProgramPitchName, kUnknown, v3_unit_information, get_program_pitch_name);
SLOT(IUnitInfoVtbl, getSelectedUnit, kUnknown, v3_unit_information, get_selected_unit);
SLOT(IUnitInfoVtbl, selectUnit, kUnknown, v3_unit_information, select_unit);
// Gives the unit through an output pointer and returns a result code, unlike getSelectedUnit,
// which returns the unit id directly.
SLOT(IUnitInfoVtbl, getUnitByBus, kUnknown, v3_unit_information, get_unit_by_bus);
SLOT(IUnitInfoVtbl, setUnitProgramData, kUnknown, v3_unit_information, set_unit_program_data);

static_assert(sizeof(IMidiMappingVtbl) == kUnknown + sizeof(v3_midi_mapping));
// Channel and controller number are 16-bit integers. Declaring them as int would still work on
// many platforms by chance, but the size comparison rejects it.
SLOT(IMidiMappingVtbl, getMidiControllerAssignment, kUnknown, v3_midi_mapping, get_midi_controller_assignment);

static_assert(sizeof(IPlugViewVtbl) == kUnknown + sizeof(v3_plugin_view));
SLOT(IPlugViewVtbl, isPlatformTypeSupported, kUnknown, v3_plugin_view, is_platform_type_supported);
SLOT(IPlugViewVtbl, attached, kUnknown, v3_plugin_view, attached);
SLOT(IPlugViewVtbl, removed, kUnknown, v3_plugin_view, removed);
// The distance is a float of 4 bytes. A double would pass the floating-point test and fail on the
// size.
SLOT(IPlugViewVtbl, onWheel, kUnknown, v3_plugin_view, on_wheel);
SLOT(IPlugViewVtbl, onKeyDown, kUnknown, v3_plugin_view, on_key_down);
SLOT(IPlugViewVtbl, onKeyUp, kUnknown, v3_plugin_view, on_key_up);
SLOT(IPlugViewVtbl, getSize, kUnknown, v3_plugin_view, get_size);
// Takes its rectangle by pointer, as getSize and checkSizeConstraint do, so these rely on the
// ViewRect layout checked above.
SLOT(IPlugViewVtbl, onSize, kUnknown, v3_plugin_view, on_size);
SLOT(IPlugViewVtbl, onFocus, kUnknown, v3_plugin_view, on_focus);
SLOT(IPlugViewVtbl, setFrame, kUnknown, v3_plugin_view, set_frame);
SLOT(IPlugViewVtbl, canResize, kUnknown, v3_plugin_view, can_resize);
SLOT(IPlugViewVtbl, checkSizeConstraint, kUnknown, v3_plugin_view, check_size_constraint);

static_assert(sizeof(IPlugFrameVtbl) == kUnknown + sizeof(v3_plugin_frame));
// Goes in the other direction from the view's table: the host implements it and the plug-in calls
// it to ask for a new size.
SLOT(IPlugFrameVtbl, resizeView, kUnknown, v3_plugin_frame, resize_view);

static_assert(sizeof(IConnectionPointVtbl) == kUnknown + sizeof(v3_connection_point));
SLOT(IConnectionPointVtbl, connect, kUnknown, v3_connection_point, connect);
SLOT(IConnectionPointVtbl, disconnect, kUnknown, v3_connection_point, disconnect);
// The message is passed as an interface pointer; again just its size is compared.
SLOT(IConnectionPointVtbl, notify, kUnknown, v3_connection_point, notify);

static_assert(sizeof(Linux::IEventHandlerVtbl) == kUnknown + sizeof(v3_event_handler));
// Called with the file descriptor that became ready, a plain int on both sides.
SLOT(Linux::IEventHandlerVtbl, onFDIsSet, kUnknown, v3_event_handler, on_fd_is_set);
static_assert(sizeof(Linux::ITimerHandlerVtbl) == kUnknown + sizeof(v3_timer_handler));
SLOT(Linux::ITimerHandlerVtbl, onTimer, kUnknown, v3_timer_handler, on_timer);
static_assert(sizeof(Linux::IRunLoopVtbl) == kUnknown + sizeof(v3_run_loop));
// The host implements the run loop and calls the two handler interfaces above, so a plug-in both
// calls and provides tables on this path.
SLOT(Linux::IRunLoopVtbl, registerEventHandler, kUnknown, v3_run_loop, register_event_handler);
SLOT(Linux::IRunLoopVtbl, unregisterEventHandler, kUnknown, v3_run_loop, unregister_event_handler);
// The interval is a 64-bit integer on every platform, so on a 32-bit one it is wider than a
// pointer and a mistaken size would show.
SLOT(Linux::IRunLoopVtbl, registerTimer, kUnknown, v3_run_loop, register_timer);
SLOT(Linux::IRunLoopVtbl, unregisterTimer, kUnknown, v3_run_loop, unregister_timer);

