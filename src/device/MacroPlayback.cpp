#include "device/MacroPlayback.h"

#include <sys/prctl.h>

#include <algorithm>

#include "device/FeatureReport.h"
#include "device/InputListener.h"
#include "platform/ProgramLauncher.h"
#include "settings/SettingsFile.h"
#include "device/DeviceState.h"
#include "device/PlaybackState.h"
#include "macro/MacroTables.h"
#include "settings/ProfileSettings.h"

namespace {

bool In(int32_t code, int32_t first, int32_t last) {
    return code >= first && code <= last;
}

} // namespace

uint32_t UserMacroPasses(const MacroRecord& macro, int32_t macroMode2) {
    if (macroMode2 != 0)
        return kHoldModePasses;
    if (macro.repeatEnabled == 0)
        return 1;
    return macro.RepeatCount();
}

std::chrono::milliseconds EventGap(uint16_t delayAfterMs) {
    return std::max(std::chrono::milliseconds(delayAfterMs), kMinEventDelay);
}

MacroPlaybackThread::MacroPlaybackThread(PlaybackParts parts, HidServices& hid,
                                         ProgramLauncher& launcher,
                                         std::function<void()> requestRepaint)
    : parts_(parts), hid_(hid), launcher_(launcher), requestRepaint_(std::move(requestRepaint)),
      worker_("vornel-play") {}

MacroPlaybackThread::~MacroPlaybackThread() {
    Stop();
}

void MacroPlaybackThread::Start() {
    worker_.Start([this] { Run(); });
}

void MacroPlaybackThread::Notify() {
    worker_.Wake();
}

void MacroPlaybackThread::Stop() {
    worker_.Stop();
}

uint64_t MacroPlaybackThread::RequestsServed() const {
    std::lock_guard lock(servedMutex_);
    return servedCount_;
}

bool MacroPlaybackThread::WaitUntilServed(uint64_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(servedMutex_);
    return served_.wait_for(lock, timeout, [&] { return servedCount_ >= count; });
}

void MacroPlaybackThread::Run() {
    // Wake at the deadline itself rather than up to 50 us after it.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    DeviceState& d = parts_.device;
    while (worker_.Wait([&] { return d.playRequested.load(std::memory_order_acquire); }))
        Serve();
}

void MacroPlaybackThread::Serve() {
    DeviceState& d = parts_.device;
    // Stored before playRequested was set; the acquire that saw it makes them visible.
    const uint8_t code = d.triggerCode.load(std::memory_order_relaxed);
    const uint8_t value = d.triggerValue.load(std::memory_order_relaxed);
    for (int slot = 0; slot < static_cast<int>(protocol::button::kDeviceButtonOfSlot.size()); ++slot) {
        if (kButtonEventBase + protocol::button::kDeviceButtonOfSlot[static_cast<std::size_t>(slot)] == code) {
            ActOnSlot(slot, value);
            break;
        }
    }
    {
        // playRequested first: from then on a stop can only belong to a new request.
        std::lock_guard lock(parts_.device.requestLock);
        d.playRequested.store(false, std::memory_order_release);
        d.stopRequested.store(false, std::memory_order_release);
    }
    {
        std::lock_guard lock(servedMutex_);
        ++servedCount_;
    }
    served_.notify_all();
}

