#pragma once
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "device/WorkerThread.h"
#include "macro/MacroRecord.h"
#include "state/Relaxed.h"

class HidServices;
class MacroTables;
class ProgramLauncher;
struct DeviceState;
struct PlaybackState;
struct ProfileSettings;

// What playback reads and changes of the program's state.
struct PlaybackParts {
    DeviceState& device;                   // request flags, apply results, the reports
    ProfileSettings& profile;              // the functions; DPI_LEVEL and USB_SPEED steps
    const MacroTables& macros;             // what the macros play
    PlaybackState& shown;                  // what the window shows of a macro playing
    const std::string& configPath;         // where a step is saved,
    const Relaxed<int32_t>& profileNumber; // in the active profile's section
};

// Consumer-page usages sent for the button functions 21..30 (Home, consumer
// control configuration, e-mail, volume up and down, previous and next track,
// mute, play/pause, calculator).
inline constexpr std::array<uint16_t, 10> ConsumerUsageTable{
    0x0223, 0x0183, 0x018A, 0x00E9, 0x00EA, 0x00B6, 0x00B5, 0x00E2, 0x00CD, 0x0192};

inline constexpr int kHoldModePasses = 10000; // a hold-to-repeat macro ends by the release
inline constexpr std::chrono::milliseconds kMinEventDelay{15};
inline constexpr std::chrono::milliseconds kReleasePause{10};

// How often a user macro plays: 10000 passes in hold-to-repeat mode (the
// release ends it), otherwise once without the repeat flag, otherwise its
// repeat count (0: not at all).
uint32_t UserMacroPasses(const MacroRecord& macro, int32_t macroMode2);

// The gap after an event: its delay, but never less than 15 ms.
std::chrono::milliseconds EventGap(uint16_t delayAfterMs);

// Serves the input listener's requests: finds the button slot of the
// reported device button, adopts the mouse's DPI stage or report-rate step
// for it, and carries out its function: a consumer key, a constant or user
// macro, or starting a program.
//
// The thread sleeps on a condition variable until Notify() says a request is
// waiting; idle, it never wakes. Macro events go out at absolute deadlines on
// the steady clock (the previous deadline plus the event's gap), so the time
// a report takes to send never adds up over a macro. A stop request is looked
// at between passes only.
class MacroPlaybackThread {
public:
    // `requestRepaint` (may be empty) asks the main window to repaint; it is
    // called on this thread and must only post the request.
    MacroPlaybackThread(PlaybackParts parts, HidServices& hid, ProgramLauncher& launcher,
                        std::function<void()> requestRepaint = {});
    ~MacroPlaybackThread();
    MacroPlaybackThread(const MacroPlaybackThread&) = delete;
    MacroPlaybackThread& operator=(const MacroPlaybackThread&) = delete;

    // Starts the thread; a second call does nothing.
    void Start();
    // A request may be waiting (playRequested was set).
    void Notify();
    // Ends the thread and waits for it. A macro playing is left at once, in
    // the middle of its pass; the keys it holds are not released.
    void Stop();

    // Requests served since the start (each ends by clearing both flags).
    uint64_t RequestsServed() const;
    // Waits until at least `count` requests have been served or the timeout
    // has passed; whether they have.
    bool WaitUntilServed(uint64_t count, std::chrono::milliseconds timeout) const;

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    void Serve();
    void ActOnSlot(int slot, uint8_t reportedStage);
    void PlayMacro(const MacroRecord& macro, uint32_t passes, int32_t function);

    PlaybackParts parts_;
    HidServices& hid_;
    ProgramLauncher& launcher_;
    std::function<void()> requestRepaint_;

    WorkerThread worker_;
    mutable std::mutex servedMutex_;
    mutable std::condition_variable served_; // a request was served
    uint64_t servedCount_ = 0;
};
