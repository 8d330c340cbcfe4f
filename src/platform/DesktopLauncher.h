#pragma once
#include <string>
#include <vector>

#include "platform/ProgramLauncher.h"

// Starts the desktop's own programs for the two programs a button can start:
// the first installed calculator, or the first installed terminal emulator. The candidates are
// program names looked up on PATH, in order; section [Launcher] of the settings file may replace
// either list (keys Calculators and Terminals, names separated by commas).
// A program is started with no arguments and never through a shell: where
// the user's service manager runs, in a transient scope of its own (as
// desktops start applications), so that it outlives this program and its
// service; otherwise detached in a session of its own. When none is
// installed, or it fails to start, nothing happens.
class DesktopLauncher : public ProgramLauncher {
public:
    explicit DesktopLauncher(std::string configPath);

    void Start(LaunchedProgram program) override;

    // The candidates for the program (the settings file is read on every
    // call).
    std::vector<std::string> Candidates(LaunchedProgram program) const;

    // The full path of the first candidate found in `searchPath` (PATH when
    // empty); empty when none is. A candidate that is not a plain name (it
    // holds a "/") is skipped.
    static std::string FirstInstalled(const std::vector<std::string>& candidates,
                                      const std::vector<std::string>& searchPath = {});

    // The command line that starts `program` (a full path): through
    // `scopeRunner` (systemd-run's full path) when given, else the program
    // alone. Every word is one argument: nothing is parsed or expanded.
    static std::vector<std::string> LaunchCommand(const std::string& program,
                                                  const std::string& scopeRunner);

    // Whether the user's service manager listens in `runtimeDir`
    // ($XDG_RUNTIME_DIR): its private socket is there. Looks, never waits.
    static bool UserServiceManagerRuns(const std::string& runtimeDir);

    static const std::vector<std::string>& DefaultCalculators();
    static const std::vector<std::string>& DefaultTerminals();

private:
    std::string configPath_;
};
