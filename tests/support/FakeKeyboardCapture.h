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

    // A press or release of the key with this X11 key code.
    void Key(bool press, uint32_t keycode) {
        if (handler)
            handler(press, keycode);
    }

    bool refuse = false;
    int starts = 0;
    KeyHandler handler;
};
