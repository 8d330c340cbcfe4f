#include "platform/DesktopLauncher.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "settings/IniStore.h"

namespace {

constexpr const char* kSection = "Launcher";
constexpr std::size_t kListLimit = 1023;

// Comma-separated program names, blanks around each dropped.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    for (const QString& part : QString::fromStdString(text).split(u',', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.push_back(name.toStdString());
    }
    return names;
}

} // namespace

DesktopLauncher::DesktopLauncher(std::string configPath) : configPath_(std::move(configPath)) {}

const std::vector<std::string>& DesktopLauncher::DefaultCalculators() {
    static const std::vector<std::string> names{"gnome-calculator", "kcalc",        "galculator",
                                                "mate-calc",        "qalculate-gtk", "xcalc"};
    return names;
}

const std::vector<std::string>& DesktopLauncher::DefaultTerminals() {
    static const std::vector<std::string> names{"x-terminal-emulator", "gnome-terminal", "konsole",
                                                "xfce4-terminal",      "mate-terminal",  "lxterminal",
                                                "xterm"};
    return names;
}

std::vector<std::string> DesktopLauncher::Candidates(LaunchedProgram program) const {
    const bool calculator = program == LaunchedProgram::Calculator;
    const char* key = calculator ? "Calculators" : "Terminals";
    const std::vector<std::string>* defaults = calculator ? &DefaultCalculators() : &DefaultTerminals();
    // A key that is missing or names nothing keeps the built-in list.
    auto names = SplitNames(ini::ReadString(configPath_, kSection, key, kListLimit));
    return names.empty() ? *defaults : names;
}

std::string DesktopLauncher::FirstInstalled(const std::vector<std::string>& candidates,
                                            const std::vector<std::string>& searchPath) {
    QStringList paths;
    for (const auto& p : searchPath)
        paths << QString::fromStdString(p);
    for (const auto& name : candidates) {
        // Only names: the settings choose which program, never which file.
        if (name.empty() || name.find('/') != std::string::npos)
            continue;
        const QString found = QStandardPaths::findExecutable(QString::fromStdString(name), paths);
        if (!found.isEmpty())
            return found.toStdString();
    }
    return {};
}

void DesktopLauncher::Start(LaunchedProgram program) {
    const std::string path = FirstInstalled(Candidates(program));
    if (path.empty())
        return;
    // Detached, no arguments, no shell; the terminal opens in the home
    // folder. A failure to start is not reported.
    (void)QProcess::startDetached(QString::fromStdString(path), {}, QDir::homePath());
}
