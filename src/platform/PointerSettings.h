#pragma once
#include <map>
#include <optional>
#include <string>

// The desktop's own values behind one setting, in the desktop's own terms,
// so that exactly they can be put back: one entry per device and property
// ("event3/pointerAcceleration") or one for a desktop-wide value ("speed").
using DesktopValues = std::map<std::string, double>;

enum class PointerSetting { Speed, WheelLines };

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

    // The values SetPointerSpeed or SetWheelLines would change, as the
    // desktop holds them now; empty where none can be read.
    virtual DesktopValues ReadDesktopValues(PointerSetting) { return {}; }
    // Puts values read by ReadDesktopValues back as they were; an entry the
    // desktop no longer has (a device gone) is skipped.
    virtual void WriteDesktopValues(const DesktopValues&) {}
    // Waits, for a bounded time, until everything written has reached the
    // desktop; false when its service did not take it in that time.
    virtual bool Flush() { return true; }

    // At every end: the desktop's own values come back wherever the program
    // changed them, and nothing is written where it changed nothing.
    virtual void RestoreDesktopSettings() {}
};
