#pragma once
#include <optional>

// The desktop's pointer speed and wheel scroll lines, on the classic 1..20
// speed scale (10 neutral). A value that cannot be read is left alone.
class PointerSettings {
public:
    virtual ~PointerSettings() = default;
    virtual std::optional<int> PointerSpeed() = 0;
    virtual void SetPointerSpeed(int speed) = 0;
    virtual std::optional<int> WheelLines() = 0;
    virtual void SetWheelLines(int lines) = 0;
};
