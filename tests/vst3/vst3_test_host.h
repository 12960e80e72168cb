/*
 * Calls cross a table of function pointers in both directions: the plug-in reaches a host object
 * through a Facet that pairs a static table with its owner, and the tests reach the plug-in
 * through the library's entry points. LibraryTest loads the library and takes a factory, from
 * which an Instance creates the component, queries its other interfaces and initializes it. Audio
 * then needs start, process and stop in that order. Host objects are counted but never freed by
 * their count, so they must outlive the plug-in's use of them. The component handler and the frame
 * lock their records, while streams and parameter changes have no lock.
 */
#pragma once
// A VST3 host for the tests, written against our own ABI declarations
// (which the ABI test checks against an independent set): the built library
// loaded as hosts load it, the host's objects a plug-in talks to (streams,
// parameter changes, the component handler, the editor's frame with a run
// loop), and an instance with every interface it offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/formats/vst3/abi/controller.h"
#include "framework/formats/vst3/abi/factory.h"
#include "framework/formats/vst3/abi/message.h"
#include "framework/formats/vst3/abi/processor.h"
#include "framework/formats/vst3/abi/view.h"
#include "framework/formats/vst3/vst3facet.h"
#include "tests/support/shared_library.h"

namespace vst3test {

using namespace fw::vst3;

// Table slots for the host's objects (no floating-point guard: the host's
// mode is whatever the test sets).
template <auto Method>
struct HostThunk;
// Takes a member function pointer apart so that call gets the same parameters with the object
// pointer in front. For MemoryStream::read the slot takes void*, void*, int32 and int32*. The
// plug-in passes back the address of the facet as self, and the facet's owner leads to the object.
// Const member functions don't match this form, so methods meant for a table are declared without
// const.
template <typename Owner, typename R, typename... Args, R (Owner::*Method)(Args...)>
struct HostThunk<Method> {
    static R call(void* self, Args... args) { return (static_cast<Facet<Owner>*>(self)->owner->*Method)(args...); }
};
// The address of the matching call function, in a form that can be written directly into a static
// table.
template <auto Method>
inline constexpr auto hostSlot = &HostThunk<Method>::call;

// Reference counting of a host object that the test owns: it starts at one
// (the test's) and must end there.
class Counted {
public:
    uint32 addRef() { return ++refs_; }
    // Returns the count after the decrement and frees nothing at zero, because the object's
    // lifetime is that of the C++ scope holding it. One release too many at a count of zero would
    // wrap around to the largest uint32.
    uint32 release() { return --refs_; }
    uint32 refs() const { return refs_.load(); }

private:
    std::atomic<uint32> refs_{1};
};

// ------------------------------------------------------------------ library

// The entry points: every platform's factory, and the module's entry and
// exit (ModuleEntry/ModuleExit on Linux, InitDll/ExitDll on Windows).
struct PluginModule {
    // The library member has been loaded by its initializer before this body runs. When loading
    // fails the function pointers stay null, and a symbol that can't be found is caught by ok(),
    // so the constructor itself reports nothing.
    PluginModule() {
        if (!library.ok()) return;
        getFactory = library.symbol<GetFactoryProc>("GetPluginFactory");
#if defined(_WIN32)
        initDll = library.symbol<bool (*)()>("InitDll");
        exitDll = library.symbol<bool (*)()>("ExitDll");
#else
        moduleEntry = library.symbol<bool (*)(void*)>("ModuleEntry");
        moduleExit = library.symbol<bool (*)()>("ModuleExit");
#endif
    }
    PluginModule(const PluginModule&) = delete;
#if defined(_WIN32)
    bool ok() const { return library.ok() && getFactory && initDll && exitDll; }
#else
    bool ok() const { return library.ok() && getFactory && moduleEntry && moduleExit; }
#endif
    const std::string& error() const { return library.error(); }

