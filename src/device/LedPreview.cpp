#include "device/LedPreview.h"

#include <pthread.h>

#include <algorithm>

#include "state/ProgramState.h"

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

int32_t LedPreviewStartStage(const ProgramState& state) {
    return ShownStage(state.profile.DPI_LEVEL);
}

LedPreviewPhase AdvanceLedPreview(ProgramState& state, int32_t& lastSeenStage) {
    PlaybackState& led = state.playback;
    const uint8_t mode = state.device.ledShownMode;
    const int32_t dpiLevel = state.profile.DPI_LEVEL;
    LedPreviewPhase phase;
    phase.pause = mode == 1 ? kFastPhase : kSlowPhase;
    if (mode == 3) {
        led.ledPreviewDark = true;
        led.ledPreviewStage = ShownStage(dpiLevel);
    } else if (mode == 2) {
        led.ledPreviewDark = false;
        led.ledPreviewStage = ShownStage(dpiLevel);
    } else if (dpiLevel != lastSeenStage) {
        led.ledPreviewStage = ShownStage(dpiLevel);
        led.ledPreviewDark = false;
        phase.holdChange = kShowNewStage;
        // The stage shown is the one remembered, so a change during the
        // hold is shown next rather than skipped.
        lastSeenStage = dpiLevel;
    } else if (!led.ledPreviewDark) {
        led.ledPreviewDark = true;
        led.ledPreviewStage = (ShownStage(led.ledPreviewStage) + 1) % kStages;
    } else {
        led.ledPreviewDark = false;
    }
    return phase;
}

LedPreviewThread::LedPreviewThread(ProgramState& state, std::function<bool()> colourPageShown,
                                   std::function<void()> requestRepaint)
    : state_(state), colourPageShown_(std::move(colourPageShown)),
      requestRepaint_(std::move(requestRepaint)) {}

LedPreviewThread::~LedPreviewThread() {
    Stop();
}

void LedPreviewThread::Start() {
    std::lock_guard lock(mutex_);
    if (running_ || stopping_)
        return;
    // An earlier animation has decided to end (under this lock) and does
    // nothing after that: joining it is immediate.
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    ++startCount_;
    state_.playback.ledPreviewRunning = true;
    thread_ = std::thread([this] { Run(); });
}

void LedPreviewThread::Wake() {
    { std::lock_guard lock(mutex_); }
    wake_.notify_all();
}

void LedPreviewThread::Stop() {
    std::thread ending;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        ending = std::move(thread_);
    }
    wake_.notify_all();
    if (ending.joinable())
        ending.join();
}

int LedPreviewThread::StartCount() const {
    std::lock_guard lock(mutex_);
    return startCount_;
}

bool LedPreviewThread::MustEndLocked() const {
    return stopping_ || !colourPageShown_ || !colourPageShown_();
}

bool LedPreviewThread::Hold(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, pause, [&] { return MustEndLocked(); });
}

void LedPreviewThread::Repaint() {
    if (requestRepaint_)
        requestRepaint_();
}

void LedPreviewThread::Run() {
    pthread_setname_np(pthread_self(), "vornel-led");
    int32_t lastSeen = state_.profile.DPI_LEVEL;
    state_.playback.ledPreviewStage = ShownStage(lastSeen);
    for (;;) {
        {
            // Deciding to end and saying so happen under the lock that
            // Start takes, so a start either sees this animation running
            // (and it goes on) or sees it ended (and starts another).
            std::lock_guard lock(mutex_);
            if (MustEndLocked()) {
                running_ = false;
                state_.playback.ledPreviewRunning = false;
                return;
            }
        }
        const LedPreviewPhase phase = AdvanceLedPreview(state_, lastSeen);
        if (phase.holdChange.count() > 0) {
            Repaint();
            if (!Hold(phase.holdChange))
                continue;
        }
        Repaint();
        Hold(phase.pause);
    }
}
