/*
 * Runs the input listener, macro playback and LED preview as one group, in which the listener
 * wakes playback through a callback to Notify.
 */
#include "device/MacroPlaybackWorkers.h"

// Members initialise in declaration order, so playback_ is given requestRepaint before ledPreview_
// moves it away.
PlaybackWorkers::PlaybackWorkers(ProgramState& state, HidServices& hid, ProgramLauncher& launcher,
                                 Hooks hooks)
    : playback_(state, hid, launcher, hooks.requestRepaint),
      listener_(state, hid, [this] { playback_.Notify(); }),
      ledPreview_(state, std::move(hooks.colourPageShown), std::move(hooks.requestRepaint)) {}

PlaybackWorkers::~PlaybackWorkers() {
    Stop();
}

void PlaybackWorkers::Start() {
    listener_.Start();
    playback_.Start();
}

void PlaybackWorkers::HandlesChanged() {
    listener_.HandlesChanged();
}

void PlaybackWorkers::Stop() {
    // The listener first, so no request arrives for a playback that has gone.
    listener_.Stop();
    playback_.Stop();
    ledPreview_.Stop();
}
