#pragma once
#include <array>
#include <cstdint>

// Keys a recording remembers as held, in press order.
inline constexpr int kHeldKeySlots = 9;
inline constexpr int kRecordedEventLimit = 216;
inline constexpr int kRecordedPressLimit = 108;
// The editor never grows a macro beyond this many events.
inline constexpr int kEditedEventLimit = 254;
inline constexpr uint16_t kDelayAfterLastRecorded = 30;
inline constexpr uint16_t kInsertedEventDelay = 30;

// A keyboard recording in progress (MacroTables::isRecording says whether
// one runs). Window thread only.
struct RecordingState {
    int32_t recordingMacro = 0; // index in userMacros of the macro being recorded
    int32_t recordedCount = 0;  // events recorded so far, 0..216
    int32_t recordedPresses = 0; // press events among them, 0..108
    std::array<uint8_t, kHeldKeySlots> heldKeys{}; // virtual-key codes pressed and not released
    int32_t heldKeyCount = 0;
    int32_t lastKeyMessage = 0; // kind and key of the last key message handled
    int32_t lastKeyCode = 0;
    uint32_t lastEventTime = 0; // time stamp in ms of the last recorded key event
};

// What was under the pointer when the right button was last released on
// the advanced page; every command of the event list's menu acts on it.
// Window thread only.
struct EventMenuState {
    int32_t menuMacro = 0;     // selected line of the macro list, at most 11; -1 when none
    int32_t menuEvent = 0;     // event of the event list's selected line (line / 2)
    int32_t menuLineCount = 0; // lines in the event list
};

struct MacroEditorState {
    RecordingState recording;
    EventMenuState menu;
};
