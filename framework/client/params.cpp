/*
 * Holds the plain value of each parameter kind, converts it to and from 0..1, and passes changes
 * between the editor, the host and registered listeners. Normalized changes from either side go
 * through setNormalizedAndNotify, which calls the subclass's storeNormalized under the value lock;
 * plain editor values are clamped and stored by each setFromGUI, which then calls reportGUIChange.
 * The host and the listeners are called after the value lock is released. An edit counter raised
 * by beginParamEdit makes setFromHost ignore the host until the matching endParamEdit.
 */
#include "framework/client/params.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/client/client.h"
#include "framework/core/alloc.h"
#include "framework/core/portablemath.h"

namespace fw {

namespace {
double clamp01(double n) {
    if (!(n >= 0.0)) return 0.0;  // NaN too
    return n > 1.0 ? 1.0 : n;
}
}  // namespace

// Keeps the name and label pointers without copying the text, so both strings must outlive the
// parameter.
Parameter::Parameter(int index, const char* name, const char* label, bool isAutomatable)
    : index_(index), name_(name), label_(label), automatable_(isAutomatable) {}

// Frees only the array of pointers; the listeners themselves are not owned here.
Parameter::~Parameter() { std::free(listeners_); }

// Runs f on the listeners in registration order and holds the list lock for the whole pass. A
// removeListener on another thread therefore waits for the pass to end, and a slow callback holds
// up everyone who needs the list.
template <typename F>
void Parameter::forEachListener(F f) {
    LockGuard<SpinLock> g(listenerLock_);
    for (int i = 0; i < numListeners_; ++i) f(listeners_[i]);
}

void Parameter::setNormalizedAndNotify(double normalized) {
    {
        LockGuard<SpinLock> g(valueLock_);
        storeNormalized(clamp01(normalized));
    }
    // Listeners receive the parameter, not the value: one that reads it back may already see a
    // later change from another thread.
    forEachListener([this](IParameterListener* l) { l->onParameterChanged(this); });
}

void Parameter::setFromHost(double normalized) {
    // clamp01 would turn NaN into 0 and make the parameter jump to its minimum, so NaN is dropped
    // before it gets there.
    if (std::isnan(normalized)) return;
    if (isEdited()) return;  // the user's gesture wins over the host
    setNormalizedAndNotify(normalized);
}

void Parameter::setFromGUINormalized(double normalized) {
    if (std::isnan(normalized)) return;
    setNormalizedAndNotify(normalized);
    // The host is sent the value read back after the store, not the argument. An integer parameter
    // of 0..4 given 0.6 stores round(2.4) = 2, and the host hears 0.5.
    if (client_ && client_->hostCommand())
        client_->hostCommand()->paramAutomate(index_, static_cast<float>(getNormalized()));
}

void Parameter::reportGUIChange() {
    if (client_ && client_->hostCommand())
        client_->hostCommand()->paramAutomate(index_, static_cast<float>(getNormalized()));
    forEachListener([this](IParameterListener* l) { l->onParameterChanged(this); });
}

void Parameter::beginParamEdit() {
    // Counted before the host is told, so a value the host sends in reply to the begin is already
    // ignored. After two nested begins, one end leaves the count at 1 and the parameter still
    // edited.
    editCount_.fetch_add(1, std::memory_order_acq_rel);
    if (client_ && client_->hostCommand()) client_->hostCommand()->beginParamEdit(index_);
    forEachListener([this](IParameterListener* l) { l->onBeginParameterEdit(this); });
}

void Parameter::endParamEdit() {
    int before = editCount_.load(std::memory_order_acquire);
    // Letting the count go negative would make the next begin bring it only to 0, and isEdited
    // would stay false during that gesture.
    if (before <= 0) return;  // unbalanced end: nothing to close
    editCount_.fetch_sub(1, std::memory_order_acq_rel);
    if (client_ && client_->hostCommand()) client_->hostCommand()->endParamEdit(index_);
    forEachListener([this](IParameterListener* l) { l->onEndParameterEdit(this); });
}

void Parameter::beginParamHover() {
    forEachListener([this](IParameterListener* l) { l->onBeginParameterHover(this); });
}

void Parameter::endParamHover() {
    forEachListener([this](IParameterListener* l) { l->onEndParameterHover(this); });
}

void Parameter::addListener(IParameterListener* l) {
    if (!l) return;
    for (;;) {
        int capacity;
        {
            LockGuard<SpinLock> g(listenerLock_);
            for (int i = 0; i < numListeners_; ++i)
                if (listeners_[i] == l) return;
            if (numListeners_ < listenerCapacity_) {
                listeners_[numListeners_++] = l;
                return;
            }
            capacity = listenerCapacity_;
        }
        // Full: a list twice as large, made without holding the lock.
        const int larger = capacity < 8 ? 8 : capacity * 2;
        auto* grown = static_cast<IParameterListener**>(mallocOrDie(sizeof(IParameterListener*) * larger));
        // Starts as the new array, so if the swap below doesn't happen, the unused new array is
        // what gets freed.
        IParameterListener** old = grown;
        {
            LockGuard<SpinLock> g(listenerLock_);
            // If another thread changed the capacity, the copy is abandoned and the loop starts
            // over, checking again for a duplicate and for free room. Capacities go 0, 8, 16, 32.
            if (listenerCapacity_ == capacity) {  // nobody grew it meanwhile
                for (int i = 0; i < numListeners_; ++i) grown[i] = listeners_[i];
                old = listeners_;
                listeners_ = grown;
                listenerCapacity_ = larger;
            }
        }
        // Whichever list lost: no notification holds the lock, so none reads it.
        std::free(old);
    }
}

// Closes the gap by shifting later entries down, which keeps the notification order; an unknown
// listener changes nothing.
void Parameter::removeListener(IParameterListener* l) {
    LockGuard<SpinLock> g(listenerLock_);
    for (int i = 0; i < numListeners_; ++i) {
        if (listeners_[i] == l) {
            for (int j = i + 1; j < numListeners_; ++j) listeners_[j - 1] = listeners_[j];
            listeners_[--numListeners_] = nullptr;
            return;
        }
    }
}

int Parameter::listenerCount() const {
    LockGuard<SpinLock> g(listenerLock_);
    return numListeners_;
}

// ---- FloatParameter ----

FloatParameter::FloatParameter(int index, const char* name, const char* label, double min, double max,
                               double defaultValue, const char* displayFormat)
    : Parameter(index, name, label), min_(min), max_(max), default_(defaultValue), format_(displayFormat),
      value_(defaultValue) {}

void FloatParameter::storeNormalized(double normalized) {
    value_.exchange(fromNormalized(normalized), std::memory_order_acq_rel);
}

void FloatParameter::setFromGUI(double v) {
    // NaN fails both comparisons of the clamp below and would be stored as it is.
    if (std::isnan(v)) return;
    {
        LockGuard<SpinLock> g(valueLock());
        value_.exchange(v < min_ ? min_ : v > max_ ? max_ : v, std::memory_order_acq_rel);
    }
    reportGUIChange();
}

void FloatParameter::toDisplayN(char* buffer, size_t length) const {
    if (length == 0) return;
    // The format must take exactly one double. Text that is too long is cut to fit and still
    // terminated.
    std::snprintf(buffer, length, format_, value());
}

void FloatParameter::normalizedToDisplayN(double normalized, char* buffer, size_t length) const {
    if (length == 0) return;
    std::snprintf(buffer, length, format_, fromNormalized(clamp01(normalized)));
}

double LinearFloatParameter::toNormalized(double v) const {
    double range = maxValue() - minValue();
    // Equal bounds would divide by zero; such a parameter always reads as 0.
    if (range == 0) return 0;
    // With bounds -10 and 30, a value of 0 gives 10 / 40 = 0.25.
    return clamp01((v - minValue()) / range);
}

double LinearFloatParameter::fromNormalized(double n) const {
    double v = minValue() + n * (maxValue() - minValue());
    if (v < minValue()) v = minValue();
    if (v > maxValue()) v = maxValue();
    return v;
}

LogFloatParameter::LogFloatParameter(int index, const char* name, const char* label, double min, double max,
                                     double defaultValue, const char* displayFormat)
    : FloatParameter(index, name, label, min, max, defaultValue, displayFormat) {}

double LogFloatParameter::toNormalized(double v) const {
    double lmin = fw::math::log(minValue()), lmax = fw::math::log(maxValue());
    // Zero and negative values have no logarithm and map to the bottom of the range.
    if (!(v > 0) || lmax == lmin) return 0;
    return clamp01((fw::math::log(v) - lmin) / (lmax - lmin));
}

double LogFloatParameter::fromNormalized(double n) const {
    double lmin = fw::math::log(minValue()), lmax = fw::math::log(maxValue());
    // Equal steps of n multiply the value by equal factors: between 20 and 20000, n = 0.5 gives
    // about 632, the geometric mean. The clamps after it catch rounding in exp and log that would
    // land just outside the bounds.
    double v = fw::math::exp(lmin + n * (lmax - lmin));
    if (v < minValue()) v = minValue();
    if (v > maxValue()) v = maxValue();
    return v;
}

// The lower bound is -INFINITY, so the clamp in setFromGUI limits gains only from above.
GainParameter::GainParameter(int index, const char* name, double maxDb, double defaultDb, double shape,
                             const char* displayFormat)
    : FloatParameter(index, name, "dB", -INFINITY, maxDb, defaultDb, displayFormat), maxDb_(maxDb),
      shape_(shape) {}

double GainParameter::toNormalized(double v) const {
    double maxAmp = fw::math::pow(10.0, maxDb_ / 20.0);
    double amp = fw::math::pow(10.0, v / 20.0);
    // The inverse of the power curve: with maxDb 0 and shape 2, -12.04 dB is an amplitude of 0.25
    // and gives 0.5. A value of -infinity has amplitude 0 and gives 0. The shape must be above
    // zero.
    return clamp01(fw::math::pow(amp / maxAmp, 1.0 / shape_));
}

double GainParameter::fromNormalized(double n) const {
    double maxAmp = fw::math::pow(10.0, maxDb_ / 20.0);
    double v = 20.0 * fw::math::log10(fw::math::pow(n, shape_) * maxAmp);
    if (v > maxDb_) v = maxDb_;
    return v;  // n = 0 gives -infinity
}

// ---- IntegerParameter, EnumParameter ----

IntegerParameter::IntegerParameter(int index, const char* name, const char* label, int min, int max,
                                   int defaultValue)
    : Parameter(index, name, label), min_(min), max_(max), default_(defaultValue), value_(defaultValue) {}

int IntegerParameter::fromNormalized(double n) const {
    // Clamps n itself, so callers may pass it raw, and NaN gives the minimum. Halves round away
    // from zero: in 0..3, n = 0.5 gives 1.5 and then 2.
    double v = std::round(min_ + clamp01(n) * (max_ - min_));
    if (v < min_) v = min_;
    if (v > max_) v = max_;
    return static_cast<int>(v);
}

double IntegerParameter::toNormalized(int v) const {
    if (max_ == min_) return 0;
    // The cast comes before the division, which would otherwise drop the fraction: in -2..2, a
    // value of 1 gives 3 / 4 = 0.75.
    return clamp01(static_cast<double>(v - min_) / (max_ - min_));
}

void IntegerParameter::storeNormalized(double normalized) {
    value_.exchange(fromNormalized(normalized), std::memory_order_acq_rel);
}

void IntegerParameter::setFromGUI(int v) {
    {
        LockGuard<SpinLock> g(valueLock());
        value_.exchange(v < min_ ? min_ : v > max_ ? max_ : v, std::memory_order_acq_rel);
    }
    reportGUIChange();
}

// Both display functions go through this virtual call after checking the length, so a subclass
// changes its text by overriding this alone.
void IntegerParameter::formatValue(int v, char* buffer, size_t length) const {
    std::snprintf(buffer, length, "%d", v);
}

void IntegerParameter::toDisplayN(char* buffer, size_t length) const {
    if (length) formatValue(value(), buffer, length);
}

void IntegerParameter::normalizedToDisplayN(double normalized, char* buffer, size_t length) const {
    if (length) formatValue(fromNormalized(normalized), buffer, length);
}

// Values are indexes into possibleValues, from 0 to count - 1. The array is kept by pointer and
// must outlive the parameter.
EnumParameter::EnumParameter(int index, const char* name, const char* const* possibleValues, int count,
                             int defaultValue)
    : IntegerParameter(index, name, "", 0, count - 1, defaultValue), values_(possibleValues), count_(count) {}

const char* EnumParameter::valueLabel(int v) const {
    // An index outside the table gives an empty text instead of reading past its ends.
    return v >= 0 && v < count_ ? values_[v] : "";
}

void EnumParameter::formatValue(int v, char* buffer, size_t length) const {
    std::snprintf(buffer, length, "%s", valueLabel(v));
}

// ---- BoolParameter ----

BoolParameter::BoolParameter(int index, const char* name, bool defaultValue)
    : Parameter(index, name, ""), default_(defaultValue), value_(defaultValue) {}

void BoolParameter::storeNormalized(double normalized) {
    // Exactly 0.5 is on. The value then reads back as 0.0 or 1.0, whatever was passed in.
    value_.exchange(normalized >= 0.5, std::memory_order_acq_rel);
}

void BoolParameter::setFromGUI(bool v) {
    {
        LockGuard<SpinLock> g(valueLock());
        value_.exchange(v, std::memory_order_acq_rel);
    }
    reportGUIChange();
}

void BoolParameter::toDisplayN(char* buffer, size_t length) const {
    if (length) std::snprintf(buffer, length, "%s", value() ? "yes" : "no");
}

void BoolParameter::normalizedToDisplayN(double normalized, char* buffer, size_t length) const {
    // Uses the same threshold as storeNormalized, so the text shown for a value matches what
    // storing it would give.
    if (length) std::snprintf(buffer, length, "%s", normalized >= 0.5 ? "yes" : "no");
}

}  // namespace fw
