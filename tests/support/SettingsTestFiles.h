#pragma once
#include <fstream>
#include <string>

#include "TempDir.h" // tests/support
#include "settings/SettingsFile.h"
#include "program/ProgramState.h"

inline void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string s(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(s.data(), static_cast<std::streamsize>(s.size()));
    return s;
}

// UTF-8 text that holds only characters of the Basic Multilingual Plane in
// code units of `unitBytes` (2 or 4) bytes, in either byte order, with or
// without a byte order mark.
inline std::string WideText(const std::string& utf8, int unitBytes, bool bigEndian, bool bom) {
    std::string out;
    auto unit = [&](char32_t cp) {
        for (int i = 0; i < unitBytes; ++i) {
            const int shift = 8 * (bigEndian ? unitBytes - 1 - i : i);
            out.push_back(static_cast<char>(cp >> shift & 0xFF));
        }
    };
    if (bom)
        unit(0xFEFF);
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        if (c < 0x80) {
            cp = c;
            i += 1;
        } else if (c < 0xE0) {
            cp = (c & 0x1F) << 6 | (utf8[i + 1] & 0x3F);
            i += 2;
        } else {
            cp = (c & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F);
            i += 3;
        }
        unit(cp);
    }
    return out;
}

inline std::string Utf16LeWithBom(const std::string& utf8) {
    return WideText(utf8, 2, false, true);
}

// Every field as "KEY=value" lines in the write order, for whole-profile comparisons.
inline std::string Describe(const ProfileSettings& p) {
    std::string s;
    for (const auto& e : ProfileEntries(p))
        s += e.key + "=" + e.value + "\n";
    return s;
}

// A profile away from every default and from zero, within the ranges of its fields.
inline ProfileSettings Sample() {
    ProfileSettings p;
    const int32_t k[kButtonSlots] = {3, 1, 41, 14, 22, 33};
    for (int i = 0; i < kButtonSlots; ++i)
        p.K[i] = k[i];
    p.DPI_LEVEL = 2;
    p.WHEEL_STATUS = 1;
    p.MACRO_MODE2 = 1;
    const uint8_t set[kDpiStages] = {0, 7, 11, 3};
    const uint8_t en[kDpiStages] = {1, 0, 1, 1};
    for (int j = 0; j < kDpiStages; ++j) {
        p.DPI_SET[j] = set[j];
        p.DPI_SET_EN[j] = en[j];
    }
    p.LED_STATUS = 3;
    p.DPI_SPEED = 9;
    p.WHEEL_SPEED = 7;
    p.USB_SPEED = 1;
    p.FIRE_TIME = 300;
    return p;
}
