#pragma once
// Parameter values as hosts show and take them as text: the parameter's own
// display format followed by its unit label ("-3.00 db", "0.0 dB", "yes").
//
// Reading accepts what the display writes and what a user types in a host's
// value field: a number in the parameter's own units (a decimal point or a
// comma, an optional sign, "inf" for infinite gains), optionally followed by
// the unit label in any letter case; for a boolean parameter also yes/no,
// on/off, true/false. Values beyond the range are clamped. Anything else
// (empty text, text that is not a number, a number followed by other text,
// NaN) is refused.
#include <cstddef>

#include "framework/client/params.h"

namespace fw {

// Whether a value's text ends with the parameter's unit label. A host that
// shows the unit beside the value itself (VST3 reads it from the parameter's
// information) takes the value alone.
enum class UnitLabel { appended, omitted };

// [any thread] The text of normalized value n (clamped to 0..1) of p. False
// when there is no room (length 0) or n is NaN.
bool formatParameterValue(const Parameter& p, double normalized, char* buffer, size_t length,
                          UnitLabel unit = UnitLabel::appended);

// [any thread] The normalized value (0..1) that text gives p; false when refused.
bool parseParameterValue(const Parameter& p, const char* text, double* normalized);

// [any thread] An on/off text as a boolean parameter reads it (yes/no,
// on/off, true/false in any letter case, or a number: 0.5 and above is on);
// false when refused.
bool parseSwitchText(const char* text, bool* on);

}  // namespace fw
