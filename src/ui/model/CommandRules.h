#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct ProgramState;
struct Question;

// Every command a user (or the session) can give the program. A command
// that arrives while a long-lived state is active (a recording, an open
// delay edit, unsaved macros) first passes the CommandGate, which settles
// that state the way the command's rule says. docs/ARCHITECTURE.md shows
// the table of states and commands.
enum class UserCommand : uint8_t {
    // The header.
    LanguageSwitch,
    Reset,
    ImportProfile,
    ExportProfile,
    ProfileTab,
    Apply,
    Save,
    Discard,
    Minimise,
    HideToTray,
    WebLink,
    PageTab,
    // Edits of the active profile on the main and colour pages.
    OpenFunctionList,
    ProfileEdit,
    // The macro page.
    ImportMacros,
    ExportMacros,
    AddMacro,
    DeleteMacro,
    Record,
    SetRepeatCount,
    ToggleRepeat,
    ToggleHoldMode,
    PickMacro,
    EventMenu,
    // Ends: the user's Exit Driver, and an end with nobody to ask (the mouse
    // unplugged, SIGTERM, the session ending).
    ExitDriver,
    EndUnattended,
};
inline constexpr int kUserCommandCount = static_cast<int>(UserCommand::EndUnattended) + 1;

// What a command does with a recording that runs.
enum class WhileRecording : uint8_t {
    RunsOn,    // the recording goes on (looking around, the repeat settings)
    EndsFirst, // Stop, exactly as the Record/Stop control does, then the command
    Refused,   // the command does nothing
};

// What a command does with macros that are not saved.
enum class WithUnsavedMacros : uint8_t {
    Kept,       // they stay in memory, still unsaved
    Asked,      // save, drop, or cancel the command
    KeptInFile, // written to the kept-macros file beside the library
};

struct CommandRule {
    UserCommand command;
    WhileRecording recording;
    WithUnsavedMacros unsaved;
};

// The rule of every command. An open delay edit is always finished first,
// keeping the typed number, before any command runs.
const CommandRule& RuleFor(UserCommand command);

// What the gate asks of the window.
struct CommandGateHooks {
    // Ends the event list's in-place edit keeping its text (it stores the
    // delay into the macro and event it was opened on); nothing when none.
    std::function<void()> finishDelayEdit;
    std::function<void()> stopRecording;
    // Asks the question modally; the index of the answer.
    std::function<int(const Question&)> ask;
    std::function<void(const std::string& text)> showMessage;
    // True once the program is ending: nothing more may be done.
    std::function<bool()> programEnding;
};

// Settles the long-lived states before a command. Window thread only.
class CommandGate {
public:
    CommandGate(ProgramState& state, CommandGateHooks hooks);
    // True when the command may run now.
    bool Enter(UserCommand command);

private:
    bool SettleUnsavedMacros();

    ProgramState& state_;
    CommandGateHooks hooks_;
};
