#pragma once
#include <fstream>
#include <string>

#include "TempDir.h" // tests/support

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
