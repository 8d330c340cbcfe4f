#include "device/PlaybackWorkers.h"

PlaybackWorkers::PlaybackWorkers(PlaybackParts parts, HidServices& hid, ProgramLauncher& launcher,
                                 std::function<void()> requestRepaint)
    : playback_(parts, hid, launcher, std::move(requestRepaint)),
      listener_(parts.device, parts.profile, hid, [this] { playback_.Notify(); }) {}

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
}
