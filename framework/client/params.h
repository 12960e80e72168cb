#pragma once
// Parameters: plain values held as 64-bit floats, exchanged with hosts,
// saved state and the editor as normalized values in 0..1.
//
// Threads: the audio thread reads values with plain atomic loads; hosts set
// them from the audio or the UI thread (setFromHost), the editor from its own
// thread (setFromGUINormalized). Each value is stored under the parameter's
// own short lock; listeners are called on the thread that made the change.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/core/sync.h"

namespace fw {

class Client;
class Parameter;

// Receives a parameter's notifications. Implementations must be quick and
// must not block: onParameterChanged may run on the audio thread.
class IParameterListener {
public:
    virtual ~IParameterListener() = default;
    virtual void onParameterChanged(Parameter* sender) = 0;  // [any thread]
    // Gestures and hovering; most listeners only need the value change.
    virtual void onBeginParameterEdit(Parameter* sender) {}   // [UI thread]
    virtual void onEndParameterEdit(Parameter* sender) {}     // [UI thread]
    virtual void onBeginParameterHover(Parameter* sender) {}  // [UI thread]
    virtual void onEndParameterHover(Parameter* sender) {}    // [UI thread]
};

class Parameter {
public:
    Parameter(int index, const char* name, const char* label, bool isAutomatable = true);
    virtual ~Parameter();
    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;

    int index() const { return index_; }
    const char* name() const { return name_; }
    const char* label() const { return label_; }
    bool isAutomatable() const { return automatable_; }

    virtual double getNormalized() const = 0;
    virtual double getNormalizedDefault() const = 0;
    // The plain value as text with the parameter's display format.
    virtual void toDisplayN(char* buffer, size_t length) const = 0;
    // The plain value of a normalized one, as text (for hosts' value display).
    virtual void normalizedToDisplayN(double normalized, char* buffer, size_t length) const = 0;

    // [any thread] Host change: stores the value and notifies the listeners;
    // ignored while the editor is editing this parameter.
    void setFromHost(double normalized);
    // [UI thread] Editor change inside an edit gesture: stores the value,
    // tells the host, notifies the listeners.
    void setFromGUINormalized(double normalized);
    // (Each parameter kind also takes a plain value from the editor:
    // setFromGUI, which clamps it to the kind's range, stores it, reports the
    // normalized value to the host, then notifies the listeners.)

    // [UI thread] Edit gesture from the editor. The counter lets nested
    // gestures (a click inside a drag) close in order.
    void beginParamEdit();
    void endParamEdit();
    bool isEdited() const { return editCount_.load(std::memory_order_acquire) > 0; }
    void beginParamHover();
    void endParamHover();

    // [UI thread] Listener registration, any number of listeners. Adding one
    // may allocate, on the adding thread only: a larger list is made outside
    // the lock and swapped in under it, and the old one freed after, when no
    // notification can still be reading it (notifications read the list
    // under the same lock). Notifying never allocates. Once removeListener
    // has returned, no notification reaches that listener any more.
    void addListener(IParameterListener* l);
    void removeListener(IParameterListener* l);
    int listenerCount() const;

    void setClient(Client* c) { client_ = c; }
    Client* client() const { return client_; }

protected:
    // Stores the value of a normalized value, already clamped to 0..1.
    virtual void storeNormalized(double normalized) = 0;
    SpinLock& valueLock() const { return valueLock_; }
    // [UI thread] After an editor-side store of a plain value (outside the
    // value lock): the host hears the normalized value, then the listeners.
    void reportGUIChange();

private:
    void setNormalizedAndNotify(double normalized);
    template <typename F>
    void forEachListener(F f);

    int index_;
    const char* name_;
    const char* label_;
    bool automatable_;
    Client* client_ = nullptr;
    std::atomic<int> editCount_{0};
    mutable SpinLock valueLock_;
    mutable SpinLock listenerLock_;
    // Guarded by listenerLock_; the array is the C heap's.
    IParameterListener** listeners_ = nullptr;
    int numListeners_ = 0;
    int listenerCapacity_ = 0;
};

// A float parameter; the subclass gives the mapping between plain and normalized values.
class FloatParameter : public Parameter {
public:
    FloatParameter(int index, const char* name, const char* label, double min, double max,
                   double defaultValue, const char* displayFormat = "%2.2f");

