#pragma once
// Standard base64 (RFC 4648): alphabet A-Z a-z 0-9 + /, "=" padding, no line
// breaks. Decoding is strict: the length is a multiple of 4, "=" stands only
// in the last one or two places, any other byte outside the alphabet fails.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Appends the encoding of bytes to text.
void encodeBase64(std::span<const uint8_t> bytes, std::string& text);

// Appends the decoded bytes to out; false (out unchanged) when text is not valid base64.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);

}  // namespace fw
