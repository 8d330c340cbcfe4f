#include "macro/MacroRecord.h"

#include <bit>

MacroBytes ToBytes(const MacroRecord& r) {
    return std::bit_cast<MacroBytes>(r);
}
MacroRecord FromBytes(const MacroBytes& b) {
    return std::bit_cast<MacroRecord>(b);
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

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

// Decodes one character at `i`, advancing `i`; malformed sequences (overlong,
// surrogates, out of range, cut short) give U+FFFD and consume one byte.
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
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacement;
    i += extra;
    return c;
}

} // namespace

std::u16string MacroNameUnits(const MacroRecord& r) {
    std::u16string units;
    for (int i = 0; i < kMacroNameBytes; i += 2) {
        const auto u = static_cast<char16_t>(r.name[i] | r.name[i + 1] << 8);
        if (u == 0)
            break;
        units += u;
    }
    return units;
}

std::string MacroNameUtf8(const MacroRecord& r) {
    const std::u16string units = MacroNameUnits(r);
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::u16string Utf16Units(std::string_view utf8) {
    std::u16string units;
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8(utf8, i);
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    return units;
}

void SetMacroName(MacroRecord& r, std::string_view utf8) {
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8(utf8, i);
        const std::size_t need = c >= 0x10000 ? 2 : 1;
        if (units.size() + need > kMacroNameUnits)
            break;
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    r.name.fill(0);
    for (std::size_t i = 0; i < units.size(); ++i) {
        r.name[2 * i] = static_cast<uint8_t>(units[i]);
        r.name[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
}
