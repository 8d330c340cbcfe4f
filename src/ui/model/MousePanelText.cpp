#include "ui/model/MousePanelText.h"

#include <cstdio>

#include "macro/KeyNames.h"
#include "ui/model/PaintPlan.h"

namespace {

std::string Format(const char* format, auto... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

int LedStatusOfModeCode(uint8_t modeCode) {
    constexpr uint8_t kModeCodes[] = {0, 3, 6, 7};
    for (int i = 0; i < 4; ++i)
        if (kModeCodes[i] == modeCode)
            return i;
    return -1;
}

int32_t ButtonFunctionOfDeviceCode(uint8_t deviceCode) {
    if (deviceCode <= 6)
        return deviceCode;
    if (deviceCode <= 13)
        return deviceCode + 4;
    return 0;
}

std::string HeldText(const std::array<uint8_t, 6>& keys, uint8_t mouseButtons) {
    std::string out;
    auto add = [&](const std::string& name) {
        if (!out.empty())
            out += ", ";
        out += name;
    };
    for (uint8_t key : keys)
        if (key != 0)
            add(KeyName(key));
    // Active low: a clear bit is a pressed button.
    const char* buttons[] = {"L-KEY", "R-KEY", "M-KEY"};
    for (int b = 0; b < 3; ++b)
        if (!(mouseButtons & (1u << b)))
            add(buttons[b]);
    return out.empty() ? "none" : out;
}

std::string DescribeFeatureReport(std::span<const uint8_t> r) {
    auto at = [&](std::size_t i) -> unsigned { return i < r.size() ? r[i] : 0u; };
    if (r.size() < 2 || at(0) != 0x07)
        return "unknown report";
    switch (at(1)) {
    case 0x09: {
        std::string on;
        for (int k = 0; k < 4; ++k)
            if (at(4) & (1u << k))
                on += " " + std::to_string(k + 1);
        return Format("DPI stage %u: %d DPI, active stage %u, stages on%s",
                      (at(3) & 0x0F) - 8 + 1, DpiForDeviceCode(static_cast<uint8_t>(at(3) >> 4)),
                      (at(2) - 0x40 + 1) & 0xFF, on.empty() ? " none" : on.c_str());
    }
    case 0x10: return Format("button %u: device function %u", at(2), at(3));
    case 0x11: return Format("wheel setting %u", at(2));
    case 0x12: return Format("fire time %u ms", ((at(2) << 8) | at(3)) * 8);
    case 0x13: {
        const int led = LedStatusOfModeCode(static_cast<uint8_t>(at(3) - 0x10));
        return led < 0 ? Format("LED mode code %u", at(3) - 0x10) : Format("LED mode %d", led + 1);
    }
    case 0x15: {
        std::array<uint8_t, 6> keys{};
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = static_cast<uint8_t>(at(2 + i));
        return "keys held: " + HeldText(keys, 0xFF);
    }
    case 0x16: return "mouse buttons held: " + HeldText({}, static_cast<uint8_t>(at(3)));
    case 0x17: return Format("consumer key 0x%04X", (at(2) << 8) | at(3));
    case 0x20: return "exit notice";
    default: return Format("unknown command 0x%02X", at(1));
    }
}
