// The tray icon and the window commands: where a closed window goes with
// and without a tray host, how it comes back, what the tray menu's items
// do, and that the end takes the icon away first.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/Startup.h"
#include "app/TrayIcon.h"
#include "app/WindowCommands.h"
#include "device/PlaybackWorkers.h"
#include "device/hid/SimulatedMouse.h"
#include "platform/PointerSettingsKeeper.h"
#include "program/ProgramState.h"
#include "ui/CAboutDlg.h"
#include "ui/ControlColors.h"
#include "ui/LanguageMenus.h"
#include "ui/ProgramIcon.h"

namespace {

const std::string kData = VORNEL_DATA_DIR;

class TrayTest : public testing::Test {
protected:
    void SetUp() override {
        window.setFixedSize(200, 100);
        window.move(130, 70);
        window.SetCloseHandler([this] { tray->HideToTray(); });
        window.show();
        ASSERT_TRUE(ProcessEventsUntil([this] { return window.isVisible(); }));
    }
    void MakeTray(bool hostThere, int language = 1) {
        LoadLanguageMenus(menus, kData, language);
        tray = std::make_unique<TrayIcon>(
            window, menus.trayMenu,
            TrayIcon::Hooks{[this] { ++exits; }, [this, hostThere] { return hostThere; }});
    }

    QApplication& app = TestApp(); // before any widget
    CQOR_ZIrudaDlg window;
    LanguageMenus menus;
    std::unique_ptr<TrayIcon> tray;
    int exits = 0;
};

// With a tray host a close request hides the window behind the icon; a
// double click (ShowMainWindow) brings it back where it was.
TEST_F(TrayTest, CloseHidesToTheTrayAndTheWindowComesBackInPlace) {
    MakeTray(true);
    const QPoint place = window.pos();
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(tray->IconShown());

    tray->ShowMainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.pos(), place);
    EXPECT_TRUE(tray->IconShown()); // it stays until the program ends
}

// Without a tray host the window only minimises: it stays reachable.
TEST_F(TrayTest, WithoutATrayHostCloseMinimisesInstead) {
    MakeTray(false);
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(tray->IconShown());
    tray->ShowMainWindow();
    EXPECT_FALSE(window.isMinimized());
}

// The window's Alt+F4 is a close request too; F1 is the About entry.
TEST_F(TrayTest, AltF4IsACloseRequest) {
    MakeTray(true);
    int abouts = 0;
    AddWindowCommands(window, kAboutEntryText, [&] { ++abouts; });
    QAction* close = window.findChild<QAction*>(QStringLiteral("close"));
    QAction* about = window.findChild<QAction*>(QStringLiteral("about"));
    ASSERT_TRUE(close && about);
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    EXPECT_EQ(about->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(about->text(), QStringLiteral("&About QOR_ZIruda..."));
    close->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray->IconShown());
    about->trigger();
    EXPECT_EQ(abouts, 1);
}

TEST_F(TrayTest, AnEmptyAboutTextAddsNoAboutEntry) {
    AddWindowCommands(window, QString(), [] {});
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("about")), nullptr);
    EXPECT_NE(window.findChild<QAction*>(QStringLiteral("close")), nullptr);
}

// Minimising keeps the window (and its taskbar entry); no icon appears.
TEST_F(TrayTest, MinimiseDoesNotGoToTheTray) {
    MakeTray(true);
    window.showMinimized();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(tray->IconShown());
}

struct TrayMenuCase {
    int language;
    const char* show;
    const char* exit;
};

class TrayMenuTest : public TrayTest, public testing::WithParamInterface<TrayMenuCase> {};

// The tray menu of either language: its first item shows the window, its
// second ends the program.
TEST_P(TrayMenuTest, ShowWindowAndExitDriver) {
    MakeTray(true, GetParam().language);
    window.close();
    QMenu* popup = menus.trayMenu.Popup();
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->actions().size(), 2);
    EXPECT_EQ(popup->actions()[0]->text(), QString::fromUtf8(GetParam().show));
    EXPECT_EQ(popup->actions()[1]->text(), QString::fromUtf8(GetParam().exit));

    popup->actions()[0]->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(exits, 0);
    popup->actions()[1]->trigger();
    EXPECT_EQ(exits, 1);
}

// Opening the menu shows the owner-drawn popup with its left edge at the point.
TEST_P(TrayMenuTest, OpensTheTrayMenuAtThePoint) {
    MakeTray(true, GetParam().language);
    tray->OpenTrayMenu(QPoint(300, 200));
    QMenu* popup = menus.trayMenu.Popup();
    ASSERT_TRUE(ProcessEventsUntil([popup] { return popup->isVisible(); }));
    EXPECT_EQ(popup->pos(), QPoint(300, 200));
    popup->close();
}

INSTANTIATE_TEST_SUITE_P(Languages, TrayMenuTest,
                         testing::Values(TrayMenuCase{1, "Show Window", "Exit Driver"},
                                         TrayMenuCase{0, "显示窗口   ", "关闭驱动"}),
                         [](const auto& info) { return info.param.language ? "English" : "Chinese"; });