    // Loaded during construction from the path set by the build. The function pointers below lead
    // into this library, so they are of use only while it stays loaded.
    testsupport::SharedLibrary library{OVF_VST3_LIBRARY};
    GetFactoryProc getFactory = nullptr;
#if defined(_WIN32)
    bool (*initDll)() = nullptr;
    bool (*exitDll)() = nullptr;
#else
    bool (*moduleEntry)(void*) = nullptr;
    bool (*moduleExit)() = nullptr;
#endif
};

// The library loaded and its factory taken, for each test.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here skips the test body, but GoogleTest still calls TearDown, which
        // is why the factory is checked for null there.
        ASSERT_TRUE(module.ok()) << module.error();
        factory = module.getFactory();
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override {
        // This runs before the fixture's members are destroyed, so the plug-in's code is still
        // there to carry out the release. A test that releases the factory itself must put a new
        // one, or null, in the member.
        if (factory) factory->release();
    }
    PluginModule module;
    IPluginFactory* factory = nullptr;
};

// -------------------------------------------------------------- IBStream

// A stream over bytes in memory. The knobs make it behave as awkward hosts'
// streams do: deliver at most a few bytes per read, take at most a few per
// write, fail a kind of call.
class MemoryStream : public Counted {
public:
    // The facet has to be bound to this object before stream() is handed out, since the slots find
    // their way back through it.
    explicit MemoryStream(std::vector<uint8_t> bytes = {}) : bytes(std::move(bytes)) { facet_.set(&vtbl_, this); }
    IBStream* stream() { return facet_.as<IBStream>(); }

    std::vector<uint8_t> bytes;
    int64 position = 0;
    int32 maxPerRead = 0;   // 0: no limit
    int32 maxPerWrite = 0;  // 0: no limit
    // For example, 66 bytes with a limit of 10 deliver ten bytes and then nothing, while a seek to
    // the end still reports 66.
    int64 readLimit = -1;   // reads end here while the length stays that of the bytes (-1: none)
    bool failRead = false, failWrite = false, failSeek = false, failTell = false;
    int reads = 0, writes = 0;

    // The pointer handed out carries a new reference that the caller must release. On a refusal it
    // is null and the count is unchanged.
    tresult queryInterface(const char* iid, void** obj) {
        *obj = nullptr;
        if (!FUnknown::iid.matches(iid) && !IBStream::iid.matches(iid)) return kNoInterface;
        addRef();
        *obj = &facet_;
        return kResultOk;
    }
    // The end of the data is no error: the call succeeds with a count of zero. With 66 bytes,
    // position 60, a request for 10 and maxPerRead 4, six bytes are left, the limit cuts them to
    // four, and the position becomes 64.
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) {
        ++reads;
        // Cleared before the checks, so a failing call also reports that it delivered nothing.
        if (numBytesRead) *numBytesRead = 0;
        if (failRead || numBytes < 0) return kResultFalse;
        const int64 end = readLimit >= 0 ? std::min<int64>(readLimit, static_cast<int64>(bytes.size()))
                                         : static_cast<int64>(bytes.size());
        int64 n = std::min<int64>(numBytes, end - position);
        if (maxPerRead > 0) n = std::min<int64>(n, maxPerRead);
        // A seek may leave the position beyond the end, which makes the remainder negative. It
        // counts as nothing left, so the position doesn't move backwards.
        n = std::max<int64>(n, 0);
        if (n) std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
        position += n;
        if (numBytesRead) *numBytesRead = static_cast<int32>(n);
        return kResultOk;
    }
    // Overwrites in place and grows the bytes only as far as needed: four bytes written at
    // position 2 of a three-byte stream make it six long. A write cut short by maxPerWrite still
    // succeeds, so the caller has to look at the written count and send the rest.
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) {
        ++writes;
        if (numBytesWritten) *numBytesWritten = 0;
        if (failWrite || numBytes < 0) return kResultFalse;
        int32 n = maxPerWrite > 0 ? std::min(numBytes, maxPerWrite) : numBytes;
        // If the position lies beyond the end, the resize fills the gap with zero bytes.
        if (position + n > static_cast<int64>(bytes.size())) bytes.resize(static_cast<size_t>(position + n));
        std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(n));
        position += n;
        if (numBytesWritten) *numBytesWritten = n;
        return kResultOk;
    }
    // Every mode other than set and current counts from the end, so -2 on 66 bytes leads to 64. A
    // target before the start is refused and the position stays, while one past the end is
    // allowed.
    tresult seek(int64 pos, int32 mode, int64* result) {
        if (failSeek) return kResultFalse;
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : static_cast<int64>(bytes.size());
        if (base + pos < 0) return kInvalidArgument;
        position = base + pos;
        if (result) *result = position;
        return kResultOk;
    }
    tresult tell(int64* pos) {
        if (failTell) return kResultFalse;
        if (pos) *pos = position;
        return kResultOk;
    }

