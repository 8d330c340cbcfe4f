// Start-up over settings that cannot be saved or are not there: the mouse
// gets the profile of the file, or none at all, never one of zeros.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/Startup.h"
#include "device/hid/SimulatedMouse.h"
#include "program/MacroFiles.h"
#include "program/ProgramState.h"
#include "state/Messages.h"

namespace {

// Runs `onMessage` while a message is up (what else arrives meanwhile).
class PromptsWithHook : public RecordingPrompts {
public:
    void ShowMessage(const std::string& title, const std::string& text) override {
        RecordingPrompts::ShowMessage(title, text);
        if (onMessage)
            onMessage();
    }
    std::function<void()> onMessage;
};

struct SettingsCase {
    const char* name;
    bool configThere;           // the shipped config.ini, or none at all
    const char* readOnlyReason; // why nothing is saved; "" when all is well
    bool expectProfileSent;
};

class StartupTest : public testing::Test {
protected:
    QApplication& app = TestApp(); // before any widget
    TempDir dir;
    ProgramState state;
    SimulatedMouse mouse;
    RecordingPointer pointer;
    PromptsWithHook prompts;
    RecordingLauncher launcher;
    CQOR_ZIrudaDlg window;
    AppContext ctx{state, mouse, pointer, prompts, launcher, &window, {}, false};
};

class StartupSettingsTest : public StartupTest, public testing::WithParamInterface<SettingsCase> {};

TEST_P(StartupSettingsTest, SendsOnlyAProfileReadFromTheFileAndSaysOnceWhyNothingIsSaved) {
    const SettingsCase& c = GetParam();
    CopyShippedProgramFolder(dir.path());
    if (!c.configThere)
        std::filesystem::remove(dir.path() / "config.ini");
    SetProgramPaths(state, dir.path().string());
    ctx.installation.readOnlyReason = c.readOnlyReason;

    ASSERT_TRUE(InitMainWindow(ctx));
    ASSERT_TRUE(ConnectMouse(ctx));
    FinishStartup(ctx);

    EXPECT_EQ(!mouse.Reports().empty(), c.expectProfileSent);
    if (c.expectProfileSent) {
        EXPECT_EQ(mouse.State().buttonFunction[1], 1) << "button 1 keeps the left click";
    }
    std::vector<std::string> told;
    for (const auto& m : prompts.messages)
        told.push_back(m.text);
    if (*c.readOnlyReason)
        EXPECT_EQ(told,
                  std::vector<std::string>{NothingSavedMessage(state.language, c.readOnlyReason)});
    else
        EXPECT_TRUE(told.empty());
    window.hide();
    ctx.workers.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupSettingsTest,
    testing::Values(SettingsCase{"Writable", true, "", true},
                    SettingsCase{"ReadOnly", true, "/home/u/.config/vornel is not a folder", true},
                    SettingsCase{"NoSettingsFile", false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The program ends (a signal, the mouse unplugged) while the message is up:
// start-up goes no further, so the macros kept from the last end are neither
// offered nor touched.
TEST_F(StartupTest, EndingWhileTheMessageIsUpEndsStartUp) {
    CopyShippedProgramFolder(dir.path());
    SetProgramPaths(state, dir.path().string());
    ctx.installation.readOnlyReason = "cannot write in /home/u/.config/vornel";
    prompts.onMessage = [this] { ExitDriver(ctx); };

    ASSERT_TRUE(InitMainWindow(ctx));
    ASSERT_TRUE(ConnectMouse(ctx));
    const std::string kept = KeptMacrosPathFor(state.macroLibraryPath);
    std::ofstream(kept) << "kept";
    FinishStartup(ctx);

    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(TempDir::Read(kept), "kept");
    window.hide();
    ctx.workers.reset();
}

} // namespace
