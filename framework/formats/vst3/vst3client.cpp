// VST3Client: the object, its interfaces and reference count, the component
// with its buses, and the connection point.
#include "framework/formats/vst3/vst3client.h"

#include <algorithm>
#include <cstring>

#include "framework/formats/vst3/vst3strings.h"

namespace fw {

using namespace vst3;

namespace {
// Copied to the head of each table below, so whichever interface the host holds, it reaches the
// same queryInterface and the same reference count.
constexpr FUnknownVtbl kUnknownSlots = {
    slot<&VST3Client::queryInterface>,
    slot<&VST3Client::addRef>,
    slot<&VST3Client::release>,
};
}  // namespace

// Entries are matched to slots by position. A swap of two functions with equal signatures, such as
// setState and getState, compiles and then misroutes the host's calls.
const IComponentVtbl VST3Client::componentVtbl = {
    {kUnknownSlots, slot<&VST3Client::initialize>, slot<&VST3Client::terminate>},
    slot<&VST3Client::getControllerClassId>,
    slot<&VST3Client::setIoMode>,
    slot<&VST3Client::getBusCount>,
    slot<&VST3Client::getBusInfo>,
    slot<&VST3Client::getRoutingInfo>,
    slot<&VST3Client::activateBus>,
    slot<&VST3Client::setActive>,
    slot<&VST3Client::setState>,
    slot<&VST3Client::getState>,
};

const IAudioProcessorVtbl VST3Client::processorVtbl = {
    kUnknownSlots,
    slot<&VST3Client::setBusArrangements>,
    slot<&VST3Client::getBusArrangement>,
    slot<&VST3Client::canProcessSampleSize>,
    slot<&VST3Client::getLatencySamples>,
    slot<&VST3Client::setupProcessing>,
    slot<&VST3Client::setProcessing>,
    slot<&VST3Client::process>,
    slot<&VST3Client::getTailSamples>,
};

const IProcessContextRequirementsVtbl VST3Client::contextRequirementsVtbl = {
    kUnknownSlots,
    slot<&VST3Client::getProcessContextRequirements>,
};

// Component and controller are one object but both interfaces have setState and getState, so the
// controller's versions go to methods with names of their own. initialize and terminate are shared
// with the component table.
const IEditControllerVtbl VST3Client::controllerVtbl = {
    {kUnknownSlots, slot<&VST3Client::initialize>, slot<&VST3Client::terminate>},
    slot<&VST3Client::setComponentState>,
    slot<&VST3Client::setControllerState>,
    slot<&VST3Client::getControllerState>,
    slot<&VST3Client::getParameterCount>,
    slot<&VST3Client::getParameterInfo>,
    slot<&VST3Client::getParamStringByValue>,
    slot<&VST3Client::getParamValueByString>,
    slot<&VST3Client::normalizedParamToPlain>,
    slot<&VST3Client::plainParamToNormalized>,
    slot<&VST3Client::getParamNormalized>,
    slot<&VST3Client::setParamNormalized>,
    slot<&VST3Client::setComponentHandler>,
    slot<&VST3Client::createView>,
};

const IEditController2Vtbl VST3Client::controller2Vtbl = {
    kUnknownSlots,
    slot<&VST3Client::setKnobMode>,
    slot<&VST3Client::openHelp>,
    slot<&VST3Client::openAboutBox>,
};

const IUnitInfoVtbl VST3Client::unitInfoVtbl = {
    kUnknownSlots,
    slot<&VST3Client::getUnitCount>,
    slot<&VST3Client::getUnitInfo>,
    slot<&VST3Client::getProgramListCount>,
    slot<&VST3Client::getProgramListInfo>,
    slot<&VST3Client::getProgramName>,
    slot<&VST3Client::getProgramInfo>,
    slot<&VST3Client::hasProgramPitchNames>,
    slot<&VST3Client::getProgramPitchName>,
    slot<&VST3Client::getSelectedUnit>,
    slot<&VST3Client::selectUnit>,
    slot<&VST3Client::getUnitByBus>,
    slot<&VST3Client::setUnitProgramData>,
};

const IMidiMappingVtbl VST3Client::midiMappingVtbl = {
    kUnknownSlots,
    slot<&VST3Client::getMidiControllerAssignment>,
};

const IConnectionPointVtbl VST3Client::connectionPointVtbl = {
    kUnknownSlots,
    slot<&VST3Client::connect>,
    slot<&VST3Client::disconnect>,
    slot<&VST3Client::notify>,
};

// Takes over the client, which the destructor destroys. The steps depend on each other: facets
// first, then the channel counts, then the slicer that uses them.
VST3Client::VST3Client(Client* client, const VST3ClientHooks& hooks) : client_(client), hooks_(hooks) {
    // Each facet pairs one table with this object, and its address is what the host later receives
    // as the interface pointer.
    component_.set(&componentVtbl, this);
    processor_.set(&processorVtbl, this);
    contextRequirements_.set(&contextRequirementsVtbl, this);
    controller_.set(&controllerVtbl, this);
    controller2_.set(&controller2Vtbl, this);
    unitInfo_.set(&unitInfoVtbl, this);
    midiMapping_.set(&midiMappingVtbl, this);
    connectionPoint_.set(&connectionPointVtbl, this);

    // The first legal layout until the host arranges the buses.
    if (!client_->legalIOs().empty()) {
        const LegalIO& io = client_->legalIOs().front();
        // Clamping keeps a layout with a negative or too large count within 0 to kMaxChannels: -1
        // becomes 0. With no legal layouts the members keep their initial values.
        numInputs_ = std::clamp(io.numInputChannels, 0, Client::kMaxChannels);
        numOutputs_ = std::clamp(io.numOutputChannels, 0, Client::kMaxChannels);
    }
    cursors_.resize(static_cast<size_t>(hostParamCount()));
    // Initialized for the largest channel counts the client can have; the call after it sets the
    // counts in use now.
    slicer_.initialize(client_->maxInputs(), client_->maxOutputs());
    slicer_.setChannels(numInputs_, numOutputs_);
    // Given to the client last, once the rest of the object is set up.
    client_->setHostCommand(&hostCommand_);
}

VST3Client::~VST3Client() {
    // No view is left (each holds a reference); the handler goes before the client.
    client_->setHostCommand(nullptr);
    // Lets go of the host's handler even if the host never called terminate.
    hostCommand_.setComponentHandler(nullptr);
    destroyClient(client_);
}

// Gives out the facet whose table fits the requested id. One object serves component, processor
// and controller, so a host that asks the component for the controller gets this same instance.
tresult VST3Client::queryInterface(const char* iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    Facet<VST3Client>* facet = nullptr;
    // The base ids lead to the component facet whichever interface was asked, so two FUnknown
    // pointers to this object compare equal.
    if (FUnknown::iid.matches(iid) || IPluginBase::iid.matches(iid) || IComponent::iid.matches(iid))
        facet = &component_;
    else if (IAudioProcessor::iid.matches(iid))
        facet = &processor_;
    else if (IProcessContextRequirements::iid.matches(iid))
        facet = &contextRequirements_;
    else if (IEditController::iid.matches(iid))
        facet = &controller_;
    else if (IEditController2::iid.matches(iid))
        facet = &controller2_;
    else if (IUnitInfo::iid.matches(iid))
        facet = &unitInfo_;
    else if (IMidiMapping::iid.matches(iid))
        facet = &midiMapping_;
    else if (IConnectionPoint::iid.matches(iid))
        facet = &connectionPoint_;
    // *obj is already null here, so a caller that ignores the result doesn't keep an old pointer.
    if (!facet) return kNoInterface;
    // The new pointer counts as a reference of its own, and the caller must balance it with
    // release.
    addRef();
    *obj = facet;
    return kResultOk;
}

// fetch_add gives the count before the addition, hence the + 1. Relaxed order is enough because
// whoever calls this already holds a reference.
uint32 VST3Client::addRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 VST3Client::release() {
    // The order acq_rel makes writes by other threads before their release visible to the thread
    // that destroys the object. With a count of 2, fetch_sub gives 2 and left is 1.
    const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // After this the object is gone, so the return below uses the local copy and no member.
    if (left == 0) destroyFree(this);
    return left;
}

tresult VST3Client::initialize(FUnknown* context) { return kResultOk; }

// Reached through both the component and the controller table, so a host that terminates each
// comes here twice.
tresult VST3Client::terminate() {
    hostCommand_.setComponentHandler(nullptr);
    return kResultOk;
}

tresult VST3Client::getControllerClassId(char* classId) {
    // The component is its own controller: there is no controller class.
    return kResultFalse;
}

tresult VST3Client::setIoMode(IoMode mode) { return kResultOk; }

int32 VST3Client::getBusCount(MediaType type, BusDirection dir) {
    if (type != kAudio) return 0;
    // Counts from the client's maximum, not the present layout: with maxInputs() at 2 and
    // numInputs_ at 0 there is still one bus, which then reports 0 channels.
    if (dir == kInput) return client_->maxInputs() > 0 ? 1 : 0;
    if (dir == kOutput) return client_->maxOutputs() > 0 ? 1 : 0;
    return 0;
}

tresult VST3Client::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) {
    // A direction that is neither input nor output has a bus count of 0, so index 0 fails the last
    // test and the code below can treat anything but kInput as output.
    if (!bus || type != kAudio || index != 0 || index >= getBusCount(type, dir)) return kInvalidArgument;
    // Clears the whole record first, so no old bytes of the caller's memory remain behind the
    // short name.
    std::memset(bus, 0, sizeof *bus);
    bus->mediaType = kAudio;
    bus->direction = dir;
    bus->channelCount = dir == kInput ? numInputs_ : numOutputs_;
    toString128(bus->name, dir == kInput ? "Input" : "Output");
    bus->busType = kMain;
    bus->flags = BusInfo::kDefaultActive;
    return kResultOk;
}

tresult VST3Client::getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) { return kNotImplemented; }

// Checks that the bus exists but stores nothing; state has no effect here.
tresult VST3Client::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
    if (type != kAudio || index < 0 || index >= getBusCount(type, dir)) return kInvalidArgument;
    return kResultOk;
}

tresult VST3Client::setActive(TBool state) { return kResultOk; }

// The connection is accepted but other is not kept, so there is no reference to drop in
// disconnect.
tresult VST3Client::connect(IConnectionPoint* other) { return kResultOk; }
tresult VST3Client::disconnect(IConnectionPoint* other) { return kResultOk; }
tresult VST3Client::notify(IMessage* message) { return kResultOk; }

}  // namespace fw
