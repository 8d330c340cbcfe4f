#pragma once
#include <cstdint>

#include "platform/KeyboardCapture.h"

// A keyboard the test types on: keys reach the handler only while captured.
class FakeKeyboardCapture : public KeyboardCapture {
public:
    bool Start(KeyHandler onKey) override {
        ++starts;
        if (refuse)
            return false;
        handler = std::move(onKey);
        return true;
    }
    void Stop() override { handler = nullptr; }
    bool Active() const override { return handler != nullptr; }

    // A press or release of the key with this X11 key code, stamped with
    // the event time `timeMs`.
    void Key(bool press, uint32_t keycode, uint32_t timeMs = 0) {
        if (handler)
            handler(press, keycode, timeMs);
    }

    bool refuse = false;
    int starts = 0;
    KeyHandler handler;
};
