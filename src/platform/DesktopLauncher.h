#pragma once
#include <string>
#include <vector>

#include "platform/ProgramLauncher.h"

// Starts the desktop's own programs for the two programs a button can start:
// the first installed calculator, or the first installed terminal emulator. The candidates are program names looked
// up on PATH, in order; section [Launcher] of the settings file may replace
// either list (keys Calculators and Terminals, names separated by commas).
// A program is started detached, with no arguments and never through a
// shell; when none is installed, or it fails to start, nothing happens.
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

    static const std::vector<std::string>& DefaultCalculators();
    static const std::vector<std::string>& DefaultTerminals();

private:
    std::string configPath_;
};