    double value() const { return value_.load(std::memory_order_relaxed); }  // [any thread]
    double minValue() const { return min_; }
    double maxValue() const { return max_; }
    double defaultValue() const { return default_; }

    virtual double toNormalized(double v) const = 0;
    virtual double fromNormalized(double n) const = 0;

    // [UI thread] Editor change of the plain value, inside an edit gesture:
    // clamped to [minValue, maxValue]; NaN is ignored.
    void setFromGUI(double v);

    double getNormalized() const override { return toNormalized(value()); }
    double getNormalizedDefault() const override { return toNormalized(default_); }
    void toDisplayN(char* buffer, size_t length) const override;
    void normalizedToDisplayN(double normalized, char* buffer, size_t length) const override;

protected:
    void storeNormalized(double normalized) override;

private:
    double min_, max_, default_;
    const char* format_;
    std::atomic<double> value_;
};

class LinearFloatParameter : public FloatParameter {
public:
    using FloatParameter::FloatParameter;
    double toNormalized(double v) const override;
    double fromNormalized(double n) const override;
};

// Logarithmic mapping between two positive bounds.
class LogFloatParameter : public FloatParameter {
public:
    LogFloatParameter(int index, const char* name, const char* label, double min, double max,
                      double defaultValue, const char* displayFormat = "%2.2f");
    double toNormalized(double v) const override;
    double fromNormalized(double n) const override;
};

// Decibels from -infinity to maxDb; normalized n maps to 20 log10(n^shape * 10^(maxDb/20)),
// computed with fw::math, so the same value with every C library.
class GainParameter : public FloatParameter {
public:
    GainParameter(int index, const char* name, double maxDb, double defaultDb, double shape = 2.0,
                  const char* displayFormat = "%2.1f");
    double toNormalized(double v) const override;
    double fromNormalized(double n) const override;

private:
    double maxDb_;
    double shape_;
};

class IntegerParameter : public Parameter {
public:
    IntegerParameter(int index, const char* name, const char* label, int min, int max, int defaultValue);
    int value() const { return value_.load(std::memory_order_relaxed); }  // [any thread]
    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    int defaultValue() const { return default_; }
    int fromNormalized(double n) const;
    double toNormalized(int v) const;
    // [UI thread] Editor change of the plain value, inside an edit gesture:
    // clamped to [minValue, maxValue].
    void setFromGUI(int v);
    double getNormalized() const override { return toNormalized(value()); }
    double getNormalizedDefault() const override { return toNormalized(default_); }
    void toDisplayN(char* buffer, size_t length) const override;
    void normalizedToDisplayN(double normalized, char* buffer, size_t length) const override;

protected:
    void storeNormalized(double normalized) override;
    virtual void formatValue(int v, char* buffer, size_t length) const;

private:
    int min_, max_, default_;
    std::atomic<int> value_;
};

// An integer parameter whose values are named.
class EnumParameter : public IntegerParameter {
public:
    EnumParameter(int index, const char* name, const char* const* possibleValues, int count, int defaultValue);
    const char* valueLabel(int v) const;
    int count() const { return count_; }

protected:
    void formatValue(int v, char* buffer, size_t length) const override;

private:
    const char* const* values_;
    int count_;
};

class BoolParameter : public Parameter {
public:
    BoolParameter(int index, const char* name, bool defaultValue);
    bool value() const { return value_.load(std::memory_order_relaxed); }  // [any thread]
    bool defaultValue() const { return default_; }
    // [UI thread] Editor change, inside an edit gesture.
    void setFromGUI(bool v);
    double getNormalized() const override { return value() ? 1.0 : 0.0; }
    double getNormalizedDefault() const override { return default_ ? 1.0 : 0.0; }
    void toDisplayN(char* buffer, size_t length) const override;
    void normalizedToDisplayN(double normalized, char* buffer, size_t length) const override;

protected:
    void storeNormalized(double normalized) override;

private:
    bool default_;
    std::atomic<bool> value_;
};

}  // namespace fw
