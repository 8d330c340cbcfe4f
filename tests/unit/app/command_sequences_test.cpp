// Commands that meet a long-lived state (a recording, an open delay edit,
// unsaved macros) on the real main window after a real start-up over the
// shipped files: each order of clicks here lost a macro before the window
// passed every command through its gate.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "EventListMenu.h"
#include "FakeKeyboardCapture.h"
#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/Startup.h"
#include "device/hid/SimulatedMouse.h"
#include "macro/MacroLibrary.h"
#include "program/MacroFiles.h"
#include "program/ProgramState.h"
#include "settings/IniStore.h"
#include "state/Messages.h"
#include "ui/LanguageMenus.h"
#include "ui/MacroControls.h"
#include "ui/model/PaintPlan.h"

namespace {

// X11 key codes of A and B.
constexpr uint32_t kKeyA = 38, kKeyB = 56;

// SetUp fills a program folder and binds the window to test doubles, but loads nothing. A test
// calls Start or StartOnTheMacroPage itself, so it can first change the files that the start-up
// will read.
class CommandSequences : public testing::Test {
protected:
    void SetUp() override {
        CopyShippedProgramFolder(dir.path());
        // The paths must point into the copied folder before Start, because the start-up loads
        // through them and the tests look for its writes there.
        SetProgramPaths(state, dir.path().string());
        ctx.menus = &menus;
        window.Bind(state, mouse, pointer, ctx.fonts);
        window.UseProgramServices(prompts, &menus, [this] { ExitDriver(ctx); });
        window.BindMacroPage(prompts, keyboard, &menus.contextMenu);
    }
    void TearDown() override { window.hide(); }

    // The program's start-up, as far as the window and the mouse; the shipped
    // settings are in English.
    void Start() {
        ASSERT_TRUE(InitMainWindow(ctx));
        window.show();
        ASSERT_TRUE(ConnectMouse(ctx));
        FinishStartup(ctx);
        // Drops what the start-up sent to the mouse, so that reports counted later come from the
        // test's own commands.
        mouse.ClearReports();
    }
    // Most tests work on the macro page, and they use the event list without a null check, so its
    // presence is asserted here.
    void StartOnTheMacroPage() {
        Start();
        ClickMain(MainEntry::AdvancedTab);
        ASSERT_NE(Events(), nullptr);
    }

