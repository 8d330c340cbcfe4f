#pragma once
#include <memory>

#include "platform/PointerSettings.h"

// Pointer speed on an X11 desktop. Where pointer devices carry libinput's
// "libinput Accel Speed" property (-1..1), that is the speed; otherwise the
// core pointer's acceleration is. Speed 1..20 maps linearly with 10 neutral:
// libinput as PointerSpeedScale.h says, core acceleration speed/10 (1/10 to
// 20/10). X11 keeps no desktop-wide wheel scroll lines, so they cannot be read
// and are left alone: the desktop's own setting applies. Without a display
// nothing can be read.
class X11PointerSettings final : public PointerSettings {
public:
    X11PointerSettings();
    ~X11PointerSettings() override;

    std::optional<int> PointerSpeed() override;
    void SetPointerSpeed(int speed) override;
    std::optional<int> WheelLines() override { return std::nullopt; }
    void SetWheelLines(int) override {}
    bool DesktopKeepsWheelLines() const override { return true; }

    // Keys "libinput/<device name>" (a name seen before gets "#2", "#3"),
    // or "core/numerator" and "core/denominator" without libinput.
    DesktopValues ReadDesktopValues(PointerSetting setting) override;
    void WriteDesktopValues(const DesktopValues& values) override;

    // Core acceleration as a fraction over 10.
    static int CoreNumeratorForSpeed(int speed);
    static int SpeedForCoreAcceleration(int numerator, int denominator);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
