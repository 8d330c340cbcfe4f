#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The one UTF-8/UTF-16 codec of the program (settings files, macro names).
// Malformed input never stops a conversion: it becomes U+FFFD.

// Appends one character as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// Decodes one character at `i`, advancing `i`; malformed sequences (overlong,
// surrogates, out of range, cut short) give U+FFFD and consume one byte.
char32_t NextUtf8(std::string_view s, std::size_t& i);
// UTF-8 -> UTF-16 code units.
std::u16string Utf16FromUtf8(std::string_view s);
// UTF-16 -> UTF-8, at most `limit` characters; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view s, std::size_t limit = std::string::npos);
