#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "ForwardingHid.h"
#include "state/Messages.h"
#include "QtTestApp.h"
#include "device/hid/NullHidServices.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaApp.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/StartupPrefetch.h"
#include "ui/JpegFile.h"
#include "device/PlaybackWorkers.h"
#include "device/hid/SimulatedMouse.h"
#include "platform/PointerSettings.h"
#include "platform/ProgramLauncher.h"

namespace {

struct NoMouseCase {
    const char* config;
    const char* expectedText;
};

class NoMouseStartup : public testing::TestWithParam<NoMouseCase> {
protected:
    TempDir dir;
    void SetUp() override {
        TestApp();
        pointer.speed = 14;
    }
    RecordingPointer pointer;
    RecordingPrompts prompts;
    RecordingLauncher launcher;
};

// Without the mouse the plug-in message appears in the settings' language,
// the user's pointer speed is left as it was (the program changed nothing),
// the window never shows and the settings file stays as it was to the byte.
TEST_P(NoMouseStartup, ShowsThePlugInMessageAndEnds) {
    const std::string config = dir.Write("config.ini", GetParam().config);
    CopyShippedSkinAndMacros(dir.path());
    ProgramState state;
    SetProgramPaths(state, dir.path().string());
    CQOR_ZIrudaDlg window;
    NullHidServices noMouse;
    AppContext ctx{state, noMouse, pointer, prompts, launcher, &window, {}, false};

    EXPECT_FALSE(InitMainWindow(ctx));

    EXPECT_TRUE(ctx.ended);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, GetParam().expectedText);
    EXPECT_EQ(pointer.speed, 14);
    EXPECT_TRUE(pointer.calls.empty());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(TempDir::Read(config), GetParam().config);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, NoMouseStartup,
    testing::Values(
        NoMouseCase{"[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n", "Please plug-in【Vornel】USB Mouse"},
        NoMouseCase{"[Init]\nCurConfig=1\nVER_SEL=0\n", "请插入【Vornel】USB鼠标"},
        NoMouseCase{"[Init]\nVER_SEL=257\n", "Please plug-in【Vornel】USB Mouse"},
        NoMouseCase{"", "请插入【Vornel】USB鼠标"}));

// A second start while the first still shows its plug-in message: the
// window, not ready and never to be shown, stays hidden.
class SecondStartDuringMessage : public Prompts {
public:
    explicit SecondStartDuringMessage(QString runtime) : runtime_(std::move(runtime)) {}
    void ShowMessage(const std::string&, const std::string& text) override {
        texts.push_back(text);
        SingleInstance second(runtime_);
        delivered = !second.BecomePrimary() && second.AskPrimaryToShow();
        // As long as a message box would stay open: the request is handled.
        ProcessEventsUntil([] { return false; }, 300);
        for (QWidget* w : QApplication::topLevelWidgets())
            windowShown = windowShown || w->isVisible();
    }
    std::vector<std::string> texts;
    bool delivered = false;
    bool windowShown = false;

private:
    QString runtime_;
};

TEST(SecondStartTest, DuringThePlugInMessageShowsNothing) {
    TestApp();
    TempDir programDir, runtime;
    CopyShippedSkinAndMacros(programDir.path());
    programDir.Write("config.ini", "[Init]\nCurConfig=1\nVER_SEL=1\n");
    const QString runtimeDir = QString::fromStdString(runtime.path().string());
    auto prompts = std::make_unique<SecondStartDuringMessage>(runtimeDir);
    SecondStartDuringMessage* seen = prompts.get();
    AppServices services;
    services.prompts = std::move(prompts);
    services.pointer = std::make_unique<RecordingPointer>();
    CQOR_ZIrudaApp app(QString::fromStdString(programDir.path().string()), runtimeDir,
                       std::move(services));

    EXPECT_EQ(app.Run(), 0); // no mouse
    ASSERT_EQ(seen->texts.size(), 1u);
    EXPECT_EQ(seen->texts[0], "Please plug-in【Vornel】USB Mouse");
    EXPECT_TRUE(seen->delivered);
    EXPECT_FALSE(seen->windowShown);
}

