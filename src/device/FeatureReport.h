#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "device/Protocol.h"

class HidServices;
struct DeviceState;

using protocol::Command;

// What one command writes: its command byte and, for bytes 2 to 7, either a
// value or nothing (the byte keeps what an earlier command left).
struct CommandBytes {
    Command command;
    std::array<std::optional<uint8_t>, protocol::kParamCount> params{};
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

// The mouse's own function number for a ButtonFunction code (see protocol).
inline uint8_t DeviceFunctionCode(int32_t buttonFunction) {
    return protocol::DeviceFunctionOfButtonFunction(buttonFunction);
}

// Device DPI code of a DPI_SET index. Indices above the table (only from a
// hand-edited file) are sent as the highest step.
uint8_t DpiDeviceCode(uint8_t dpiSet);

// Under reportLock: writes the command's bytes into reportBuffer and sends it
// when the write handle is open (the result is not examined).
void SendCommand(DeviceState& device, HidServices& hid, const CommandBytes& bytes);

// Applies one macro event (codes 0xF0..0xF2 are the left, right and middle
// buttons, lower codes keyboard usages; action 1 down, 2 up) to the emulated
// state and sends that state. A report goes out even when nothing changed.
void SendMacroEvent(DeviceState& device, HidServices& hid, uint8_t code, uint8_t action);

// Waits 10 ms, releases the three buttons and sends them, waits 10 ms,
// empties the key slots and sends them.
void ReleaseAll(DeviceState& device, HidServices& hid);

// The two halves of ReleaseAll without its pauses, for callers that keep
// their own schedule: release the three buttons, empty the key slots.
void ReleaseMouseButtons(DeviceState& device, HidServices& hid);
void ReleaseKeys(DeviceState& device, HidServices& hid);

// The exit notice, sent when the program ends and the write handle is open;
// nothing is sent after it.
void SendExitNotice(DeviceState& device, HidServices& hid);
