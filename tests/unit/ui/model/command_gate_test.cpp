// The command gate: what each command does with a running recording, an
// open delay edit and unsaved macros before it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "macro/MacroLibrary.h"
#include "program/MacroFiles.h"
#include "settings/IniStore.h"
#include "program/ProgramState.h"
#include "state/Messages.h"
#include "ui/model/CommandRules.h"

namespace {

// The record starts zeroed, so its delays are 0. The tests below depend on that to tell a saved
// delay from the edited 777.
MacroRecord Named(const char* name, int events) {
    MacroRecord r{};
    SetMacroName(r, name);
    r.SetRepeatCount(1);
    r.eventCount = static_cast<uint8_t>(events);
    return r;
}

class CommandGateTest : public testing::Test {
protected:
    // The file and the table begin with the same two macros, marked as saved. An unsaved change in
    // a test therefore comes from EditMacro, and a question asked without one is a failure.
    CommandGateTest() {
        SetProgramPaths(state, dir.path().string());
        state.language = 1;
        state.macroLibraryPath = dir.File("Macro_EN.dat");
        const MacroRecord saved[] = {Named("one", 2), Named("two", 4)};
        EXPECT_TRUE(SaveMacroRecords(state.macroLibraryPath, saved));
        StoreUserMacros(state.macros, saved);
        state.macros.MarkLibrarySaved();
    }

