#pragma once
#include <cstdint>

#include "state/Relaxed.h"

// What the host-side playback engine and the LED preview show the window.
// The worker threads write these fields whole; the window thread reads them
// when it paints.
struct PlaybackState {
    // --- MacroPlaybackThread ---
    Relaxed<bool> macroPlaying{false};    // a user or constant macro is being played
    Relaxed<int32_t> playingFunction{0};  // its button function code (31..38, 41..52); 0 when idle
    Relaxed<uint32_t> passesPlayed{0};    // passes of the macro playing (or last played) completed

    // --- LedPreviewThread ---
    Relaxed<bool> ledPreviewDark{false};  // the preview LED is drawn dark instead of in a colour
    Relaxed<int32_t> ledPreviewStage{0};  // the DPI stage (0..3) whose colour the preview shows
    Relaxed<bool> ledPreviewRunning{false}; // the preview animation runs
};
