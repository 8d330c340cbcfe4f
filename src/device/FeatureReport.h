#pragma once
#include <array>
#include <cstdint>
#include <optional>

class HidServices;
struct ProgramState;

// The host-to-device report: byte 0 is the report identifier, byte 1 the
// command, bytes 2 to 7 its parameters. Bytes from 8 on are never written.
inline constexpr uint8_t kFeatureReportId = 0x07;
inline constexpr int kCommandParamFirst = 2;
inline constexpr int kCommandParamCount = 6; // bytes 2..7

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

// What one command writes: its command byte and, for bytes 2 to 7, either a
// value or nothing (the byte keeps what an earlier command left).
struct CommandBytes {
    Command command;
    std::array<std::optional<uint8_t>, kCommandParamCount> params{};
};

// Builders: one per command, each writing exactly the bytes of its layout.
CommandBytes DpiStageCommand(int stage, int32_t dpiLevel, uint8_t deviceCode, uint8_t enabledMask);
CommandBytes ButtonCommand(int slot, uint8_t deviceFunction);
CommandBytes WheelCommand(int32_t wheelStatus);
CommandBytes FireTimeCommand(int32_t fireTimeMs);
CommandBytes LedCommand(uint8_t ledStatus);
CommandBytes KeysCommand(const std::array<uint8_t, 6>& keySlots);
CommandBytes MouseButtonsCommand(uint8_t buttonState);
CommandBytes ConsumerCommand(uint16_t usage);
CommandBytes ExitCommand();

// Device button number of each profile slot.
inline constexpr std::array<uint8_t, 6> DeviceButtonTable{1, 2, 3, 5, 4, 6};

// The mouse's own function number for a ButtonFunction code: c for 0..6,
// c - 4 for 11..17, otherwise 0 (the button reports its presses to the host).
uint8_t DeviceFunctionCode(int32_t buttonFunction);

// Byte 3 of the LED command for LED_STATUS 0..3. Other values (only from a
// hand-edited file) are sent as mode 0, the mouse's default.
uint8_t LedModeCode(uint8_t ledStatus);

// Device DPI code of a DPI_SET index. Indices above the table (only from a
// hand-edited file) are sent as the highest step.
uint8_t DpiDeviceCode(uint8_t dpiSet);

// Under reportLock: writes the command's bytes into reportBuffer and sends it
// when the write handle is open (the result is not examined).
void SendCommand(ProgramState& state, HidServices& hid, const CommandBytes& bytes);

// Applies one macro event (codes 0xF0..0xF2 are the left, right and middle
// buttons, lower codes keyboard usages; action 1 down, 2 up) to the emulated
// state and sends that state. A report goes out even when nothing changed.
void SendMacroEvent(ProgramState& state, HidServices& hid, uint8_t code, uint8_t action);

// Waits 10 ms, releases the three buttons and sends them, waits 10 ms,
// empties the key slots and sends them.
void ReleaseAll(ProgramState& state, HidServices& hid);

// The two halves of ReleaseAll without its pauses, for callers that keep
// their own schedule: release the three buttons, empty the key slots.
void ReleaseMouseButtons(ProgramState& state, HidServices& hid);
void ReleaseKeys(ProgramState& state, HidServices& hid);

// The exit notice, sent when the program ends and the write handle is open.
void SendExitNotice(ProgramState& state, HidServices& hid);
