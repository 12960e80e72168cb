// VST3Client's controller side: parameter information and values, the
// program list of the factory presets, and the MIDI mapping (none).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/client/paramtext.h"
#include "framework/formats/vst3/vst3client.h"
#include "framework/formats/vst3/vst3strings.h"

namespace fw {

using namespace vst3;

namespace {

// getUnitInfo and getProgramListInfo give the host this identifier, and getProgramName accepts no
// other. It is separate from the list index, which also happens to be 0.
constexpr ProgramListID kFactoryProgramList = 0;

// NaN passes through std::clamp unchanged, so callers that take a value from the host test for NaN
// first.
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// A host's text names a program: the same letters in any case, white space around it ignored.
bool sameWord(const std::string& text, const char* word) {
    size_t i = 0, n = std::strlen(word);
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (i < t.size() && t[i] == ' ') ++i;
    // Both ends are trimmed before the lengths are compared: "  warm pad " becomes the 8
    // characters of "warm pad" and matches "Warm Pad". Text of spaces alone ends up empty.
    t = t.substr(i);
    if (t.size() != n) return false;
    // Equal lengths make k valid in both strings. The casts to unsigned char matter because
    // std::tolower is undefined for negative values, which bytes of non-ASCII names can be.
    for (size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(t[k])) != std::tolower(static_cast<unsigned char>(word[k])))
            return false;
    return true;
}

// The number of steps is one less than the number of values: an integer parameter from 1 to 8
// gives 7. A result of 0 tells the host that the parameter is continuous.
int32 stepCountOf(const Parameter& p) {
    if (dynamic_cast<const BoolParameter*>(&p)) return 1;
    if (const auto* i = dynamic_cast<const IntegerParameter*>(&p)) return std::max(i->maxValue() - i->minValue(), 0);
    return 0;
}

}  // namespace

// Signed on purpose: with no presets, numPresets() - 1 is -1 and not a huge unsigned number.
int VST3Client::numPresets() const { return static_cast<int>(client_->presets().size()); }

// Rounds to the nearest preset. With five presets last is 4, so 0.6 gives floor(2.4 + 0.5) = 2.
// With one preset or none the answer is 0. The value must not be NaN, which has no defined
// conversion to int.
int VST3Client::presetIndexOf(ParamValue normalized) const {
    const int last = numPresets() - 1;
    if (last <= 0) return 0;
    return std::clamp(static_cast<int>(std::floor(clamp01(normalized) * last + 0.5)), 0, last);
}

// Needs at least one preset, since presetIndexOf answers 0 even for an empty list and the hook
// requires an index within it. setParamNormalized checks hasProgramParam first.
void VST3Client::loadProgram(ParamValue normalized) { hooks_.loadPresetFromHost(*client_, presetIndexOf(normalized)); }

tresult VST3Client::setComponentState(IBStream* stream) {
    // The component is this object: its state is already in place.
    return kResultOk;
}

// The controller keeps no state of its own, so both calls succeed without touching the stream.
tresult VST3Client::setControllerState(IBStream* stream) { return kResultOk; }

tresult VST3Client::getControllerState(IBStream* stream) { return kResultOk; }

// A parameter's index is also its identifier. With 10 client parameters and some presets, 0 to 9
// are the client's, 10 is the bypass and 11 the program; without presets the count ends at 10.
tresult VST3Client::getParameterInfo(int32 paramIndex, ParameterInfo* info) {
    if (!info || paramIndex < 0 || paramIndex >= hostParamCount()) return kInvalidArgument;
    // Fields that a branch below doesn't set, such as the units of the bypass and the program,
    // stay empty or zero.
    std::memset(info, 0, sizeof *info);
    const ParamID id = static_cast<ParamID>(paramIndex);
    info->id = id;
    info->unitId = kRootUnitId;
    if (const Parameter* p = client_->param(paramIndex)) {
        toString128(info->title, p->name());
        toString128(info->shortTitle, p->name());
        toString128(info->units, p->label());
        info->stepCount = stepCountOf(*p);
        info->defaultNormalizedValue = p->getNormalizedDefault();
        info->flags = p->isAutomatable() ? ParameterInfo::kCanAutomate : ParameterInfo::kNoFlags;
    } else if (id == bypassParamID()) {
        toString128(info->title, "Bypass");
        toString128(info->shortTitle, "Bypass");
        info->stepCount = 1;
        info->defaultNormalizedValue = 0;
        info->flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass;
    } else {
        toString128(info->title, "Program");
        toString128(info->shortTitle, "Program");
        // Matches the rounding in presetIndexOf: five presets make 4 steps, and a single preset
        // makes 0.
        info->stepCount = std::max(numPresets() - 1, 0);
        info->defaultNormalizedValue = 0;
        info->flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsProgramChange;
    }
    return kResultOk;
}

