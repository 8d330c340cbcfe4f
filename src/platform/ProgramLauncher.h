#pragma once
#include <string>

// Starts one of the two programs a button can start ("calc.exe", "cmd.exe"),
// detached and without a shell; failures are ignored.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual void Start(const std::string& program) = 0;
};
