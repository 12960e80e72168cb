#include "editor/widgets/stringmgt.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace ovf {

namespace {
// The "C" numeric conventions, made once when the library loads so that the
// audio thread never creates a locale.
const locale_t kClassicNumeric = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
}  // namespace

// [any thread, the audio thread included]
void formatReadout(float value, char (&out)[kReadoutTextSize]) noexcept {
    // A host may run its threads under a locale with a decimal comma; the
    // read-outs always print a point. uselocale only swaps a thread-local pointer.
    const locale_t previous = kClassicNumeric ? uselocale(kClassicNumeric) : static_cast<locale_t>(nullptr);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(out, sizeof out, _formatString, static_cast<double>(value));
#pragma GCC diagnostic pop
    if (previous) uselocale(previous);
    if (n < 0) out[0] = '\0';
}

}  // namespace ovf
