#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/Startup.h"
#include "device/PlaybackWorkers.h"
#include "device/hid/SimulatedMouse.h"
#include "platform/PointerSettings.h"
#include "platform/ProgramLauncher.h"
#include "settings/IniStore.h"
#include "program/ProgramState.h"

namespace {

using namespace std::chrono_literals;

// Start-up runs the listener and playback against the mouse it finds: the
// buttons of profile 1 that start programs start them through the
// program's launcher.
TEST(ButtonsStartProgramsTest, AfterStartUpTheMousesButtonsReachTheLauncher) {
    TestApp();
    TempDir dir;
    CopyShippedSkinAndMacros(dir.path());
    std::filesystem::copy(std::string(VORNEL_DATA_DIR) + "/config.ini", dir.path() / "config.ini");
    const std::string config = dir.File("config.ini");
    ASSERT_TRUE(ini::WriteString(config, "Init", "CurConfig", "1"));
    ASSERT_TRUE(ini::WriteString(config, "Config1", "K2", "39"));
    ASSERT_TRUE(ini::WriteString(config, "Config1", "K3", "40"));

    SimulatedMouse mouse;
    ProgramState state;
    SetProgramPaths(state, dir.path().string());
    RecordingPointer pointer;
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    CQOR_ZIrudaDlg window;
    AppContext ctx{state, mouse, pointer, prompts, launcher, &window, {}, false};

    ASSERT_TRUE(InitMainWindow(ctx));
    ASSERT_TRUE(ConnectMouse(ctx));
    ASSERT_TRUE(ctx.workers);

    // A press while the previous one is still served would only stop it.
    mouse.PressButton(3); // slot 2
    mouse.ReleaseButton(3);
    ASSERT_TRUE(ctx.workers->playback().WaitUntilServed(1, 10s));
    mouse.PressButton(5); // slot 3
    ASSERT_TRUE(ctx.workers->playback().WaitUntilServed(2, 10s));
    EXPECT_EQ(launcher.Started(), (std::vector<std::string>{"calculator", "terminal"}));
}

} // namespace
