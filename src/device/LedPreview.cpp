/*
 * Animates the on-screen LED colours on a worker thread while the colour page is shown. Each pass
 * of the loop checks the page, lets one function choose the next stage and darkness from the LED
 * mode and DPI level, asks for a repaint and sleeps for the phase. The result goes into the shared
 * playback state, which the window paints from.
 */
#include "device/LedPreview.h"

#include <algorithm>

#include "device/DeviceState.h"
#include "device/PlaybackState.h"
#include "settings/ProfileSettings.h"

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kShowNewStage{2000};
constexpr milliseconds kFastPhase{800}; // LED mode 1
constexpr milliseconds kSlowPhase{1200};
constexpr int kStages = 4;

int32_t ShownStage(int32_t dpiLevel) {
    return std::clamp(dpiLevel, 0, kStages - 1);
}

} // namespace

int32_t LedPreviewStartStage(int32_t dpiLevel) {
    return ShownStage(dpiLevel);
}

LedPreviewPhase AdvanceLedPreview(PlaybackState& led, uint8_t mode, int32_t dpiLevel,
                                  int32_t& lastSeenStage) {
    LedPreviewPhase phase;
    // Steady modes 2 and 3 also use the 1200 ms pause, so a changed mode or DPI level is picked up
    // at the next phase.
    phase.pause = mode == 1 ? kFastPhase : kSlowPhase;
    if (mode == 3) {
        led.ledPreviewDark = true;
        led.ledPreviewStage = ShownStage(dpiLevel);
    } else if (mode == 2) {
        led.ledPreviewDark = false;
        led.ledPreviewStage = ShownStage(dpiLevel);
    } else if (dpiLevel != lastSeenStage) {
        // The level is remembered unclamped: 7 is shown as stage 3 but stored as 7, otherwise it
        // would count as new in every phase.
        led.ledPreviewStage = ShownStage(dpiLevel);
        led.ledPreviewDark = false;
        phase.holdChange = kShowNewStage;
        // The stage shown is the one remembered, so a change during the
        // hold is shown next rather than skipped.
        lastSeenStage = dpiLevel;
    } else if (!led.ledPreviewDark) {
        led.ledPreviewDark = true;
        // The stage advances as the light goes dark, so the next lit phase only clears the flag: 3
        // lit, dark with (3 + 1) % 4 = 0, then 0 lit.
        led.ledPreviewStage = (ShownStage(led.ledPreviewStage) + 1) % kStages;
    } else {
        led.ledPreviewDark = false;
    }
    return phase;
}

LedPreviewThread::LedPreviewThread(LedPreviewParts parts, std::function<bool()> colorPageShown,
                                   std::function<void()> requestRepaint)
    : parts_(parts), colorPageShown_(std::move(colorPageShown)),
      requestRepaint_(std::move(requestRepaint)), worker_("vornel-led") {}

LedPreviewThread::~LedPreviewThread() {
    Stop();
}

void LedPreviewThread::Start() {
    // Entering the colour page while an animation runs keeps that one.
    if (worker_.Start([this] { Run(); }, [this] { parts_.shown.ledPreviewRunning = true; }))
        startCount_.fetch_add(1, std::memory_order_relaxed);
}

void LedPreviewThread::Wake() {
    worker_.Wake();
}

void LedPreviewThread::Stop() {
    worker_.Stop();
}

int LedPreviewThread::StartCount() const {
    return startCount_.load(std::memory_order_relaxed);
}

bool LedPreviewThread::PageLeft() const {
    // Without a callback the page counts as left, so the animation ends at its first check.
    return !colorPageShown_ || !colorPageShown_();
}

bool LedPreviewThread::Hold(std::chrono::milliseconds pause) {
    // The wait also succeeds when the page change cuts it short, hence the second check.
    return worker_.WaitUntil(WorkerThread::Clock::now() + pause, [&] { return PageLeft(); }) &&
           !PageLeft();
}

void LedPreviewThread::Repaint() {
    if (requestRepaint_)
        requestRepaint_();
}

void LedPreviewThread::Run() {
    int32_t lastSeen = parts_.profile.DPI_LEVEL;
    parts_.shown.ledPreviewStage = LedPreviewStartStage(lastSeen);
    for (;;) {
        if (worker_.EndIf([&] { return PageLeft(); },
                          [&] { parts_.shown.ledPreviewRunning = false; }))
            return;
        const LedPreviewPhase phase = AdvanceLedPreview(parts_.shown, parts_.device.ledShownMode,
                                                        parts_.profile.DPI_LEVEL, lastSeen);
        // In mode 1 a new stage stays lit for 2000 + 800 ms.
        if (phase.holdChange.count() > 0) {
            Repaint();
            if (!Hold(phase.holdChange))
                continue;
        }
        Repaint();
        // The result can be ignored because the loop's first step checks the page again.
        Hold(phase.pause);
    }
}
