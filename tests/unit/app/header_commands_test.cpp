// The header's language, reset, export and import entries on the real
// main window after a real start-up over the shipped files, driven with
// synthetic pointer events on the offscreen platform.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <filesystem>
#include <map>

#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/Startup.h"
#include "device/hid/SimulatedMouse.h"
#include "settings/IniStore.h"
#include "settings/SettingsFile.h"
#include "program/ProgramState.h"
#include "state/Messages.h"
#include "ui/LanguageMenus.h"
#include "ui/WarningDlg.h"
#include "ui/model/PointerModel.h"

namespace {

// Each test gets its own copy of the shipped folder, a connected simulated mouse with an empty
// report list, and a shown window. It clicks layout entries, then compares reports, prompts,
// settings and file bytes.
class HeaderCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        CopyShippedProgramFolder(dir.path());
        SetProgramPaths(state, dir.path().string());
        // Set before InitMainWindow, so start-up works on the same menus the tests read.
        ctx.menus = &menus;
        window.Bind(state, mouse, pointer, ctx.fonts);
        window.UseProgramServices(prompts, &menus, [this] { ExitDriver(ctx); });
        ASSERT_TRUE(InitMainWindow(ctx));
        window.show();
        ASSERT_TRUE(ConnectMouse(ctx));
        // Drops whatever connecting sent, so the tests count from zero, such as the 13 reports of
        // a reset.
        mouse.ClearReports();

        // Answers the left-button warning, while the release that opened
        // it waits in the dialog's event loop: Escape, or Enter when told.
        QObject::connect(&warningWatch, &QTimer::timeout, &window, [this] {
            // Runs on each timer tick, often with no dialog to find. The property marks a dialog
            // already answered, so a tick that comes while it is still closing neither counts it
            // twice nor sends a second key.
            WarningDlg* dialog = window.findChild<WarningDlg*>();
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            ++warningsShown;
            warningPlace = dialog->pos();
            QKeyEvent key(QEvent::KeyPress, proceedOnWarning ? Qt::Key_Return : Qt::Key_Escape,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(dialog, &key);
        });
        warningWatch.start(5);
    }
    void TearDown() override {
        warningWatch.stop();
        window.hide();
    }

    // The middle of main-layout entry `entry` as it is now laid out.
    QPointF Middle(int entry) const {
        const LayoutEntry& e = state.skin.mainLayout[static_cast<std::size_t>(entry)];
        return QPointF(e.x + e.width / 2, e.y + e.height / 2);
    }
    // sendEvent returns only after the window has handled the event, so a release that opens the
    // warning comes back once the timer above has answered it. `held` follows Qt's rule: a button
    // is included on its press and left out on its release.
    void Send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, p, window.mapToGlobal(p), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
    // The left button goes down on `pressOn`, the pointer slides (held) to
    // `releaseOn`, and the button comes up there.
    void PressAndRelease(int pressOn, int releaseOn) {
        Send(QEvent::MouseMove, Middle(pressOn), Qt::NoButton, Qt::NoButton);
        Send(QEvent::MouseButtonPress, Middle(pressOn), Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, Middle(releaseOn), Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, Middle(releaseOn), Qt::LeftButton, Qt::NoButton);
    }
    // A click in the middle of main-layout entry `entry`.
    void Click(int entry) { PressAndRelease(entry, entry); }
    // Every file of the program's folder with its bytes.
    std::map<std::string, std::string> Files() const {
        // Keyed by path, so two snapshots compare equal whatever order the directory is walked in,
        // and an added or missing file shows as well as a changed one.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file())
                files[entry.path().string()] = TempDir::Read(entry.path().string());
        return files;
    }
    static std::vector<std::string> Texts(const CQorMenu& menu) {
        std::vector<std::string> texts;
        for (int i = 0; i < menu.ItemCount(); ++i)
            texts.push_back(menu.Item(i).text.toStdString());
        return texts;
    }

