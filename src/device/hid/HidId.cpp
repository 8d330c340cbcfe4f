#include "device/hid/HidId.h"

#include <array>
#include <cstdint>

namespace {

// One field of hexadecimal digits at `pos`, up to `end`; false when there are
// no digits or the value needs more than 32 bits.
bool HexField(std::string_view text, std::size_t& pos, std::size_t end, uint32_t& value) {
    const std::size_t start = pos;
    uint64_t v = 0;
    for (; pos < end; ++pos) {
        const char c = text[pos];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        v = v << 4 | static_cast<uint64_t>(digit);
        if (v > UINT32_MAX)
            return false;
    }
    value = static_cast<uint32_t>(v);
    return pos > start;
}

} // namespace

std::optional<HidAttributes> ParseHidId(std::string_view hidId) {
    std::array<uint32_t, 3> fields{}; // bus, vendor, product
    std::size_t pos = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0 && (pos >= hidId.size() || hidId[pos++] != ':'))
            return std::nullopt;
        if (!HexField(hidId, pos, hidId.size(), fields[i]))
            return std::nullopt;
    }
    if (pos != hidId.size() || fields[1] > UINT16_MAX || fields[2] > UINT16_MAX)
        return std::nullopt;
    return HidAttributes{static_cast<uint16_t>(fields[1]), static_cast<uint16_t>(fields[2])};
}