private:
    // The entries are matched by position, so they must keep the order of the table type: the
    // three FUnknown slots in the inner braces, then the interface's own. The other tables in
    // these classes follow the same rule.
    static inline const IBStreamVtbl vtbl_ = {
        {hostSlot<&MemoryStream::queryInterface>, hostSlot<&MemoryStream::addRef>, hostSlot<&MemoryStream::release>},
        hostSlot<&MemoryStream::read>,
        hostSlot<&MemoryStream::write>,
        hostSlot<&MemoryStream::seek>,
        hostSlot<&MemoryStream::tell>,
    };
    Facet<MemoryStream> facet_;
};

// ------------------------------------------------------- parameter changes

class ParamQueue : public Counted {
public:
    explicit ParamQueue(ParamID id = 0) : id(id) { facet_.set(&vtbl_, this); }
    // The vector in ParamChanges needs this, because the atomic count can't be copied. The copy
    // starts with a count of its own at one and binds its facet to itself; a copied facet would
    // still lead to the old queue.
    ParamQueue(const ParamQueue& o) : Counted(), id(o.id), points(o.points) { facet_.set(&vtbl_, this); }
    IParamValueQueue* queue() { return facet_.as<IParamValueQueue>(); }

    ParamID id;
    // Pairs of frame offset and value, kept in the order they were added. DirectClient stops at
    // the first point beyond its slice, so offsets should be added in rising order.
    std::vector<std::pair<int32, double>> points;

    // Queues are handed over directly through their owner, so no query is supported, not even one
    // for FUnknown.
    tresult queryInterface(const char* iid, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    ParamID getParameterId() { return id; }
    int32 getPointCount() { return static_cast<int32>(points.size()); }
    // Both out pointers are written without a check, so the caller must pass real ones. An index
    // out of range leaves them untouched.
    tresult getPoint(int32 index, int32* offset, ParamValue* value) {
        if (index < 0 || index >= getPointCount()) return kInvalidArgument;
        *offset = points[static_cast<size_t>(index)].first;
        *value = points[static_cast<size_t>(index)].second;
        return kResultOk;
    }
    // The point goes to the end whatever its offset, and the index reported is that of the last
    // entry.
    tresult addPoint(int32 offset, ParamValue value, int32* index) {
        points.emplace_back(offset, value);
        if (index) *index = getPointCount() - 1;
        return kResultOk;
    }

private:
    static inline const IParamValueQueueVtbl vtbl_ = {
        {hostSlot<&ParamQueue::queryInterface>, hostSlot<&ParamQueue::addRef>, hostSlot<&ParamQueue::release>},
        hostSlot<&ParamQueue::getParameterId>,
        hostSlot<&ParamQueue::getPointCount>,
        hostSlot<&ParamQueue::getPoint>,
        hostSlot<&ParamQueue::addPoint>,
    };
    Facet<ParamQueue> facet_;
};

class ParamChanges : public Counted {
public:
    ParamChanges() {
        facet_.set(&vtbl_, this);
        // Plug-ins receive pointers into this vector. Up to 64 queues fit without reallocation, so
        // the pointers given out earlier stay valid while more queues are added.
        queues.reserve(64);
    }
    ParamChanges(const ParamChanges&) = delete;
    IParameterChanges* changes() { return facet_.as<IParameterChanges>(); }

    // A point for parameter id; a new queue when the id has none yet.
    void add(ParamID id, int32 offset, double value) {
        // Adding id 5 at offset 0, id 5 at offset 100 and id 9 at offset 0 gives two queues, the
        // first with two points. Queues keep the order in which their ids first appeared.
        for (ParamQueue& q : queues)
            if (q.id == id) {
                q.points.emplace_back(offset, value);
                return;
            }
        queues.emplace_back(id);
        queues.back().points.emplace_back(offset, value);
    }
    // Ends every queue, so pointers obtained earlier must no longer be used. The reserved room is
    // kept, and the object can be filled again for the next block.
    void clear() { queues.clear(); }

