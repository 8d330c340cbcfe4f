// The program's life in a session: a mouse that goes while the program
// starts, an end that comes while a command waits on the user, the user's
// session losing its seat to another user's.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <filesystem>

#include "ForwardingHid.h"
#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaApp.h"
#include "app/DeviceNotices.h"
#include "app/Startup.h"
#include "device/DeviceDiscovery.h"
#include "device/FeatureReport.h"
#include "device/PlaybackWorkers.h"
#include "device/hid/SimulatedMouse.h"
#include "platform/QtPrompts.h"
#include "program/ProgramState.h"
#include "program/ResetToDefaults.h"
#include "settings/SettingsFile.h"
#include "state/Messages.h"

namespace {

const std::vector<uint8_t> kExitNotice = {0x07, 0x20, 0, 0, 0, 0, 0, 0};

std::vector<std::vector<uint8_t>> Sent(const SimulatedMouse& mouse) {
    std::vector<std::vector<uint8_t>> bytes;
    for (const SimulatedReport& r : mouse.Reports())
        bytes.push_back(r.bytes);
    return bytes;
}

// --- The mouse goes while the program starts ---------------------------------

enum class UnplugMoment { AfterTheListing, AtTheFirstOpen, AfterTheListingThenBack };

// The simulated mouse, unplugged at a chosen moment of start-up.
class UnpluggedDuringStartup final : public ForwardingHid {
public:
    explicit UnpluggedDuringStartup(UnplugMoment moment) : ForwardingHid(mouse), moment_(moment) {}
    std::vector<std::optional<HidInterface>> EnumerateInterfaces() override {
        auto listed = mouse_.EnumerateInterfaces();
        if (!done_ && moment_ != UnplugMoment::AtTheFirstOpen) {
            done_ = true;
            mouse_.Unplug();
            if (moment_ == UnplugMoment::AfterTheListingThenBack)
                mouse_.PlugIn();
        }
        return listed;
    }
    HidHandle Open(const std::string& path, HidAccess access) override {
        if (!done_ && moment_ == UnplugMoment::AtTheFirstOpen) {
            done_ = true;
            mouse_.Unplug();
        }
        return mouse_.Open(path, access);
    }
    SimulatedMouse mouse;

private:
    UnplugMoment moment_;
    std::atomic<bool> done_{false};
};

class StartupUnplug : public testing::TestWithParam<UnplugMoment> {};

// Whenever the mouse goes, the program ends in order instead of staying with
// a window that serves no mouse (the watchdog's status 99 would show that).
TEST_P(StartupUnplug, TheProgramEndsInOrder) {
    TestApp();
    TempDir programDir, runtime;
    CopyShippedSkinAndMacros(programDir.path());
    programDir.Write("config.ini", "[Init]\nCurConfig=1\nVER_SEL=1\n");
    auto hid = std::make_unique<UnpluggedDuringStartup>(GetParam());
    UnpluggedDuringStartup* mouse = hid.get();
    AppServices services;
    services.hid = std::move(hid);
    services.prompts = std::make_unique<RecordingPrompts>();
    auto pointer = std::make_unique<RecordingPointer>();
    pointer->speed = 10;
    services.pointer = std::move(pointer);
    CQOR_ZIrudaApp app(QString::fromStdString(programDir.path().string()),
                       QString::fromStdString(runtime.path().string()), std::move(services));
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);