// A whole start-up with the mouse: the menus of the language are loaded,
// the window wears the program icon, the tray icon is there; ExitDriver
// takes the icon away, sends the exit notice and gives the user's own
// pointer speed back.
TEST(TrayStartupTest, StartUpAddsTheIconAndExitDriverRemovesIt) {
    TestApp();
    TempDir dir;
    CopyShippedSkinAndMacros(dir.path());
    std::filesystem::copy(kData + "/menus", dir.path() / "menus");
    std::filesystem::copy(kData + "/config.ini", dir.path() / "config.ini");
    SimulatedMouse mouse;
    ProgramState state;
    SetProgramPaths(state, dir.path().string());
    auto desktop = std::make_unique<RecordingPointer>();
    RecordingPointer& pointer = *desktop;
    pointer.speed = 13; // the user's
    PointerSettingsKeeper keeper(std::move(desktop), dir.File(kKeptPointerSettingsFile));
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    CQOR_ZIrudaDlg window;
    LanguageMenus menus;
    AppContext ctx{state, mouse, keeper, prompts, launcher, &window, {}, false};
    bool iconShownAtExitNotice = true;
    TrayIcon tray(window, menus.trayMenu, {[&] { ExitDriver(ctx); }, [] { return true; }});
    ctx.menus = &menus;
    ctx.tray = &tray;

    ASSERT_TRUE(InitMainWindow(ctx));
    ASSERT_TRUE(ConnectMouse(ctx));
    EXPECT_FALSE(tray.IconShown()); // the window comes first
    FinishStartup(ctx);
    EXPECT_TRUE(tray.IconShown());
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(menus.trayMenu.ItemCount(), 3);
    EXPECT_EQ(menus.contextMenu.ItemCount(), 23);
    const std::size_t before = mouse.Reports().size();
    mouse.SetReportObserver([&](const SimulatedReport&) { iconShownAtExitNotice = tray.IconShown(); });

    menus.trayMenu.Popup()->actions()[1]->trigger(); // "Exit Driver"

    EXPECT_TRUE(ctx.ended);
    EXPECT_FALSE(tray.IconShown());
    EXPECT_FALSE(iconShownAtExitNotice);
    ASSERT_EQ(mouse.Reports().size(), before + 1);
    EXPECT_EQ(mouse.Reports().back().bytes[1], 0x20); // the exit notice
    EXPECT_EQ(pointer.calls.back(), "speed 13");
    EXPECT_EQ(pointer.speed, 13);
    if (ctx.workers)
        ctx.workers->Stop();
}

// The window does not wait for the profile: start-up up to the window and
// the mouse's opening sends nothing, the rest of start-up sends it. Ended before the rest came (a SIGTERM at
// once), the rest does nothing: no report after the exit notice, no icon.
TEST(TrayStartupTest, RestOfStartUpSendsTheProfileUnlessTheProgramHasEnded) {
    TestApp();
    for (bool endFirst : {false, true}) {
        TempDir dir;
        CopyShippedSkinAndMacros(dir.path());
        std::filesystem::copy(kData + "/menus", dir.path() / "menus");
        std::filesystem::copy(kData + "/config.ini", dir.path() / "config.ini");
        SimulatedMouse mouse;
        ProgramState state;
        SetProgramPaths(state, dir.path().string());
        RecordingPointer pointer;
        RecordingPrompts prompts;
        RecordingLauncher launcher;
        CQOR_ZIrudaDlg window;
        LanguageMenus menus;
        AppContext ctx{state, mouse, pointer, prompts, launcher, &window, {}, false};
        TrayIcon tray(window, menus.trayMenu, {[&] { ExitDriver(ctx); }, [] { return true; }});
        ctx.menus = &menus;
        ctx.tray = &tray;

        ASSERT_TRUE(InitMainWindow(ctx));
        ASSERT_TRUE(ConnectMouse(ctx));
        EXPECT_TRUE(mouse.Reports().empty());
        if (endFirst)
            ExitDriver(ctx);
        FinishStartup(ctx);
        EXPECT_EQ(mouse.Reports().size(), endFirst ? 1u : 13u) << endFirst;
        EXPECT_EQ(tray.IconShown(), !endFirst);
        if (ctx.workers)
            ctx.workers->Stop();
    }
}

TEST(ProgramIconTest, EverySizeShipsAndLoads) {
    TestApp();
    const QIcon icon = LoadProgramIcon(kData + "/skins");
    for (int size : kProgramIconSizes) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        EXPECT_FALSE(icon.pixmap(size, size).isNull()) << size;
    }
    EXPECT_TRUE(LoadProgramIcon("/nonexistent").isNull());
}

TEST(AboutBoxTest, ShowsTheIconTheNameAndVersionAndASecondLine) {
    TestApp();
    const QIcon icon = LoadProgramIcon(kData + "/skins");
    CAboutDlg about(icon);
    const auto* name = about.findChild<QLabel*>(QStringLiteral("name"));
    const auto* description = about.findChild<QLabel*>(QStringLiteral("description"));
    const auto* picture = about.findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_TRUE(name && description && picture);
    EXPECT_TRUE(name->text().startsWith(QStringLiteral("Vornel, version ")));
    EXPECT_FALSE(name->text().endsWith(QStringLiteral("version ")));
    EXPECT_FALSE(description->text().isEmpty());
    EXPECT_FALSE(picture->pixmap().isNull());

    // Modal: it runs until its OK button closes it.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            static_cast<QDialog*>(modal)->accept();
    });
    ShowAboutBox(nullptr, icon);
}

// The macro page's controls: white text on black in the language's font.
TEST(ControlColorsTest, WhiteOnBlackInTheGivenFont) {
    TestApp();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    QLineEdit edit;
    QListWidget list;
    for (QWidget* control : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&list)}) {
        ColorChildControl(*control, font);
        EXPECT_EQ(control->font(), font);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(control->palette().color(group, QPalette::Base), QColor(Qt::black));
            EXPECT_EQ(control->palette().color(group, QPalette::Text), QColor(Qt::white));
        }
    }
    // The list's items are drawn on its viewport, which takes the colours too.
    EXPECT_EQ(list.viewport()->palette().color(QPalette::Base), QColor(Qt::black));
}

} // namespace
