#pragma once
#include <cstdint>

// The keys a recording receives from the desktop, turned into what the
// recorder works with: a Windows virtual-key code (the code library files
// store; KeyNames converts it to a key code) and the kind of key message.

// Kinds of key message, as the recorder tells presses from releases and a
// held key's repeats from new presses.
namespace KeyMessage {
inline constexpr int32_t KeyDown = 0x0100;
inline constexpr int32_t KeyUp = 0x0101;
inline constexpr int32_t SysKeyDown = 0x0104; // with Alt held, and F10
inline constexpr int32_t SysKeyUp = 0x0105;
} // namespace KeyMessage

constexpr bool IsKeyMessage(int32_t kind) {
    return kind == KeyMessage::KeyDown || kind == KeyMessage::KeyUp ||
           kind == KeyMessage::SysKeyDown || kind == KeyMessage::SysKeyUp;
}
constexpr bool IsKeyPress(int32_t kind) {
    return kind == KeyMessage::KeyDown || kind == KeyMessage::SysKeyDown;
}

namespace VirtualKey {
inline constexpr uint8_t Return = 13;
inline constexpr uint8_t Escape = 27;
inline constexpr uint8_t F10 = 121;
inline constexpr uint8_t LeftAlt = 164;
inline constexpr uint8_t RightAlt = 165;
} // namespace VirtualKey

// The virtual-key code of a physical key by its Linux input (evdev) code, 0
// for a key the mouse has no key code for. Keypad keys are the keypad's
// digits whatever the Num Lock state: the mouse replays the physical key.
uint8_t VirtualKeyOfEvdevCode(uint32_t evdevCode);
// X11 key codes are the evdev codes plus 8.
uint8_t VirtualKeyOfX11Keycode(uint32_t x11Keycode);

// The message kind of a key event: the Sys kinds while an Alt key is held
// (the Alt key's own press included) and for F10, as the desktop the
// library format comes from reports them.
int32_t KeyMessageKind(bool press, uint8_t virtualKey, bool altHeld);

// Turns the key events of one keyboard capture (X11 key codes) into key
// messages, keeping track of the Alt keys.
class CapturedKeys {
public:
    struct Message {
        int32_t kind;
        uint8_t virtualKey; // 0: a key the mouse has no code for
    };
    Message Next(bool press, uint32_t x11Keycode);

private:
    bool leftAlt_ = false;
    bool rightAlt_ = false;
};
