/*
 * Converts between normalized parameter values and the text hosts show or users type. Formatting
 * asks the parameter for its plain text, tidies negative zero and may append the unit. Parsing
 * trims the text into a local buffer, then tries words before numbers: switch words for a boolean,
 * value names for an enum, and otherwise a number that the parameter's own toNormalized maps back
 * to 0..1.
 */
#include "framework/client/paramtext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fw {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only b needs a terminator; a is n characters inside a longer text. Letter case is ignored for
// ASCII letters only, whatever the locale.
bool sameWord(const char* a, size_t n, const char* b) {
    if (std::strlen(b) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A number in plain units, optionally followed by the unit label. The text
// is trimmed; buffer is a modifiable copy of it.
bool parseNumber(char* text, size_t n, const char* label, double* value) {
    // Every comma becomes a point, so "3,5" reads as 3.5 and "1,000" as 1, not as a thousand.
    for (size_t i = 0; i < n; ++i)
        if (text[i] == ',') text[i] = '.';  // the display of a host that set a comma locale
    const char* first = text;
    const char* last = text + n;
    // std::from_chars accepts a leading minus but not a plus.
    if (first < last && *first == '+') ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // A number too large for a double, such as "1e999", is refused here as out of range, while
    // "inf" is accepted.
    if (ec != std::errc() || end == first || std::isnan(v)) return false;
    const char* rest = end;
    while (rest < last && isSpace(*rest)) ++rest;
    // What follows the number must be the whole label: with label "dB", "3 DB" passes and "3 dBx"
    // does not.
    if (rest < last && !(label && *label && sameWord(rest, static_cast<size_t>(last - rest), label))) return false;
    *value = v;
    return true;
}

// The text trimmed of white space, copied into copy (room for 128 bytes);
// its length, or 0 when it is empty or too long.
size_t trimmedCopy(const char* text, char (&copy)[128]) {
    while (isSpace(*text)) ++text;
    size_t n = std::strlen(text);
    while (n > 0 && isSpace(text[n - 1])) --n;
    // At most 127 characters fit, leaving one byte for the terminator.
    if (n == 0 || n >= sizeof copy) return 0;
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return n;
}

bool parseSwitch(char* copy, size_t n, bool* on) {
    for (const char* word : {"yes", "on", "true"})
        if (sameWord(copy, n, word)) return *on = true, true;
    for (const char* word : {"no", "off", "false"})
        if (sameWord(copy, n, word)) return *on = false, true;
    double v = 0;
    // No label is passed, so a number followed by any other text is refused.
    if (!parseNumber(copy, n, nullptr, &v)) return false;
    *on = v >= 0.5;
    return true;
}

}  // namespace

bool formatParameterValue(const Parameter& p, double normalized, char* buffer, size_t length, UnitLabel unit) {
    if (!buffer || length == 0 || std::isnan(normalized)) return false;
    const double n = normalized < 0 ? 0 : normalized > 1 ? 1 : normalized;
    char value[64];
    p.normalizedToDisplayN(n, value, sizeof value);
    // A value a hair below zero shows as zero, not as "-0.0".
    if (value[0] == '-' && value[1] && std::strspn(value + 1, "0.,") == std::strlen(value + 1))
        std::memmove(value, value + 1, std::strlen(value));
    const char* label = p.label();
    if (unit == UnitLabel::appended && label && *label)
        std::snprintf(buffer, length, "%s %s", value, label);
    else
        std::snprintf(buffer, length, "%s", value);
    return true;
}

bool parseParameterValue(const Parameter& p, const char* text, double* normalized) {
    if (!text || !normalized) return false;
    char copy[128];
    const size_t n = trimmedCopy(text, copy);
    if (n == 0) return false;

    if (dynamic_cast<const BoolParameter*>(&p)) {
        bool on = false;
        if (!parseSwitch(copy, n, &on)) return false;
        *normalized = on ? 1.0 : 0.0;
        return true;
    }
    // Must come before the integer case, since an enum is also an IntegerParameter. Text matching
    // no name falls through and is read as an index, so "2" selects the third value unless a name
    // is itself "2".
    if (const auto* e = dynamic_cast<const EnumParameter*>(&p)) {
        for (int i = 0; i < e->count(); ++i)
            if (sameWord(copy, n, e->valueLabel(i))) return *normalized = e->toNormalized(i), true;
    }
    double v = 0;
    if (!parseNumber(copy, n, p.label(), &v)) return false;
    if (const auto* f = dynamic_cast<const FloatParameter*>(&p)) {
        *normalized = f->toNormalized(v);  // clamps to 0..1
        return true;
    }
    if (const auto* i = dynamic_cast<const IntegerParameter*>(&p)) {
        const double r = std::round(v);
        // Clamped while still a double, because converting infinity or a value beyond int's range
        // to int is undefined.
        const double c = r < i->minValue() ? i->minValue() : r > i->maxValue() ? i->maxValue() : r;
        *normalized = i->toNormalized(static_cast<int>(c));
        return true;
    }
    return false;
}

bool parseSwitchText(const char* text, bool* on) {
    if (!text || !on) return false;
    char copy[128];
    const size_t n = trimmedCopy(text, copy);
    return n > 0 && parseSwitch(copy, n, on);
}

}  // namespace fw
