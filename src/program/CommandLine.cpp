/*
 * Turns the arguments after the program's name into one CommandLine and builds the usage and help
 * texts. Parsing takes a single option, counts how many arguments it used up, and treats anything
 * left over as an error, so an action comes back only when the whole line was understood. Mistakes
 * are returned as a UsageError with its message; nothing here prints or ends the process.
 */
#include "program/CommandLine.h"

#include <optional>

namespace {

CommandLine Usage(std::string error) {
    return {CommandLineAction::UsageError, {}, std::move(error)};
}

CommandLine Ask(InstanceRequest request) {
    return {CommandLineAction::Request, request, {}};
}

// The profile number of --profile's argument: one digit from 1 to 5.
std::optional<int> ProfileNumber(std::string_view text) {
    // The length test comes first, so text[0] is not read from an empty argument, and "05" or "+3"
    // fail on it. With five profiles the upper bound is '6', exclusive: "5" gives 5, "6" gives
    // nothing.
    if (text.size() == 1 && text[0] >= '1' && text[0] < '1' + kProfileCount)
        return text[0] - '0';
    return std::nullopt;
}

// For messages: an argument a user typed, cut short and without control bytes.
std::string Quoted(std::string_view arg) {
    std::string shown;
    for (char c : arg.substr(0, 40))
        shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (arg.size() > 40)
        shown += "...";
    return "'" + shown + "'";
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    if (args.empty())
        return {};
    const std::string_view option = args[0];
    // Arguments consumed so far: 1 for the option itself, 2 once --profile has taken its number
    // from the next argument.
    std::size_t used = 1;
    CommandLine result;
    if (option == "-h" || option == "--help") {
        result.action = CommandLineAction::Help;
    } else if (option == "-V" || option == "--version") {
        result.action = CommandLineAction::Version;
    } else if (option == "--show") {
        result = Ask({RequestKind::Show});
    } else if (option == "--quit") {
        result = Ask({RequestKind::Quit});
    } else if (option == "--profile" || option.starts_with("--profile=")) {
        // Unset and empty differ: "--profile" alone leaves this unset and is reported as lacking a
        // number, while "--profile=" yields an empty string, which ProfileNumber turns down as
        // invalid.
        std::optional<std::string_view> value;
        if (option != "--profile")
            value = option.substr(std::string_view("--profile=").size());
        else if (args.size() > 1)
            value = args[used++];
        if (!value)
            return Usage("--profile needs a profile number from 1 to 5");
        const std::optional<int> number = ProfileNumber(*value);
        if (!number)
            return Usage("invalid profile number " + Quoted(*value) + ": give 1 to 5");
        result = Ask({RequestKind::Profile, *number});
    } else {
        return Usage("unknown option " + Quoted(option));
    }
    // "--profile 3 4" arrives here with used at 2 and is refused naming '4'; "--show --quit" is
    // refused naming '--quit'.
    if (used < args.size())
        return Usage("unexpected argument " + Quoted(args[used]) + ": give one option at a time");
    return result;
}

std::string UsageText(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name +
           " [--show | --profile N | --quit | --help | --version]\n"
           "Try '" +
           name + " --help' for more.\n";
}

std::string HelpText(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name +
           " [OPTION]\n"
           "The desktop companion of the Vornel gaming mouse. Without an option it starts,\n"
           "or brings the window of the program already running to the front.\n"
           "\n"
           "Commands to the running program (it is started when it does not run, but for --quit):\n"
           "      --show         show the window\n"
           "      --profile N    select profile N (1 to 5) and apply it to the mouse, as its\n"
           "                     tab and Apply do\n"
           "      --quit         end the program as the tray's Exit Driver does\n"
           "\n"
           "  -h, --help         print this help and end\n"
           "  -V, --version      print the version and end\n"
           "\n"
           "Exit status: 0 when the running program did what was asked, 1 when it refused\n"
           "or could not be reached (the reason is printed), 2 for a wrong option.\n"
           "See vornel(1) for the files and the environment.\n";
}
