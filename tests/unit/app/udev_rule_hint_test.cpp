#include <gtest/gtest.h>

#include <array>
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

// The user learns once, in the settings' language, why the mouse cannot be
// opened and what to do: without the rule, install it; with the rule
// installed (the package's), plug the mouse in again or trigger udev, and
// never a rule of our own in /etc, which would hide the package's. The
// program carries on (its window shows, nothing can be sent) and the log
// says the same.
TEST(UdevRuleHintTest, MouseThatCannotBeOpenedIsExplainedOnceAndStartUpGoesOn) {
    TestApp();
    for (bool ruleInstalled : {false, true}) {
        LogRecorder log;
        const std::string_view command =
            ruleInstalled ? kUdevTriggerCommand : kUdevRuleInstallCommand;
        for (int language : {0, 1}) {
            TempDir dir;
            CopyShippedSkinAndMacros(dir.path());
            dir.Write("config.ini",
                      "[Init]\nCurConfig=1\nVER_SEL=" + std::to_string(language) + "\n");
            MouseWithoutAccess hid;
            ProgramState state;
            SetProgramPaths(state, dir.path().string());
            RecordingPointer pointer;
            RecordingPrompts prompts;
            RecordingLauncher launcher;
            CQOR_ZIrudaDlg window;
            AppContext ctx{state, hid, pointer, prompts, launcher, &window, {}, false};
            ctx.installation.udevRuleInstalled = ruleInstalled;

            EXPECT_TRUE(InitMainWindow(ctx));
            EXPECT_TRUE(prompts.messages.empty()) << "the window does not wait for the hint";
            EXPECT_TRUE(ConnectMouse(ctx));
            EXPECT_TRUE(prompts.messages.empty()) << "told once the user's session is known";
            FinishStartup(ctx);
            ASSERT_EQ(prompts.messages.size(), 1u);
            const std::string& text = prompts.messages[0].text;
            EXPECT_EQ(text, ruleInstalled
                                ? UdevRuleNotAppliedMessage(language, kUdevTriggerCommand)
                                : UdevRuleMissingMessage(language, kUdevRuleInstallCommand));
            EXPECT_NE(text.find(command), std::string::npos);
            EXPECT_EQ(text.find("rules.d") == std::string::npos, ruleInstalled) << text;
            EXPECT_TRUE(state.device.devicePresent);
            EXPECT_TRUE(hid.mouse.Reports().empty());
            ctx.workers.reset();
        }
        std::vector<std::string> deviceLines;
        for (const auto& [topic, line] : log.Lines())
            if (topic == LogTopic::Device)
                deviceLines.push_back(line);
        ASSERT_EQ(deviceLines.size(), 2u);
        for (const std::string& line : deviceLines) {
            EXPECT_NE(line.find(command), std::string::npos) << line;
            EXPECT_EQ(line.find("rules.d") == std::string::npos, ruleInstalled) << line;
        }
    }
}

// The rule counts as installed in any folder udev reads, by its name.
TEST(UdevRuleHintTest, RuleIsFoundInAnyOfUdevsFolders) {
    TempDir etc, lib;
    const std::string etcDir = etc.path().string(), libDir = lib.path().string();
    const std::array<const char*, 2> folders{etcDir.c_str(), libDir.c_str()};
    EXPECT_FALSE(UdevRuleInstalled(folders));
    lib.Write("70-other.rules", "");
    EXPECT_FALSE(UdevRuleInstalled(folders));
    lib.Write("70-vornel.rules", "");
    EXPECT_TRUE(UdevRuleInstalled(folders));
}

// The rule the message installs is the one the package ships.
TEST(UdevRuleHintTest, CommandInstallsTheShippedRule) {
    const std::string shipped =
        TempDir::Read(std::string(VORNEL_SOURCE_DIR) + "/packaging/70-vornel.rules");
    EXPECT_NE(shipped.find(std::string(kUdevRule) + "\n"), std::string::npos);
    EXPECT_NE(std::string(kUdevRuleInstallCommand).find(kUdevRule), std::string::npos);
}

} // namespace
