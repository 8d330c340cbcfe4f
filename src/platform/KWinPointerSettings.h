#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/PointerSettings.h"

// Pointer speed and wheel lines on Plasma's KWin, through its input devices
// on the session bus (org.kde.KWin, /org/kde/KWin/InputDevice/<sysName>):
// each device whose "pointer" property is true gets "pointerAcceleration"
// (-1..1, mapped as PointerSpeedScale.h says) and "scrollFactor" (lines / 3:
// three lines, the usual default, is KWin's factor 1). Reading takes the
// first pointer device. Each device's scroll factor is remembered before the
// program first changes it and given back at exit. Without KWin on the bus
// nothing can be read and nothing is written.
class KWinPointerSettings final : public PointerSettings {
public:
    std::optional<int> PointerSpeed() override;
    void SetPointerSpeed(int speed) override;
    std::optional<int> WheelLines() override;
    void SetWheelLines(int lines) override;
    void RestoreWheelLines() override;

    static double ScrollFactorForLines(int lines);
    static int LinesForScrollFactor(double factor);

private:
    std::vector<std::string> PointerDevices() const;

    std::map<std::string, double> desktopScrollFactors_; // by sysName
};
