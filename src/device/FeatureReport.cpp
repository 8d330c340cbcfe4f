/*
 * Builds the mouse's feature reports and sends them from the one buffer in DeviceState. The
 * ...Command functions only fill a CommandBytes and touch no shared state; WriteAndSendLocked
 * copies it into the buffer and sends it. Every public sender takes reportLock first, so the held
 * keys, the button state and the buffer change together with the report that carries them. A
 * parameter left unset keeps the byte of an earlier command, so a builder sets 0 explicitly where
 * 0 must be sent.
 */
#include "device/FeatureReport.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "device/hid/HidServices.h"
#include "device/DeviceState.h"
#include "settings/ProfileSettings.h"

// Bytes 0 to 7 are written without a further size check: the report id, the command and six
// parameters.
static_assert(kReportBufferSize >= 8, "the report buffer holds every command");

namespace {

uint8_t Low8(int32_t v) {
    return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFFu);
}

// Writes the command into the buffer and sends it; reportLock is held.
void WriteAndSendLocked(DeviceState& d, HidServices& hid, const CommandBytes& bytes) {
    if (d.linkEnded.load(std::memory_order_acquire)) // the end is final
        return;
    d.reportBuffer[0] = protocol::kReportId;
    d.reportBuffer[protocol::kCommandByte] = static_cast<uint8_t>(bytes.command);
    for (std::size_t i = 0; i < protocol::kParamCount; ++i)
        if (bytes.params[i])
            d.reportBuffer[protocol::kFirstParam + i] = *bytes.params[i];

    // The bytes are already in the buffer here, so a command given while no handle is open is not
    // sent, but its bytes can still show in a later report's unset parameters.
    const HidHandle h = d.writeHandle.load(std::memory_order_acquire);
    if (h == kNoHandle)
        return;
    // FindMouse never opens a collection whose reports exceed the buffer; the
    // cut only guards against a length changed behind its back.
    const std::size_t length = std::min<std::size_t>(
        d.featureReportLength.load(std::memory_order_relaxed), d.reportBuffer.size());
    hid.SendFeatureReport(h, std::span<const uint8_t>(d.reportBuffer.data(), length));
}

