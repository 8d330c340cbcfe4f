#include "platform/PointerSettingsKeeper.h"

#include <QFile>
#include <QSaveFile>

#include <charconv>
#include <sstream>

#include "state/Log.h"

namespace {

// One line a value: "<setting> <key>=<value>". Keys are the desktop's
// device and property names (a device name may hold blanks, never a line
// break), so the value follows the last "=".
constexpr const char* kHeader = "# the desktop's pointer settings before vornel changed them\n";

const char* NameOf(PointerSetting setting) {
    return setting == PointerSetting::Speed ? "speed" : "wheel";
}

std::optional<PointerSetting> SettingNamed(std::string_view name) {
    if (name == "speed")
        return PointerSetting::Speed;
    if (name == "wheel")
        return PointerSetting::WheelLines;
    return std::nullopt;
}

// The shortest text that reads back as the same double.
std::string NumberText(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::string("nan");
}

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

PointerSettingsKeeper::PointerSettingsKeeper(std::unique_ptr<PointerSettings> desktop,
                                             std::string keptFile)
    : desktop_(std::move(desktop)), keptFile_(std::move(keptFile)) {}

std::string PointerSettingsKeeper::FormatKept(const Kept& kept) {
    std::string text = kHeader;
    for (const auto& [setting, values] : kept)
        for (const auto& [key, value] : values)
            if (key.find('\n') == std::string::npos && !key.empty())
                text += std::string(NameOf(setting)) + " " + key + "=" + NumberText(value) + "\n";
    return text;
}

PointerSettingsKeeper::Kept PointerSettingsKeeper::ParseKept(const std::string& text) {
    Kept kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t blank = line.find(' ');
        const std::size_t equals = line.rfind('=');
        if (blank == std::string::npos || equals == std::string::npos || equals <= blank + 1)
            continue;
        const auto setting = SettingNamed(std::string_view(line).substr(0, blank));
        const auto value = ParseNumber(std::string_view(line).substr(equals + 1));
        if (setting && value)
            kept[*setting].emplace(line.substr(blank + 1, equals - blank - 1), *value);
    }
    return kept;
}

void PointerSettingsKeeper::SetPointerSpeed(int speed) {
    KeepBeforeChange(PointerSetting::Speed);
    desktop_->SetPointerSpeed(speed);
}

void PointerSettingsKeeper::SetWheelLines(int lines) {
    KeepBeforeChange(PointerSetting::WheelLines);
    desktop_->SetWheelLines(lines);
}

// Once a run: values a run before this one kept and never put back are the
// user's, and this run's to put back.
void PointerSettingsKeeper::TakeOverLastRun() {
    if (lastRunChecked_)
        return;
    lastRunChecked_ = true;
    QFile file(QString::fromStdString(keptFile_));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        LogWarning(LogTopic::Settings, "cannot read the kept pointer settings in " + keptFile_);
        return;
    }
    kept_ = ParseKept(file.readAll().toStdString());
    file.close();
    if (kept_.empty())
        QFile::remove(file.fileName()); // nothing in it can be put back
    lastRunToPutBack_ = !kept_.empty();
}

void PointerSettingsKeeper::KeepBeforeChange(PointerSetting setting) {
    TakeOverLastRun();
    // They go back before this run's first change, so that no value this
    // run reads later is one a crashed run left.
    if (lastRunToPutBack_) {
        lastRunToPutBack_ = false;
        for (const auto& [kept, values] : kept_)
            desktop_->WriteDesktopValues(values);
    }
    if (kept_.contains(setting))
        return;
    DesktopValues values = desktop_->ReadDesktopValues(setting);
    if (values.empty())
        return; // nothing can be read, so the change writes nothing either
    kept_.emplace(setting, std::move(values));
    SaveKept();
}

// Whole or not at all: a crash while writing leaves the earlier file.
void PointerSettingsKeeper::SaveKept() {
    QSaveFile file(QString::fromStdString(keptFile_));
    const std::string text = FormatKept(kept_);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit())
        LogWarning(LogTopic::Settings, "cannot keep the desktop's pointer settings in " +
                                           keptFile_ + "; they come back at this run's end only");
}

void PointerSettingsKeeper::RestoreDesktopSettings() {
    TakeOverLastRun();
    if (kept_.empty())
        return;
    for (const auto& [setting, values] : kept_)
        desktop_->WriteDesktopValues(values);
    kept_.clear();
    // A desktop that did not take them in time finds them at the next start.
    if (desktop_->Flush())
        QFile::remove(QString::fromStdString(keptFile_));
    else
        LogWarning(LogTopic::Settings,
                   "the desktop did not answer; its pointer settings come back at the next start");
}
