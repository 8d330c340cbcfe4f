#pragma once
#include <span>
#include <string>
#include <string_view>

#include "program/InstanceProtocol.h"

// What the options a user started the program with ask for.
enum class CommandLineAction {
    Start,      // no option: start, or show the running program's window
    Help,       // print the options and end
    Version,    // print the version and end
    Request,    // a request to the running program (starting it for some)
    UsageError, // print the usage and end with status 2
};

struct CommandLine {
    CommandLineAction action = CommandLineAction::Start;
    InstanceRequest request; // for Request
    std::string error;       // for UsageError: what was wrong, for the user
};

// The options after the program's name. At most one option is given:
// -h/--help, -V/--version, --show, --quit, or --profile N (also --profile=N)
// with N from 1 to kProfileCount.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// The text of --help; `program` is the name the program was started by.
std::string HelpText(std::string_view program);
// The short usage printed after a usage error.
std::string UsageText(std::string_view program);

// The process's exit status of a usage error.
inline constexpr int kUsageErrorStatus = 2;
