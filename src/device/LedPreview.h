#pragma once
#include <chrono>
#include <atomic>
#include <cstdint>
#include <functional>

#include "device/WorkerThread.h"

struct DeviceState;
struct PlaybackState;
struct ProfileSettings;

// What the preview reads and shows.
struct LedPreviewParts {
    PlaybackState& shown;           // the preview fields the window paints
    const DeviceState& device;      // the LED mode last sent to the mouse
    const ProfileSettings& profile; // the current DPI stage
};

// One phase of the LED preview on the colour page, following the LED mode
// last sent to the mouse (ledShownMode):
//   3: dark, steadily;  2: the current DPI stage's colour, steadily;
//   0 and 1: a colour phase and a dark phase in turn, each colour phase
//   showing the next stage's colour (0, 1, 2, 3, 0, ...), phases of 1200 ms
//   (mode 0) or 800 ms (mode 1). A change of DPI stage in modes 0 and 1 is
//   first shown in the new stage's colour for 2 s, then for one phase.
struct LedPreviewPhase {
    // Above zero: a new stage has just been shown; repaint and hold it this
    // long before the phase's own repaint and pause.
    std::chrono::milliseconds holdChange{0};
    std::chrono::milliseconds pause{0};
};

// Advances the preview by one phase: updates ledPreviewDark and
// ledPreviewStage and the last DPI stage seen (the one the preview has
// shown). A DPI_LEVEL outside 0..3 (only from a hand-edited file) is shown
// as the nearest stage.
LedPreviewPhase AdvanceLedPreview(PlaybackState& shown, uint8_t ledShownMode, int32_t dpiLevel,
                                  int32_t& lastSeenStage);

// The stage the preview starts from.
int32_t LedPreviewStartStage(int32_t dpiLevel);

// Animates the LED preview while the colour page is shown; the window is
// asked to repaint through `requestRepaint` after every change. Started by
// the colour page, it ends by itself soon after `colourPageShown` turns
// false (at once when Wake() is called after the page changed).
class LedPreviewThread {
public:
    // `colourPageShown` is called on the preview thread and must be safe to
    // call from there; `requestRepaint` may be empty and must only post the
    // request.
    LedPreviewThread(LedPreviewParts parts, std::function<bool()> colourPageShown,
                     std::function<void()> requestRepaint);
    ~LedPreviewThread();
    LedPreviewThread(const LedPreviewThread&) = delete;
    LedPreviewThread& operator=(const LedPreviewThread&) = delete;

    // Starts the animation unless it runs already: entering the colour page
    // twice quickly still runs one animation. Sets ledPreviewRunning; the
    // thread clears it when it ends.
    void Start();
    // The page changed: an animation that is no longer wanted ends now
    // instead of at the end of its phase.
    void Wake();
    // Ends the animation and waits for it; later starts do nothing.
    void Stop();
    // Threads started so far.
    int StartCount() const;

private:
    void Run();
    // Waits `pause`; false when the animation must end.
    bool Hold(std::chrono::milliseconds pause);
    bool PageLeft() const;
    void Repaint();

    LedPreviewParts parts_;
    std::function<bool()> colourPageShown_;
    std::function<void()> requestRepaint_;
    std::atomic<int> startCount_{0};
    WorkerThread worker_;
};
