#pragma once
#include "platform/PointerSettings.h"

typedef struct _GSettings GSettings;

// Pointer speed on GNOME: GSettings' org.gnome.desktop.peripherals.mouse
// "speed" (-1..1, mapped as PointerSpeedScale.h says), which the compositor
// applies at once. Where the schema or the key is missing (GNOME not
// installed) nothing can be read and nothing is written. GNOME keeps no
// wheel scroll lines: the desktop's own scrolling applies. Writes go to
// dconf in the background; Flush waits for them, for a bounded time.
class GnomePointerSettings final : public PointerSettings {
public:
    GnomePointerSettings();
    ~GnomePointerSettings() override;
    GnomePointerSettings(const GnomePointerSettings&) = delete;
    GnomePointerSettings& operator=(const GnomePointerSettings&) = delete;

    std::optional<int> PointerSpeed() override;
    void SetPointerSpeed(int speed) override;
    std::optional<int> WheelLines() override { return std::nullopt; }
    void SetWheelLines(int) override {}
    bool DesktopKeepsWheelLines() const override { return true; }

    // Key "speed"; not a number where the user never set the speed (the
    // desktop's default applies, and is what comes back).
    DesktopValues ReadDesktopValues(PointerSetting setting) override;
    void WriteDesktopValues(const DesktopValues& values) override;
    bool Flush() override;

private:
    GSettings* settings_ = nullptr;
};
