/*
 * Checks the exact bytes that go out to the mouse, by sending through a SimulatedMouse and
 * comparing its recorded reports as hex text. A builder such as KeysCommand yields the bytes;
 * SendCommand writes them into the device state's report buffer and sends that buffer if the mouse
 * has been found. SendMacroEvent first updates the held keys or buttons, then sends that whole
 * state. The buffer outlives a command, so order matters: a byte that one command leaves alone
 * still holds what an earlier one put there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "DeviceTestSupport.h"
#include "device/FeatureReport.h"

namespace {

// --- One command on a fresh buffer: the exact bytes that go out. ----------

struct CommandCase {
    const char* what;
    // Held as a function so that the builder runs inside the test body, not while the parameters
    // are being registered.
    std::function<CommandBytes()> build;
    const char* bytes; // bytes 0..7 of the report
};

// GoogleTest makes a new fixture for each case, so bytes left by one case cannot show up in the
// next; the zeros at the end of the expected texts rely on that.
class CommandBytesTest : public MouseFixture, public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandBytesTest, SendsTheLayout) {
    const auto& c = GetParam();
    SendCommand(state.device, mouse, c.build());
    // Stops the test when nothing was sent, because the next line indexes the first report.
    ASSERT_EQ(SentHex().size(), 1u);
    EXPECT_EQ(SentHex()[0], c.bytes) << c.what;
}

// In the DPI cases byte 2 is 0x40 plus the level, and byte 3 holds the code in its high half and 8
// plus the stage in its low half: stage 2 with code 09 gives 9A. Fire time is sent in steps of 8,
// rounded down and held to 0..0xFFFF: 300 / 8 gives 37, which is 0x25, and -80 gives 0. Slots
// differ from device buttons: slot 2 is button 3, slot 3 is button 5.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandBytesTest,
    testing::Values(
        CommandCase{"stage 2, code 09, level 1, all enabled",
                    [] { return DpiStageCommand(2, 1, 0x09, 0x0F); }, "07 09 41 9A 0F 00 00 00"},
        CommandCase{"stage 0, code 0F, level 3, stages 0 and 2",
                    [] { return DpiStageCommand(0, 3, 0x0F, 0x05); }, "07 09 43 F8 05 00 00 00"},
        CommandCase{"fire time 50", [] { return FireTimeCommand(50); }, "07 12 00 06 00 00 00 00"},
        CommandCase{"fire time 300", [] { return FireTimeCommand(300); },
                    "07 12 00 25 00 00 00 00"},
        CommandCase{"fire time 7 rounds down", [] { return FireTimeCommand(7); },
                    "07 12 00 00 00 00 00 00"},
        CommandCase{"fire time above 16 bits of steps", [] { return FireTimeCommand(0x7FFFFFFF); },
                    "07 12 FF FF 00 00 00 00"},
        CommandCase{"negative fire time", [] { return FireTimeCommand(-80); },
                    "07 12 00 00 00 00 00 00"},
        CommandCase{"LED 0", [] { return LedCommand(0); }, "07 13 7F 10 00 00 00 00"},
        CommandCase{"LED 1", [] { return LedCommand(1); }, "07 13 7F 13 00 00 00 00"},
        CommandCase{"LED 2", [] { return LedCommand(2); }, "07 13 7F 16 00 00 00 00"},
        CommandCase{"LED 3", [] { return LedCommand(3); }, "07 13 7F 17 00 00 00 00"},
        CommandCase{"LED out of range is mode 0", [] { return LedCommand(9); },
                    "07 13 7F 10 00 00 00 00"},
        CommandCase{"slot 2 report-rate switch", [] { return ButtonCommand(2, 10); },
                    "07 10 03 0A 00 00 00 00"},
        CommandCase{"slot 3 is device button 5", [] { return ButtonCommand(3, 11); },
                    "07 10 05 0B 00 00 00 00"},
        CommandCase{"wheel keeps its low byte", [] { return WheelCommand(0x101); },
                    "07 11 01 00 00 00 00 00"},
        CommandCase{"consumer volume up", [] { return ConsumerCommand(0x00E9); },
                    "07 17 00 E9 00 00 00 00"},
        CommandCase{"consumer AC home", [] { return ConsumerCommand(0x0223); },
                    "07 17 02 23 00 00 00 00"},
        CommandCase{"exit notice", [] { return ExitCommand(); }, "07 20 00 00 00 00 00 00"}));

// --- Button functions to the mouse's own function numbers. ----------------

TEST(DeviceFunctionCode, FollowsTheMapping) {
    // In this table 1, 5 and 6 stay as they are, 11 and 13 to 17 drop by 4 (14 becomes 10), and
    // the rest give 0, negative input included. ButtonCommand does not apply this mapping: it
    // sends 10 as 0A, while function 10 maps to 0 here, so the conversion has to come before it.
    const std::vector<std::pair<int32_t, uint8_t>> cases{
        {0, 0},   {1, 1},   {5, 5},   {6, 6},  {7, 0},  {10, 0}, {11, 7}, {13, 9}, {14, 10},
        {15, 11}, {16, 12}, {17, 13}, {18, 0}, {21, 0}, {41, 0}, {52, 0}, {53, 0}, {-1, 0}};
    for (auto [function, code] : cases)
        EXPECT_EQ(DeviceFunctionCode(function), code) << "function " << function;
}

TEST(DpiDeviceCode, HandEditedStepAboveTheTableSendsTheHighest) {
    // The codes are not simply step plus one: step 7 already gives 09. Step 11 gives 0F, and
    // larger steps are held to that same code.
    EXPECT_EQ(DpiDeviceCode(0), 0x01);
    EXPECT_EQ(DpiDeviceCode(7), 0x09);
    EXPECT_EQ(DpiDeviceCode(11), 0x0F);
    EXPECT_EQ(DpiDeviceCode(12), 0x0F);
    EXPECT_EQ(DpiDeviceCode(255), 0x0F);
}

// --- The shared buffer is never cleared. ----------------------------------

using SharedBufferTest = MouseFixture;

TEST_F(SharedBufferTest, ExitNoticeKeepsBytesFourToSevenOfThePreviousCommand) {
    // Fills bytes 2 to 7 with 04 to 09, so that whatever the next command does not write can be
    // recognised.
    SendCommand(state.device, mouse, KeysCommand({0x04, 0x05, 0x06, 0x07, 0x08, 0x09}));
    SendExitNotice(state.device, mouse);
    // The exit notice writes bytes 0 to 3 only; 06 07 08 09 are the last four keys of the earlier
    // command.
    EXPECT_EQ(SentHex().back(), "07 20 00 00 06 07 08 09");
}

// A macro still playing when the program ends must not reach the mouse
// after the exit notice, whichever sender it uses.
TEST_F(SharedBufferTest, NothingIsSentAfterTheExitNotice) {
    // The notice goes first, then each kind of sender is tried: key, button, both releases and a
    // plain command. The single recorded report must still be the notice.
    SendExitNotice(state.device, mouse);
    SendMacroEvent(state.device, mouse, 0x04, 1);
    SendMacroEvent(state.device, mouse, 0xF0, 1);
    ReleaseMouseButtons(state.device, mouse);
    ReleaseKeys(state.device, mouse);
    SendCommand(state.device, mouse, ButtonCommand(0, 2));
    ASSERT_EQ(SentHex().size(), 1u);
    EXPECT_EQ(SentHex().back(), "07 20 00 00 00 00 00 00");
}

TEST_F(SharedBufferTest, MouseButtonsLeaveByteTwoAsItWas) {
    // Puts 01 in byte 2 and 92 in byte 3. The button report then replaces byte 3 with FE but
    // leaves the 01.
    SendCommand(state.device, mouse, ConsumerCommand(0x0192));
    SendMacroEvent(state.device, mouse, 0xF0, 1);
    EXPECT_EQ(SentHex().back(), "07 16 01 FE 00 00 00 00");
}

TEST_F(SharedBufferTest, LongerReportsCarryZerosPastByteSeven) {
    SimulatedMouse wide(Options([](SimulatedMouseOptions& o) { o.featureReportLength = 17; }));
    ProgramState s;
    // The search has to come first, since it opens the handle and takes over the report length of
    // 17.
    ASSERT_TRUE(FindMouse(s.device, wide));
    SendCommand(s.device, wide, KeysCommand({1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(wide.Reports().size(), 1u);
    // The command fills 8 bytes; the other 9 are padding up to the 17 the collection asks for.
    EXPECT_EQ(Hex(wide.Reports()[0].bytes), "07 15 01 02 03 04 05 06 00 00 00 00 00 00 00 00 00");
}

// Without a handle the state still moves on, so key slots and buffer may hold things the mouse was
// never told.
TEST(SendWithoutWriteHandle, IsSkippedButTheEmulatedStateChanges) {
    SimulatedMouse mouse;
    ProgramState state; // the mouse was never searched for
    SendMacroEvent(state.device, mouse, 0x04, 1);
    SendCommand(state.device, mouse, LedCommand(1));
    EXPECT_TRUE(mouse.Reports().empty());
    EXPECT_EQ(state.device.keySlots[0], 0x04);
    EXPECT_EQ(state.device.reportBuffer[1], 0x13); // the buffer itself is written
}

// --- Emulated keys and buttons. -------------------------------------------

struct MacroEventCase {
    const char* what;
    // Action 1 presses and 2 releases. Codes F0, F1 and F2 are the left, right and middle button;
    // the small codes in these cases are keys.
    std::vector<std::pair<uint8_t, uint8_t>> events; // code, action
    const char* last;                                // the last report sent
};

class MacroEventTest : public MouseFixture, public testing::WithParamInterface<MacroEventCase> {};

// One report is expected per event, even for an event that changes nothing, such as an unknown
// action or a seventh key.
TEST_P(MacroEventTest, SendsTheStateAfterEveryEvent) {
    const auto& c = GetParam();
    for (auto [code, action] : c.events)
        SendMacroEvent(state.device, mouse, code, action);
    const auto sent = SentHex();
    ASSERT_EQ(sent.size(), c.events.size()) << c.what;
    EXPECT_EQ(sent.back(), c.last) << c.what;
}

// Buttons are a mask in byte 3 where a held button clears its bit: right and middle together give
// FF - 02 - 04 = F9. Keys fill six slots in the order pressed, and a release closes the gap, so 04
// 05 06 without 05 becomes 04 06. A release takes out one slot only, which is why a key pressed
// twice is still there after one release.
INSTANTIATE_TEST_SUITE_P(
    Events, MacroEventTest,
    testing::Values(
        MacroEventCase{"left down", {{0xF0, 1}}, "07 16 00 FE 00 00 00 00"},
        MacroEventCase{"left down and up", {{0xF0, 1}, {0xF0, 2}}, "07 16 00 FF 00 00 00 00"},
        MacroEventCase{"right and middle held", {{0xF1, 1}, {0xF2, 1}}, "07 16 00 F9 00 00 00 00"},
        MacroEventCase{
            "code F3 changes nothing but is sent", {{0xF3, 1}}, "07 16 00 FF 00 00 00 00"},
        MacroEventCase{"unknown action on a button", {{0xF0, 7}}, "07 16 00 FF 00 00 00 00"},
        MacroEventCase{"keys 04 05 06 down, 05 up",
                       {{0x04, 1}, {0x05, 1}, {0x06, 1}, {0x05, 2}},
                       "07 15 04 06 00 00 00 00"},
        MacroEventCase{"a seventh key is dropped",
                       {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}},
                       "07 15 04 05 06 07 08 09"},
        MacroEventCase{"slot 5 empties when the first key goes up",
                       {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {4, 2}},
                       "07 15 05 06 07 08 09 00"},
        MacroEventCase{"a key nobody holds going up leaves the slots",
                       {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {0x2A, 2}},
                       "07 15 04 05 06 07 08 09"},
        MacroEventCase{"a key pressed twice takes two slots",
                       {{4, 1}, {4, 1}, {4, 2}},
                       "07 15 04 00 00 00 00 00"},
        MacroEventCase{"keys and buttons keep apart",
                       {{0x04, 1}, {0xF0, 1}, {0x05, 1}},
                       "07 15 04 05 00 00 00 00"}));

using ReleaseAllTest = MouseFixture;

TEST_F(ReleaseAllTest, WithNothingHeldStillSendsBothReportsAfterTheirPauses) {
    using namespace std::chrono;
    // Taken before the call, so that the pause ahead of the first report is measured too.
    const auto start = steady_clock::now();
    ReleaseAll(state.device, mouse);
    const auto reports = mouse.Reports();
    // Buttons are released first and keys second; the checks below depend on that order.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(Hex(reports[0].bytes), "07 16 00 FF 00 00 00 00");
    EXPECT_EQ(Hex(reports[1].bytes), "07 15 00 00 00 00 00 00");
    // The pauses are sleeps of at least 10 ms; only their lower bound is a
    // property of the program.
    EXPECT_GE(reports[0].at - start, milliseconds(10));
    // The second pause lies between the two reports, so the whole call takes at least 20 ms.
    EXPECT_GE(reports[1].at - reports[0].at, milliseconds(10));
}

TEST_F(ReleaseAllTest, ReleasesWhatIsHeld) {
    SendMacroEvent(state.device, mouse, 0xF1, 1);
    SendMacroEvent(state.device, mouse, 0x04, 1);
    ReleaseAll(state.device, mouse);
    // Looks at what the simulated mouse believes is held, not just at the bytes sent: FF means no
    // button is down.
    const auto s = mouse.State();
    EXPECT_EQ(s.mouseButtons, 0xFF);
    EXPECT_EQ(s.keysHeld, (std::array<uint8_t, 6>{}));
    // Released keys do not come back with the next event.
    SendMacroEvent(state.device, mouse, 0x05, 1);
    // Only 05 may appear. A 04 here would mean that ReleaseAll sent an empty report but kept the
    // key in its slots.
    EXPECT_EQ(SentHex().back(), "07 15 05 00 00 00 00 00");
}

} // namespace
