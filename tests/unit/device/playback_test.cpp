#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "DeviceTestSupport.h"
#include "TempDir.h"
#include "program/ApplyProfile.h"
#include "device/PlaybackWorkers.h"
#include "platform/ProgramLauncher.h"
#include "settings/IniStore.h"
#include "settings/SettingsFile.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr auto kWait = 20s; // far beyond any pass in these tests

struct MacroSpec {
    std::vector<MacroEvent> events;
    std::vector<uint16_t> delays; // one per event
    uint8_t repeatEnabled = 0;
    uint16_t repeatCount = 0;
};

MacroRecord MakeMacro(const MacroSpec& spec) {
    MacroRecord m{};
    m.repeatEnabled = spec.repeatEnabled;
    m.SetRepeatCount(spec.repeatCount);
    m.eventCount = static_cast<uint8_t>(spec.events.size());
    for (std::size_t k = 0; k < spec.events.size(); ++k) {
        m.events[k] = spec.events[k];
        m.SetDelayAfter(static_cast<int>(k), spec.delays.at(k));
    }
    return m;
}

const MacroSpec kOneKey{{{0x04, kActionPress}}, {0}};
constexpr std::size_t kOneKeyPass = 3; // the key, then the two release reports
const std::string kKeysReleased = "07 15 00 00 00 00 00 00";

// Playback and the listener running against a simulated mouse whose reports
// the test can wait for.
class PlaybackTest : public MouseFixture {
protected:
    void SetUp() override {
        MouseFixture::SetUp();
        SetProgramPaths(state, dir.path().string());
        state.profile = FactoryProfile1();
        state.profileNumber = 2;
        mouse.SetReportObserver([this](const SimulatedReport&) {
            {
                std::lock_guard lock(mutex_);
                ++reportCount_;
            }
            reported_.notify_all();
        });
        workers.emplace(PlaybackPartsOf(state), mouse, launcher, [this] { ++repaints; });
        workers->Start();
        workers->HandlesChanged();
    }
    void TearDown() override {
        workers.reset();
        mouse.SetReportObserver({});
    }

    // Sends the profile (the mouse learns which buttons report to us and
    // playback which follow the DPI stage), then forgets those reports.
    void Apply() {
        ApplyProfile(state, mouse, pointer);
        mouse.ClearReports();
        std::lock_guard lock(mutex_);
        reportCount_ = 0;
    }
    void SetUserMacro(int index, const MacroSpec& spec) {
        state.macros.EditUserMacro(index, [&](MacroRecord& m) { m = MakeMacro(spec); });
    }
    void SetConstMacro(int index, const MacroSpec& spec) {
        state.macros.EditConstMacros([&](MacroTable& t) { t[static_cast<std::size_t>(index)] = MakeMacro(spec); });
    }
    std::size_t ReportCount() {
        std::lock_guard lock(mutex_);
        return reportCount_;
    }
    bool WaitForReports(std::size_t n) {
        std::unique_lock lock(mutex_);
        return reported_.wait_for(lock, kWait, [&] { return reportCount_ >= n; });
    }
    bool WaitServed(uint64_t n) { return workers->playback().WaitUntilServed(n, kWait); }
    uint64_t Served() { return workers->playback().RequestsServed(); }

    TempDir dir;
    RecordingPointer pointer;
    RecordingLauncher launcher;
    std::atomic<int> repaints{0};
    std::optional<PlaybackWorkers> workers;

private:
    std::mutex mutex_;
    std::condition_variable reported_;
    std::size_t reportCount_ = 0;
};

// --- Timing ---------------------------------------------------------------

// Key 0x04 down (delay 0, so 15 ms), up (delay 100), then the release of
// buttons and keys 10 ms apart. No report ever comes before its time.
TEST_F(PlaybackTest, TwoEventMacroKeepsItsGaps) {
    state.profile.K[0] = ButtonFunction::FirstUserMacro;
    Apply();
    SetUserMacro(0, {{{0x04, kActionPress}, {0x04, kActionRelease}}, {0, 100}});

    mouse.PressButton(1);
    ASSERT_TRUE(WaitServed(1));

    EXPECT_EQ(SentHex(), (std::vector<std::string>{"07 15 04 00 00 00 00 00", kKeysReleased,
                                                   "07 16 00 FF 00 00 00 00", kKeysReleased}));
    const auto r = mouse.Reports();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_GE(r[1].at - r[0].at, 15ms);
    EXPECT_GE(r[2].at - r[1].at, 100ms);
    // Against the schedule that starts with the first report.
    EXPECT_GE(r[2].at - r[0].at, 125ms);
    EXPECT_GE(r[3].at - r[0].at, 135ms);
}