void MacroPlaybackThread::ActOnSlot(int slot, uint8_t reportedStage) {
    DeviceState& d = parts_.device;
    ProfileSettings& p = parts_.profile;
    const auto i = static_cast<std::size_t>(slot);
    if (d.linkEnded.load(std::memory_order_acquire))
        return; // the program has ended: no file is written, nothing sent
    // The two flags are those of the last apply; the function is the one in
    // memory now.
    if (d.followsDpi[i]) {
        p.DPI_LEVEL = reportedStage;
        if (requestRepaint_)
            requestRepaint_();
        SaveDpiLevel(parts_.profile, parts_.configPath, parts_.profileNumber);
    }
    if (d.cyclesReportRate[i]) {
        // 0 -> 1 -> 2 -> 3 -> 0; a step past 3 (only from a hand-edited file)
        // starts again at 0 as well. The window thread may load another
        // profile meanwhile: the step then applies to the value it loaded.
        p.USB_SPEED.update(
            [](uint8_t step) { return static_cast<uint8_t>(step >= 3 ? 0 : step + 1); });
        if (requestRepaint_)
            requestRepaint_();
        SaveUsbSpeed(parts_.profile, parts_.configPath, parts_.profileNumber);
    }

    namespace F = ButtonFunction;
    const int32_t f = p.K[i];
    if (In(f, F::FirstConsumerKey, F::LastConsumerKey)) {
        SendCommand(parts_.device, hid_,
                    ConsumerCommand(ConsumerUsageTable[static_cast<std::size_t>(f - F::FirstConsumerKey)]));
    } else if (In(f, F::FirstConstantMacro, F::LastConstantMacro)) {
        PlayMacro(parts_.macros.SnapshotConstMacro(f - F::FirstConstantMacro), 1, f);
    } else if (f == F::StartCalculator) {
        launcher_.Start(LaunchedProgram::Calculator);
    } else if (f == F::StartTerminal) {
        launcher_.Start(LaunchedProgram::Terminal);
    } else if (In(f, F::FirstUserMacro, F::LastUserMacro)) {
        // A copy taken under the tables' lock: the window may change the
        // macro while it plays, but this pass never sees it half-changed.
        const MacroRecord macro = parts_.macros.SnapshotUserMacro(f - F::FirstUserMacro);
        PlayMacro(macro, UserMacroPasses(macro, p.MACRO_MODE2), f);
    }
}

void MacroPlaybackThread::PlayMacro(const MacroRecord& macro, uint32_t passes, int32_t function) {
    if (passes == 0)
        return;
    PlaybackState& shown = parts_.shown;
    shown.passesPlayed = 0;
    shown.playingFunction = function;
    shown.macroPlaying = true;

    // Every report goes out at its deadline on the steady clock, so on time
    // the cost of sending never adds up. A report that went out late (a busy
    // or suspended system) moves the rest of the schedule back with it: the
    // next gap is measured from the actual send, so a slip never shortens a
    // gap below what the macro asks for (and never below the mouse's 15 ms).
    bool first = true;
    Clock::time_point deadline{};
    Clock::time_point previousDeadline{};
    Clock::time_point lastSent{};
    auto start = [&] {
        deadline = previousDeadline = Clock::now();
        first = false;
    };
    auto sendAtDeadline = [&](auto send) {
        if (first) {
            start();
        } else {
            deadline = std::max(deadline, lastSent + (deadline - previousDeadline));
            if (!worker_.SleepUntil(deadline))
                return false;
        }
        lastSent = Clock::now();
        send();
        previousDeadline = deadline;
        return true;
    };

    DeviceState& d = parts_.device;
    bool ended = false;
    for (uint32_t pass = 0; pass < passes && !ended; ++pass) {
        for (int k = 0; k < macro.eventCount && !ended; ++k) {
            const MacroEvent e = macro.events[static_cast<std::size_t>(k)];
            ended = !sendAtDeadline([&] { SendMacroEvent(parts_.device, hid_, e.code, e.action); });
            deadline += EventGap(macro.DelayAfter(k));
        }
        // Release every button and key as ReleaseAll does (10 ms, buttons,
        // 10 ms, keys), with its two pauses on the schedule too.
        if (!ended) {
            if (first) // a macro without events starts its schedule here
                start();
            deadline += kReleasePause;
            ended = !sendAtDeadline([&] { ReleaseMouseButtons(parts_.device, hid_); });
        }
        if (!ended) {
            deadline += kReleasePause;
            ended = !sendAtDeadline([&] { ReleaseKeys(parts_.device, hid_); });
        }
        if (!ended)
            shown.passesPlayed = pass + 1;
        // A stop request (second press, release in hold mode, another event
        // of the mouse) ends the macro between passes only.
        if (d.stopRequested.load(std::memory_order_acquire))
            break;
    }
    shown.macroPlaying = false;
    shown.playingFunction = 0;
}
