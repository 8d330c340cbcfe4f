#include "device/FeatureReport.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "device/hid/HidServices.h"
#include "state/ProgramState.h"

static_assert(kCommandParamFirst + kCommandParamCount <= 8, "commands use bytes 0 to 7");
static_assert(kReportBufferSize >= 8, "the report buffer holds every command");

namespace {

uint8_t Low8(int32_t v) {
    return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFFu);
}

// Writes the command into the buffer and sends it; reportLock is held.
void WriteAndSendLocked(ProgramState& state, HidServices& hid, const CommandBytes& bytes) {
    DeviceState& d = state.device;
    d.reportBuffer[0] = kFeatureReportId;
    d.reportBuffer[1] = static_cast<uint8_t>(bytes.command);
    for (int i = 0; i < kCommandParamCount; ++i)
        if (bytes.params[i])
            d.reportBuffer[kCommandParamFirst + i] = *bytes.params[i];

    const HidHandle h = d.writeHandle.load(std::memory_order_acquire);
    if (h == kNoHandle)
        return;
    // FindMouse never opens a collection whose reports exceed the buffer; the
    // cut only guards against a length changed behind its back.
    const std::size_t length = std::min<std::size_t>(
        d.featureReportLength.load(std::memory_order_relaxed), d.reportBuffer.size());
    hid.SendFeatureReport(h, std::span<const uint8_t>(d.reportBuffer.data(), length));
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

CommandBytes DpiStageCommand(int stage, int32_t dpiLevel, uint8_t deviceCode, uint8_t enabledMask) {
    CommandBytes c{Command::DpiStage};
    c.params[0] = Low8(0x40 + dpiLevel);
    c.params[1] = static_cast<uint8_t>(((deviceCode & 0x0F) << 4) | ((8 + stage) & 0x0F));
    c.params[2] = static_cast<uint8_t>(enabledMask & 0x0F);
    return c;
}

CommandBytes ButtonCommand(int slot, uint8_t deviceFunction) {
    CommandBytes c{Command::Button};
    c.params[0] = DeviceButtonTable.at(static_cast<std::size_t>(slot));
    c.params[1] = deviceFunction;
    return c;
}

CommandBytes WheelCommand(int32_t wheelStatus) {
    CommandBytes c{Command::Wheel};
    c.params[0] = Low8(wheelStatus);
    c.params[1] = 0;
    return c;
}

CommandBytes FireTimeCommand(int32_t fireTimeMs) {
    // The mouse counts in steps of 8 ms in 16 bits. A negative time (only from
    // a hand-edited file) is sent as 0 and a time past the 16-bit range as the
    // longest the mouse can hold, rather than as wrapped bits.
    const int32_t units = std::clamp<int32_t>(fireTimeMs / 8, 0, 0xFFFF);
    CommandBytes c{Command::FireTime};
    c.params = {static_cast<uint8_t>(units >> 8), static_cast<uint8_t>(units & 0xFF), 0, 0, 0, 0};
    return c;
}

CommandBytes LedCommand(uint8_t ledStatus) {
    CommandBytes c{Command::Led};
    c.params[0] = 0x7F;
    c.params[1] = static_cast<uint8_t>(0x10 + LedModeCode(ledStatus));
    return c;
}

CommandBytes KeysCommand(const std::array<uint8_t, 6>& keySlots) {
    CommandBytes c{Command::Keys};
    for (int i = 0; i < 6; ++i)
        c.params[i] = keySlots[i];
    return c;
}

CommandBytes MouseButtonsCommand(uint8_t buttonState) {
    CommandBytes c{Command::MouseButtons};
    c.params[1] = buttonState; // byte 2 is left as it was
    return c;
}

CommandBytes ConsumerCommand(uint16_t usage) {
    CommandBytes c{Command::Consumer};
    c.params[0] = static_cast<uint8_t>(usage >> 8);
    c.params[1] = static_cast<uint8_t>(usage & 0xFF);
    return c;
}

CommandBytes ExitCommand() {
    CommandBytes c{Command::Exit};
    c.params[0] = 0;
    c.params[1] = 0;
    return c;
}

uint8_t DeviceFunctionCode(int32_t f) {
    if (f >= 0 && f <= 6)
        return static_cast<uint8_t>(f);
    if (f >= 11 && f <= 17)
        return static_cast<uint8_t>(f - 4);
    return 0;
}

uint8_t LedModeCode(uint8_t ledStatus) {
    static constexpr std::array<uint8_t, 4> modes{0, 3, 6, 7};
    return ledStatus < modes.size() ? modes[ledStatus] : modes[0];
}

uint8_t DpiDeviceCode(uint8_t dpiSet) {
    return DpiCodeTable[std::min<std::size_t>(dpiSet, DpiCodeTable.size() - 1)];
}

void SendCommand(ProgramState& state, HidServices& hid, const CommandBytes& bytes) {
    std::lock_guard lock(state.device.reportLock);
    WriteAndSendLocked(state, hid, bytes);
}

void SendMacroEvent(ProgramState& state, HidServices& hid, uint8_t code, uint8_t action) {
    DeviceState& d = state.device;
    std::lock_guard lock(d.reportLock);
    if (code >= 0xF0) {
        if (code <= 0xF2) {
            const uint8_t bit = static_cast<uint8_t>(1u << (code - 0xF0));
            if (action == 1)
                d.mouseButtonState = static_cast<uint8_t>(d.mouseButtonState & ~bit);
            else if (action == 2)
                d.mouseButtonState = static_cast<uint8_t>(d.mouseButtonState | bit);
        }
        WriteAndSendLocked(state, hid, MouseButtonsCommand(d.mouseButtonState));
        return;
    }
    auto& keys = d.keySlots;
    if (action == 1) {
        auto empty = std::find(keys.begin(), keys.end(), uint8_t{0});
        if (empty != keys.end()) // a seventh key is dropped
            *empty = code;
    } else if (action == 2) {
        // A key that no slot holds leaves the slots alone.
        auto held = std::find(keys.begin(), keys.end(), code);
        if (held != keys.end()) {
            std::move(held + 1, keys.end(), held);
            keys.back() = 0;
        }
    }
    WriteAndSendLocked(state, hid, KeysCommand(keys));
}

void ReleaseMouseButtons(ProgramState& state, HidServices& hid) {
    DeviceState& d = state.device;
    std::lock_guard lock(d.reportLock);
    d.mouseButtonState = static_cast<uint8_t>(d.mouseButtonState | 0x07);
    WriteAndSendLocked(state, hid, MouseButtonsCommand(d.mouseButtonState));
}

void ReleaseKeys(ProgramState& state, HidServices& hid) {
    DeviceState& d = state.device;
    std::lock_guard lock(d.reportLock);
    d.keySlots.fill(0);
    WriteAndSendLocked(state, hid, KeysCommand(d.keySlots));
}

void ReleaseAll(ProgramState& state, HidServices& hid) {
    SleepMs(10);
    ReleaseMouseButtons(state, hid);
    SleepMs(10);
    ReleaseKeys(state, hid);
}

void SendExitNotice(ProgramState& state, HidServices& hid) {
    SendCommand(state, hid, ExitCommand());
}
