#include "device/InputListener.h"

#include <algorithm>

#include "device/hid/HidServices.h"
#include "device/DeviceState.h"
#include "settings/ProfileSettings.h"

namespace {

// A failed read is tried again after 2 ms, then after ever longer pauses up
// to a second, so a handle that keeps failing does not spin.
constexpr std::chrono::milliseconds kFirstRetry{2};
constexpr std::chrono::milliseconds kLongestRetry{1000};

void RaiseStop(DeviceState& d) {
    d.stopRequested.store(true, std::memory_order_release);
}

} // namespace

ListenerRequest HandleInputReport(DeviceState& d, int32_t macroMode2,
                                  std::span<const uint8_t> report) {
    // The event lives in bytes 1 and 2; a shorter read would leave them
    // holding an earlier report's bytes.
    if (report.size() < 3 || report[0] != kInputReportId)
        return ListenerRequest::None;
    const uint8_t event = report[1];
    const uint8_t value = report[2];

    std::lock_guard lock(d.requestLock);
    const bool pending = d.playRequested.load(std::memory_order_acquire);
    if (event <= kButtonEventBase) { // not a button event
        if (!pending)
            return ListenerRequest::None;
        RaiseStop(d);
        return ListenerRequest::Stop;
    }
    const bool holdMode = macroMode2 != 0;
    if (value != kButtonReleased) { // a press
        if (!pending) {
            // Published before the flag, so playback never sees the request
            // without its code.
            d.triggerCode.store(event, std::memory_order_relaxed);
            d.triggerValue.store(value, std::memory_order_relaxed);
            d.playRequested.store(true, std::memory_order_release);
            return ListenerRequest::Play;
        }
        if (holdMode)
            return ListenerRequest::None;
        RaiseStop(d);
        return ListenerRequest::Stop;
    }
    // A release ends a hold-to-repeat macro that is playing, and means
    // nothing otherwise.
    if (!holdMode || !pending)
        return ListenerRequest::None;
    RaiseStop(d);
    return ListenerRequest::Stop;
}

InputListenerThread::InputListenerThread(DeviceState& device, const ProfileSettings& profile,
                                         HidServices& hid,
                                         std::function<void()> onPlayRequest)
    : device_(device), profile_(profile), hid_(hid), onPlayRequest_(std::move(onPlayRequest)),
      worker_("vornel-listen") {}

InputListenerThread::~InputListenerThread() {
    Stop();
}

void InputListenerThread::Start() {
    worker_.Start([this] { Run(); });
}

void InputListenerThread::HandlesChanged() {
    worker_.Wake();
}

void InputListenerThread::Stop() {
    worker_.Stop([this] { hid_.CancelReads(); });
}

void InputListenerThread::Run() {
    DeviceState& d = device_;
    std::chrono::steady_clock::duration retry = kFirstRetry;
    for (;;) {
        HidHandle handle = kNoHandle;
        // Until FindMouse has opened the read handle there is nothing to read.
        if (!worker_.Wait([&] {
                handle = d.readHandle.load(std::memory_order_acquire);
                return handle != kNoHandle;
            }))
            return;

        const uint32_t declared = d.inputReportLength.load(std::memory_order_relaxed);
        const std::size_t length =
            declared == 0 ? d.inputBuffer.size() : std::min<std::size_t>(declared, d.inputBuffer.size());
        const int n = hid_.ReadInputReport(handle, std::span<uint8_t>(d.inputBuffer.data(), length));
        if (n < 0) {
            // The mouse went away, the handle was closed or reads were
            // cancelled: read again after a pause, or at once when FindMouse
            // has put another handle in place.
            if (!worker_.WaitUntil(std::chrono::steady_clock::now() + retry, [&] {
                    return d.readHandle.load(std::memory_order_acquire) != handle;
                }))
                return;
            retry = std::min<std::chrono::steady_clock::duration>(retry * 2, kLongestRetry);
            continue;
        }
        retry = kFirstRetry;
        const auto request = HandleInputReport(
            d, profile_.MACRO_MODE2,
            std::span<const uint8_t>(d.inputBuffer.data(), static_cast<std::size_t>(n)));
        if (request == ListenerRequest::Play && onPlayRequest_)
            onPlayRequest_();
    }
}
