#include "ui/model/CommandRules.h"

#include <array>

#include "program/MacroFiles.h"
#include "program/ProgramState.h"
#include "state/Messages.h"

namespace {

using enum UserCommand;
constexpr auto Runs = WhileRecording::RunsOn;
constexpr auto Ends = WhileRecording::EndsFirst;
constexpr auto Refused = WhileRecording::Refused;
constexpr auto Kept = WithUnsavedMacros::Kept;
constexpr auto Asked = WithUnsavedMacros::Asked;
constexpr auto InFile = WithUnsavedMacros::KeptInFile;

// A recording holds the whole keyboard: every command that reads, writes or
// replaces the macro tables, opens a dialog or a list (which need the
// keyboard), or hides the window ends it first. Only looking around and the
// repeat settings let it run on. Commands that would drop unsaved macros
// ask; Reset replaces the library on purpose and keeps no question.
constexpr std::array<CommandRule, kUserCommandCount> kRules{{
    {LanguageSwitch, Ends, Asked},
    {Reset, Ends, Kept},
    {ImportProfile, Ends, Kept},
    {ExportProfile, Ends, Kept},
    {ProfileTab, Ends, Kept},
    {Apply, Ends, Kept},
    {Save, Ends, Kept},
    {Discard, Ends, Kept},
    {Minimise, Ends, Kept},
    {HideToTray, Ends, Kept},
    {WebLink, Ends, Kept},
    {PageTab, Runs, Kept},
    {OpenFunctionList, Ends, Kept},
    {ProfileEdit, Runs, Kept},
    {ImportMacros, Ends, Asked},
    {ExportMacros, Ends, Kept},
    {AddMacro, Ends, Kept},
    {DeleteMacro, Refused, Kept},
    {Record, Runs, Kept},
    {SetRepeatCount, Ends, Kept},
    {ToggleRepeat, Runs, Kept},
    {ToggleHoldMode, Runs, Kept},
    {PickMacro, Runs, Kept},
    {EventMenu, Refused, Kept},
    {ExitDriver, Ends, Asked},
    {EndUnattended, Ends, InFile},
}};

constexpr bool EveryCommandHasItsRow() {
    for (int i = 0; i < kUserCommandCount; ++i)
        if (static_cast<int>(kRules[static_cast<std::size_t>(i)].command) != i)
            return false;
    return true;
}
static_assert(EveryCommandHasItsRow(), "one rule per command, in the order of UserCommand");

} // namespace

const CommandRule& RuleFor(UserCommand command) {
    return kRules[static_cast<std::size_t>(command)];
}

CommandGate::CommandGate(ProgramState& state, CommandGateHooks hooks)
    : state_(state), hooks_(std::move(hooks)) {}

bool CommandGate::Enter(UserCommand command) {
    if (hooks_.programEnding && hooks_.programEnding() && command != EndUnattended)
        return false;
    const CommandRule& rule = RuleFor(command);
    const bool recording = state_.macros.isRecording;
    if (recording && rule.recording == WhileRecording::Refused)
        return false;
    // The typed delay belongs to the macro and event the edit was opened
    // on: it is stored before anything can move or replace them.
    if (hooks_.finishDelayEdit)
        hooks_.finishDelayEdit();
    if (recording && rule.recording == WhileRecording::EndsFirst && hooks_.stopRecording)
        hooks_.stopRecording();
    switch (rule.unsaved) {
    case WithUnsavedMacros::Kept:
        return true;
    case WithUnsavedMacros::Asked:
        return SettleUnsavedMacros();
    case WithUnsavedMacros::KeptInFile:
        (void)KeepUnsavedMacros(state_);
        return true;
    }
    return true;
}

bool CommandGate::SettleUnsavedMacros() {
    if (!state_.macros.HasUnsavedChanges())
        return true;
    const int answer = hooks_.ask ? hooks_.ask(UnsavedMacrosQuestion(state_.language)) : kCancelCommand;
    // The program may have been ended while the question was open.
    if (hooks_.programEnding && hooks_.programEnding())
        return false;
    switch (answer) {
    case kSaveMacros:
        if (SaveUserMacroLibrary(state_))
            return true;
        if (hooks_.showMessage)
            hooks_.showMessage(LibraryNotWrittenMessage(state_.language, state_.macroLibraryPath));
        return false; // nothing is dropped that could not be saved
    case kDropMacros:
        DropUnsavedMacros(state_);
        return true;
    default:
        return false;
    }
}