// The simulated mouse, plugged in just after the first look for it.
class PluggedAfterTheFirstLook final : public ForwardingHid {
public:
    PluggedAfterTheFirstLook() : ForwardingHid(mouse) {}
    std::vector<std::optional<HidInterface>> EnumerateInterfaces() override {
        if (!looked_.exchange(true))
            return {};
        return mouse_.EnumerateInterfaces();
    }
    SimulatedMouse mouse;

private:
    std::atomic<bool> looked_{false};
};

// The start-up thread looked before the mouse was plugged in: start-up looks
// again rather than showing the plug-in message.
TEST(StartupFindMouseTest, LooksAgainWhenTheThreadFoundNoMouse) {
    TestApp();
    TempDir dir;
    CopyShippedSkinAndMacros(dir.path());
    dir.Write("config.ini", "[Init]\nCurConfig=1\nVER_SEL=1\n");
    PluggedAfterTheFirstLook mouse;
    StartupPrefetch prefetch([&] { return (dir.path() / "skins").string(); }, JpegAllocationLimit(),
                             mouse);

    ProgramState state;
    SetProgramPaths(state, dir.path().string());
    CQOR_ZIrudaDlg window;
    RecordingPointer pointer;
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    AppContext ctx{state, mouse, pointer, prompts, launcher, &window, {}, false};
    ctx.prefetch = &prefetch;
    EXPECT_TRUE(InitMainWindow(ctx));
    EXPECT_TRUE(state.device.devicePresent);
    EXPECT_EQ(state.device.writeHandle, kNoHandle) << "opened only once the window shows";
    EXPECT_TRUE(ConnectMouse(ctx));
    EXPECT_NE(state.device.writeHandle, kNoHandle);
    EXPECT_TRUE(prompts.messages.empty());
    if (ctx.workers)
        ctx.workers->Stop();
}

TEST(ExitDriverTest, LeavesAnUnreadablePointerSpeedAlone) {
    TestApp();
    RecordingPointer pointer;
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    ProgramState state;
    NullHidServices noMouse;
    AppContext ctx{state, noMouse, pointer, prompts, launcher, nullptr, {}, false};
    ExitDriver(ctx);
    EXPECT_TRUE(ctx.ended);
    EXPECT_FALSE(pointer.speed.has_value());
}

// A second start while the first runs ends at once and reads or writes no
// file of the program's folder; the first is asked to show its window.
TEST(SecondStartTest, EndsWithoutTouchingAnyFile) {
    TestApp();
    TempDir programDir, runtime;
    const std::string config = programDir.Write("config.ini", "[Init]\nCurConfig=3\n");
    auto first = std::make_unique<SingleInstance>(QString::fromStdString(runtime.path().string()));
    ASSERT_TRUE(first->BecomePrimary());
    int shown = 0;
    first->SetShowRequestHandler([&] { ++shown; });

    auto prompts = std::make_unique<RecordingPrompts>();
    RecordingPrompts* seen = prompts.get();
    AppServices services;
    services.prompts = std::move(prompts);
    services.pointer = std::make_unique<RecordingPointer>();
    CQOR_ZIrudaApp second(QString::fromStdString(programDir.path().string()),
                          QString::fromStdString(runtime.path().string()), std::move(services));
    const auto before = std::filesystem::last_write_time(config);
    EXPECT_EQ(second.Run(), 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return shown == 1; }));
    EXPECT_TRUE(seen->messages.empty());
    EXPECT_EQ(second.State().profileNumber, 0); // the settings were never read
    EXPECT_EQ(std::filesystem::last_write_time(config), before);
    EXPECT_EQ(TempDir::Read(config), "[Init]\nCurConfig=3\n");
}

} // namespace
