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

    // The desktop keeps the setting to itself (the program cannot change
    // it): its control says the desktop's own setting applies.
    virtual bool DesktopKeepsPointerSpeed() const { return false; }
    virtual bool DesktopKeepsWheelLines() const { return false; }

    // At exit: wheel lines go back to what the desktop had before the
    // program first changed them, where it changed any.
    virtual void RestoreWheelLines() {}
};