    // Clicks the middle of the entry: one at x 20 with width 20 is hit at x 30. The move comes
    // first, as with a real mouse, and the release reports no held button because Qt leaves the
    // released one out. sendEvent returns after the window has handled the event, so prompt
    // answers must be set before the click that needs them.
    void ClickAt(const LayoutEntry& e) {
        const QPointF p(e.x + e.width / 2, e.y + e.height / 2);
        for (auto [type, button, held] :
             {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
              std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent event(type, p, window.mapToGlobal(p), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        }
    }
    // The position is read from the skin at the time of the click, so the skin must have been
    // loaded by Start.
    void ClickMain(int entry) { ClickAt(state.skin.mainLayout[static_cast<std::size_t>(entry)]); }
    void ClickAdvanced(int entry) { ClickAt(state.skin.advancedLayout[static_cast<std::size_t>(entry)]); }

    // The macro page's controls are found by number, and the cast gives null if the control is of
    // another type.
    QLineEdit* NameField() { return qobject_cast<QLineEdit*>(window.MacroControl(1)); }
    MacroListBox* MacroList() { return dynamic_cast<MacroListBox*>(window.MacroControl(2)); }
    CEditableListBox* Events() { return window.EventList(); }
    // A reference into the live state. A test that compares before and after must take a copy
    // first.
    const MacroRecord& Macro(int i) { return state.macros.userMacros()[i]; }
    // The user's own pick of a macro in the list.
    void PickMacro(int line) { MacroList()->setCurrentRow(line); }
    // One key gives two events, a press and a release. With the delay between them the list shows
    // three lines.
    void Type(uint32_t key) {
        keyboard.Key(true, key);
        keyboard.Key(false, key);
    }

    // Modify Delay on `line` (a delay line) and `text` typed into the editor,
    // left open.
    void TypeDelay(int line, const QString& text) {
        RightClickEventLine(*Events(), line, [](QMenu& menu) { ActionNamed(menu, "Modify Delay")->trigger(); });
        ASSERT_NE(Events()->Editor(), nullptr);
        Events()->Editor()->setText(text);
    }
    void Delete(int line) {
        RightClickEventLine(*Events(), line, [](QMenu& menu) { ActionNamed(menu, "Delete")->trigger(); });
    }

    // Raw bytes, so a test can show that a file was left exactly as it was. A file that cannot be
    // opened reads as empty.
    std::string Bytes(const std::string& name) const {
        std::ifstream in(dir.File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Reads the library from disk again, apart from the macros in memory, so it shows what was
    // really saved.
    std::vector<MacroRecord> LibraryFile(const std::string& name) const {
        ini::Snapshot file = ini::Snapshot::Load(dir.File(name));
        return ReadMacroRecords(file, kUserMacroLimit);
    }
    // Looks in a fresh paint plan for the text at the hint's position, since the unsaved mark is
    // drawn in the same place as the caption. The result is empty if no text is painted there.
    std::string ShownHint() const {
        const PaintPlan plan = PlanMainWindow(state);
        const LayoutEntry& hint = state.skin.advancedLayout[AdvancedEntry::LibraryHint];
        for (const PaintOp& op : plan.ops)
            if (op.kind == PaintOp::Kind::Text && op.x == hint.x && op.y == hint.y)
                return op.text;
        return {};
    }

    // Members are built in the order they are declared, so the application exists before the menus
    // and the window.
    QApplication& app = TestApp(); // before any widget
    TempDir dir;
    ProgramState state;
    SimulatedMouse mouse;
    RecordingPointer pointer;
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    FakeKeyboardCapture keyboard;
    LanguageMenus menus;
    // Declared after the state and the doubles it is bound to, so it is destroyed before them. The
    // context below refers to all of these and comes last for the same reason.
    CQOR_ZIrudaDlg window;
    AppContext ctx{state, mouse, pointer, prompts, launcher, &window, {}, false};
};

// --- A recording meets a command that reloads the macros ---------------------------

TEST_F(CommandSequences, ALanguageSwitchEndsTheRecordingFirstAndLeavesTheOtherLibraryAlone) {
    StartOnTheMacroPage();
    // Taken before the recording, to show at the end that neither the keys nor the save reached
    // the other language's file.
    const std::string chinese = Bytes("Macro_CN.dat");
    PickMacro(2);
    ClickAdvanced(AdvancedEntry::Record);
    Type(kKeyA);
    // Save is answered while the English library is still the loaded one, so the recording must go
    // to Macro_EN.dat before the Chinese macros replace it in memory.
    prompts.answers = {kSaveMacros};
    ClickMain(MainEntry::Chinese);

    EXPECT_FALSE(state.macros.isRecording);
    EXPECT_FALSE(keyboard.Active()) << "the keyboard is given back";
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].text, UnsavedMacrosQuestion(1).text);
    // Language 0 is Chinese and 1 is English, as the clicks in these tests show.
    EXPECT_EQ(state.language, 0);
    Type(kKeyB); // nobody records any more

    EXPECT_EQ(Bytes("Macro_CN.dat"), chinese);
    EXPECT_EQ(Macro(5).eventCount, 12) << "the Chinese macros are the Chinese file's";
    EXPECT_FALSE(state.macros.HasUnsavedChanges());
    // Macro 2 was picked before recording, so the two events must be in slot 2 of the English
    // file, with the other five macros still around it.
    const std::vector<MacroRecord> english = LibraryFile("Macro_EN.dat");
    ASSERT_EQ(english.size(), 6u);
    EXPECT_EQ(MacroNameUtf8(english[2]), "Save");
    ASSERT_EQ(english[2].eventCount, 2) << "recorded into the macro that was shown";
    // The X11 key code 38 given to the fake keyboard is stored as 0x04 in the macro.
    EXPECT_EQ(english[2].events[0], (MacroEvent{0x04, kActionPress}));
    EXPECT_EQ(english[2].events[1], (MacroEvent{0x04, kActionRelease}));
}

// Cancel stops the language switch but not the end of the recording: the macro keeps its two
// events in memory, marked unsaved, and the file stays as it was.
TEST_F(CommandSequences, CancellingTheQuestionKeepsTheLanguageAndTheRecordedMacro) {
    StartOnTheMacroPage();
    const std::string englishFile = Bytes("Macro_EN.dat");
    PickMacro(1);
    ClickAdvanced(AdvancedEntry::Record);
    Type(kKeyA);
    prompts.answers = {kCancelCommand};
    ClickMain(MainEntry::Chinese);
    EXPECT_EQ(state.language, 1);
    EXPECT_FALSE(state.macros.isRecording);
    EXPECT_EQ(Macro(1).eventCount, 2);
    EXPECT_TRUE(state.macros.HasUnsavedChanges());
    EXPECT_EQ(Bytes("Macro_EN.dat"), englishFile);
    // Two events and the delay between them.
    EXPECT_EQ(Events()->count(), 3);

    // Even a switch to the language shown reloads, so it asks too.
    prompts.answers = {kDropMacros};
    ClickMain(MainEntry::English);
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(Macro(1).eventCount, 2) << "the file's Rapid Click again";
    // The recorded macro had two events as well, so the count alone proves nothing. The mouse
    // button code in the first event shows that the file's macro is back.
    EXPECT_EQ(Macro(1).events[0], (MacroEvent{kLeftButtonCode, kActionPress}));
    EXPECT_FALSE(state.macros.HasUnsavedChanges());
}

TEST_F(CommandSequences, ResetAndImportEndTheRecordingBeforeTheyReplaceTheMacros) {
    StartOnTheMacroPage();
    PickMacro(2);
    ClickAdvanced(AdvancedEntry::Record);
    // The key is still down when Reset is clicked. Its release comes after the macros have been
    // replaced, and a recording still running would add it to the new ones.
    keyboard.Key(true, kKeyA);
    ClickMain(MainEntry::Reset);
    EXPECT_FALSE(state.macros.isRecording);
    keyboard.Key(false, kKeyA);
    const std::vector<MacroRecord> defaults = LibraryFile("skins/INI_EN/defMacro.dat");
    // Compares whole records, so a stray release in macro 2, where the recording ran, would show.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Macro(i), defaults[static_cast<std::size_t>(i)]) << "macro " << i;

    // Two macros are enough: the recording below runs in slot 1, and after the import that slot
    // holds defaults[5], where a late release would be noticed.
    const MacroRecord imported[] = {defaults[3], defaults[5]};
    ASSERT_TRUE(SaveMacroRecords(dir.File("imported.dat"), imported));
    PickMacro(1);
    ClickAdvanced(AdvancedEntry::Record);
    keyboard.Key(true, kKeyB);
    // The import first asks about the unsaved macros and then for a file, so both answers must be
    // ready before the click.
    prompts.answers = {kDropMacros};
    prompts.fileAnswers = {dir.File("imported.dat")};
    ClickAdvanced(AdvancedEntry::MacroImport);
    EXPECT_FALSE(state.macros.isRecording);
    keyboard.Key(false, kKeyB);
    EXPECT_EQ(Macro(0), imported[0]);
    EXPECT_EQ(Macro(1), imported[1]) << "no release without its press";
}

// Selection and current line are two things in a Qt list, and Ctrl+click clears the first while
// the second stays. Record has to follow the macro shown rather than fall back to the first one.
TEST_F(CommandSequences, RecordWithNoLineSelectedRecordsTheMacroShown) {
    StartOnTheMacroPage();
    const MacroRecord first = Macro(0);
    PickMacro(3);
    // A Ctrl+click takes the selection away; the list still shows macro 3.
    const QPoint at = MacroList()->visualItemRect(MacroList()->item(3)).center();
    // Sent to the viewport, because a Qt item view takes its mouse events there and visualItemRect
    // gives viewport coordinates.
    QMouseEvent press(QEvent::MouseButtonPress, at, MacroList()->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(MacroList()->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, MacroList()->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(MacroList()->viewport(), &release);
    // Makes sure that the selection is really gone, without which the rest would test the ordinary
    // case.
    ASSERT_EQ(MacroList()->SelectedLine(), -1);

    // The first click starts the recording and the second one ends it.
    ClickAdvanced(AdvancedEntry::Record);
    Type(kKeyA);
    ClickAdvanced(AdvancedEntry::Record);
    EXPECT_EQ(Macro(0), first);
    EXPECT_EQ(Macro(3).eventCount, 2);
    EXPECT_EQ(MacroNameUtf8(Macro(3)), "Copy All");
    // Recording also selects the line again, so the list and the recorded macro agree.
    EXPECT_EQ(MacroList()->SelectedLine(), 3);
}

// --- New with a name that exists -------------------------------------------------

TEST_F(CommandSequences, NewWithAnExistingNameShowsThatMacroSoTheMenuActsOnWhatIsShown) {
    // Adding a name that is already in the library makes no seventh macro. The list moves to the
    // existing one in slot 4, and the name field and the event list must move with it.
    StartOnTheMacroPage();
    PickMacro(0); // Double Click, 4 events
    const MacroRecord doubleClick = Macro(0);
    NameField()->setText("Select Line");
    ClickAdvanced(AdvancedEntry::AddMacro);
    EXPECT_EQ(state.macros.userMacroCount(), 6);
    EXPECT_EQ(MacroList()->SelectedLine(), 4);
    EXPECT_EQ(NameField()->text(), "Select Line");
    // The list must show the lines of macro 4 and not those of Double Click, which was picked
    // before.
    ASSERT_EQ(Events()->count(), 2 * Macro(4).eventCount - 1);
    EXPECT_EQ(Events()->LineText(0), "[↓]HOME");

    // The menu acts on the shown list. If the list and the current macro disagreed, the event
    // would be taken from Double Click instead.
    Delete(0);
    EXPECT_EQ(Macro(0), doubleClick);
    EXPECT_EQ(Macro(4).eventCount, 5);
}

// --- A delay typed into the editor -------------------------------------------------

TEST_F(CommandSequences, ATypedDelayIsStoredBySetAndSurvivesLeavingThePage) {
    // Three ways to leave an open delay edit are tried in turn: Set, another page and the Repeat
    // option. Each must store the typed number in the event the line belongs to.
    StartOnTheMacroPage();
    PickMacro(2);
    TypeDelay(1, "500");
    // Set has to close the editor and store its text before it writes the library, or the file
    // would get the old delay.
    ClickAdvanced(AdvancedEntry::ApplyRepeatCount);
    EXPECT_EQ(Events()->Editor(), nullptr);
    EXPECT_EQ(Macro(2).DelayAfter(0), 500);
    EXPECT_EQ(LibraryFile("Macro_EN.dat")[2].DelayAfter(0), 500) << "Set wrote the typed delay";

    TypeDelay(3, "600");
    ClickMain(MainEntry::MainTab);
    EXPECT_EQ(Macro(2).DelayAfter(1), 600);
    ClickMain(MainEntry::AdvancedTab);
    // The list is shown again on return to the page, so this line proves that the value reached
    // the macro and not just the editor.
    EXPECT_EQ(Events()->LineText(3), "    600ms");

    TypeDelay(5, "700");
    ClickAdvanced(AdvancedEntry::Repeat);
    EXPECT_EQ(Macro(2).DelayAfter(2), 700);
}

TEST_F(CommandSequences, ADelayLeftOpenAcrossADeleteNeverLandsInTheNextMacro) {
    StartOnTheMacroPage();
    PickMacro(2);
    // Copied before the delete, because the macro in slot 3 moves down to slot 2.
    const MacroRecord next = Macro(3);
    TypeDelay(1, "777");
    // The open edit belongs to the macro being deleted. If it were stored after the delete, 777
    // would land in the macro that has just moved into slot 2.
    ClickAdvanced(AdvancedEntry::DeleteMacro);
    EXPECT_EQ(Events()->Editor(), nullptr);
    EXPECT_EQ(Macro(2), next);
}

TEST_F(CommandSequences, ARebuildUnderAnOpenEditOnAScrolledListShowsEachLineOnce) {
    MacroRecord longMacro{};
    SetMacroName(longMacro, "Long");
    longMacro.SetRepeatCount(1);
    longMacro.eventCount = 40;
    // Twenty keys, each with action 1 and then 2: k = 0 and 1 give code 4, k = 38 and 39 give code
    // 23.
    for (int k = 0; k < 40; ++k) {
        longMacro.events[k] = {static_cast<uint8_t>(4 + k / 2), static_cast<uint8_t>(k % 2 + 1)};
        longMacro.SetDelayAfter(k, 30);
    }
    const MacroRecord library[] = {longMacro};
    // Written before the start, so the window loads this one macro as its whole library.
    ASSERT_TRUE(SaveMacroRecords(dir.File("Macro_EN.dat"), library));
    StartOnTheMacroPage();
    // 40 events and the 39 delays between them. The delay set after the last event has no line.
    ASSERT_EQ(Events()->count(), 79);
    // The last delay line, (77 - 1) / 2 = 38, so the edit belongs to DelayAfter(38). It lies far
    // enough down that the list has to scroll, which the next check confirms.
    TypeDelay(77, "4321");
    ASSERT_GT(Events()->verticalScrollBar()->value(), 0);

    prompts.answers = {kSaveMacros};
    ClickMain(MainEntry::Chinese);
    // The open edit must be stored before the save, and the save must come before the switch, for
    // 4321 to be in the English file.
    EXPECT_EQ(LibraryFile("Macro_EN.dat")[0].DelayAfter(38), 4321);
    EXPECT_EQ(state.language, 0);
    // The list was rebuilt for the Chinese macro with no line left over from the 79 before.
    EXPECT_EQ(Events()->count(), 2 * Macro(state.macros.currentMacro).eventCount - 1);
}

// --- Unsaved macros -------------------------------------------------------------------

TEST_F(CommandSequences, ThePageMarksUnsavedMacrosUntilSetWritesThem) {
    StartOnTheMacroPage();
    // Kept as a copy of the skin's caption, which is what the page shows while nothing is unsaved.
    const std::string hint = state.skin.advancedLayout[AdvancedEntry::LibraryHint].caption;
    EXPECT_EQ(ShownHint(), hint);
    // Changing the repeat option is enough to make the macro differ from the file.
    ClickAdvanced(AdvancedEntry::Repeat);
    EXPECT_EQ(ShownHint(), UnsavedMacrosMark(1));
    ClickAdvanced(AdvancedEntry::ApplyRepeatCount);
    EXPECT_EQ(ShownHint(), hint);

    // An export over the library file itself saves it too.
    ClickAdvanced(AdvancedEntry::Repeat);
    // The export goes to the path the library was loaded from, so afterwards memory and library
    // file agree and the mark must go.
    prompts.fileAnswers = {dir.File("Macro_EN.dat")};
    ClickAdvanced(AdvancedEntry::MacroExport);
    EXPECT_EQ(ShownHint(), hint);
}

TEST_F(CommandSequences, ImportAndTheUsersExitAskFirstAndCancelChangesNothing) {
    StartOnTheMacroPage();
    ClickAdvanced(AdvancedEntry::Repeat);
    // A copy of the edited macro, used twice: to show that the cancelled import left it alone and
    // that the later save wrote exactly this.
    const MacroRecord edited = Macro(state.macros.currentMacro);
    prompts.answers = {kCancelCommand};
    // A file is on offer although it should not be asked for, so an import that went on after
    // Cancel would show in the macros.
    prompts.fileAnswers = {dir.File("Macro_CN.dat")};
    ClickAdvanced(AdvancedEntry::MacroImport);
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.fileRequests.empty()) << "cancelled before the file dialog";
    EXPECT_EQ(Macro(state.macros.currentMacro), edited);

    prompts.answers = {kCancelCommand};
    // Asks the gate directly, without an exit behind it. False means that the command must not
    // run, and Cancel leaves the macros unsaved.
    EXPECT_FALSE(window.BeforeCommand(UserCommand::ExitDriver));
    EXPECT_TRUE(state.macros.HasUnsavedChanges());
    prompts.answers = {kSaveMacros};
    // With Save the gate writes the library first and then lets the command through.
    EXPECT_TRUE(window.BeforeCommand(UserCommand::ExitDriver));
    EXPECT_EQ(LibraryFile("Macro_EN.dat")[static_cast<std::size_t>(state.macros.currentMacro)], edited);
}

// Without a user there can be no question, and the end must neither lose the recording nor change
// the library without leave. The macros go to a file of their own beside it.
TEST_F(CommandSequences, AnEndWithNobodyToAskKeepsTheMacrosAndTheNextStartOffersThem) {
    StartOnTheMacroPage();
    const std::string library = Bytes("Macro_EN.dat");
    PickMacro(4);
    ClickAdvanced(AdvancedEntry::Record);
    Type(kKeyA);
    // Called directly, past the window's gate, while the recording is still running.
    ExitDriver(ctx); // the mouse unplugged in the middle of it
    EXPECT_FALSE(keyboard.Active());
    EXPECT_EQ(Bytes("Macro_EN.dat"), library);
    const std::vector<MacroRecord> kept = LibraryFile("Macro_EN.unsaved.dat");
    ASSERT_EQ(kept.size(), 6u);
    // The running recording was closed and is among the kept macros, in the slot it was made in.
    EXPECT_EQ(kept[4].eventCount, 2);
    EXPECT_TRUE(mouse.Reports().size() >= 1u);
    EXPECT_FALSE(window.BeforeCommand(UserCommand::Apply)) << "nothing after the end";
}

// The program started again over the files an earlier start left behind.
class NextStart : public CommandSequences {
public:
    // A whole fixture used as an ordinary object inside another test, so the constructor and the
    // destructor do what gtest would do around a test. SetUp goes first because it lays down the
    // shipped files, which the earlier start's files then overwrite. The copy is this object's
    // own, so the earlier folder stays as it was.
    explicit NextStart(const std::filesystem::path& files) {
        SetUp();
        std::filesystem::copy(files, dir.path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    ~NextStart() override { TearDown(); }
    // Needed because testing::Test leaves it pure virtual; gtest never runs this object as a test.
    void TestBody() override {}
    using CommandSequences::ClickAdvanced;
    using CommandSequences::dir;
    using CommandSequences::LibraryFile;
    using CommandSequences::prompts;
    using CommandSequences::StartOnTheMacroPage;
    using CommandSequences::state;
};

// --- Deleting a macro that buttons are bound to ---------------------------------------

class BoundMacros : public CommandSequences {
protected:
    // The value a button holds when it plays the user macro in that slot.
    static constexpr int32_t Code(int slot) { return ButtonFunction::FirstUserMacro + slot; }
    // Writes to the settings file directly and so must come before the start, which reads the
    // buttons from it.
    void Bind(int profile, int button, int32_t code) {
        ASSERT_TRUE(ini::WriteInt(dir.File("config.ini"), "Config" + std::to_string(profile),
                                  "K" + std::to_string(button), code));
    }
    // A missing key reads as 4 and not 0, because 0 is what the tests expect of a button whose
    // macro is gone.
    int32_t Stored(int profile, int button) {
        return ini::ReadInt(dir.File("config.ini"), "Config" + std::to_string(profile),
                            "K" + std::to_string(button), 4);
    }
    // Buttons 3 and 4 of profile 1 (and its applied copy) play Select Line
    // and Save; button 5 of profile 2 plays Type Hello.
    void BindAndStart() {
        for (int profile : {1, 6}) {
            Bind(profile, 3, Code(4));
            Bind(profile, 4, Code(2));
        }
        Bind(2, 5, Code(5));
        StartOnTheMacroPage();
        PickMacro(2); // Save
        // Deleting slot 2 moves the later macros down by one: Copy All from 3 to 2, Select Line
        // from 4 to 3 and Type Hello from 5 to 4. The buttons bound to them have to follow.
        ClickAdvanced(AdvancedEntry::DeleteMacro);
        ASSERT_EQ(state.macros.userMacroCount(), 5);
    }
};

TEST_F(BoundMacros, ButtonsKeepTheirMacrosInMemoryAndInTheFileOnceSaved) {
    BindAndStart();
    // Follows the macro and not the slot: Code(4) becomes Code(3) in memory as soon as the macro
    // is deleted.
    EXPECT_EQ(state.profile.K[3], Code(3)) << "Select Line moved down a slot, and its button with it";
    EXPECT_EQ(state.profile.K[4], 0) << "the deleted macro's button plays nothing";

    // Not saved yet: the settings file still names the library file's
    // macros, the deleted one included, which the library file still holds.
    ClickMain(MainEntry::Apply);
    for (int profile : {1, 6}) {
        EXPECT_EQ(Stored(profile, 3), Code(4)) << "Config" << profile;
        EXPECT_EQ(Stored(profile, 4), Code(2)) << "Config" << profile;
    }

    ClickAdvanced(AdvancedEntry::ApplyRepeatCount); // Set writes the library
    EXPECT_EQ(MacroNameUtf8(LibraryFile("Macro_EN.dat")[3]), "Select Line");
    for (int profile : {1, 6}) {
        EXPECT_EQ(Stored(profile, 3), Code(3)) << "Config" << profile;
        EXPECT_EQ(Stored(profile, 4), 0) << "Config" << profile << ": its macro is gone";
    }
    // Profile 2 was not the one shown, yet its button is rewritten in the file from Code(5) to
    // Code(4) by the same save.
    EXPECT_EQ(Stored(2, 5), Code(4));
    // The profile tabs follow one another, so this one opens profile 2 and loads the buttons just
    // rewritten.
    ClickMain(MainEntry::FirstProfileTab + 1);
    EXPECT_EQ(state.profile.K[5], Code(4));
    // The button's new code leads to the macro it was bound to at the start.
    EXPECT_EQ(MacroNameUtf8(Macro(4)), "Type Hello");
}

TEST_F(BoundMacros, DroppingTheDeletionPutsTheButtonsBack) {
    BindAndStart();
    ClickMain(MainEntry::FirstProfileTab + 1); // a profile read while the deletion is unsaved
    // The file still holds Code(5) here. The profile is translated to the macros in memory as it
    // is read.
    EXPECT_EQ(state.profile.K[5], Code(4));
    ClickMain(MainEntry::FirstProfileTab);
    // Read again from the file, which still says Code(2), and shown as 0 because that macro is
    // deleted in memory.
    EXPECT_EQ(state.profile.K[4], 0);
    ClickMain(MainEntry::Apply); // between the deletion and its drop
    prompts.answers = {kDropMacros};
    // A click on the language already shown reloads the library, and with Drop this undoes the
    // deletion.
    ClickMain(MainEntry::English);
    EXPECT_EQ(state.macros.userMacroCount(), 6);
    EXPECT_EQ(state.profile.K[3], Code(4));
    EXPECT_EQ(state.profile.K[4], Code(2)) << "the deleted macro's button has it again at once";

    // An Apply after the drop sends and stores the buttons as before the deletion.
    ClickMain(MainEntry::Apply);
    for (int profile : {1, 6}) {
        EXPECT_EQ(Stored(profile, 3), Code(4)) << "Config" << profile;
        EXPECT_EQ(Stored(profile, 4), Code(2)) << "Config" << profile;
    }
    EXPECT_EQ(Stored(2, 5), Code(5));
    ClickMain(MainEntry::FirstProfileTab + 1);
    EXPECT_EQ(state.profile.K[5], Code(5));
}

// An unsaved deletion kept at an end with nobody to ask, restored at the
// next start and saved there: every button of the five profiles and the
// applied copy ends on the macro it named, as when Set follows the Delete.
TEST_F(BoundMacros, ADeletionKeptAtAnEndMovesTheButtonsOnceRestoredAndSaved) {
    // Further profiles bound to Type Hello, so the test covers profiles that are not opened in
    // either start.
    for (int profile : {3, 4, 5})
        Bind(profile, 0, Code(5));
    BindAndStart();
    ExitDriver(ctx); // the mouse unplugged before Set
    ASSERT_TRUE(std::filesystem::exists(dir.File("Macro_EN.unsaved.dat")));
    // The library file still holds six macros, and the stored codes must go on matching it until a
    // library without the deleted macro is saved.
    EXPECT_EQ(Stored(1, 3), Code(4)) << "the end changes no button";

    // A second program over a copy of the files as the end left them, kept macros included.
    NextStart next(dir.path());
    next.prompts.answers = {kRestoreKeptMacros};
    next.StartOnTheMacroPage();
    ASSERT_EQ(next.state.macros.userMacroCount(), 5);
    // The start reads Code(4) from the settings and must apply the kept deletion to it, though
    // nothing in this run deleted a macro.
    EXPECT_EQ(next.state.profile.K[3], Code(3)) << "Select Line is restored one slot down";
    EXPECT_EQ(next.state.profile.K[4], 0) << "the deleted macro's button plays nothing";

    next.ClickAdvanced(AdvancedEntry::ApplyRepeatCount); // Set writes the library
    // Reads the second start's folder, where Stored would read the first one's.
    const auto stored = [&](int profile, int button) {
        return ini::ReadInt(next.dir.File("config.ini"), "Config" + std::to_string(profile),
                            "K" + std::to_string(button), 4);
    };
    for (int profile : {1, 6}) {
        EXPECT_EQ(stored(profile, 3), Code(3)) << "Config" << profile;
        EXPECT_EQ(stored(profile, 4), 0) << "Config" << profile;
    }
    EXPECT_EQ(stored(2, 5), Code(4));
    // Each moves by one slot exactly: a second shift would give Code(3).
    for (int profile : {3, 4, 5})
        EXPECT_EQ(stored(profile, 0), Code(4)) << "Config" << profile;
    const std::vector<MacroRecord> library = next.LibraryFile("Macro_EN.dat");
    EXPECT_EQ(MacroNameUtf8(library[3]), "Select Line");
    EXPECT_EQ(MacroNameUtf8(library[4]), "Type Hello");
}

// Macros kept without the slots they came from (by an older program), or
// beside slots that do not fit the library file, are matched by name.
TEST_F(BoundMacros, AKeptDeletionWithoutFittingSlotsFollowsTheMacrosByName) {
    // The library as it is after deleting Save, built by hand so that each case can choose what is
    // stored beside it.
    std::vector<MacroRecord> withoutSave = LibraryFile("Macro_EN.dat");
    withoutSave.erase(withoutSave.begin() + 2);
    Bind(1, 3, Code(4)); // Select Line
    Bind(1, 4, Code(2)); // Save
    // The library file has six macros, and the slots that fit this deletion are 0 1 3 4 5, filled
    // up with -1 to twelve. Used as they stand, the second case would leave Save's button on slot
    // 2, now Copy All, and the third would put Select Line's button on slot 4, now Type Hello. The
    // fourth lists five slots instead of twelve. By name, Select Line is found in slot 3 and Save
    // nowhere.
    const std::pair<const char*, std::vector<ini::KeyValue>> cases[] = {
        {"no slots", {}},
        {"slots for a library of 7", {{"macroNum", "7"}, {"fileSlots", "0 1 2 3 4 -1 -1 -1 -1 -1 -1 -1"}}},
        {"two slots from one macro", {{"macroNum", "6"}, {"fileSlots", "0 1 1 3 4 -1 -1 -1 -1 -1 -1 -1"}}},
        {"too few slots", {{"macroNum", "6"}, {"fileSlots", "0 1 3 4 5"}}},
    };
    for (const auto& [name, keptFrom] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SaveMacroRecords(dir.File("Macro_EN.unsaved.dat"), withoutSave));
        if (!keptFrom.empty()) {
            ASSERT_TRUE(ini::WriteStrings(dir.File("Macro_EN.unsaved.dat"), "KeptFrom", keptFrom));
        }
        // Each case runs in its own copy, so the save at its end does not change the buttons the
        // next case starts with.
        NextStart next(dir.path());
        next.prompts.answers = {kRestoreKeptMacros};
        next.StartOnTheMacroPage();
        EXPECT_EQ(next.state.profile.K[3], Code(3));
        EXPECT_EQ(next.state.profile.K[4], 0);
        next.ClickAdvanced(AdvancedEntry::ApplyRepeatCount);
        // The save writes the codes matched by name, so the file agrees with what the buttons
        // showed in memory.
        EXPECT_EQ(ini::ReadInt(next.dir.File("config.ini"), "Config1", "K3", 4), Code(3));
        EXPECT_EQ(ini::ReadInt(next.dir.File("config.ini"), "Config1", "K4", 4), 0);
    }
}

class KeptMacrosAtStart : public CommandSequences {
protected:
    // Stands for an earlier end that kept its macros. The kept library differs from the saved one
    // in a single delay, 4444, by which a test can tell which of the two is loaded. It must run
    // before Start, which looks for the file.
    void KeepALibrary() {
        std::vector<MacroRecord> records = LibraryFile("Macro_EN.dat");
        records[0].SetDelayAfter(0, 4444);
        ASSERT_TRUE(SaveMacroRecords(dir.File("Macro_EN.unsaved.dat"), records));
    }
};

TEST_F(KeptMacrosAtStart, RestoreBringsThemBackUnsavedAndTheFileGoes) {
    KeepALibrary();
    const std::string library = Bytes("Macro_EN.dat");
    prompts.answers = {kRestoreKeptMacros};
    // The question comes during the start-up itself, so the answer has to be set before it.
    Start();
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].text, KeptMacrosQuestion(1).text);
    EXPECT_EQ(Macro(0).DelayAfter(0), 4444);
    // Restored macros count as unsaved, since the library file does not have them yet.
    EXPECT_TRUE(state.macros.HasUnsavedChanges());
    EXPECT_EQ(Bytes("Macro_EN.dat"), library) << "never written unasked";
    EXPECT_FALSE(std::filesystem::exists(dir.File("Macro_EN.unsaved.dat")));
}

TEST_F(KeptMacrosAtStart, DiscardForgetsThemAndNoAnswerAsksAgainNextTime) {
    KeepALibrary();
    Start(); // the question closed without an answer
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_FALSE(state.macros.HasUnsavedChanges());
    // Without an answer nothing is decided, so the file stays for the next start to offer again.
    EXPECT_TRUE(std::filesystem::exists(dir.File("Macro_EN.unsaved.dat")));

    prompts.answers = {kDiscardKeptMacros};
    // Makes the offer again without a second start. False because nothing was restored: Discard
    // removes the kept file and leaves the loaded macros alone.
    EXPECT_FALSE(OfferKeptMacros(state, prompts));
    EXPECT_NE(Macro(0).DelayAfter(0), 4444);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Macro_EN.unsaved.dat")));
}

} // namespace