    EXPECT_EQ(app.Run(), 0);
    const auto sent = Sent(mouse->mouse);
    if (!sent.empty()) {
        EXPECT_EQ(sent.back(), kExitNotice) << "the exit notice is the last report";
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, StartupUnplug,
                         testing::Values(UnplugMoment::AfterTheListing, UnplugMoment::AtTheFirstOpen,
                                         UnplugMoment::AfterTheListingThenBack));

// --- The end comes while a command waits on the user ---------------------------

class EndDuringACommand : public testing::Test {
protected:
    void SetUp() override {
        TestApp();
        CopyShippedSkinAndMacros(dir.path());
        dir.Write("config.ini", "[Init]\nCurConfig=1\nVER_SEL=1\n");
        SetProgramPaths(state, dir.path().string());
        state.language = 1;
        state.profileNumber = 1;
        LoadProfile(state.profile, state.configPath, ProfileSection(1));
        ASSERT_TRUE(FindMouse(state.device, mouse));
        pointer.speed = 10;
    }
    TempDir dir;
    SimulatedMouse mouse;
    ProgramState state;
    RecordingPointer pointer;
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    AppContext ctx{state, mouse, pointer, prompts, launcher, nullptr, {}, false};
};

// SIGTERM while Reset's "file not found" message is open: the message
// closes, Reset finishes (its files and the profile's reports), and then the
// end runs: the exit notice is the last report and no file changes after it.
TEST_F(EndDuringACommand, TheCommandFinishesFirstAndTheExitNoticeIsLast) {
    std::filesystem::remove(dir.path() / "skins/INI_EN/defMacro.dat");
    prompts.onShow = [&] { ExitDriver(ctx); };
    ResetToDefaults(state, mouse, pointer, prompts, nullptr, nullptr);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_FALSE(ctx.ended) << "the end waits for the command";
    const std::string configAfterReset = TempDir::Read(state.configPath);

    ASSERT_TRUE(ProcessEventsUntil([&] { return ctx.ended; }));
    const auto sent = Sent(mouse);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.back(), kExitNotice);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kExitNotice), 1);

    // Nothing reaches the mouse after the exit notice, and the end is final.
    SendCommand(state.device, mouse, LedCommand(1));
    ExitDriver(ctx);
    EXPECT_EQ(Sent(mouse), sent);
    EXPECT_EQ(TempDir::Read(state.configPath), configAfterReset);
}

// The real message boxes: an open one closes when the program ends, and
// none opens after it.
TEST(QtPromptsEndTest, BoxesCloseAtTheEndAndNoneOpensAfter) {
    TestApp();
    QtPrompts prompts;
    bool waitingWhileOpen = false;
    QTimer::singleShot(50, [&] {
        waitingWhileOpen = prompts.Waiting();
        prompts.CloseAll();
    });
    prompts.ShowMessage("Vornel", "open until the end");
    EXPECT_TRUE(waitingWhileOpen);
    EXPECT_FALSE(prompts.Waiting());

    QTimer closeAny;
    QObject::connect(&closeAny, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    closeAny.start(1000); // a box that did open is closed, and the test fails below
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(prompts.Ask("Vornel", "after the end", {"Yes", "No", "Cancel"}), 2);
    EXPECT_FALSE(prompts.ChooseFileToOpen({}).has_value());
    EXPECT_LT(elapsed.elapsed(), 900) << "a box opened after the end";
}

// --- Another user's session takes the seat -------------------------------------

class SessionSwitch : public testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(FindMouse(state.device, mouse));
        state.device.devicePresent = true;
    }
    SimulatedMouse mouse;
    ProgramState state;
    RecordingPointer pointer;
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    AppContext ctx{state, mouse, pointer, prompts, launcher, nullptr, {}, false};
};

TEST_F(SessionSwitch, InactiveLetsGoOfTheMouseAndActiveTakesItBack) {
    OnSessionActivity(ctx, false);
    EXPECT_FALSE(HandlesOpen(state.device));
    const auto sentWhileInactive = mouse.Reports().size();
    EXPECT_GT(sentWhileInactive, 0u) << "buttons and keys are let go first";
    SendCommand(state.device, mouse, LedCommand(1));
    EXPECT_EQ(mouse.Reports().size(), sentWhileInactive) << "nothing reaches the mouse meanwhile";

    OnSessionActivity(ctx, true);
    EXPECT_TRUE(HandlesOpen(state.device));
    SendCommand(state.device, mouse, LedCommand(1));
    EXPECT_EQ(mouse.Reports().size(), sentWhileInactive + 1);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(ctx.ended);
}

} // namespace
