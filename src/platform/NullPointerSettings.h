#pragma once
#include "platform/PointerSettings.h"

// A desktop whose pointer settings cannot be read: everything is left alone.
class NullPointerSettings : public PointerSettings {
public:
    std::optional<int> PointerSpeed() override { return std::nullopt; }
    void SetPointerSpeed(int) override {}
    std::optional<int> WheelLines() override { return std::nullopt; }
    void SetWheelLines(int) override {}
};

// A desktop the program has no way into (a Wayland compositor it does not
// know): nothing is changed, and both controls say the desktop's own
// settings apply.
class DesktopOwnedPointerSettings final : public NullPointerSettings {
public:
    bool DesktopKeepsPointerSpeed() const override { return true; }
    bool DesktopKeepsWheelLines() const override { return true; }
};
