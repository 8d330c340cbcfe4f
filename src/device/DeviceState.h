#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "device/hid/HidServices.h"
#include "state/Relaxed.h"

// Every feature report goes out of one 256-byte buffer, every input report
// comes into one; a collection whose reports are longer is not used.
inline constexpr std::size_t kReportBufferSize = 256;

// Device link state: handles, report buffer and lock, request flags, and what
// the last apply derived from the profile.
//
// | fields                               | written by                 | read by              |
// |--------------------------------------|----------------------------|----------------------|
// | devicePath, devicePresent, handles   | window: FindMouse, notices | all                  |
// | reportBuffer, mouseButtonState, keys | any sender, under reportLock | that sender        |
// | followsDpi ... ledShownMode          | window: apply              | playback, LED, paint |
// | trigger*, play/stopRequested         | listener sets them         | playback clears them |
// | inputBuffer                          | listener                   | listener             |
// The request flags change under requestLock on both sides.
struct DeviceState {
    // --- Found by FindMouse (window thread). ---
    std::string devicePath; // path of the last interface of the mouse examined
    Relaxed<bool> devicePresent{false}; // an interface of the mouse was found
    HidCaps inputCaps;
    HidCaps featureCaps;

    // Read by the worker threads without a lock: a length is stored before
    // its handle, and a handle is stored with release order, so a thread that
    // sees the handle open also sees its length.
    std::atomic<HidHandle> readHandle{kNoHandle};
    std::atomic<HidHandle> writeHandle{kNoHandle};
    std::atomic<uint32_t> inputReportLength{0};
    std::atomic<uint32_t> featureReportLength{0};

    // --- Feature reports. ---
    // reportLock is held while a command writes its bytes into reportBuffer
    // and sends it. The buffer is never cleared: bytes a command does not
    // write keep what an earlier command left there.
    std::mutex reportLock;
    std::array<uint8_t, kReportBufferSize> reportBuffer{};
    // Emulated mouse buttons (active low: bit 0 left, 1 right, 2 middle) and
    // the keys held, packed from slot 0. Changed under reportLock.
    uint8_t mouseButtonState = 0xFF;
    std::array<uint8_t, 6> keySlots{};
    // The exit notice has gone out (set under reportLock): the end is final,
    // so no report follows it, not even from a macro still playing.
    bool exitNoticeSent = false;

    // --- Derived by the last ApplyProfile; read by playback and painting. ---
    std::array<Relaxed<bool>, 6> followsDpi{};
    std::array<Relaxed<bool>, 6> cyclesReportRate{};
    std::array<Relaxed<uint8_t>, 4> stageDeviceCode{};
    Relaxed<uint8_t> ledShownMode{0};

    // --- Requests from the input listener to playback. ---
    // The listener stores triggerCode and triggerValue, then sets
    // playRequested with release order; playback reads them after it has
    // seen the flag (acquire). Only the listener sets the flags, only
    // playback clears them.
    std::atomic<bool> playRequested{false};
    // Held by the input listener while it looks at playRequested and sets a
    // flag, and by playback while it clears both flags at the end of a pass.
    // Without it a stop decided just before a pass ended could land just
    // after, and end the next macro after its first pass.
    std::mutex requestLock;
    std::atomic<bool> stopRequested{false};
    std::atomic<uint8_t> triggerCode{0};
    std::atomic<uint8_t> triggerValue{0};
    std::array<uint8_t, kReportBufferSize> inputBuffer{}; // the listener's own
};
