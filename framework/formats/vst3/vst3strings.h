#pragma once
// Text as the VST3 records carry it: fixed character fields (factory and
// class information) and 128-unit UTF-16 strings (names, units, values).
#include <cstddef>
#include <string>

#include "framework/formats/vst3/abi/base.h"

namespace fw::vst3 {

inline constexpr size_t kString128Units = 128;

// Copies text into a fixed field of `size` bytes; the rest of the field is
// zero-filled, and a text that fills the field has no terminator.
void copyToField(char* field, size_t size, const char* text);

// UTF-8 text as a zero-terminated String128 (UTF-16), cut before a
// character that does not fit. Malformed bytes become U+FFFD.
void toString128(TChar* out, const char* utf8);

// A host's zero-terminated UTF-16 text (at most 128 units read) as UTF-8.
std::string fromString128(const TChar* in);

}  // namespace fw::vst3
