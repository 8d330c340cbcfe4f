#pragma once
#include <functional>

#include "device/InputListener.h"
#include "device/MacroPlayback.h"

// The worker threads that run from start-up to the end: the input listener
// and macro playback. Destroying the object stops them, so it must go before
// the state, the services and the window it was given.
class PlaybackWorkers {
public:
    // `requestRepaint` posts a repaint of the main window (may be empty).
    PlaybackWorkers(PlaybackParts parts, HidServices& hid, ProgramLauncher& launcher,
                    std::function<void()> requestRepaint);
    ~PlaybackWorkers();

    // Starts the input listener and playback.
    void Start();
    // FindMouse has opened (or replaced) the device handles.
    void HandlesChanged();
    // Ends both threads and waits for them.
    void Stop();

    MacroPlaybackThread& playback() { return playback_; }

private:
    MacroPlaybackThread playback_;
    InputListenerThread listener_;
};
