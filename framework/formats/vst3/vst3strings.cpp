/*
 * Converts between UTF-8 and the fixed-size text of VST3 records. Both directions go through
 * single code points: nextCodePoint() decodes for toString128(), and appendUTF8() encodes for
 * fromString128(). Malformed input in either direction turns into U+FFFD and the conversion goes
 * on.
 */
#include "framework/formats/vst3/vst3strings.h"

#include <algorithm>
#include <cstring>

namespace fw::vst3 {

void copyToField(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    if (!text) return;
    std::memcpy(field, text, std::min(std::strlen(text), size));
}

namespace {

// The next code point of UTF-8 text; advances p. U+FFFD for a malformed sequence.
char32_t nextCodePoint(const unsigned char*& p) {
    const unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    // The lead byte tells how many bytes follow and holds the top bits. For C3 A9, extra is 1 and
    // cp starts at 3; the loop makes it (3 << 6) | 0x29 = 0xE9.
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        // The terminating zero fails this test too, so a sequence cut off by the end of the text
        // is not read past it.
        if ((*p & 0xC0) != 0x80) return 0xFFFD;  // stops before the byte that breaks the sequence
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    // The smallest value each length may encode, which rejects overlong forms: C0 80 decodes to 0,
    // below 0x80.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

void appendUTF8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

void toString128(TChar* out, const char* utf8) {
    size_t n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
    while (*p) {
        const char32_t cp = nextCodePoint(p);
        const size_t units = cp >= 0x10000 ? 2 : 1;
        // The last unit is kept for the terminator. At n = 126 a single unit still fits, while a
        // surrogate pair would need 128 and ends the text.
        if (n + units > kString128Units - 1) break;
        if (units == 2) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits give D83D and its low ten bits DE00.
            out[n++] = static_cast<TChar>(0xD800 + ((cp - 0x10000) >> 10));
            out[n++] = static_cast<TChar>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out[n++] = static_cast<TChar>(cp);
        }
    }
    out[n] = 0;
}

std::string fromString128(const TChar* in) {
    std::string out;
    if (!in) return out;
    for (size_t i = 0; i < kString128Units && in[i]; ++i) {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < kString128Units && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form.
            cp = 0xFFFD;
        }
        appendUTF8(out, cp);
    }
    return out;
}

}  // namespace fw::vst3