    std::vector<ParamQueue> queues;

    tresult queryInterface(const char* iid, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    int32 getParameterCount() { return static_cast<int32>(queues.size()); }
    // The queue returned is borrowed: no reference is added, and it lives as long as its entry in
    // the vector. An index out of range gives null.
    IParamValueQueue* getParameterData(int32 index) {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t>(index)].queue() : nullptr;
    }
    // Appends a new queue without looking for one with the same id, as add() does. The id is read
    // through the pointer, which must not be null.
    IParamValueQueue* addParameterData(const ParamID* id, int32* index) {
        queues.emplace_back(*id);
        if (index) *index = getParameterCount() - 1;
        return queues.back().queue();
    }

private:
    static inline const IParameterChangesVtbl vtbl_ = {
        {hostSlot<&ParamChanges::queryInterface>, hostSlot<&ParamChanges::addRef>, hostSlot<&ParamChanges::release>},
        hostSlot<&ParamChanges::getParameterCount>,
        hostSlot<&ParamChanges::getParameterData>,
        hostSlot<&ParamChanges::addParameterData>,
    };
    Facet<ParamChanges> facet_;
};

// ------------------------------------------------------ IComponentHandler

// Records every call with the thread it came on.
class ComponentHandler : public Counted {
public:
    enum class Kind { begin, perform, end, restart };
    // The value has a meaning for perform only; the other kinds store 0. A restart has no
    // parameter, so its flags are kept in id.
    struct Call {
        Kind kind;
        ParamID id;
        double value;
        std::thread::id thread;
    };
    ComponentHandler() { facet_.set(&vtbl_, this); }
    IComponentHandler* handler() { return facet_.as<IComponentHandler>(); }

    // Returns a copy made under the lock, so a test can walk through it while the plug-in goes on
    // reporting from another thread.
    std::vector<Call> calls() {
        std::lock_guard<std::mutex> l(m_);
        return calls_;
    }
    void clear() {
        std::lock_guard<std::mutex> l(m_);
        calls_.clear();
    }

    tresult queryInterface(const char* iid, void** obj) {
        *obj = nullptr;
        if (!FUnknown::iid.matches(iid) && !IComponentHandler::iid.matches(iid)) return kNoInterface;
        addRef();
        *obj = &facet_;
        return kResultOk;
    }
    tresult beginEdit(ParamID id) { return record(Kind::begin, id, 0); }
    tresult performEdit(ParamID id, ParamValue v) { return record(Kind::perform, id, v); }
    tresult endEdit(ParamID id) { return record(Kind::end, id, 0); }
    tresult restartComponent(int32 flags) { return record(Kind::restart, static_cast<ParamID>(flags), 0); }

private:
    // The single way into the list. The thread is taken here, on the caller's side, which lets a
    // test check that edits arrive on the thread it expects.
    tresult record(Kind k, ParamID id, double v) {
        std::lock_guard<std::mutex> l(m_);
        calls_.push_back({k, id, v, std::this_thread::get_id()});
        return kResultOk;
    }
    static inline const IComponentHandlerVtbl vtbl_ = {
        {hostSlot<&ComponentHandler::queryInterface>, hostSlot<&ComponentHandler::addRef>,
         hostSlot<&ComponentHandler::release>},
        hostSlot<&ComponentHandler::beginEdit>,
        hostSlot<&ComponentHandler::performEdit>,
        hostSlot<&ComponentHandler::endEdit>,
        hostSlot<&ComponentHandler::restartComponent>,
    };
    Facet<ComponentHandler> facet_;
    std::mutex m_;
    std::vector<Call> calls_;
};

// ---------------------------------------------------- IPlugFrame, IRunLoop

// The frame around the editor's view, with the host's run loop when
// offerRunLoop is set. The test's thread is the host's UI thread: pump()
// runs the registered timers there. resizeView records the request and,
// when accepted, resizes the view (onSize) as a host does.
class PlugFrame : public Counted {
public:
    struct Resize {
        // Derived from the rectangle's edges: left 10, top 20, right 810 and bottom 620 are
        // recorded as 800 by 600.
        int width, height;
        std::thread::id thread;
    };
    // One object offers two interfaces, each through a facet of its own. Both lead to the same
    // queryInterface and the same count, so a reference taken through either one counts for the
    // whole object.
    explicit PlugFrame(bool offerRunLoop = true) : offerRunLoop(offerRunLoop) {
        frame_.set(&frameVtbl_, this);
        loop_.set(&loopVtbl_, this);
    }
    IPlugFrame* frame() { return frame_.as<IPlugFrame>(); }