// A report that goes out late (the mouse takes 50 ms to accept it, longer
// than the gap after it) moves the rest of the schedule back with it: no
// later gap comes out shorter than planned, neither the 15 ms floor nor the
// release pauses.
TEST_F(PlaybackTest, ALateReportNeverShortensALaterGap) {
    state.profile.K[0] = ButtonFunction::FirstUserMacro;
    Apply();
    const MacroSpec keys{{{0x04, kActionPress}, {0x05, kActionPress}, {0x05, kActionRelease},
                          {0x04, kActionRelease}},
                         {0, 20, 0, 0}};
    SetUserMacro(0, keys);
    std::atomic<int> seen{0};
    mouse.SetReportObserver([&](const SimulatedReport&) {
        if (++seen == 2)
            std::this_thread::sleep_for(50ms);
    });

    mouse.PressButton(1);
    ASSERT_TRUE(WaitServed(1));

    const auto r = mouse.Reports();
    ASSERT_EQ(r.size(), 6u);
    const std::chrono::milliseconds planned[] = {15ms, 20ms, 15ms, 15ms + 10ms, 10ms};
    for (std::size_t i = 1; i < r.size(); ++i)
        EXPECT_GE(r[i].at - r[i - 1].at, planned[i - 1]) << "gap before report " << i;
    // The slip itself is not made up for either: the report after the late
    // one waits for it.
    EXPECT_GE(r[2].at - r[1].at, 50ms);
}

// --- How often a macro plays ------------------------------------------------

struct PassesCase {
    const char* name;
    int32_t function; // slot 0
    MacroSpec macro;
    std::size_t passes;
};

class PassesTest : public PlaybackTest, public testing::WithParamInterface<PassesCase> {};

// Every pass ends with everything released, even what the macro left held.
TEST_P(PassesTest, PlaysTheRepeatRule) {
    const PassesCase& c = GetParam();
    state.profile.K[0] = c.function;
    Apply();
    SetUserMacro(0, c.macro);
    SetConstMacro(0, c.macro);

    mouse.InjectInputReport({0x06, 0xF1, 0x00});
    ASSERT_TRUE(WaitServed(1));

    const auto sent = SentHex();
    const std::size_t perPass = c.macro.events.size() + 2;
    ASSERT_EQ(sent.size(), c.passes * perPass);
    for (std::size_t p = 0; p < c.passes; ++p)
        EXPECT_EQ(sent[p * perPass + perPass - 1], kKeysReleased) << "pass " << p;
    const auto held = mouse.State();
    EXPECT_EQ(held.keysHeld, (std::array<uint8_t, 6>{}));
    EXPECT_EQ(held.mouseButtons, 0xFF);
    EXPECT_EQ(state.playback.passesPlayed.load(), c.passes);
    EXPECT_FALSE(state.playback.macroPlaying.load());
}

const std::vector<MacroEvent> kHeldKeyAndButton{{0x04, kActionPress}, {kLeftButtonCode, kActionPress}};
constexpr int32_t kUser = ButtonFunction::FirstUserMacro;
constexpr int32_t kConst = ButtonFunction::FirstConstantMacro;

