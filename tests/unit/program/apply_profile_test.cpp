#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "TempDir.h"
#include "program/ApplyProfile.h"
#include "device/FeatureReport.h"
#include "settings/IniStore.h"

namespace {

class ApplyProfileTest : public MouseFixture {
protected:
    void SetUp() override {
        MouseFixture::SetUp();
        SetProgramPaths(state, dir.path().string());
        state.profile = FactoryProfile1();
        state.profileNumber = 3;
    }

    std::string Read(const char* section, const char* key) const {
        return ini::ReadString(state.configPath, section, key, 16);
    }

    TempDir dir;
    RecordingPointer pointer;
};

TEST_F(ApplyProfileTest, SendsThirteenReportsInOrder) {
    ApplyProfile(state, mouse, pointer);
    // Factory profile 1: buttons 1 2 3 5 4 6, stages 1200/1600/2400/4000 all
    // enabled with stage 0 active, LED 0, fire time 50.
    EXPECT_EQ(SentHex(),
              (std::vector<std::string>{
                  "07 10 01 01 00 00 00 00", "07 10 02 02 00 00 00 00", "07 10 03 03 00 00 00 00",
                  "07 10 05 05 00 00 00 00", "07 10 04 04 00 00 00 00", "07 10 06 06 00 00 00 00",
                  "07 11 00 00 00 00 00 00", "07 09 40 68 0F 00 00 00", "07 09 40 79 0F 00 00 00",
                  "07 09 40 BA 0F 00 00 00", "07 09 40 EB 0F 00 00 00",
                  // The LED report carries the mask the stage reports left.
                  "07 13 7F 10 0F 00 00 00", "07 12 00 06 00 00 00 00"}));
    const auto s = mouse.State();
    EXPECT_EQ(s.buttonFunction, (std::array<uint8_t, 7>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.stageCode, (std::array<uint8_t, 4>{0x6, 0x7, 0xB, 0xE}));
    EXPECT_EQ(s.stageMask, 0x0F);
    EXPECT_EQ(s.fireTimeUnits, 6);
}

TEST_F(ApplyProfileTest, ASecondApplyCarriesBytesLeftByTheCommandBefore) {
    ApplyProfile(state, mouse, pointer);
    // Playback holds keys in between.
    SendCommand(state.device, mouse, KeysCommand({0x04, 0x05, 0x06, 0x07, 0x08, 0x09}));
    mouse.ClearReports();
    state.profile.DPI_SET_EN[3] = 0;
    ApplyProfile(state, mouse, pointer);
    const auto sent = SentHex();
    ASSERT_EQ(sent.size(), 13u);
    EXPECT_EQ(sent[0], "07 10 01 01 06 07 08 09");
    EXPECT_EQ(sent[6], "07 11 00 00 06 07 08 09");
    EXPECT_EQ(sent[7], "07 09 40 68 07 07 08 09");
    EXPECT_EQ(sent[11], "07 13 7F 10 07 07 08 09");
    EXPECT_EQ(sent[12], "07 12 00 06 00 00 00 00");
}

TEST_F(ApplyProfileTest, WritesTheFileAroundTheReports) {
    // What the file holds when the first and the last report reach the mouse.
    std::vector<std::string> seen;
    mouse.SetReportObserver([&](const SimulatedReport&) {
        seen.push_back(Read("Init", "CurConfig") + "|" + Read("Config6", "FIRE_TIME") + "|" +
                       Read("Config3", "FIRE_TIME"));
    });
    ApplyProfile(state, mouse, pointer);
    mouse.SetReportObserver(nullptr);
    ASSERT_EQ(seen.size(), 13u);
    EXPECT_EQ(seen.front(), "3|50|");
    EXPECT_EQ(seen.back(), "3|50|");
    EXPECT_EQ(Read("Config3", "FIRE_TIME"), "50");
    EXPECT_EQ(Read("Config3", "K5"), "6");
    EXPECT_EQ(Read("Config6", "DPI_SET3"), "10");
}

TEST_F(ApplyProfileTest, WithoutWriteHandleStillUpdatesFileFlagsAndDesktop) {
    ProgramState& s = state;
    s.device.writeHandle = kNoHandle;
    s.profile.K[2] = ButtonFunction::ReportRateSwitch;
    pointer.speed = 10;
    mouse.ClearReports();
    ApplyProfile(s, mouse, pointer);
    EXPECT_TRUE(mouse.Reports().empty());
    EXPECT_TRUE(s.device.cyclesReportRate[2]);
    EXPECT_EQ(pointer.speed, 8);
    EXPECT_EQ(Read("Config3", "K2"), "14");
    EXPECT_EQ(Read("Init", "CurConfig"), "3");
}

// --- Derived flags and button reports per function code. ------------------

struct SlotCase {
    const char* what;
    int slot;
    int32_t function;
    const char* report; // bytes 0..3 of that slot's button report
    bool followsDpi;
    bool cyclesReportRate;
};

class ApplySlotTest : public ApplyProfileTest, public testing::WithParamInterface<SlotCase> {};

TEST_P(ApplySlotTest, SendsTheDeviceCodeAndSetsTheFlags) {
    const auto& c = GetParam();
    // Flags left by an earlier apply must not survive; the other slots hold
    // plain buttons.
    for (int i = 0; i < kButtonSlots; ++i) {
        state.device.followsDpi[i] = true;
        state.device.cyclesReportRate[i] = true;
        state.profile.K[i] = ButtonFunction::LeftButton;
    }
    state.profile.K[c.slot] = c.function;
    ApplyProfile(state, mouse, pointer);
    const auto sent = SentHex(4);
    ASSERT_EQ(sent.size(), 13u);
    EXPECT_EQ(sent[c.slot], c.report) << c.what;
    for (int i = 0; i < kButtonSlots; ++i) {
        EXPECT_EQ(bool(state.device.followsDpi[i]), i == c.slot && c.followsDpi) << c.what;
        EXPECT_EQ(bool(state.device.cyclesReportRate[i]), i == c.slot && c.cyclesReportRate)
            << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, ApplySlotTest,
    testing::Values(SlotCase{"user macro", 0, 41, "07 10 01 00", false, false},
                    SlotCase{"report-rate switch", 2, 14, "07 10 03 0A", false, true},
                    SlotCase{"DPI up on slot 3", 3, 15, "07 10 05 0B", true, false},
                    SlotCase{"DPI down", 4, 16, "07 10 04 0C", true, false},
                    SlotCase{"DPI switch", 5, 6, "07 10 06 06", true, false},
                    SlotCase{"category row does nothing", 1, 7, "07 10 02 00", false, false},
                    SlotCase{"mouse function 13", 1, 17, "07 10 02 0D", false, false},
                    SlotCase{"consumer key", 4, 24, "07 10 04 00", false, false},
                    SlotCase{"code above the table", 5, 900, "07 10 06 00", false, false}));

// --- Stages, LED and the derived display fields. --------------------------

TEST_F(ApplyProfileTest, StoresStageCodesAndLedMode) {
    state.profile.DPI_SET = {0, 7, 11, 200}; // 200: only from a hand-edited file
    state.profile.DPI_SET_EN = {0, 1, 0, 1};
    state.profile.DPI_LEVEL = 1;
    state.profile.LED_STATUS = 2;
    ApplyProfile(state, mouse, pointer);
    EXPECT_EQ(state.device.stageDeviceCode[0], 0x01);
    EXPECT_EQ(state.device.stageDeviceCode[1], 0x09);
    EXPECT_EQ(state.device.stageDeviceCode[2], 0x0F);
    EXPECT_EQ(state.device.stageDeviceCode[3], 0x0F);
    EXPECT_EQ(state.device.ledShownMode, 2);
    const auto sent = SentHex(5);
    EXPECT_EQ(sent[9], "07 09 41 FA 0A");
    EXPECT_EQ(sent[11], "07 13 7F 16 0A");
}

// --- The desktop's pointer speed and wheel lines. -------------------------

struct DesktopCase {
    uint8_t dpiSpeed;
    uint8_t wheelSpeed;
    bool readable;
    std::vector<std::string> calls;
};

class ApplyDesktopTest : public ApplyProfileTest,
                         public testing::WithParamInterface<DesktopCase> {};

TEST_P(ApplyDesktopTest, SetsWhatCanBeRead) {
    const auto& c = GetParam();
    if (c.readable) {
        pointer.speed = 10;
        pointer.lines = 3;
    }
    state.profile.DPI_SPEED = c.dpiSpeed;
    state.profile.WHEEL_SPEED = c.wheelSpeed;
    ApplyProfile(state, mouse, pointer);
    EXPECT_EQ(pointer.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ApplyDesktopTest,
                         testing::Values(DesktopCase{0, 0, true, {"speed 1", "lines 1"}},
                                         DesktopCase{4, 2, true, {"speed 8", "lines 3"}},
                                         DesktopCase{5, 9, true, {"speed 10", "lines 10"}},
                                         DesktopCase{9, 2, true, {"speed 18", "lines 3"}},
                                         DesktopCase{200, 2, true, {"speed 18", "lines 3"}},
                                         DesktopCase{4, 2, false, {}}));

} // namespace
