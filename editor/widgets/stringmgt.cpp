#include "editor/widgets/stringmgt.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace ovf {

namespace {

#if defined(_WIN32)
// Windows has no uselocale: the number is printed under the thread's locale
// and its radix character (one byte in the C runtime's locales, whatever
// else than a digit, letter, sign or space the number holds) becomes '.'.
void pointAsRadix(char* text) noexcept {
    for (char* c = text; *c; ++c) {
        const char ch = *c;
        const bool numberChar = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                                ch == '-' || ch == '+' || ch == ' ';
        if (!numberChar) {
            *c = '.';
            return;
        }
    }
}
#else
// [any thread] The "C" numeric conventions, made on first use (loading the
// library runs nothing); the read-outs ask for them when they are created,
// on the UI thread, so the audio thread only reads the made locale.
locale_t classicNumeric() noexcept {
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
#endif

}  // namespace

// [UI thread]
void prepareReadoutFormat() noexcept {
#if !defined(_WIN32)
    classicNumeric();
#endif
}

// [any thread, the audio thread included]
void formatReadout(float value, char (&out)[kReadoutTextSize]) noexcept {
    // A host may run its threads under a locale with a decimal comma; the
    // read-outs always print a point. uselocale only swaps a thread-local pointer.
#if !defined(_WIN32)
    const locale_t classic = classicNumeric();
    const locale_t previous = classic ? uselocale(classic) : static_cast<locale_t>(nullptr);
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(out, sizeof out, _formatString, static_cast<double>(value));
#pragma GCC diagnostic pop
#if defined(_WIN32)
    if (n >= 0) pointAsRadix(out);
#else
    if (previous) uselocale(previous);
#endif
    if (n < 0) out[0] = '\0';
}

}  // namespace ovf
