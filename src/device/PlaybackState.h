#pragma once

// State of the host-side playback engine and the LED preview shared with the
// window (filled in with the playback engine).
struct PlaybackState {};