INSTANTIATE_TEST_SUITE_P(
    RepeatRule, PassesTest,
    testing::Values(PassesCase{"OnceWithoutRepeatFlag", kUser, {kHeldKeyAndButton, {0, 0}, 0, 7}, 1},
                    PassesCase{"RepeatCountTimes", kUser, {kHeldKeyAndButton, {0, 0}, 1, 3}, 3},
                    PassesCase{"RepeatCountZeroPlaysNothing", kUser, {kHeldKeyAndButton, {0, 0}, 1, 0}, 0},
                    PassesCase{"NoEventsStillReleases", kUser, {{}, {}, 1, 2}, 2},
                    PassesCase{"ConstantMacroPlaysOnce", kConst, {kHeldKeyAndButton, {0, 0}, 1, 5}, 1},
                    PassesCase{"ConstantMacroIgnoresCountZero", kConst, {kHeldKeyAndButton, {0, 0}, 1, 0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Stopping between passes ------------------------------------------------

struct StopCase {
    const char* name;
    int32_t macroMode2;
    Bytes stopReport;
};

class StopTest : public PlaybackTest, public testing::WithParamInterface<StopCase> {};

// The request ends the macro at the end of the pass it arrives in: only whole
// passes are sent, and at most the running one follows the stop.
TEST_P(StopTest, EndsAtTheEndOfThePass) {
    const StopCase& c = GetParam();
    state.profile.K[0] = kUser;
    state.profile.MACRO_MODE2 = c.macroMode2;
    Apply();
    SetUserMacro(0, {kOneKey.events, kOneKey.delays, 1, 1000});

    mouse.InjectInputReport({0x06, 0xF1, 0x00});
    ASSERT_TRUE(WaitForReports(2 * kOneKeyPass));
    const std::size_t before = ReportCount() / kOneKeyPass;
    mouse.InjectInputReport(c.stopReport);
    ASSERT_TRUE(WaitServed(1));

    const auto sent = SentHex();
    ASSERT_EQ(sent.size() % kOneKeyPass, 0u);
    EXPECT_EQ(sent.back(), kKeysReleased);
    const std::size_t passes = sent.size() / kOneKeyPass;
    EXPECT_GE(passes, before);
    EXPECT_LE(passes, before + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, StopTest,
    testing::Values(StopCase{"SecondPress", 0, {0x06, 0xF1, 0x00}},
                    StopCase{"SecondPressOfAnotherButton", 0, {0x06, 0xF4, 0x00}},
                    StopCase{"ReleaseInHoldMode", 1, {0x06, 0xF1, 0x80}},
                    StopCase{"EventF0", 0, {0x06, 0xF0, 0x00}},
                    StopCase{"EventF0InHoldMode", 1, {0x06, 0xF0, 0x00}},
                    StopCase{"OtherEvent", 0, {0x06, 0x01, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, HoldModeRepeatsUntilTheRelease) {
    state.profile.K[0] = kUser;
    state.profile.MACRO_MODE2 = 1;
    Apply();
    SetUserMacro(0, kOneKey); // the repeat flag does not matter in hold mode

    mouse.PressButton(1);
    ASSERT_TRUE(WaitForReports(2 * kOneKeyPass));
    mouse.InjectInputReport({0x06, 0xF1, 0x00}); // another press does not stop it
    ASSERT_TRUE(WaitForReports(ReportCount() + 2 * kOneKeyPass));
    EXPECT_EQ(Served(), 0u);
    EXPECT_TRUE(state.playback.macroPlaying.load());
    EXPECT_EQ(state.playback.playingFunction.load(), kUser);

    const std::size_t before = ReportCount() / kOneKeyPass;
    mouse.ReleaseButton(1);
    ASSERT_TRUE(WaitServed(1));
    const auto sent = SentHex();
    ASSERT_EQ(sent.size() % kOneKeyPass, 0u);
    EXPECT_EQ(sent.back(), kKeysReleased);
    EXPECT_LE(sent.size() / kOneKeyPass, before + 2);
    EXPECT_FALSE(state.playback.macroPlaying.load());
}

// A release that arrives while nothing plays (here the DPI button's, whose
// press playback served at once) is not kept as a stop for the next macro.
TEST_F(PlaybackTest, HoldModeIgnoresAReleaseWhileIdle) {
    state.profile.K[0] = kUser;
    state.profile.K[1] = ButtonFunction::DpiSwitch;
    state.profile.MACRO_MODE2 = 1;
    Apply();
    SetUserMacro(0, kOneKey);

    mouse.InjectInputReport({0x06, 0xF2, 0x01});
    ASSERT_TRUE(WaitServed(1));
    mouse.InjectInputReport({0x06, 0xF2, 0x80});
    mouse.PressButton(1);
    ASSERT_TRUE(WaitForReports(3 * kOneKeyPass));
    EXPECT_EQ(Served(), 1u); // still playing after its first pass
    mouse.ReleaseButton(1);
    ASSERT_TRUE(WaitServed(2));
}

// --- Host-side functions ----------------------------------------------------

struct FunctionCase {
    const char* name;
    int32_t function; // in slot 3, device button 5
    Bytes report;
    std::vector<std::string> sent; // first four bytes of each report
    std::vector<std::string> started;
};

class FunctionTest : public PlaybackTest, public testing::WithParamInterface<FunctionCase> {};

TEST_P(FunctionTest, CarriesOutTheSlotsFunction) {
    const FunctionCase& c = GetParam();
    state.profile.K = {0, 0, 0, c.function, 0, 0};

    mouse.InjectInputReport(c.report);
    ASSERT_TRUE(WaitServed(1));

    EXPECT_EQ(SentHex(4), c.sent);
    EXPECT_EQ(launcher.Started(), c.started);
    EXPECT_FALSE(state.device.playRequested.load());
    EXPECT_FALSE(state.device.stopRequested.load());
}

using Sent = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Functions, FunctionTest,
    testing::Values(FunctionCase{"Home", 21, {0x06, 0xF5, 0x00}, Sent{"07 17 02 23"}, {}},
                    FunctionCase{"VolumeUp", 24, {0x06, 0xF5, 0x00}, Sent{"07 17 00 E9"}, {}},
                    FunctionCase{"Calculator", 30, {0x06, 0xF5, 0x00}, Sent{"07 17 01 92"}, {}},
                    FunctionCase{"StartCalculator", 39, {0x06, 0xF5, 0x00}, {}, {"calculator"}},
                    FunctionCase{"StartTerminal", 40, {0x06, 0xF5, 0x00}, {}, {"terminal"}},
                    FunctionCase{"None", 0, {0x06, 0xF5, 0x00}, {}, {}},
                    FunctionCase{"MouseFunction", 2, {0x06, 0xF5, 0x00}, {}, {}},
                    FunctionCase{"CategoryRow", 7, {0x06, 0xF5, 0x00}, {}, {}},
                    FunctionCase{"PastTheUserMacros", 53, {0x06, 0xF5, 0x00}, {}, {}},
                    FunctionCase{"Negative", -41, {0x06, 0xF5, 0x00}, {}, {}},
                    // Device button 5 is slot 3; button 4 is slot 4.
                    FunctionCase{"OtherButton", 24, {0x06, 0xF4, 0x00}, {}, {}},
                    FunctionCase{"NoSuchButton", 24, {0x06, 0xF7, 0x00}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The consumer key goes out once per press; the release sends nothing (the
// next press shows the listener has handled it).
TEST_F(PlaybackTest, ConsumerKeyOnceAndNothingOnRelease) {
    state.profile.K[0] = 24;
    state.profile.K[1] = 25;
    Apply();
    mouse.PressButton(1);
    ASSERT_TRUE(WaitServed(1));
    mouse.ReleaseButton(1);
    mouse.PressButton(2);
    ASSERT_TRUE(WaitServed(2));
    EXPECT_EQ(SentHex(4), (Sent{"07 17 00 E9", "07 17 00 EA"}));
}

// A report with another identifier, and event F0, never start anything.
TEST_F(PlaybackTest, OnlyButtonEventsOfReportSixStart) {
    state.profile.K = {24, 25, 0, 0, 0, 0};
    mouse.InjectInputReport({0x05, 0xF1, 0x00});
    mouse.InjectInputReport({0x06, 0xF0, 0x00});
    mouse.InjectInputReport({0x06, 0xF2, 0x00});
    ASSERT_TRUE(WaitServed(1));
    mouse.InjectInputReport({0x06, 0xF2, 0x80});
    mouse.InjectInputReport({0x06, 0xF2, 0x00});
    ASSERT_TRUE(WaitServed(2));
    EXPECT_EQ(SentHex(4), (Sent{"07 17 00 EA", "07 17 00 EA"}));
}

// --- Following the mouse's own switches ---------------------------------------

class DpiButtonTest : public PlaybackTest, public testing::WithParamInterface<int32_t> {};

TEST_P(DpiButtonTest, AdoptsTheReportedStage) {
    state.profile.K[0] = GetParam();
    Apply();
    const int before = repaints;

    mouse.InjectInputReport({0x06, 0xF1, 0x02});
    ASSERT_TRUE(WaitServed(1));

    EXPECT_EQ(state.profile.DPI_LEVEL.load(), 2);
    EXPECT_EQ(ini::ReadString(state.configPath, "Config2", "DPI_LEVEL", 16), "2");
    EXPECT_GT(repaints, before);
    EXPECT_TRUE(mouse.Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Functions, DpiButtonTest,
                         testing::Values(ButtonFunction::DpiSwitch, ButtonFunction::DpiUp,
                                         ButtonFunction::DpiDown));

// The flags are those of the last apply: a slot that became a DPI button
// after it does not follow the stage yet.
TEST_F(PlaybackTest, DpiStageNeedsTheAppliedFlag) {
    state.profile.K[0] = ButtonFunction::DpiSwitch;
    mouse.InjectInputReport({0x06, 0xF1, 0x02});
    ASSERT_TRUE(WaitServed(1));
    EXPECT_EQ(state.profile.DPI_LEVEL.load(), 0);
}

TEST_F(PlaybackTest, ReportRateButtonCyclesTheStep) {
    state.profile.K[2] = ButtonFunction::ReportRateSwitch;
    state.profile.USB_SPEED = 2;
    Apply();
    std::vector<std::string> steps, saved;
    for (int press = 1; press <= 3; ++press) {
        mouse.PressButton(3);
        mouse.ReleaseButton(3);
        ASSERT_TRUE(WaitServed(static_cast<uint64_t>(press)));
        steps.push_back(std::to_string(state.profile.USB_SPEED.load()));
        saved.push_back(ini::ReadString(state.configPath, "Config2", "USB_SPEED", 16));
    }
    EXPECT_EQ(steps, (Sent{"3", "0", "1"}));
    EXPECT_EQ(saved, (Sent{"3", "0", "1"}));
}

// --- Macros changed while they play ---------------------------------------------

// The window thread keeps replacing macro 0 with one of two versions while
// playback plays it again and again; every request plays one version whole.
TEST_F(PlaybackTest, APassNeverSeesAHalfChangedMacro) {
    const MacroSpec a{{{0x04, kActionPress}, {0x04, kActionRelease}}, {0, 0}, 1, 2};
    const MacroSpec b{{{0x05, kActionPress}, {0x06, kActionPress}, {0x07, kActionPress}}, {0, 0, 0}, 1, 1};
    const Sent passA{"07 15 04 00 00 00 00 00", kKeysReleased, "07 16 00 FF 00 00 00 00", kKeysReleased};
    const Sent passB{"07 15 05 00 00 00 00 00", "07 15 05 06 00 00 00 00", "07 15 05 06 07 00 00 00",
                     "07 16 05 FF 07 00 00 00", kKeysReleased};
    state.profile.K[0] = kUser;
    SetUserMacro(0, a);

    std::atomic<bool> done{false};
    std::thread window([&] {
        for (bool useA = false; !done; useA = !useA)
            SetUserMacro(0, useA ? a : b);
    });
    constexpr int kRequests = 8;
    for (int i = 1; i <= kRequests; ++i) {
        mouse.InjectInputReport({0x06, 0xF1, 0x00});
        ASSERT_TRUE(WaitServed(static_cast<uint64_t>(i)));
    }
    done = true;
    window.join();

    // A plays twice per request, B once.
    const auto sent = SentHex();
    std::size_t at = 0;
    for (int request = 0; request < kRequests; ++request) {
        const bool isA = at < sent.size() && sent[at] == passA[0];
        const Sent& pass = isA ? passA : passB;
        for (int p = 0; p < (isA ? 2 : 1); ++p)
            for (const auto& line : pass) {
                ASSERT_LT(at, sent.size());
                ASSERT_EQ(sent[at++], line) << "request " << request;
            }
    }
    EXPECT_EQ(at, sent.size());
}

// --- Shutdown -----------------------------------------------------------------

// Stopping the program leaves a macro in the middle of a long delay at once
// and sends nothing more.
TEST_F(PlaybackTest, StopLeavesAMacroInItsDelay) {
    state.profile.K[0] = kUser;
    SetUserMacro(0, {{{0x04, kActionPress}, {0x04, kActionRelease}}, {60000, 0}});
    mouse.InjectInputReport({0x06, 0xF1, 0x00});
    ASSERT_TRUE(WaitForReports(1));
    workers->Stop();
    EXPECT_EQ(SentHex(), (Sent{"07 15 04 00 00 00 00 00"}));
}

} // namespace
