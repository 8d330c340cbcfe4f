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
