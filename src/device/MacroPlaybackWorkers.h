#pragma once
#include <functional>

#include "device/InputListener.h"
#include "device/LedPreview.h"
#include "device/MacroPlayback.h"

// The program's worker threads: the input listener and macro playback run
// from start-up to the end; the LED preview runs while the colour page is
// shown. Destroying the object stops them all, so it must go before the
// state, the services and the window it was given.
class PlaybackWorkers {
public:
    struct Hooks {
        std::function<void()> requestRepaint;  // posts a repaint of the main window
        std::function<bool()> colourPageShown; // the main window shows the colour page
    };

    PlaybackWorkers(ProgramState& state, HidServices& hid, ProgramLauncher& launcher, Hooks hooks);
    ~PlaybackWorkers();

    // Starts the input listener and playback.
    void Start();
    // FindMouse has opened (or replaced) the device handles.
    void HandlesChanged();
    // Ends every thread and waits for them.
    void Stop();

    MacroPlaybackThread& playback() { return playback_; }
    LedPreviewThread& ledPreview() { return ledPreview_; }

private:
    MacroPlaybackThread playback_;
    InputListenerThread listener_;
    LedPreviewThread ledPreview_;
};
