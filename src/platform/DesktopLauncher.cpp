#include "platform/DesktopLauncher.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <sys/stat.h>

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
    static const std::vector<std::string> names{"gnome-calculator", "kcalc",         "galculator",
                                                "mate-calc",        "qalculate-gtk", "xcalc"};
    return names;
}

const std::vector<std::string>& DesktopLauncher::DefaultTerminals() {
    static const std::vector<std::string> names{
        "x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal",
        "mate-terminal",       "lxterminal",     "xterm"};
    return names;
}

std::vector<std::string> DesktopLauncher::Candidates(LaunchedProgram program) const {
    const bool calculator = program == LaunchedProgram::Calculator;
    const char* key = calculator ? "Calculators" : "Terminals";
    const std::vector<std::string>* defaults =
        calculator ? &DefaultCalculators() : &DefaultTerminals();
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

std::vector<std::string> DesktopLauncher::LaunchCommand(const std::string& program,
                                                        const std::string& scopeRunner) {
    if (scopeRunner.empty())
        return {program};
    // "--" ends systemd-run's options: the program is never read as one.
    return {scopeRunner, "--user", "--scope", "--collect", "--quiet", "--", program};
}

bool DesktopLauncher::UserServiceManagerRuns(const std::string& runtimeDir) {
    if (runtimeDir.empty())
        return false;
    struct stat st {};
    const std::string socket = runtimeDir + "/systemd/private";
    return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void DesktopLauncher::Start(LaunchedProgram program) {
    const std::string path = FirstInstalled(Candidates(program));
    if (path.empty())
        return;
    // Started inside our own service, the program would end with it (the
    // service's end stops everything in its group): a scope of its own keeps it.
    std::string scopeRunner;
    if (UserServiceManagerRuns(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString()))
        scopeRunner = FirstInstalled({"systemd-run"});
    const std::vector<std::string> command = LaunchCommand(path, scopeRunner);
    QStringList arguments;
    for (std::size_t i = 1; i < command.size(); ++i)
        arguments << QString::fromStdString(command[i]);
    // Detached (a session of its own), no shell; the terminal opens in the
    // home folder. A failure to start is not reported.
    if (!QProcess::startDetached(QString::fromStdString(command[0]), arguments, QDir::homePath()) &&
        !scopeRunner.empty())
        (void)QProcess::startDetached(QString::fromStdString(path), {}, QDir::homePath());
}
