/*
 * Converts text between UTF-8 and UTF-16 one character at a time, with char32_t as the form in
 * between. Toward UTF-16, NextUtf8 decodes and moves the caller's index, and characters above
 * U+FFFF are split into surrogate pairs. Toward UTF-8, pairs are joined before AppendUtf8 writes
 * the bytes.
 */
#include "state/Utf.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

// The lead byte takes the top bits and each continuation byte six more: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// `i` must be below s.size() on entry, as the first byte is read without a check.
char32_t NextUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int extra;
    char32_t c;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return kReplacement;
    }
    if (i + extra > s.size())
        return kReplacement;
    for (int n = 0; n < extra; ++n) {
        const auto b = static_cast<unsigned char>(s[i + n]);
        if ((b & 0xC0) != 0x80)
            return kReplacement;
        c = c << 6 | (b & 0x3F);
    }
    // `min` is the smallest value that needs this length, so C0 80, which decodes to 0, is refused
    // as overlong. `i` has only passed the lead byte here, so the leftover 80 gives a second
    // U+FFFD.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacement;
    i += extra;
    return c;
}

std::u16string Utf16FromUtf8(std::string_view s) {
    std::u16string out;
    // Enough for any input, since no byte yields more than one unit.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = NextUtf8(s, i);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200: D83D DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view s, std::size_t limit) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size() && chars < limit; ++chars) {
        const char16_t u = s[i++];
        if (IsHighSurrogate(u) && i < s.size() && IsLowSurrogate(s[i]))
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i++] - 0xDC00));
        else if (IsHighSurrogate(u) || IsLowSurrogate(u))
            AppendUtf8(out, kReplacement);
        else
            AppendUtf8(out, u);
    }
    return out;
}