    bool offerRunLoop;
    bool acceptResize = true;

    std::vector<Resize> resizes() {
        std::lock_guard<std::mutex> l(m_);
        return resizes_;
    }
    size_t timers() {
        std::lock_guard<std::mutex> l(m_);
        return timers_.size();
    }
    // [the test's thread] Runs every registered timer once.
    void pump() {
        // The handlers are called from a copy, after the lock is released. onTimer may register or
        // unregister a timer, and both take the same mutex, which isn't recursive and would
        // deadlock.
        std::vector<Linux::ITimerHandler*> now;
        {
            std::lock_guard<std::mutex> l(m_);
            now = timers_;
        }
        for (Linux::ITimerHandler* t : now) t->onTimer();
    }

    tresult queryInterface(const char* iid, void** obj) {
        *obj = nullptr;
        // FUnknown leads to the frame facet even when the question comes through the run loop, so
        // both interfaces show the same identity.
        if (FUnknown::iid.matches(iid) || IPlugFrame::iid.matches(iid))
            *obj = &frame_;
        else if (offerRunLoop && Linux::IRunLoop::iid.matches(iid))
            *obj = &loop_;
        else
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    tresult resizeView(IPlugView* view, ViewRect* r) {
        {
            // The lock covers the recording only. onSize runs plug-in code that may call back into
            // this frame, so it must not be called with the mutex held.
            std::lock_guard<std::mutex> l(m_);
            resizes_.push_back({r->right - r->left, r->bottom - r->top, std::this_thread::get_id()});
        }
        // A refused request has been recorded all the same, and the view keeps its size because
        // onSize isn't called.
        if (!acceptResize) return kResultFalse;
        view->onSize(r);
        return kResultTrue;
    }
    // This run loop serves timers only; a plug-in that tries to watch a file descriptor is told
    // that it isn't implemented.
    tresult registerEventHandler(Linux::IEventHandler* h, Linux::FileDescriptor fd) { return kNotImplemented; }
    tresult unregisterEventHandler(Linux::IEventHandler* h) { return kNotImplemented; }
    // The interval is ignored, since pump() alone decides when timers run. A handler registered
    // twice is listed twice and runs twice per pump.
    tresult registerTimer(Linux::ITimerHandler* h, Linux::TimerInterval ms) {
        std::lock_guard<std::mutex> l(m_);
        timers_.push_back(h);
        return kResultOk;
    }
    // Removes one entry for the handler. One that isn't registered is reported as an invalid
    // argument, so a doubled unregister doesn't pass unnoticed.
    tresult unregisterTimer(Linux::ITimerHandler* h) {
        std::lock_guard<std::mutex> l(m_);
        auto it = std::find(timers_.begin(), timers_.end(), h);
        if (it == timers_.end()) return kInvalidArgument;
        timers_.erase(it);
        return kResultOk;
    }

private:
    static inline const IPlugFrameVtbl frameVtbl_ = {
        {hostSlot<&PlugFrame::queryInterface>, hostSlot<&PlugFrame::addRef>, hostSlot<&PlugFrame::release>},
        hostSlot<&PlugFrame::resizeView>,
    };
    static inline const Linux::IRunLoopVtbl loopVtbl_ = {
        {hostSlot<&PlugFrame::queryInterface>, hostSlot<&PlugFrame::addRef>, hostSlot<&PlugFrame::release>},
        hostSlot<&PlugFrame::registerEventHandler>,
        hostSlot<&PlugFrame::unregisterEventHandler>,
        hostSlot<&PlugFrame::registerTimer>,
        hostSlot<&PlugFrame::unregisterTimer>,
    };
    Facet<PlugFrame> frame_;
    Facet<PlugFrame> loop_;
    std::mutex m_;
    std::vector<Resize> resizes_;
    std::vector<Linux::ITimerHandler*> timers_;
};

// ---------------------------------------------------------------- instance

// One plug-in instance from the factory, with every interface it offers,
// initialized; the destructor terminates and releases everything.
struct Instance {
    // Any early return leaves the remaining pointers null, which ok() reports and the destructor
    // tolerates. A complete instance holds four references, one from createInstance and one from
    // each query, and initialize comes last.
    explicit Instance(IPluginFactory* factory) {
        PClassInfo info{};
        if (factory->getClassInfo(0, &info) != kResultOk) return;
        void* obj = nullptr;
        if (factory->createInstance(info.cid, IComponent::iid.bytes, &obj) != kResultOk) return;
        component = static_cast<IComponent*>(obj);
        processor = queryInterfaceOf<IAudioProcessor>(component);
        controller = queryInterfaceOf<IEditController>(component);
        units = queryInterfaceOf<IUnitInfo>(component);
        initialized = component->initialize(nullptr) == kResultOk;
    }
    ~Instance() {
        // terminate comes first, while every interface is still held. The component is released
        // last, so the object lasts until the other three references are gone.
        if (component) component->terminate();
        if (units) units->release();
        if (controller) controller->release();
        if (processor) processor->release();
        if (component) component->release();
    }
    // A copy would release the same four references a second time.
    Instance(const Instance&) = delete;
    bool ok() const { return component && processor && controller && units && initialized; }