    // The hooks write what the gate asks for into one list, so a test can check the order of the
    // steps as well as their presence. They read answer and ending when called, which lets a test
    // set these after the gate was built.
    CommandGateHooks Hooks() {
        CommandGateHooks h;
        h.finishDelayEdit = [this] { calls.push_back("finish-edit"); };
        h.stopRecording = [this] {
            calls.push_back("stop-recording");
            // Clears the flag as a real stop would, so a test that needs a running recording again
            // has to set it again.
            state.macros.isRecording = false;
        };
        h.ask = [this](const Question& q) {
            calls.push_back("ask");
            asked = q.text;
            return answer;
        };
        h.showMessage = [this](const std::string& text) { calls.push_back("message " + text); };
        h.programEnding = [this] { return ending; };
        return h;
    }
    // An edit that a reload would lose.
    void EditMacro() {
        // Changes the second macro, "two", whose saved first delay is 0, so 777 in the table or a
        // file proves that the edit is there.
        state.macros.EditUserMacro(1, [](MacroRecord& r) { r.SetDelayAfter(0, 777); });
    }
    // Returns the whole file, or an empty string if it cannot be opened. Comparing two results
    // shows whether the library's content changed, not whether it was rewritten with the same
    // bytes.
    std::string LibraryBytes() const {
        std::ifstream in(state.macroLibraryPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Members are built in this order: the folder and the state must exist before the gate, which
    // refers to the state, and the folder is removed last.
    TempDir dir;
    ProgramState state;
    std::vector<std::string> calls;
    std::string asked;
    int answer = kCancelCommand;
    bool ending = false;
    CommandGate gate{state, Hooks()};
};

TEST_F(CommandGateTest, ARecordingRunsOnEndsOrRefusesAsTheCommandsRuleSays) {
    struct Case {
        UserCommand command;
        bool runs;
        std::vector<std::string> calls;
    };
    using enum UserCommand;
    // A refused command has no calls at all: the gate decides on refusal before it closes the
    // delay edit. Where a recording is stopped, the edit is closed first. Nothing is unsaved here,
    // so even LanguageSwitch does not ask.
    const Case cases[] = {
        // Commands that replace or write the macros, open dialogs or hide the window: Stop first.
        {LanguageSwitch, true, {"finish-edit", "stop-recording"}},
        {Reset, true, {"finish-edit", "stop-recording"}},
        {ImportMacros, true, {"finish-edit", "stop-recording"}},
        {ExportMacros, true, {"finish-edit", "stop-recording"}},
        {SetRepeatCount, true, {"finish-edit", "stop-recording"}},
        {AddMacro, true, {"finish-edit", "stop-recording"}},
        {ImportProfile, true, {"finish-edit", "stop-recording"}},
        {Apply, true, {"finish-edit", "stop-recording"}},
        {OpenFunctionList, true, {"finish-edit", "stop-recording"}},
        {HideToTray, true, {"finish-edit", "stop-recording"}},
        {ExitDriver, true, {"finish-edit", "stop-recording"}},
        // Looking around and the repeat settings: the recording goes on.
        {PageTab, true, {"finish-edit"}},
        {PickMacro, true, {"finish-edit"}},
        {ToggleRepeat, true, {"finish-edit"}},
        {ProfileEdit, true, {"finish-edit"}},
        {Record, true, {"finish-edit"}},
        // Deleting a macro and the event menu wait for the recording's end.
        {DeleteMacro, false, {}},
        {EventMenu, false, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        // The stop hook cleared the flag in the cases before, so it is set anew for each command.
        state.macros.isRecording = true;
        EXPECT_EQ(gate.Enter(c.command), c.runs) << static_cast<int>(c.command);
        EXPECT_EQ(calls, c.calls) << static_cast<int>(c.command);
    }
}

TEST_F(CommandGateTest, WithoutARecordingOnlyTheDelayEditIsFinished) {
    // Walks the commands by number, which needs the enumerators to run from 0 without gaps.
    // DeleteMacro and EventMenu, refused during a recording, pass here.
    for (int i = 0; i < kUserCommandCount; ++i) {
        calls.clear();
        const auto command = static_cast<UserCommand>(i);
        EXPECT_TRUE(gate.Enter(command)) << i;
        EXPECT_EQ(calls, std::vector<std::string>{"finish-edit"}) << i;
    }
}

TEST_F(CommandGateTest, CommandsThatWouldDropUnsavedMacrosAsk) {
    struct Case {
        int answer;
        bool runs;
        bool libraryWritten;
        bool stillUnsaved;
    };
    const Case cases[] = {
        {kSaveMacros, true, true, false},
        {kDropMacros, true, false, false},
        {kCancelCommand, false, false, true},
    };
    for (UserCommand command : {UserCommand::LanguageSwitch, UserCommand::ImportMacros, UserCommand::ExitDriver}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(command) << " answer " << c.answer);
            // Read before the edit, so that the comparison below shows whether the answer led to a
            // write.
            const std::string before = LibraryBytes();
            EditMacro();
            calls.clear();
            answer = c.answer;
            EXPECT_EQ(gate.Enter(command), c.runs);
            // The question comes after the delay edit is closed, so a delay still being typed can
            // count among the changes it asks about.
            EXPECT_EQ(calls, (std::vector<std::string>{"finish-edit", "ask"}));
            EXPECT_EQ(asked, UnsavedMacrosQuestion(1).text);
            EXPECT_EQ(LibraryBytes() != before, c.libraryWritten);
            EXPECT_EQ(state.macros.HasUnsavedChanges(), c.stillUnsaved);
            // Saved: the file holds the edit; dropped: the table is the file again.
            EXPECT_EQ(state.macros.userMacros()[1].DelayAfter(0), c.answer == kDropMacros ? 0 : 777);
            // Back to the saved library for the next case.
            state.macros.RevertToSaved();
            // After the Save answer the saved state itself holds 777, so reverting is not enough.
            // Without setting 0 and saving again, the next EditMacro would put 777 over 777 and
            // change nothing.
            state.macros.EditUserMacro(1, [](MacroRecord& r) { r.SetDelayAfter(0, 0); });
            ASSERT_TRUE(SaveUserMacroLibrary(state));
        }
    }
}

TEST_F(CommandGateTest, NothingIsAskedWhenEverythingIsSavedOrForOtherCommands) {
    // With this answer a question asked by mistake would also refuse the command, so Enter
    // returning true is a second sign that none was asked.
    answer = kCancelCommand;
    EXPECT_TRUE(gate.Enter(UserCommand::LanguageSwitch));
    EditMacro();
    for (UserCommand command : {UserCommand::Reset, UserCommand::Apply, UserCommand::PageTab,
                                UserCommand::SetRepeatCount, UserCommand::ExportMacros})
        EXPECT_TRUE(gate.Enter(command));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ask"), 0);
}

TEST_F(CommandGateTest, ASaveThatFailsSaysSoAndDropsNothing) {
    // The folder does not exist, so the library cannot be written there. The user chose Save, yet
    // the command must not go on, because a language switch would then lose the edit.
    state.macroLibraryPath = dir.File("no-such-folder/Macro_EN.dat");
    EditMacro();
    answer = kSaveMacros;
    EXPECT_FALSE(gate.Enter(UserCommand::LanguageSwitch));
    EXPECT_EQ(calls.back(), "message " + LibraryNotWrittenMessage(1, state.macroLibraryPath));
    EXPECT_TRUE(state.macros.HasUnsavedChanges());
}

TEST_F(CommandGateTest, AnEndWithNobodyToAskKeepsUnsavedMacrosBesideTheLibrary) {
    const std::string kept = KeptMacrosPathFor(state.macroLibraryPath);
    EXPECT_EQ(kept, dir.File("Macro_EN.unsaved.dat"));
    EXPECT_TRUE(gate.Enter(UserCommand::EndUnattended));
    EXPECT_FALSE(std::filesystem::exists(kept)) << "nothing unsaved, nothing kept";

    const std::string before = LibraryBytes();
    EditMacro();
    state.macros.isRecording = true;
    EXPECT_TRUE(gate.Enter(UserCommand::EndUnattended));
    // The first entry comes from the earlier call with nothing unsaved, the other two from this
    // one. No "ask" appears although a macro was edited.
    EXPECT_EQ(calls, (std::vector<std::string>{"finish-edit", "finish-edit", "stop-recording"}));
    EXPECT_EQ(LibraryBytes(), before) << "the library itself is left alone";
    // The kept file has the library's own format and holds the full table, both macros and not
    // just the changed one.
    ini::Snapshot file = ini::Snapshot::Load(kept);
    const std::vector<MacroRecord> records = ReadMacroRecords(file, kUserMacroLimit);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].DelayAfter(0), 777);
}

TEST_F(CommandGateTest, OnceTheProgramEndsEveryCommandIsRefused) {
    ending = true;
    // The check for the end comes before the other steps: not even the delay edit is closed, and
    // ExitDriver is refused as well.
    EXPECT_FALSE(gate.Enter(UserCommand::Apply));
    EXPECT_FALSE(gate.Enter(UserCommand::ExitDriver));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CommandGateTest, AQuestionAnsweredAfterTheProgramEndedDoesNothing) {
    EditMacro();
    const std::string before = LibraryBytes();
    answer = kSaveMacros;
    CommandGateHooks hooks = Hooks();
    // The fixture's gate already has its hooks, so a second gate on the same state gets this one.
    // The end is not yet known when Enter starts, so the gate has to check again once the question
    // returns, before it acts on the Save answer.
    hooks.ask = [this](const Question&) {
        ending = true; // SIGTERM while the question is open
        return kSaveMacros;
    };
    CommandGate endingGate(state, std::move(hooks));
    EXPECT_FALSE(endingGate.Enter(UserCommand::LanguageSwitch));
    EXPECT_EQ(LibraryBytes(), before);
}

} // namespace
