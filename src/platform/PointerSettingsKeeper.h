#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/PointerSettings.h"

// Gives the user's own pointer settings back. Wraps the desktop's service:
// before the program first changes the pointer speed (or the wheel lines)
// it reads the desktop's values and keeps them in `keptFile`, written
// whole before the change; at the end (RestoreDesktopSettings) it writes
// exactly those values back and removes the file. Nothing changed, nothing
// written. A file left by a run that never reached its end (a crash, a
// power loss) holds the user's values: they are put back before this run
// changes anything, and kept as this run's own.
// The kept values' file in the user folder.
inline constexpr const char* kKeptPointerSettingsFile = "pointer-restore.ini";

class PointerSettingsKeeper final : public PointerSettings {
public:
    PointerSettingsKeeper(std::unique_ptr<PointerSettings> desktop, std::string keptFile);

    std::optional<int> PointerSpeed() override { return desktop_->PointerSpeed(); }
    void SetPointerSpeed(int speed) override;
    std::optional<int> WheelLines() override { return desktop_->WheelLines(); }
    void SetWheelLines(int lines) override;
    bool DesktopKeepsPointerSpeed() const override { return desktop_->DesktopKeepsPointerSpeed(); }
    bool DesktopKeepsWheelLines() const override { return desktop_->DesktopKeepsWheelLines(); }

    void RestoreDesktopSettings() override;

    // The file's text for kept values, and the values read back from it
    // (lines that do not parse are skipped).
    using Kept = std::map<PointerSetting, DesktopValues>;
    static std::string FormatKept(const Kept& kept);
    static Kept ParseKept(const std::string& text);

private:
    void TakeOverLastRun();
    void KeepBeforeChange(PointerSetting setting);
    void SaveKept();

    std::unique_ptr<PointerSettings> desktop_;
    std::string keptFile_;
    bool lastRunChecked_ = false;
    bool lastRunToPutBack_ = false; // a crashed run's values, not yet written
    Kept kept_;
};