    QApplication& app = TestApp(); // before any widget
    TempDir dir;
    ProgramState state;
    SimulatedMouse mouse;
    RecordingPointer pointer;
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    LanguageMenus menus;
    CQOR_ZIrudaDlg window;
    AppContext ctx{state, mouse, pointer, prompts, launcher, &window, {}, false};
    QTimer warningWatch;
    bool proceedOnWarning = false;
    int warningsShown = 0;
    QPoint warningPlace;
};

TEST_F(HeaderCommandsTest, TheLanguageButtonsSwitchLayoutsMenusAndTheControlsFont) {
    Click(MainEntry::AdvancedTab);
    // The font checks below dereference macro controls, so the test stops here if the Advanced
    // page has none.
    ASSERT_NE(window.MacroControl(0), nullptr);

    Click(MainEntry::Chinese);
    EXPECT_EQ(state.language, 0);
    EXPECT_EQ(ReadLanguage(state.configPath), 0);
    EXPECT_EQ(Texts(menus.trayMenu), (std::vector<std::string>{"托盘菜单", "显示窗口   ", "关闭驱动"}));
    EXPECT_EQ(window.MacroControl(3)->font(), ctx.fonts.ForLanguage(0));
    EXPECT_EQ(window.windowTitle(), "Vornel");
    EXPECT_EQ(state.page.CurrentPage(), Page::Advanced);

    Click(MainEntry::English);
    EXPECT_EQ(state.language, 1);
    EXPECT_EQ(Texts(menus.trayMenu), (std::vector<std::string>{"Menu_Tray", "Show Window", "Exit Driver"}));
    EXPECT_EQ(window.MacroControl(3)->font(), ctx.fonts.ForLanguage(1));
    EXPECT_TRUE(mouse.Reports().empty()) << "a switch sends nothing";
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(HeaderCommandsTest, ExportImportAndResetRunFromTheHeader) {
    // One answer per file dialog, used in order: the export writes out.ini and the import reads
    // the same file.
    prompts.fileAnswers = {dir.File("out.ini"), dir.File("out.ini")};
    Click(MainEntry::ExportProfile);
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_TRUE(prompts.fileRequests[0].saving);
    EXPECT_EQ(ini::ReadString(dir.File("out.ini"), "Config7", "FIRE_TIME", 4),
              std::to_string(state.profile.FIRE_TIME));

    // Edits the exported file so the import has something to show: FIRE_TIME goes to 123 on import
    // and to 50 on reset.
    ASSERT_TRUE(ini::WriteInt(dir.File("out.ini"), "Config7", "FIRE_TIME", 123));
    Click(MainEntry::ImportProfile);
    ASSERT_EQ(prompts.fileRequests.size(), 2u);
    EXPECT_FALSE(prompts.fileRequests[1].saving);
    EXPECT_EQ(state.profile.FIRE_TIME, 123);
    EXPECT_TRUE(mouse.Reports().empty());

    Click(MainEntry::Reset);
    EXPECT_EQ(state.profile.FIRE_TIME, 50) << "factory profile 1";
    EXPECT_EQ(mouse.Reports().size(), 13u);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(HeaderCommandsTest, AFileWithoutAProfileIsRefusedAndApplyThenSendsTheOldProfile) {
    // Well-formed ini text, but without the [Config7] section that an export writes.
    const std::string desktopFile = dir.Write("vornel.ini", "[Desktop Entry]\nExec=vornel\n");
    Click(MainEntry::Apply); // what the mouse holds, and config.ini once applied
    // A copy, so clearing the mouse's list on the next line leaves it intact as the yardstick for
    // the second Apply.
    const auto reportsBefore = mouse.Reports();
    mouse.ClearReports();
    const std::string config = TempDir::Read(state.configPath);

    prompts.fileAnswers = {desktopFile};
    Click(MainEntry::ImportProfile);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, ProfileNotImportedMessage(state.language, desktopFile));
    EXPECT_TRUE(HasLeftButton(state.profile));

    Click(MainEntry::Apply);
    EXPECT_EQ(warningsShown, 0);
    const auto reports = mouse.Reports();
    ASSERT_EQ(reports.size(), reportsBefore.size());
    for (std::size_t i = 0; i < reports.size(); ++i)
        EXPECT_EQ(reports[i].bytes, reportsBefore[i].bytes) << "report " << i;
    EXPECT_EQ(TempDir::Read(state.configPath), config);
}

TEST_F(HeaderCommandsTest, ApplyOfAnImportWithoutTheLeftButtonAsksTheWarningFirst) {
    ProfileSettings noLeft = state.profile;
    // Every slot gets the same code, one that is not the left click, as the HasLeftButton check
    // below confirms.
    for (auto& code : noLeft.K)
        code = 24;
    std::string text = "[Config7]\n";
    for (const auto& e : ProfileEntries(noLeft))
        text += e.key + "=" + e.value + "\n";
    prompts.fileAnswers = {dir.Write("noleft.ini", text)};
    Click(MainEntry::ImportProfile);
    ASSERT_FALSE(HasLeftButton(state.profile));
    // Taken after the import, so only what Apply writes could make a difference.
    const auto files = Files();

    proceedOnWarning = false;
    Click(MainEntry::Apply);
    EXPECT_EQ(warningsShown, 1);
    // The dialog's top left corner meets the entry's bottom left one: an entry at x 10, y 20 with
    // height 30 puts it at 10, 50 in the window, which is then mapped to the screen.
    const LayoutEntry& apply = state.skin.mainLayout[MainEntry::Apply];
    EXPECT_EQ(warningPlace, window.mapToGlobal(QPoint(apply.x, apply.y + apply.height)))
        << "under the apply entry";
    EXPECT_TRUE(mouse.Reports().empty()) << "cancel sends nothing";
    EXPECT_EQ(Files(), files) << "cancel writes nothing";

    // The cancelled Apply kept the imported profile, so a second one asks again and, once
    // confirmed, sends it.
    proceedOnWarning = true;
    Click(MainEntry::Apply);
    EXPECT_EQ(warningsShown, 2);
    EXPECT_EQ(mouse.Reports().size(), 13u);
    EXPECT_EQ(ini::ReadInt(state.configPath, "Config6", "K0", 4), 24);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(HeaderCommandsTest, AFailedExportSaysSoNamingTheFile) {
    const std::string file = dir.Write("locked.ini", "[Config7]\nK0=1\n");
    // permissions() replaces the whole mode by default, leaving owner read alone: opening for
    // writing fails, yet the file can be read back at the end. This needs a user bound by file
    // modes, which root is not.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    prompts.fileAnswers = {file};
    Click(MainEntry::ExportProfile);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, ProfileNotWrittenMessage(state.language, file));
    EXPECT_EQ(TempDir::Read(file), "[Config7]\nK0=1\n");
}

TEST_F(HeaderCommandsTest, AReleaseOnResetResetsOnlyAfterAPressOnIt) {
    // Differs from the factory 50, so an unwanted reset would show; Apply then writes it out
    // before the snapshot.
    state.profile.FIRE_TIME = 123;
    Click(MainEntry::Apply);
    mouse.ClearReports();
    const auto files = Files();

    // Neither entry acts: no reset, since the press was elsewhere, and no save, since the release
    // was.
    PressAndRelease(MainEntry::Save, MainEntry::Reset);
    EXPECT_EQ(state.profile.FIRE_TIME, 123);
    EXPECT_TRUE(mouse.Reports().empty());
    EXPECT_EQ(Files(), files) << "settings and libraries as they were";

    // The same release after a press on Reset does act, so it was the press, not the release
    // position, that made the difference above.
    Click(MainEntry::Reset);
    EXPECT_EQ(state.profile.FIRE_TIME, 50) << "factory profile 1";
    EXPECT_EQ(mouse.Reports().size(), 13u);
}

} // namespace
