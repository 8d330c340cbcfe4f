// The header's language, reset, export and import entries on the real
// main window after a real start-up over the shipped files, driven with
// synthetic pointer events on the offscreen platform.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <filesystem>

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
#include "ui/LanguageMenus.h"
#include "ui/model/PointerModel.h"

namespace {

class HeaderCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        CopyShippedSkinAndMacros(dir.path());
        std::filesystem::copy(VORNEL_DATA_DIR "/menus", dir.path() / "menus");
        std::filesystem::copy_file(VORNEL_DATA_DIR "/config.ini", dir.File("config.ini"));
        SetProgramPaths(state, dir.path().string());
        ctx.menus = &menus;
        window.Bind(state, mouse, pointer, ctx.fonts);
        window.UseProgramServices(prompts, &menus, [this] { ExitDriver(ctx); });
        ASSERT_TRUE(InitMainWindow(ctx));
        window.show();
        ASSERT_TRUE(ConnectMouse(ctx));
        mouse.ClearReports();
    }
    void TearDown() override { window.hide(); }

    // A click in the middle of main-layout entry `entry` as it is now laid out.
    void Click(int entry) {
        const LayoutEntry& e = state.skin.mainLayout[static_cast<std::size_t>(entry)];
        const QPointF p(e.x + e.width / 2, e.y + e.height / 2);
        for (auto [type, button, held] :
             {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
              std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent event(type, p, window.mapToGlobal(p), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        }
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
};

TEST_F(HeaderCommandsTest, TheLanguageButtonsSwitchLayoutsMenusAndTheControlsFont) {
    Click(MainEntry::AdvancedTab);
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
    prompts.fileAnswers = {dir.File("out.ini"), dir.File("out.ini")};
    Click(MainEntry::ExportProfile);
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_TRUE(prompts.fileRequests[0].saving);
    EXPECT_EQ(ini::ReadString(dir.File("out.ini"), "Config7", "FIRE_TIME", 4),
              std::to_string(state.profile.FIRE_TIME));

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

} // namespace
