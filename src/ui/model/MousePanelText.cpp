/*
 * Puts raw mouse data into short readable texts. A feature report is checked for its report id,
 * then its command byte picks the wording, with the remaining values read from fixed positions.
 * Reports of held keys or held buttons share one list builder, each passing "nothing held" for the
 * half it does not carry.
 */
#include "ui/model/MousePanelText.h"

#include <cstdio>

#include "device/Protocol.h"
#include "macro/KeyNames.h"
#include "ui/model/PaintPlan.h"

namespace {

std::string Format(const char* format, auto... args) {
    // snprintf cuts a longer result to 159 characters and still terminates it.
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

// Lists keys first, then buttons, separated by commas; a zero key is an empty slot. With no keys,
// mouseButtons 0xFC has bits 0 and 1 clear and gives "L-KEY, R-KEY", while 0xFF gives "none".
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
    using protocol::Command;
    // Bytes past the end read as 0, so a short report never causes a read outside the span.
    auto at = [&](std::size_t i) -> unsigned { return i < r.size() ? r[i] : 0u; };
    // Two-byte values come high byte first: 0x01, 0x2C is 300.
    auto word = [&](std::size_t high) { return (at(high) << 8) | at(high + 1); };
    if (r.size() < 2 || at(0) != protocol::kReportId)
        return "unknown report";
    switch (static_cast<Command>(at(protocol::kCommandByte))) {
    case Command::DpiStage: {
        using namespace protocol::dpi;
        std::string on;
        // Appended piece by piece: GCC 12 at -O3 takes `" " + std::string`
        // for an overlapping copy (a false -Wrestrict).
        for (int k = 0; k < 4; ++k)
            if (at(kEnabledByte) & (1u << k)) {
                // Each number brings its own leading space, so bits 0 and 2 give " 1 3", which
                // follows "stages on" directly in the format.
                on += ' ';
                on += std::to_string(k + 1);
            }
        // One byte holds two values: the upper four bits are the device's DPI code, and the part
        // under kNibble is the stage, stored from kStageBase and shown from 1.
        return Format("DPI stage %u: %d DPI, active stage %u, stages on%s",
                      (at(kCodeStageByte) & kNibble) - kStageBase + 1,
                      DpiForDeviceCode(static_cast<uint8_t>(at(kCodeStageByte) >> 4)),
                      (at(kLevelByte) - kLevelBase + 1) & 0xFF, on.empty() ? " none" : on.c_str());
    }
    case Command::Button:
        return Format("button %u: device function %u", at(protocol::button::kButtonByte),
                      at(protocol::button::kFunctionByte));
    case Command::Wheel: return Format("wheel setting %u", at(protocol::wheel::kStatusByte));
    case Command::FireTime:
        return Format("fire time %u ms", word(protocol::fire::kHighByte) * protocol::fire::kMsPerUnit);
    case Command::Led: {
        const unsigned mode = at(protocol::led::kModeByte) - protocol::led::kModeBase;
        const int led = protocol::LedStatusOfMode(static_cast<uint8_t>(mode));
        // A negative lookup result means the mode has no status number, so the code itself is
        // shown; otherwise status 0 reads "LED mode 1".
        return led < 0 ? Format("LED mode code %u", mode) : Format("LED mode %d", led + 1);
    }
    case Command::Keys: {
        std::array<uint8_t, 6> keys{};
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = static_cast<uint8_t>(at(protocol::keys::kFirstByte + i));
        // Button bits are active low, so 0xFF adds no button to the key list.
        return "keys held: " + HeldText(keys, 0xFF);
    }
    case Command::MouseButtons:
        return "mouse buttons held: " + HeldText({}, static_cast<uint8_t>(at(protocol::buttons::kStateByte)));
    case Command::Consumer: return Format("consumer key 0x%04X", word(protocol::consumer::kHighByte));
    case Command::Exit: return "exit notice";
    }
    // Reached only by command bytes that match no case above.
    return Format("unknown command 0x%02X", at(protocol::kCommandByte));
}
