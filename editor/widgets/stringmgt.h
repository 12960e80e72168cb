#pragma once
// The read-outs' one number format and the formatter that applies it.
#include <cstddef>

namespace ovf {

// Fixed point, two decimals, at least two characters wide.
inline constexpr char _formatString[] = "%2.2f";

// Room for a formatted read-out value: at most 15 characters and the NUL.
inline constexpr size_t kReadoutTextSize = 16;

// [any thread, the audio thread included] Writes `value`, widened to double,
// with _formatString into `out`, cut to 15 characters and NUL-terminated.
// Independent of the process locale (the decimal point is always '.');
// allocates nothing and, once prepareReadoutFormat has run, takes no lock.
// Infinities print as inf / -inf.
void formatReadout(float value, char (&out)[kReadoutTextSize]) noexcept;

// [UI thread] Makes what formatReadout needs (the locale of its decimal
// point) before any audio-thread call; every read-out calls it when created.
void prepareReadoutFormat() noexcept;

}  // namespace ovf
