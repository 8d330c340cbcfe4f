#pragma once
#include <memory>

#include "platform/PointerSettings.h"

// Pointer speed and wheel lines on Plasma's KWin, through its input devices
// on the session bus (org.kde.KWin, /org/kde/KWin/InputDevice/<sysName>):
// each device whose "pointer" property is true and whose "touchpad" property
// is not gets "pointerAcceleration" (-1..1, mapped as PointerSpeedScale.h
// says) and "scrollFactor" (lines / 3: three lines, the usual default, is
// KWin's factor 1). A touchpad keeps its own settings: the program's speed
// is for its mouse. Without KWin on the bus nothing can be read and nothing
// is written.
//
// The window never waits on KWin: every call to it runs on a thread of its
// own, one after the other in the order asked, so a later setting is never
// overtaken by an earlier one. The devices and their values are read there
// once, at construction; reads return that picture as this program has
// changed it since (the first read waits a short while for it).
class KWinPointerSettings final : public PointerSettings {
public:
    KWinPointerSettings();
    // Ends the thread, dropping what it has not sent yet (Flush first to
    // wait for it); a call under way ends within its timeout.
    ~KWinPointerSettings() override;
    KWinPointerSettings(const KWinPointerSettings&) = delete;
    KWinPointerSettings& operator=(const KWinPointerSettings&) = delete;

    std::optional<int> PointerSpeed() override;
    void SetPointerSpeed(int speed) override;
    std::optional<int> WheelLines() override;
    void SetWheelLines(int lines) override;

    // Keys "<sysName>/pointerAcceleration" and "<sysName>/scrollFactor".
    DesktopValues ReadDesktopValues(PointerSetting setting) override;
    void WriteDesktopValues(const DesktopValues& values) override;
    bool Flush() override;

    static double ScrollFactorForLines(int lines);
    static int LinesForScrollFactor(double factor);

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};
