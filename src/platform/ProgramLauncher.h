#pragma once
#include <string>

// The two programs a button can start (the settings know them by their
// Windows names, "calc.exe" and "cmd.exe").
enum class LaunchedProgram { Calculator, Terminal };

inline const char* NameOf(LaunchedProgram program) {
    return program == LaunchedProgram::Calculator ? "calculator" : "terminal";
}

// Starts one of them, detached and without a shell; failures are ignored.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual void Start(LaunchedProgram program) = 0;
};