    // Stereo buses, processing set up and started.
    bool start(double rate, int maxBlock) {
        // The order matters: the bus layout and the setup have to be settled while the component
        // is inactive, then it is activated, and processing is switched on last. The first step
        // refused ends the sequence with false.
        SpeakerArrangement in = kArrStereo, out = kArrStereo;
        if (processor->setBusArrangements(&in, 1, &out, 1) != kResultTrue) return false;
        ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
        if (processor->setupProcessing(&setup) != kResultOk) return false;
        if (component->setActive(1) != kResultOk) return false;
        return processor->setProcessing(1) == kResultOk;
    }
    // Undoes start in reverse, processing before activation. The same instance can then be started
    // again with another rate or block size.
    void stop() {
        processor->setProcessing(0);
        component->setActive(0);
    }

    // One process call of stereo buffers (in and out may be the same buffers).
    tresult process(float* inL, float* inR, float* outL, float* outR, int frames, ParamChanges* changes = nullptr,
                    ProcessContext* context = nullptr) {
        // The channel arrays, the buses and the process data live on this stack frame, so the
        // plug-in may use them only during the call. They are zeroed first, so whatever isn't set
        // below reaches the plug-in as zero or null.
        float* ins[2] = {inL, inR};
        float* outs[2] = {outL, outR};
        AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = 2;
        inBus.channelBuffers32 = ins;
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outs;
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = changes ? changes->changes() : nullptr;
        data.processContext = context;
        const tresult r = processor->process(&data);
        // Copied out before the bus goes out of scope, so a test can look at the output's silence
        // flags after the call.
        lastSilenceFlags = outBus.silenceFlags;
        return r;
    }

    std::vector<uint8_t> saveState() {
        MemoryStream s;
        // EXPECT rather than ASSERT, because a function that returns a value can't use the fatal
        // form. After a failure the test gets whatever bytes were written up to then.
        EXPECT_EQ(component->getState(s.stream()), kResultOk);
        return s.bytes;
    }
    // The result goes back unchecked, since some tests expect a failure. maxPerRead forces the
    // plug-in to gather its state from several reads: 66 bytes at 7 per read take ten, the last
    // one delivering three.
    tresult loadState(const std::vector<uint8_t>& bytes, int32 maxPerRead = 0) {
        MemoryStream s(bytes);
        s.maxPerRead = maxPerRead;
        return component->setState(s.stream());
    }

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IUnitInfo* units = nullptr;
    bool initialized = false;
    uint64 lastSilenceFlags = 0;
};

}  // namespace vst3test
