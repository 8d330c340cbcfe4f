#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The mouse's feature-report protocol, in one place: the report identifier,
// the command numbers, the byte positions of each command's parameters and
// the value codes, with every table usable in both directions. The program's
// encoder (FeatureReport) and the demo panel's decoder (MousePanelText) both
// read it; the simulated mouse decodes on its own, as an independent check.
//
// Every command is eight bytes: [0] report id, [1] command, [2..7] parameters.
namespace protocol {

inline constexpr uint8_t kReportId = 0x07;
inline constexpr std::size_t kCommandByte = 1;
inline constexpr std::size_t kFirstParam = 2;
inline constexpr std::size_t kParamCount = 6; // bytes 2..7

enum class Command : uint8_t {
    DpiStage = 0x09,
    Button = 0x10,
    Wheel = 0x11,
    FireTime = 0x12,
    Led = 0x13,
    Keys = 0x15,
    MouseButtons = 0x16,
    Consumer = 0x17,
    Exit = 0x20,
};

// DpiStage: [2] active level + kLevelBase, [3] DPI code (high nibble) and
// stage + kStageBase (low nibble), [4] enabled stages, bit k for stage k.
namespace dpi {
inline constexpr std::size_t kLevelByte = 2, kCodeStageByte = 3, kEnabledByte = 4;
inline constexpr uint8_t kLevelBase = 0x40;
inline constexpr uint8_t kStageBase = 8;
inline constexpr uint8_t kNibble = 0x0F;
} // namespace dpi

// Button: [2] device button number, [3] device function code.
namespace button {
inline constexpr std::size_t kButtonByte = 2, kFunctionByte = 3;
// Device button number of each profile slot (slots 3 and 4 are crossed).
inline constexpr std::array<uint8_t, 6> kDeviceButtonOfSlot{1, 2, 3, 5, 4, 6};
} // namespace button

// Wheel: [2] WHEEL_STATUS, [3] 0.
namespace wheel {
inline constexpr std::size_t kStatusByte = 2;
} // namespace wheel

// FireTime: [2..3] big-endian count of 8 ms units, [4..7] 0.
namespace fire {
inline constexpr std::size_t kHighByte = 2, kLowByte = 3;
inline constexpr int kMsPerUnit = 8;
} // namespace fire

// Led: [2] kPrefix, [3] mode code + kModeBase.
namespace led {
inline constexpr std::size_t kPrefixByte = 2, kModeByte = 3;
inline constexpr uint8_t kPrefix = 0x7F;
inline constexpr uint8_t kModeBase = 0x10;
// Mode code of LED_STATUS 0..3.
inline constexpr std::array<uint8_t, 4> kModeOfStatus{0, 3, 6, 7};
} // namespace led

// Keys: [2..7] the six key slots (keyboard usages, packed from slot 0).
// MouseButtons: [3] buttons, active low (bit 0 left, 1 right, 2 middle); [2] untouched.
// Consumer: [2..3] big-endian consumer-page usage.
namespace keys {
inline constexpr std::size_t kFirstByte = 2;
} // namespace keys
namespace buttons {
inline constexpr std::size_t kStateByte = 3;
} // namespace buttons
namespace consumer {
inline constexpr std::size_t kHighByte = 2, kLowByte = 3;
} // namespace consumer

// Button functions the mouse carries out itself: profile codes 0..6 are sent
// as they are, 11..17 as 7..13; every other code is sent as 0 (the button
// reports its presses to the host).
inline constexpr int32_t kLastDirectFunction = 6;
inline constexpr int32_t kFirstShiftedFunction = 11, kLastShiftedFunction = 17;
inline constexpr int32_t kShiftedFunctionOffset = 4;

constexpr uint8_t DeviceFunctionOfButtonFunction(int32_t f) {
    if (f >= 0 && f <= kLastDirectFunction)
        return static_cast<uint8_t>(f);
    if (f >= kFirstShiftedFunction && f <= kLastShiftedFunction)
        return static_cast<uint8_t>(f - kShiftedFunctionOffset);
    return 0;
}

// The way back; unknown device codes give 0.
constexpr int32_t ButtonFunctionOfDeviceFunction(uint8_t code) {
    if (code <= kLastDirectFunction)
        return code;
    if (code <= kLastShiftedFunction - kShiftedFunctionOffset)
        return code + kShiftedFunctionOffset;
    return 0;
}

// Mode code of an LED_STATUS; values past the table (only from a hand-edited
// file) are sent as mode 0, the mouse's default.
constexpr uint8_t LedModeOfStatus(uint8_t status) {
    return status < led::kModeOfStatus.size() ? led::kModeOfStatus[status] : led::kModeOfStatus[0];
}

// The way back; -1 for a code no LED_STATUS gives.
constexpr int LedStatusOfMode(uint8_t mode) {
    for (std::size_t i = 0; i < led::kModeOfStatus.size(); ++i)
        if (led::kModeOfStatus[i] == mode)
            return static_cast<int>(i);
    return -1;
}

static_assert(ButtonFunctionOfDeviceFunction(DeviceFunctionOfButtonFunction(17)) == 17);
static_assert(ButtonFunctionOfDeviceFunction(DeviceFunctionOfButtonFunction(6)) == 6);
static_assert(LedStatusOfMode(LedModeOfStatus(3)) == 3);
static_assert(kFirstParam + kParamCount == 8, "commands use bytes 0 to 7");

} // namespace protocol
