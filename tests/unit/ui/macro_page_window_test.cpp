/*
 * Drives the application's main window through its macro page with synthetic mouse and key events,
 * then checks the window's controls against the macro tables in the shared program state. The
 * fixture fills that state with two macros, binds it to the window and clicks a header to open the
 * page before the test body runs. Recording is tested with a fake keyboard that the test types on,
 * and again through the Wayland capture, which reads the window's own key events. The recorded
 * presses, releases and time stamps become events and delays of the current macro.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "state/Messages.h"
#include "EventListMenu.h"
#include "FakeKeyboardCapture.h"
#include "device/hid/NullHidServices.h"
#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "TempDir.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "macro/MacroLibrary.h"
#include "ui/model/MacroPage.h"
#include "platform/NullPointerSettings.h"
#include "platform/WaylandKeyboardCapture.h"
#include "pointer_grid_skin.h"
#include "settings/ProfileSettings.h"
#include "program/ProgramState.h"
#include "ui/Fonts.h"
#include "ui/LanguageMenus.h"
#include "ui/MacroControls.h"

namespace {

// X11 key codes of A and B.
constexpr uint32_t kKeyA = 38, kKeyB = 56;

// The event codes count up from 4 and the actions alternate between 1 and 2, so events = 3 gives
// codes 4, 5, 6 with actions 1, 2, 1, and a delay of 30 after each. The loop has no bound of its
// own: the caller keeps the number within r.events and within what uint8_t holds.
MacroRecord NamedMacro(const char* name, int events) {
    MacroRecord r{};
    SetMacroName(r, name);
    r.SetRepeatCount(1);
    r.eventCount = static_cast<uint8_t>(events);
    for (int k = 0; k < events; ++k) {
        r.events[k] = {static_cast<uint8_t>(4 + k), static_cast<uint8_t>(k % 2 + 1)};
        r.SetDelayAfter(k, 30);
    }
    return r;
}

// The real window over the grid skin with its macro page shown, a keyboard
// the test types on, prompts that record, and the English context menu,
// driven by synthetic events on the offscreen platform.
class MacroPageWindow : public testing::Test {
protected:
    // The skin, macros, menus and fonts are filled before the window is bound to them, and the
    // window is shown before the first click. The Wayland fixture runs this first and then binds
    // its own keyboard over the fake one.
    void SetUp() override {
        SetProgramPaths(state, dir.path().string());
        state.macroLibraryPath = dir.File("Macro_EN.dat");
        state.language = 1;
        FillGridSkin(state.skin, 200);
        PlaceMacroControls(state.skin);
        state.profile = FactoryProfile1();
        const MacroRecord library[] = {NamedMacro("first", 2), NamedMacro("second", 3)};
        StoreUserMacros(state.macros, library);
        state.macros.MarkLibrarySaved(); // as if read from its file
        LoadLanguageMenus(menus, VORNEL_DATA_DIR, 1);
        fonts = CreateSkinFonts();
        window.Bind(state, noMouse, pointer, fonts);
        window.BindMacroPage(prompts, keyboard, &menus.contextMenu);
        window.setFixedSize(640, 640);
        window.move(100, 100);
        window.show();
        Click(Header(10));
        // Tests dereference Events() without a check of their own; a fatal failure here keeps
        // googletest from running the test body.
        ASSERT_NE(window.EventList(), nullptr);
    }
    void TearDown() override { window.hide(); }

    // One click is a move, a press and a release at the same point, so the window sees the pointer
    // arrive before the button goes down.
    void Click(Pt p) {
        const QPointF local(p.x, p.y);
        for (auto [type, held] : {std::pair{QEvent::MouseMove, Qt::NoButton},
                                  {QEvent::MouseButtonPress, Qt::LeftButton},
                                  {QEvent::MouseButtonRelease, Qt::NoButton}}) {
            // Qt wants two button values: the button that caused the event, which is none for a
            // move, and the buttons held once it has happened. The left button is therefore held
            // in the press but no longer in the release.
            QMouseEvent event(type, local, window.mapToGlobal(local),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        }
    }
    // A key event as the desktop delivers it: through the application's filters.
    bool SendKey(QWidget* to, QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::NoModifier);
        return QApplication::sendEvent(to, &event);
    }
    // The three accessors find a control by its index and cast it. They give null when the control
    // has another type, so a wrong index shows up as a null pointer.
    QLineEdit* NameField() { return qobject_cast<QLineEdit*>(window.MacroControl(1)); }
    QLineEdit* RepeatField() { return qobject_cast<QLineEdit*>(window.MacroControl(0)); }
    MacroListBox* MacroList() { return dynamic_cast<MacroListBox*>(window.MacroControl(2)); }
    CEditableListBox* Events() { return window.EventList(); }
    const MacroRecord& Macro(int i) { return state.macros.userMacros()[i]; }

    // The leading :: picks the free function; inside the class the plain name would find this
    // member, which takes other arguments.
    void RightClickEventLine(int line, const std::function<void(QMenu&)>& choose) {
        ::RightClickEventLine(*Events(), line, choose);
    }

    QApplication& app = TestApp(); // before any widget
    TempDir dir;
    ProgramState state;
    NullPointerSettings pointer;
    RecordingPrompts prompts;
    FakeKeyboardCapture keyboard;
    LanguageMenus menus;
    SkinFonts fonts;
    NullHidServices noMouse; // outlives the window bound to it
    // Declared last and so destroyed first: the state, prompts, keyboard, menus and fonts it was
    // bound to still exist while it goes.
    CQOR_ZIrudaDlg window;
};

TEST_F(MacroPageWindow, EnteringThePageShowsTheLibraryAndTheCurrentMacro) {
    ASSERT_EQ(MacroList()->count(), 2);
    EXPECT_EQ(MacroList()->item(0)->text(), "first");
    EXPECT_EQ(MacroList()->SelectedLine(), 1); // the last macro loaded is current
    EXPECT_EQ(NameField()->text(), "second");
    // Key events and delays take alternate lines, and the delay after the last event has none: n
    // events give 2n - 1 lines. Three events show as 5 lines here, and the two of "first" as 3
    // below.
    EXPECT_EQ(Events()->count(), 5);
    EXPECT_FALSE(RepeatField()->isEnabled());

    MacroList()->setCurrentRow(0); // the user's choice
    EXPECT_EQ(state.macros.currentMacro, 0);
    EXPECT_EQ(NameField()->text(), "first");
    EXPECT_EQ(Events()->count(), 3);
}

TEST_F(MacroPageWindow, TheNameFieldTakesNineteenCharactersAndNewAddsTheMacro) {
    // The nineteenth character is the space after "than", so the text kept ends in a space, and
    // that space must survive into the macro's name and the list.
    NameField()->setText("a name longer than nineteen");
    EXPECT_EQ(NameField()->text(), "a name longer than ");
    Click(Advanced(AdvancedEntry::AddMacro));
    ASSERT_EQ(MacroList()->count(), 3);
    EXPECT_EQ(MacroList()->item(2)->text(), "a name longer than ");
    EXPECT_EQ(MacroList()->SelectedLine(), 2);
    EXPECT_EQ(state.macros.userMacroCount(), 3);
    EXPECT_EQ(Events()->count(), 0);
}

// A character outside the BMP is two UTF-16 units, and the name holds 19:
// at the limit it goes in whole or not at all, however it arrives.
TEST_F(MacroPageWindow, TheNameFieldNeverHoldsHalfACharacter) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString digits18 = QStringLiteral("123456789012345678");
    // The field starts with `before` and the cursor at `cursor`; `enter` then puts text in by one
    // of the two ways below, and `after` is what must remain.
    struct Case {
        const char* what;
        QString before;
        int cursor;
        std::function<void(QLineEdit&)> enter;
        QString after;
    };
    // The text is captured by value, because the returned function runs long after this call's
    // argument is gone.
    const auto paste = [](const QString& text) {
        return [text](QLineEdit& field) {
            QGuiApplication::clipboard()->setText(text);
            field.paste();
        };
    };
    // The key code is 0 and only the event's text carries the character, so both units arrive in
    // one key press.
    const auto type = [](const QString& text) {
        return [text](QLineEdit& field) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
            QApplication::sendEvent(&field, &press);
        };
    };
    // The emoji needs two free units of the 19. After 18 digits the total would be 20, so it is
    // dropped whole instead of leaving its first half; after 17 it comes to exactly 19 and fits.
    // Pasting at position 5 checks that the existing digits are not pushed out to make room.
    const Case cases[] = {
        {"paste of 18 digits and an emoji", "", 0, paste(digits18 + emoji), digits18},
        {"paste of 19 digits and an emoji", "", 0, paste(digits18 + "9" + emoji), digits18 + "9"},
        {"emoji typed after 18 units", digits18, 18, type(emoji), digits18},
        {"emoji pasted between 18 units", digits18, 5, paste(emoji), digits18},
        {"emoji typed after 17 units fits", "12345678901234567", 17, type(emoji),
         "12345678901234567" + emoji},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit& field = *NameField();
        field.setFocus();
        field.setText(c.before);
        field.setCursorPosition(c.cursor);
        c.enter(field);
        EXPECT_EQ(field.text(), c.after); // whole characters only

        // Adding makes the new macro current, so currentMacro leads to the one just named although
        // the library grows with each case. The name is then compared as UTF-8, as UTF-16 units
        // and as the list shows it.
        Click(Advanced(AdvancedEntry::AddMacro));
        const MacroRecord& added = Macro(state.macros.currentMacro);
        EXPECT_EQ(MacroNameUtf8(added), c.after.toStdString());
        EXPECT_EQ(MacroNameUnits(added), c.after.toStdU16String());
        EXPECT_EQ(MacroList()->item(state.macros.currentMacro)->text(), c.after);
    }
}

TEST_F(MacroPageWindow, RecordingTakesTheKeyboardUntilStop) {
    Click(Advanced(AdvancedEntry::Record));
    ASSERT_TRUE(keyboard.Active());
    EXPECT_TRUE(state.macros.isRecording);
    // Starting to record empties the event list of the current macro, which held three events
    // until now.
    EXPECT_EQ(Events()->count(), 0);
    keyboard.Key(true, kKeyA);
    keyboard.Key(true, kKeyA); // a held key repeats
    keyboard.Key(false, kKeyA);
    Click(Advanced(AdvancedEntry::Record));
    EXPECT_FALSE(keyboard.Active());
    EXPECT_FALSE(state.macros.isRecording);
    ASSERT_EQ(Macro(1).eventCount, 2);
    EXPECT_EQ(Events()->LineText(0), "[↓]A");
    EXPECT_EQ(Events()->LineText(2), "[↑]A");
    EXPECT_EQ(MacroNameUtf8(Macro(1)), "second");
}

// The delays are the gaps between the key events' own time stamps, however
// late the window gets to the keys.
TEST_F(MacroPageWindow, RecordedDelaysComeFromTheKeyEventsTimeStamps) {
    Click(Advanced(AdvancedEntry::Record));
    ASSERT_TRUE(keyboard.Active());
    keyboard.Key(true, kKeyA, 0xFFFF'FF00u);
    keyboard.Key(true, kKeyB, 0xFFFF'FFC8u);
    keyboard.Key(false, kKeyA, 0x0000'0010u); // the server's count wrapped
    keyboard.Key(false, kKeyB, 0x0002'0000u);
    Click(Advanced(AdvancedEntry::Record));
    const MacroRecord& r = Macro(1);
    ASSERT_EQ(r.eventCount, 4);
    // 0xFFFFFFC8 - 0xFFFFFF00 is 0xC8, or 200 ms. The next gap crosses the wrap: 0x10 - 0xFFFFFFC8
    // in unsigned 32-bit arithmetic is 0x48, or 72 ms, where a signed or wider subtraction would
    // go far negative.
    EXPECT_EQ(r.DelayAfter(0), 200);
    EXPECT_EQ(r.DelayAfter(1), 72);
    // The real gap is 0x20000 - 0x10 = 131056 ms, held at 65535, the largest 16-bit value, rather
    // than cut to its low bits.
    EXPECT_EQ(r.DelayAfter(2), 65535);
    // No event follows the last one, so there is no gap to measure and its delay is 30.
    EXPECT_EQ(r.DelayAfter(3), 30);
    EXPECT_EQ(Events()->LineText(1), "    200ms");
}

TEST_F(MacroPageWindow, HidingOrMinimisingEndsTheRecordingAsStopDoes) {
    for (const auto& leave : std::initializer_list<std::function<void()>>{
             [&] { window.hide(); }, [&] { window.showMinimized(); }}) {
        // Undoes the previous turn: showNormal() for a minimised window, show() for a hidden one.
        // The page is then opened afresh, and the new recording replaces the events of the last.
        window.showNormal();
        window.show();
        Click(Header(10));
        Click(Advanced(AdvancedEntry::Record));
        ASSERT_TRUE(keyboard.Active());
        // The key is still down when the window goes away, so the macro keeps a press without its
        // release and counts one event.
        keyboard.Key(true, kKeyB);
        leave();
        EXPECT_FALSE(keyboard.Active());
        EXPECT_FALSE(state.macros.isRecording);
        EXPECT_EQ(Macro(1).eventCount, 1);
        keyboard.Key(false, kKeyB); // nobody listens any more
        EXPECT_EQ(Macro(1).eventCount, 1);
    }
}

TEST_F(MacroPageWindow, ARefusedKeyboardIsToldAndRecordsNothing) {
    keyboard.refuse = true;
    Click(Advanced(AdvancedEntry::Record));
    EXPECT_FALSE(state.macros.isRecording);
    // A recording that starts clears the macro's events; a refused one must leave the three that
    // were there.
    EXPECT_EQ(Macro(1).eventCount, 3);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, RecordingRefusedMessage(1));
}

TEST_F(MacroPageWindow, EnterAndEscapePressesAndF10NeverReachTheControls) {
    int returns = 0;
    QObject::connect(NameField(), &QLineEdit::returnPressed, [&] { ++returns; });
    NameField()->setFocus();
    SendKey(NameField(), QEvent::KeyPress, Qt::Key_Return);
    SendKey(NameField(), QEvent::KeyPress, Qt::Key_Enter);
    EXPECT_EQ(returns, 0);
    NameField()->setText("abc");
    SendKey(NameField(), QEvent::KeyPress, Qt::Key_Escape);
    SendKey(NameField(), QEvent::KeyPress, Qt::Key_F10);
    // Backspace is the counter-check: it shows that key events do reach the field, so the
    // unchanged text after Escape and F10 is not just a sign that nothing was delivered.
    SendKey(NameField(), QEvent::KeyPress, Qt::Key_Backspace);
    EXPECT_EQ(NameField()->text(), "ab"); // other keys pass
}

TEST_F(MacroPageWindow, ModifyDelayEditsTheLineInPlaceAndEnterKeepsIt) {
    RightClickEventLine(1, [&](QMenu& menu) { ActionNamed(menu, "Modify Delay")->trigger(); });
    QLineEdit* editor = Events()->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "    30ms");
    // The editor opens with the line's text, padding and "ms" included, but a bare number is
    // accepted and the line is formatted again from the stored value.
    editor->setText("250");
    SendKey(editor, QEvent::KeyPress, Qt::Key_Return); // the press is dropped
    ASSERT_EQ(Events()->Editor(), editor);
    // The release is what ends the edit, since presses of Enter and Escape are filtered out before
    // they reach a control. Enter stores the value; Escape, further down, closes the editor and
    // leaves the old delay.
    SendKey(editor, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_EQ(Events()->Editor(), nullptr);
    EXPECT_EQ(Macro(1).DelayAfter(0), 250);
    EXPECT_EQ(Events()->LineText(1), "    250ms");

    RightClickEventLine(3, [&](QMenu& menu) { ActionNamed(menu, "Modify Delay")->trigger(); });
    ASSERT_NE(Events()->Editor(), nullptr);
    Events()->Editor()->setText("999");
    SendKey(Events()->Editor(), QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_EQ(Events()->Editor(), nullptr);
    EXPECT_EQ(Macro(1).DelayAfter(1), 30);
    EXPECT_EQ(Events()->LineText(3), "    30ms");
}

TEST_F(MacroPageWindow, TheMenuInsertsAndDeletesEvents) {
    RightClickEventLine(0, [&](QMenu& menu) {
        QMenu* forward = ActionNamed(menu, "Add Forward")->menu();
        QMenu* left = ActionNamed(*forward, "Left Button")->menu();
        ActionNamed(*left, "Down ")->trigger();
    });
    // The new event goes in before the line clicked, so it becomes event 0 and the others move up
    // by one.
    ASSERT_EQ(Macro(1).eventCount, 4);
    EXPECT_EQ(Macro(1).events[0], (MacroEvent{kLeftButtonCode, kActionPress}));
    EXPECT_EQ(Events()->LineText(0), "[↓]L-KEY");
    RightClickEventLine(0, [&](QMenu& menu) { ActionNamed(menu, "Delete")->trigger(); });
    EXPECT_EQ(Macro(1).eventCount, 3);
    // Deleting a key line takes its delay line with it: 4 events on 7 lines become 3 events on 5.
    EXPECT_EQ(Events()->count(), 5);
}

TEST_F(MacroPageWindow, ImportReplacesTheListAndExportWritesTheFileChosen) {
    const std::string other = dir.File("other.dat");
    const MacroRecord imported[] = {NamedMacro("imported", 1)};
    ASSERT_TRUE(SaveMacroRecords(other, imported));
    // The answer is queued before the click, because the file dialog is answered while the click
    // is being handled.
    prompts.fileAnswers.push_back(other);
    Click(Advanced(AdvancedEntry::MacroImport));
    ASSERT_EQ(MacroList()->count(), 1);
    EXPECT_EQ(MacroList()->item(0)->text(), "imported");
    EXPECT_EQ(state.macroLibraryPath, dir.File("Macro_EN.dat"));
    EXPECT_FALSE(std::filesystem::exists(state.macroLibraryPath)); // nothing saved

    prompts.fileAnswers.push_back(dir.File("exported.dat"));
    Click(Advanced(AdvancedEntry::MacroExport));
    // Reads the export into fresh tables, so the comparison is with what the file holds and not
    // with the window's own state.
    MacroTables reread;
    LoadMacroLibrary(reread, dir.File("exported.dat"), prompts);
    EXPECT_EQ(reread.userMacroCount(), 1);
    EXPECT_EQ(reread.userMacros()[0], imported[0]);
    ASSERT_EQ(prompts.fileRequests.size(), 2u);
    for (const RecordingPrompts::FileRequest& asked : prompts.fileRequests) {
        EXPECT_EQ(asked.options.startDir, state.userDir);
        EXPECT_EQ(asked.options.filter, "All Files(*.dat)");
    }
    // Requests are kept in the order asked: the import first, then the export. Only the export,
    // which saves, names a default suffix.
    EXPECT_FALSE(prompts.fileRequests[0].saving);
    EXPECT_EQ(prompts.fileRequests[0].options.defaultSuffix, "");
    EXPECT_TRUE(prompts.fileRequests[1].saving);
    EXPECT_EQ(prompts.fileRequests[1].options.defaultSuffix, "dat");

    prompts.fileAnswers.push_back(dir.File("no-such-folder/x.dat"));
    Click(Advanced(AdvancedEntry::MacroExport));
    // Exactly one message also shows that the import, the first export and the reading back raised
    // none.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, LibraryNotWrittenMessage(1, dir.File("no-such-folder/x.dat")));
}

// A compositor's shortcuts inhibitor that the test watches; `offered` false
// is a compositor without one (Weston 10).
class FakeShortcutsInhibitor : public ShortcutsInhibitor {
public:
    explicit FakeShortcutsInhibitor(bool offered) : offered_(offered) {}
    // The window is noted even when the request is refused, so a test can tell a refusal from a
    // request that never came.
    bool Inhibit(QWindow& window) override {
        inhibitedFor = &window;
        held = offered_;
        return offered_;
    }
    void Release() override { held = false; }

    QWindow* inhibitedFor = nullptr;
    bool held = false;

private:
    bool offered_;
};

// The same window on Wayland: the keys come as the window's own key events,
// with the XKB key codes Qt's Wayland plug-in puts in the native scan code.
class WaylandMacroPageWindow : public MacroPageWindow, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MacroPageWindow::SetUp();
        auto fake = std::make_unique<FakeShortcutsInhibitor>(GetParam());
        // Ownership passes to the capture on the next line, so this plain pointer is kept for the
        // checks. It is valid only until TearDown resets the capture.
        inhibitor = fake.get();
        wayland = std::make_unique<WaylandKeyboardCapture>(std::move(fake));
        wayland->KeepFocusOn(&window);
        // Binds the page a second time, replacing the fake keyboard that the base SetUp gave it.
        window.BindMacroPage(prompts, *wayland, &menus.contextMenu);
    }
    // The window is hidden while the capture still exists, because hiding ends a running recording
    // and that has to release the capture. The base class's window would otherwise outlive this
    // class's members.
    void TearDown() override {
        MacroPageWindow::TearDown();
        wayland.reset();
    }
    // Returns whether anyone took the event; `timeMs` is the compositor's
    // time of the key event.
    bool Type(QWidget* to, QEvent::Type type, int key, uint32_t xkbKeycode, bool autoRepeat = false,
              ulong timeMs = 0) {
        // The event carries the lower-case letter as text, so a key that is not taken by the
        // recording really types into a focused field.
        QKeyEvent event(type, key, Qt::NoModifier, xkbKeycode, 0, 0, QString(QChar(key)).toLower(), autoRepeat);
        event.setTimestamp(timeMs);
        return QApplication::sendEvent(to, &event);
    }

    std::unique_ptr<WaylandKeyboardCapture> wayland;
    FakeShortcutsInhibitor* inhibitor = nullptr;
};

TEST_P(WaylandMacroPageWindow, RecordsTheKeysTypedIntoTheWindowWithOrWithoutTheCompositorsShortcuts) {
    NameField()->setFocus();
    Click(Advanced(AdvancedEntry::Record));
    ASSERT_TRUE(wayland->Active());
    EXPECT_TRUE(state.macros.isRecording);
    EXPECT_EQ(inhibitor->inhibitedFor, window.windowHandle());
    // The shortcuts are held only if the compositor offers an inhibitor, yet the recording above
    // is running in both cases.
    EXPECT_EQ(inhibitor->held, GetParam());

    // Whichever control has the focus, the key goes to the recording only.
    EXPECT_TRUE(Type(NameField(), QEvent::KeyPress, Qt::Key_A, kKeyA));
    // A held key arrives as release and press pairs marked as auto-repeat. They are taken from the
    // field but not recorded, so the four key events here leave two in the macro.
    EXPECT_TRUE(Type(NameField(), QEvent::KeyRelease, Qt::Key_A, kKeyA, true)); // held: repeats
    EXPECT_TRUE(Type(NameField(), QEvent::KeyPress, Qt::Key_A, kKeyA, true));
    EXPECT_TRUE(Type(&window, QEvent::KeyRelease, Qt::Key_A, kKeyA));
    // Qt sends ShortcutOverride before it looks for a matching shortcut; accepting it makes the
    // key arrive as an ordinary key press.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_B, Qt::NoModifier);
    QApplication::sendEvent(NameField(), &override);
    EXPECT_TRUE(override.isAccepted()) << "a shortcut of the program would take the key";
    EXPECT_EQ(NameField()->text(), "second");

    Click(Advanced(AdvancedEntry::Record));
    EXPECT_FALSE(wayland->Active());
    EXPECT_FALSE(inhibitor->held);
    ASSERT_EQ(Macro(1).eventCount, 2);
    EXPECT_EQ(Events()->LineText(0), "[↓]A");
    EXPECT_EQ(Events()->LineText(2), "[↑]A");
    // Typing goes back to the controls.
    Type(NameField(), QEvent::KeyPress, Qt::Key_B, kKeyB);
    EXPECT_EQ(Macro(1).eventCount, 2);
    EXPECT_EQ(NameField()->text(), "secondb");
}

TEST_P(WaylandMacroPageWindow, RecordedDelaysComeFromTheCompositorsKeyTimes) {
    Click(Advanced(AdvancedEntry::Record));
    Type(&window, QEvent::KeyPress, Qt::Key_A, kKeyA, false, 40'000);
    Type(&window, QEvent::KeyPress, Qt::Key_B, kKeyB, false, 40'180);
    Type(&window, QEvent::KeyRelease, Qt::Key_A, kKeyA, false, 40'185);
    Type(&window, QEvent::KeyRelease, Qt::Key_B, kKeyB, false, 41'000);
    Click(Advanced(AdvancedEntry::Record));
    const MacroRecord& r = Macro(1);
    ASSERT_EQ(r.eventCount, 4);
    // Each delay is the difference of neighbouring time stamps, whichever key they belong to:
    // 40180 - 40000 = 180, 40185 - 40180 = 5, 41000 - 40185 = 815.
    EXPECT_EQ(r.DelayAfter(0), 180);
    EXPECT_EQ(r.DelayAfter(1), 5);
    EXPECT_EQ(r.DelayAfter(2), 815);
}

TEST_P(WaylandMacroPageWindow, EveryWayARecordingEndsGivesTheShortcutsBack) {
    // The last entry calls StopRecording() directly, with the window still shown, so the release
    // of the shortcuts does not depend on a hide or a click.
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"stop", [&] { Click(Advanced(AdvancedEntry::Record)); }},
        {"hide", [&] { window.hide(); }},
        {"minimise", [&] { window.showMinimized(); }},
        {"program's end", [&] { window.StopRecording(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        window.showNormal();
        window.show();
        Click(Header(10));
        Click(Advanced(AdvancedEntry::Record));
        ASSERT_TRUE(wayland->Active());
        Type(&window, QEvent::KeyPress, Qt::Key_B, kKeyB);
        end();
        EXPECT_FALSE(wayland->Active());
        EXPECT_FALSE(inhibitor->held);
        EXPECT_FALSE(state.macros.isRecording);
        // One event in every turn: each recording starts from an empty macro, and the key still
        // held at the end adds no release.
        EXPECT_EQ(Macro(1).eventCount, 1);
        Type(&window, QEvent::KeyRelease, Qt::Key_B, kKeyB); // nobody records any more
        EXPECT_EQ(Macro(1).eventCount, 1);
    }
}

// Runs each Wayland test twice, with GetParam() false and then true.
INSTANTIATE_TEST_SUITE_P(Compositor, WaylandMacroPageWindow, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Becomes the end of the test's name, so it must be unique and hold
                             // only letters, digits and underscores.
                             return info.param ? "WithInhibitor" : "WithoutInhibitor";
                         });

} // namespace
