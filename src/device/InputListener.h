#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>

#include "device/WorkerThread.h"

class HidServices;
struct DeviceState;
struct ProfileSettings;

inline constexpr uint8_t kInputReportId = 0x06;
inline constexpr uint8_t kButtonEventBase = 0xF0; // 0xF0 + n: device button n
inline constexpr uint8_t kButtonReleased = 0x80;

// What one input report asked of playback.
enum class ListenerRequest {
    None,
    Play, // playRequested was set: playback has a button to serve
    Stop, // stopRequested was set: playback ends after its current pass
};

// Turns one input report from the mouse into the request flags of
// DeviceState. Byte 0 must be 0x06; byte 1 above 0xF0 is a button event
// (byte 2 0x80 a release, anything else a press carrying the mouse's new DPI
// stage), any other byte 1 is some other event. Only ever sets the flags:
//   - other event while a request is pending: stop;
//   - press while idle: triggerCode/triggerValue, then playRequested;
//   - press while pending, MACRO_MODE2 0: stop (a second press ends a macro);
//   - release while pending, MACRO_MODE2 not 0: stop (hold-to-repeat ends).
// A release while nothing is pending is ignored, so it cannot leave a stop
// behind that would end the next hold-to-repeat macro after one pass.
// Reports shorter than three bytes carry no event and are ignored.
ListenerRequest HandleInputReport(DeviceState& device, int32_t macroMode2,
                                  std::span<const uint8_t> report);

// Reads the mouse's input reports and turns them into requests for playback.
// It blocks in the read while the read handle is open and sleeps on a
// condition variable while it is not; it wakes for nothing else, so an idle
// mouse costs no CPU. `onPlayRequest` is called (on this thread) each time a
// report has set playRequested, to wake playback.
class InputListenerThread {
public:
    // Each report is read against the profile's MACRO_MODE2 of that moment.
    InputListenerThread(DeviceState& device, const ProfileSettings& profile, HidServices& hid,
                        std::function<void()> onPlayRequest);
    ~InputListenerThread();
    InputListenerThread(const InputListenerThread&) = delete;
    InputListenerThread& operator=(const InputListenerThread&) = delete;

    // Starts the thread; a second call does nothing.
    void Start();
    // The read handle was opened or replaced (FindMouse ran): a listener
    // waiting for a handle goes and reads.
    void HandlesChanged();
    // Ends the thread and waits for it: wakes a blocked read through
    // HidServices::CancelReads (reads stay cancelled afterwards, so call it
    // only when the program ends) and every wait of the thread.
    void Stop();

private:
    void Run();

    DeviceState& device_;
    const ProfileSettings& profile_;
    HidServices& hid_;
    std::function<void()> onPlayRequest_;
    WorkerThread worker_;
};
