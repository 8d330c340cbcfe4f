#pragma once
#include <cstdint>
#include <functional>

// The whole keyboard for a macro recording: while captured, every key press
// and release goes to the program and to no other program (nor to the
// program's own windows). The real one holds an X11 active keyboard grab;
// tests use a double they drive themselves.
class KeyboardCapture {
public:
    // `timeMs` is the key event's own time stamp in milliseconds (the X
    // server's time, the compositor's event time): it never goes backwards,
    // but as a 32-bit count it wraps around after about 49 days.
    using KeyHandler = std::function<void(bool press, uint32_t x11Keycode, uint32_t timeMs)>;
    virtual ~KeyboardCapture() = default;
    // False, capturing nothing, when the desktop refuses (another program
    // holds the keyboard, no display). Keys arrive on the calling thread.
    virtual bool Start(KeyHandler onKey) = 0;
    // Gives the keyboard back; nothing when not capturing.
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
};
