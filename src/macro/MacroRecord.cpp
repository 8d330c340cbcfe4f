/*
 * Converts macro records to and from raw bytes, and their fixed-size name field to and from UTF-8.
 * The field holds UTF-16 units, low byte first, and ends at a zero unit or when it is full.
 */
#include "macro/MacroRecord.h"

#include <bit>

#include "state/Utf.h"

MacroBytes ToBytes(const MacroRecord& r) {
    // The cast compiles only while the record and MacroBytes have the same size.
    return std::bit_cast<MacroBytes>(r);
}
MacroRecord FromBytes(const MacroBytes& b) {
    return std::bit_cast<MacroRecord>(b);
}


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
    return Utf8FromUtf16(MacroNameUnits(r));
}

void SetMacroName(MacroRecord& r, std::string_view utf8) {
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8(utf8, i);
        const std::size_t need = c >= 0x10000 ? 2 : 1;
        // Tested before anything is appended, so a surrogate pair is never cut in half at the end
        // of the field.
        if (units.size() + need > kMacroNameUnits)
            break;
        if (c >= 0x10000) {
            // U+1F600 becomes 0xD83D, 0xDE00.
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    // Clears what a longer earlier name would leave behind the new one.
    r.name.fill(0);
    for (std::size_t i = 0; i < units.size(); ++i) {
        r.name[2 * i] = static_cast<uint8_t>(units[i]);
        r.name[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
}
