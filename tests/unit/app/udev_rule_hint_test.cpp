#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "ForwardingHid.h"
#include "state/Messages.h"
#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/Startup.h"
#include "device/DeviceDiscovery.h"
#include "device/PlaybackWorkers.h"
#include "device/hid/SimulatedMouse.h"
#include "state/Log.h"
#include "program/ProgramState.h"

namespace {

// The mouse as a user without the udev rule sees it: enumerated from sysfs,
// but every open refused for lack of permission.
class MouseWithoutAccess final : public ForwardingHid {
public:
    MouseWithoutAccess() : ForwardingHid(mouse) {}
    HidHandle Open(const std::string&, HidAccess) override { return kNoHandle; }
    bool AccessDenied() const override { return true; }
    SimulatedMouse mouse;
};

class LogRecorder {
public:
    LogRecorder() {
        SetLogSink([this](LogTopic topic, const std::string& message) {
            std::lock_guard lock(mutex_);
            lines_.push_back({topic, message});
        });
    }
    ~LogRecorder() { SetLogSink(nullptr); }
    std::vector<std::pair<LogTopic, std::string>> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<LogTopic, std::string>> lines_;
};

// The user learns once, in the settings' language, that the rule is missing
// and how to install it; the program carries on (its window shows, nothing
// can be sent) and the log says the same.
TEST(UdevRuleHintTest, MouseThatCannotBeOpenedIsExplainedOnceAndStartUpGoesOn) {
    TestApp();
    LogRecorder log;
    for (int language : {0, 1}) {
        TempDir dir;
        CopyShippedSkinAndMacros(dir.path());
        dir.Write("config.ini", "[Init]\nCurConfig=1\nVER_SEL=" + std::to_string(language) + "\n");
        MouseWithoutAccess hid;
        ProgramState state;
        SetProgramPaths(state, dir.path().string());
        RecordingPointer pointer;
        RecordingPrompts prompts;
        RecordingLauncher launcher;
        CQOR_ZIrudaDlg window;
        AppContext ctx{state, hid, pointer, prompts, launcher, &window, {}, false};

        EXPECT_TRUE(InitMainWindow(ctx));
        EXPECT_TRUE(prompts.messages.empty()) << "the window does not wait for the hint";
        EXPECT_TRUE(ConnectMouse(ctx));
        EXPECT_TRUE(prompts.messages.empty()) << "told once the user's session is known";
        FinishStartup(ctx);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, UdevRuleMissingMessage(language, kUdevRuleInstallCommand));
        EXPECT_NE(prompts.messages[0].text.find(kUdevRuleInstallCommand), std::string::npos);
        EXPECT_TRUE(state.device.devicePresent);
        EXPECT_TRUE(hid.mouse.Reports().empty());
        ctx.workers.reset();
    }
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, LogTopic::Device);
    EXPECT_NE(lines[0].second.find(kUdevRuleInstallCommand), std::string::npos);
}

// The rule the message installs is the one the package ships.
TEST(UdevRuleHintTest, CommandInstallsTheShippedRule) {
    const std::string shipped =
        TempDir::Read(std::string(VORNEL_SOURCE_DIR) + "/packaging/70-vornel.rules");
    EXPECT_NE(shipped.find(std::string(kUdevRule) + "\n"), std::string::npos);
    EXPECT_NE(std::string(kUdevRuleInstallCommand).find(kUdevRule), std::string::npos);
}

} // namespace