tresult VST3Client::getParamStringByValue(ParamID id, ParamValue valueNormalized, TChar* string) {
    // The range check also protects the last branch: an identifier beyond the bypass passes only
    // when there are presets, so the lookup by index there finds an entry.
    if (!string || id >= static_cast<ParamID>(hostParamCount()) || std::isnan(valueNormalized)) return kInvalidArgument;
    const double n = clamp01(valueNormalized);
    if (const Parameter* p = client_->param(static_cast<int>(id))) {
        // The value alone: the host shows the unit from the parameter's information.
        char text[128];
        formatParameterValue(*p, n, text, sizeof text, UnitLabel::omitted);
        toString128(string, text);
    } else if (id == bypassParamID()) {
        toString128(string, n >= 0.5 ? "on" : "off");
    } else {
        toString128(string, client_->presets()[static_cast<size_t>(presetIndexOf(n))].name.c_str());
    }
    return kResultOk;
}

// Text that can't be read gives kResultFalse and leaves *valueNormalized as it was; the parsers
// write to locals for that reason.
tresult VST3Client::getParamValueByString(ParamID id, TChar* string, ParamValue* valueNormalized) {
    if (!string || !valueNormalized || id >= static_cast<ParamID>(hostParamCount())) return kInvalidArgument;
    const std::string text = fromString128(string);
    // The client's parameters read their own display and what users type
    // (see paramtext.h); the bypass reads like a switch.
    if (const Parameter* p = client_->param(static_cast<int>(id))) {
        double v = 0;
        if (!parseParameterValue(*p, text.c_str(), &v)) return kResultFalse;
        *valueNormalized = v;
    } else if (id == bypassParamID()) {
        bool on = false;
        if (!parseSwitchText(text.c_str(), &on)) return kResultFalse;
        *valueNormalized = on ? 1.0 : 0.0;
    } else {
        // The first match wins when names repeat. The value is the inverse of presetIndexOf: index
        // 3 of five presets gives 0.75, which rounds back to 3. A single preset gives 0, avoiding
        // a division by zero.
        for (int k = 0; k < numPresets(); ++k) {
            if (sameWord(text, client_->presets()[static_cast<size_t>(k)].name.c_str())) {
                *valueNormalized = numPresets() > 1 ? double(k) / (numPresets() - 1) : 0.0;
                return kResultOk;
            }
        }
        return kResultFalse;
    }
    return kResultOk;
}

// Integers and programs come back as whole numbers. An identifier that belongs to no parameter
// gives 0, as does NaN.
ParamValue VST3Client::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    if (std::isnan(valueNormalized)) return 0;
    const double n = clamp01(valueNormalized);
    const Parameter* p = client_->param(static_cast<int>(id));
    // dynamic_cast of a null pointer gives null, so the bypass and program identifiers fall
    // through these tests without a separate check.
    if (const auto* f = dynamic_cast<const FloatParameter*>(p)) return f->fromNormalized(n);
    if (const auto* i = dynamic_cast<const IntegerParameter*>(p)) return i->fromNormalized(n);
    // A client parameter that is neither float nor integer is treated as a switch, like the
    // bypass, turning on at 0.5.
    if (p || id == bypassParamID()) return n >= 0.5 ? 1.0 : 0.0;
    if (id == programParamID() && hasProgramParam()) return presetIndexOf(n);
    return 0;
}

ParamValue VST3Client::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    if (std::isnan(plainValue)) return 0;
    const Parameter* p = client_->param(static_cast<int>(id));
    if (const auto* f = dynamic_cast<const FloatParameter*>(p))
        return f->toNormalized(std::clamp(plainValue, f->minValue(), f->maxValue()));
    // Rounds and clamps while still a double, so a plain value too large for int is brought into
    // range before the cast.
    if (const auto* i = dynamic_cast<const IntegerParameter*>(p))
        return i->toNormalized(static_cast<int>(
            std::clamp(std::floor(plainValue + 0.5), double(i->minValue()), double(i->maxValue()))));
    if (p || id == bypassParamID()) return plainValue >= 0.5 ? 1.0 : 0.0;
    // Needs two presets or more, as the divisor is the last index: plain 2 of five presets gives 2
    // / 4 = 0.5.
    if (id == programParamID() && numPresets() > 1)
        return clamp01(std::floor(plainValue + 0.5) / (numPresets() - 1));
    return 0;
}