// The parameter slot of report byte `byte` (2..7).
std::optional<uint8_t>& Param(CommandBytes& c, std::size_t byte) {
    // at() throws for a byte outside the parameters instead of writing past them.
    return c.params.at(byte - protocol::kFirstParam);
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

CommandBytes DpiStageCommand(int stage, int32_t dpiLevel, uint8_t deviceCode, uint8_t enabledMask) {
    using namespace protocol::dpi;
    CommandBytes c{Command::DpiStage};
    Param(c, kLevelByte) = Low8(kLevelBase + dpiLevel);
    // One byte carries two values: the device code in the upper four bits and the stage, counted
    // from kStageBase, in the lower four.
    Param(c, kCodeStageByte) =
        static_cast<uint8_t>(((deviceCode & kNibble) << 4) | ((kStageBase + stage) & kNibble));
    Param(c, kEnabledByte) = static_cast<uint8_t>(enabledMask & kNibble);
    return c;
}

CommandBytes ButtonCommand(int slot, uint8_t deviceFunction) {
    using namespace protocol::button;
    CommandBytes c{Command::Button};
    // A slot outside the table, a negative one included, throws instead of reading a neighbouring
    // value.
    Param(c, kButtonByte) = kDeviceButtonOfSlot.at(static_cast<std::size_t>(slot));
    Param(c, kFunctionByte) = deviceFunction;
    return c;
}

CommandBytes WheelCommand(int32_t wheelStatus) {
    CommandBytes c{Command::Wheel};
    Param(c, protocol::wheel::kStatusByte) = Low8(wheelStatus);
    Param(c, protocol::wheel::kStatusByte + 1) = 0;
    return c;
}

CommandBytes FireTimeCommand(int32_t fireTimeMs) {
    // The mouse counts in steps of 8 ms in 16 bits. A negative time (only from
    // a hand-edited file) is sent as 0 and a time past the 16-bit range as the
    // longest the mouse can hold, rather than as wrapped bits.
    using namespace protocol::fire;
    // At 8 ms a step, 3000 ms gives 375 units, or 0x0177: high byte 0x01, low byte 0x77. The
    // division drops the remainder, so 100 ms becomes 12 units, which is 96 ms.
    const int32_t units = std::clamp<int32_t>(fireTimeMs / kMsPerUnit, 0, 0xFFFF);
    CommandBytes c{Command::FireTime};
    c.params = {0, 0, 0, 0, 0, 0};
    Param(c, kHighByte) = static_cast<uint8_t>(units >> 8);
    Param(c, kLowByte) = static_cast<uint8_t>(units & 0xFF);
    return c;
}

CommandBytes LedCommand(uint8_t ledStatus) {
    using namespace protocol::led;
    CommandBytes c{Command::Led};
    Param(c, kPrefixByte) = kPrefix;
    Param(c, kModeByte) = static_cast<uint8_t>(kModeBase + protocol::LedModeOfStatus(ledStatus));
    return c;
}

CommandBytes KeysCommand(const std::array<uint8_t, 6>& keySlots) {
    CommandBytes c{Command::Keys};
    // Empty slots are sent as 0, which overwrites the keys an earlier report left in the buffer.
    for (std::size_t i = 0; i < keySlots.size(); ++i)
        Param(c, protocol::keys::kFirstByte + i) = keySlots[i];
    return c;
}

CommandBytes MouseButtonsCommand(uint8_t buttonState) {
    CommandBytes c{Command::MouseButtons};
    Param(c, protocol::buttons::kStateByte) = buttonState; // byte 2 is left as it was
    return c;
}

CommandBytes ConsumerCommand(uint16_t usage) {
    CommandBytes c{Command::Consumer};
    // Usage 0x0123 is split into 0x01 for the high byte and 0x23 for the low one.
    Param(c, protocol::consumer::kHighByte) = static_cast<uint8_t>(usage >> 8);
    Param(c, protocol::consumer::kLowByte) = static_cast<uint8_t>(usage & 0xFF);
    return c;
}

CommandBytes ExitCommand() {
    CommandBytes c{Command::Exit};
    c.params[0] = 0;
    c.params[1] = 0;
    return c;
}

uint8_t DpiDeviceCode(uint8_t dpiSet) {
    // A set number past the end of the table takes the last entry.
    return DpiCodeTable[std::min<std::size_t>(dpiSet, DpiCodeTable.size() - 1)];
}

void SendCommand(DeviceState& d, HidServices& hid, const CommandBytes& bytes) {
    std::lock_guard lock(d.reportLock);
    WriteAndSendLocked(d, hid, bytes);
}

void SendMacroEvent(DeviceState& d, HidServices& hid, uint8_t code, uint8_t action) {
    std::lock_guard lock(d.reportLock);
    // Codes from 0xF0 up are mouse buttons and lower ones are keys. 0xF0 to 0xF2 map to bits 0 to
    // 2: pressing 0xF1 turns 0xFF into 0xFD, releasing it gives 0xFF again. A code above 0xF2
    // changes no bit, but the current state is still sent.
    if (code >= 0xF0) {
        if (code <= 0xF2) {
            const uint8_t bit = static_cast<uint8_t>(1u << (code - 0xF0));
            if (action == 1)
                d.mouseButtonState = static_cast<uint8_t>(d.mouseButtonState & ~bit);
            else if (action == 2)
                d.mouseButtonState = static_cast<uint8_t>(d.mouseButtonState | bit);
        }
        WriteAndSendLocked(d, hid, MouseButtonsCommand(d.mouseButtonState));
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
            // Closes the gap so the held keys stay packed from slot 0: releasing 5 from 4, 5, 6,
            // 0, 0, 0 leaves 4, 6, 0, 0, 0, 0. Clearing the last slot matters when all six are
            // full, as the shift would leave its key there twice.
            std::move(held + 1, keys.end(), held);
            keys.back() = 0;
        }
    }
    WriteAndSendLocked(d, hid, KeysCommand(keys));
}

void ReleaseMouseButtons(DeviceState& d, HidServices& hid) {
    std::lock_guard lock(d.reportLock);
    // Buttons are active low, so setting bits 0 to 2 releases all three: 0xFA becomes 0xFF.
    d.mouseButtonState = static_cast<uint8_t>(d.mouseButtonState | 0x07);
    WriteAndSendLocked(d, hid, MouseButtonsCommand(d.mouseButtonState));
}

void ReleaseKeys(DeviceState& d, HidServices& hid) {
    std::lock_guard lock(d.reportLock);
    d.keySlots.fill(0);
    WriteAndSendLocked(d, hid, KeysCommand(d.keySlots));
}

void ReleaseAll(DeviceState& d, HidServices& hid) {
    // The pauses are taken without reportLock, so other senders can get a report in between.
    SleepMs(10);
    ReleaseMouseButtons(d, hid);
    SleepMs(10);
    ReleaseKeys(d, hid);
}

void SendExitNotice(DeviceState& d, HidServices& hid) {
    std::lock_guard lock(d.reportLock);
    WriteAndSendLocked(d, hid, ExitCommand());
    // Set after the send, since the check in WriteAndSendLocked would otherwise drop the notice
    // itself, and still under the lock, so a sender waiting for it finds the link ended.
    d.linkEnded.store(true, std::memory_order_release);
}
