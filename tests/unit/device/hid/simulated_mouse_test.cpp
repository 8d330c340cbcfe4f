/*
 * Tests the simulated mouse that other device tests rely on: what its buttons report, how blocked
 * reads end, which feature reports it accepts and what happens when it is unplugged. Commands go
 * in through SendCommand, as the program sends them, and input reports come back through
 * ReadInputReport as hexadecimal text. Reads block while no report is waiting, so each test either
 * queues a report first or ends the read from another thread.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "DeviceTestSupport.h"
#include "program/ApplyProfile.h"
#include "device/FeatureReport.h"

namespace {

class SimulatedMouseTest : public MouseFixture {
protected:
    // Blocks until a report arrives or the read fails. A negative count becomes the word failed,
    // which cannot be mistaken for the hexadecimal text of a report; otherwise just the n bytes
    // received are shown.
    std::string ReadOne() {
        std::array<uint8_t, kReportBufferSize> buf{};
        const int n = mouse.ReadInputReport(state.device.readHandle, buf);
        return n < 0 ? "failed" : Hex({buf.begin(), buf.begin() + n});
    }
    void SetButton(int slot, int32_t function) {
        SendCommand(state.device, mouse, ButtonCommand(slot, DeviceFunctionCode(function)));
    }
};

// What the firmware reports when a button with a given function is pressed
// and released.
struct ButtonCase {
    const char* what;
    int32_t function; // ButtonFunction of slot 0 (device button 1)
    // Bit n enables DPI stage n: 0x09 enables stages 0 and 3, 0x0D enables stages 0, 2 and 3.
    uint8_t stageMask;
    uint8_t stage;
    std::vector<std::string> reports; // press, then release
};

class SimulatedButtonTest : public SimulatedMouseTest,
                            public testing::WithParamInterface<ButtonCase> {};

TEST_P(SimulatedButtonTest, ReportsLikeTheFirmware) {
    const auto& c = GetParam();
    SetButton(0, c.function);
    // The stage and mask have to be set before the press, because the DPI functions work out the
    // reported stage from them.
    SendCommand(state.device, mouse, DpiStageCommand(0, c.stage, 1, c.stageMask));
    mouse.PressButton(1);
    mouse.ReleaseButton(1);
    // A button handled inside the mouse sends nothing, and a read would then block for good. This
    // report gives the loop a known end, and it is queued behind whatever the button sent.
    mouse.InjectInputReport({0x06, 0x00}); // marks the end of what the button sent
    std::vector<std::string> got;
    for (std::string r = ReadOne(); r != "06 00 00 00 00 00 00 00"; r = ReadOne())
        got.push_back(r);
    EXPECT_EQ(got, c.reports) << c.what;
}

// The third byte of a DPI press is the new stage. The switch starts at stage 3 with mask 0x09,
// wraps around and reports 0; DPI down starts at 2 with mask 0x0D, skips the disabled stage 1 and
// also reports 0; DPI up at stage 3 does not wrap and reports 3 again.
INSTANTIATE_TEST_SUITE_P(
    Functions, SimulatedButtonTest,
    testing::Values(
        ButtonCase{
            "host function", 41, 0x0F, 0, {"06 F1 00 00 00 00 00 00", "06 F1 80 00 00 00 00 00"}},
        ButtonCase{"left button stays in the mouse", 1, 0x0F, 0, {}},
        ButtonCase{"DPI switch skips disabled stages and wraps",
                   6,
                   0x09,
                   3,
                   {"06 F1 00 00 00 00 00 00", "06 F1 80 00 00 00 00 00"}},
        ButtonCase{"DPI up", 15, 0x0F, 1, {"06 F1 02 00 00 00 00 00", "06 F1 80 00 00 00 00 00"}},
        ButtonCase{"DPI up at the top stays",
                   15,
                   0x0F,
                   3,
                   {"06 F1 03 00 00 00 00 00", "06 F1 80 00 00 00 00 00"}},
        ButtonCase{"DPI down", 16, 0x0D, 2, {"06 F1 00 00 00 00 00 00", "06 F1 80 00 00 00 00 00"}},
        ButtonCase{"report-rate switch",
                   14,
                   0x0F,
                   0,
                   {"06 F1 00 00 00 00 00 00", "06 F1 80 00 00 00 00 00"}}));

TEST_F(SimulatedMouseTest, InjectedReportsArePaddedOrCutToTheInputLength) {
    mouse.InjectInputReport({0x06, 0xF3});
    mouse.InjectInputReport({6, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(ReadOne(), "06 F3 00 00 00 00 00 00");
    EXPECT_EQ(ReadOne(), "06 01 02 03 04 05 06 07");
}

TEST_F(SimulatedMouseTest, ABlockedReadWakesOnCancelAndLaterReadsFail) {
    auto reader = std::async(std::launch::async, [&] { return ReadOne(); });
    // The reader may or may not have blocked by now. Both orders must give a failed read, since a
    // cancel also holds for reads that start later, so no sleep is needed.
    mouse.CancelReads();
    EXPECT_EQ(reader.get(), "failed");
    // A waiting report must not bring reads back to life after the cancel.
    mouse.InjectInputReport({0x06, 0xF1});
    EXPECT_EQ(ReadOne(), "failed");
}

TEST_F(SimulatedMouseTest, ABlockedReadWakesOnUnplug) {
    auto reader = std::async(std::launch::async, [&] { return ReadOne(); });
    mouse.Unplug();
    EXPECT_EQ(reader.get(), "failed");
}

TEST_F(SimulatedMouseTest, RefusesReportsOfTheWrongLengthOrHandle) {
    const std::array<uint8_t, 9> tooLong{7, 0x20};
    EXPECT_FALSE(mouse.SendFeatureReport(state.device.writeHandle, tooLong));
    const std::array<uint8_t, 8> exact{7, 0x20};
    // The length is right here, so the refusal can come only from the read handle.
    EXPECT_FALSE(mouse.SendFeatureReport(state.device.readHandle, exact));
    EXPECT_TRUE(mouse.SendFeatureReport(state.device.writeHandle, exact));
    // Refused reports leave no record; the one counted is the accepted one.
    EXPECT_EQ(mouse.Reports().size(), 1u);
}

TEST_F(SimulatedMouseTest, UnplugEndsHandlesAndNotifiesEveryCollection) {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<HidNoticeKind, std::string>> notices;
    mouse.SetNoticeHandler([&](HidNoticeKind k, const std::string& p) {
        std::lock_guard lock(m);
        notices.emplace_back(k, p);
        cv.notify_all();
    });
    mouse.Unplug();
    // The program still holds the old handle, so this send must reach nothing.
    SendExitNotice(state.device, mouse);
    EXPECT_TRUE(mouse.Reports().empty()) << "a handle of the unplugged mouse is dead";
    mouse.PlugIn();
    std::unique_lock lock(m);
    // Five collections give five removals and then five arrivals. The predicate is tested before
    // waiting, so notices that came earlier are not missed.
    cv.wait(lock, [&] { return notices.size() == 10; });
    EXPECT_EQ(notices[0].first, HidNoticeKind::Removal);
    EXPECT_EQ(notices[9].first, HidNoticeKind::Arrival);
    // FindMouse registered for notices; the feature path is devicePath.
    EXPECT_TRUE(std::any_of(notices.begin(), notices.begin() + 5, [&](const auto& n) {
        return IsMouseInterfacePath(state.device, n.second);
    }));
}

TEST_F(SimulatedMouseTest, DecodedTextShowsTheAppliedProfile) {
    state.profile = FactoryProfile1();
    state.profile.LED_STATUS = 1;
    for (int i = 0; i < kButtonSlots; ++i)
        SendCommand(state.device, mouse, ButtonCommand(i, DeviceFunctionCode(state.profile.K[i])));
    // The argument is not the mode the mouse holds: 1 is decoded below as led mode 3.
    SendCommand(state.device, mouse, LedCommand(1));
    // Fire time is held in steps of 8 ms, so 50 comes back as step 6, which is 48 ms.
    SendCommand(state.device, mouse, FireTimeCommand(50));
    const std::string text = mouse.DecodedText();
    EXPECT_NE(text.find("button functions: 1=1 2=2 3=3 4=4 5=5 6=6"), std::string::npos) << text;
    EXPECT_NE(text.find("led mode: 3"), std::string::npos) << text;
    EXPECT_NE(text.find("fire time: 6 (48 ms)"), std::string::npos) << text;
}

} // namespace