ParamValue VST3Client::getParamNormalized(ParamID id) {
    if (const Parameter* p = client_->param(static_cast<int>(id))) return p->getNormalized();
    if (id == bypassParamID()) return isBypassed() ? 1.0 : 0.0;
    // The clamp keeps the answer within 0 to 1 even if the current index lies outside the list.
    if (id == programParamID() && numPresets() > 1)
        return clamp01(double(client_->currentPresetIndex()) / (numPresets() - 1));
    return 0;
}

tresult VST3Client::setParamNormalized(ParamID id, ParamValue value) {
    if (id >= static_cast<ParamID>(hostParamCount())) return kInvalidArgument;
    if (std::isnan(value)) return kInvalidArgument;
    // A program change replaces the whole preset, so it takes its own path and returns before the
    // single-value path below.
    if (id == programParamID() && hasProgramParam()) {
        // Every other value may change: the host reads them again.
        loadProgram(clamp01(value));
        // Must follow the load, so that a host reading back at once gets the new preset's values.
        hostCommand_.parameterValuesChanged();
        return kResultOk;
    }
    // Only the client's own parameters and the bypass get here.
    applyHostValue(id, value);
    return kResultOk;
}

tresult VST3Client::setComponentHandler(IComponentHandler* handler) {
    // setParamNormalized later reports changed values through this same object.
    hostCommand_.setComponentHandler(handler);
    return kResultOk;
}

tresult VST3Client::setKnobMode(KnobMode mode) { return kResultFalse; }
// The answer is the same whether the host only asks or wants the page opened: there is none.
tresult VST3Client::openHelp(TBool onlyCheck) { return kResultFalse; }
tresult VST3Client::openAboutBox(TBool onlyCheck) { return kResultFalse; }

// ---------------------------------------------------------------- units

int32 VST3Client::getUnitCount() { return 1; }

tresult VST3Client::getUnitInfo(int32 unitIndex, UnitInfo* info) {
    if (!info || unitIndex != 0) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    info->id = kRootUnitId;
    info->parentUnitId = kNoParentUnitId;
    toString128(info->name, "Root");
    // Uses the same condition as getProgramListCount, so the unit never points to a list that
    // getProgramListInfo would refuse.
    info->programListId = hasProgramParam() ? kFactoryProgramList : kNoProgramListId;
    return kResultOk;
}

int32 VST3Client::getProgramListCount() { return hasProgramParam() ? 1 : 0; }

tresult VST3Client::getProgramListInfo(int32 listIndex, ProgramListInfo* info) {
    if (!info || listIndex != 0 || !hasProgramParam()) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    info->id = kFactoryProgramList;
    toString128(info->name, "Factory Presets");
    info->programCount = numPresets();
    return kResultOk;
}

// Programs are in the order of the client's presets, the same index that presetIndexOf yields, so
// the list and the program parameter agree. Without presets each index is refused.
tresult VST3Client::getProgramName(ProgramListID listId, int32 programIndex, TChar* name) {
    if (!name || listId != kFactoryProgramList || programIndex < 0 || programIndex >= numPresets())
        return kInvalidArgument;
    toString128(name, client_->presets()[static_cast<size_t>(programIndex)].name.c_str());
    return kResultOk;
}

tresult VST3Client::getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                   TChar* attributeValue) {
    return kResultFalse;
}

tresult VST3Client::hasProgramPitchNames(ProgramListID listId, int32 programIndex) { return kResultFalse; }

tresult VST3Client::getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, TChar* name) {
    return kResultFalse;
}

UnitID VST3Client::getSelectedUnit() { return kRootUnitId; }

tresult VST3Client::selectUnit(UnitID unitId) { return unitId == kRootUnitId ? kResultOk : kInvalidArgument; }

// The root is the only unit, so it is the answer whatever bus or channel is asked for.
tresult VST3Client::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel, UnitID* unitId) {
    if (!unitId) return kInvalidArgument;
    *unitId = kRootUnitId;
    return kResultOk;
}

tresult VST3Client::setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) {
    return kNotImplemented;
}

tresult VST3Client::getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                ParamID* id) {
    // No MIDI controller drives a parameter.
    return kResultFalse;
}

}  // namespace fw
