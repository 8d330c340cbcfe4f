#pragma once
#include <cstdint>
#include <functional>

// The whole keyboard for a macro recording: while captured, every key press
// and release goes to the program and to no other program (nor to the
// program's own windows). The real one holds an X11 active keyboard grab;
// tests use a double they drive themselves.
class KeyboardCapture {
public:
    using KeyHandler = std::function<void(bool press, uint32_t x11Keycode)>;
    virtual ~KeyboardCapture() = default;
    // False, capturing nothing, when the desktop refuses (another program
    // holds the keyboard, no display). Keys arrive on the calling thread.
    virtual bool Start(KeyHandler onKey) = 0;
    // Gives the keyboard back; nothing when not capturing.
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
};
