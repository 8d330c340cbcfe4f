/*
 * Checks how OnDeviceNotice turns arrival and removal notices into the end of the program or a
 * reopened mouse. The fixture finds a simulated mouse, then a test either passes a notice straight
 * in or, in the unplug test, lets the mouse raise it through WatchDeviceNotices and the event
 * loop. Results are read from shared state: ctx.ended, the device's present flag and handles, and
 * the pointer speed, where 12 is the user's and 17 the profile's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/DeviceNotices.h"
#include "app/Startup.h"
#include "device/DeviceDiscovery.h"
#include "device/hid/SimulatedMouse.h"
#include "platform/PointerSettings.h"
#include "platform/PointerSettingsKeeper.h"
#include "platform/ProgramLauncher.h"
#include "program/ProgramState.h"

namespace {

std::string Upper(std::string s) {
    // toupper is undefined for a negative char, hence the unsigned char parameter.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

class DeviceNoticeTest : public testing::Test {
protected:
    void SetUp() override {
        TestApp();
        pointer.speed = 12;         // the user's
        // Comes after the 12, so the keeper has a user's speed to go back to: the mouse's removal
        // must bring 12 back, an ignored notice leaves 17.
        keeper.SetPointerSpeed(17); // the profile's
        // Also gives state.device the path the tests put in their notices; a failure here skips
        // the test body.
        ASSERT_TRUE(FindMouse(state.device, mouse));
        state.device.devicePresent = true;
    }
    SimulatedMouse mouse;
    ProgramState state;
    TempDir dir;
    std::unique_ptr<RecordingPointer> desktop = std::make_unique<RecordingPointer>();
    // Bound while desktop still owns the object. The keeper, declared next, takes the unique_ptr,
    // which leaves desktop null and this reference as the way to read the speed, so the three
    // members must keep this order.
    RecordingPointer& pointer = *desktop;
    PointerSettingsKeeper keeper{std::move(desktop), dir.File(kKeptPointerSettingsFile)};
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    AppContext ctx{state, mouse, keeper, prompts, launcher, nullptr, {}, false};
};

struct NoticeCase {
    const char* what;
    HidNoticeKind kind;
    enum { MousePath, MousePathUpper, OtherPath } path;
    bool ends;
};

class DeviceNoticeCases : public DeviceNoticeTest,
                          public testing::WithParamInterface<NoticeCase> {};

// Only the mouse's own interface counts, whatever the letter case; its
// removal ends the program with the user's own pointer speed back.
TEST_P(DeviceNoticeCases, OnlyTheMousesRemovalEndsTheProgram) {
    const NoticeCase& c = GetParam();
    const std::string path = c.path == NoticeCase::OtherPath        ? "/dev/hidraw9#col01"
                             : c.path == NoticeCase::MousePathUpper ? Upper(state.device.devicePath)
                                                                    : state.device.devicePath;
    OnDeviceNotice(ctx, c.kind, path);
    EXPECT_EQ(ctx.ended, c.ends) << c.what;
    EXPECT_EQ(pointer.speed, c.ends ? 12 : 17) << c.what;
    EXPECT_EQ(bool(state.device.devicePresent), !c.ends) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceNoticeCases,
    testing::Values(
        NoticeCase{"mouse removed", HidNoticeKind::Removal, NoticeCase::MousePath, true},
        NoticeCase{"mouse removed, path in other case", HidNoticeKind::Removal,
                   NoticeCase::MousePathUpper, true},
        NoticeCase{"another device removed", HidNoticeKind::Removal, NoticeCase::OtherPath, false},
        NoticeCase{"mouse arrives while present", HidNoticeKind::Arrival, NoticeCase::MousePath,
                   false}));

TEST_F(DeviceNoticeTest, ArrivalWhileMarkedAbsentFindsTheMouseAgainAndSendsNothing) {
    state.device.devicePresent = false;
    // Compared as a difference, so whatever set-up already sent does not matter.
    const auto sentBefore = mouse.Reports().size();
    OnDeviceNotice(ctx, HidNoticeKind::Arrival, state.device.devicePath);
    EXPECT_TRUE(state.device.devicePresent);
    EXPECT_FALSE(ctx.ended);
    EXPECT_EQ(mouse.Reports().size(), sentBefore);
}

// The mouse comes back before the event loop has ended after its removal:
// the end is final, so nothing is opened or sent, and one exit notice went
// out however many notices follow.
TEST_F(DeviceNoticeTest, ArrivalAfterTheRemovalOpensNothingAndTheProgramStillEnds) {
    const std::string path = state.device.devicePath;
    OnDeviceNotice(ctx, HidNoticeKind::Removal, path);
    ASSERT_TRUE(ctx.ended);
    ASSERT_FALSE(state.device.devicePresent);
    // Closed here so that an open handle further down could only come from the arrival.
    CloseMouse(state.device, mouse);
    OnDeviceNotice(ctx, HidNoticeKind::Arrival, path);
    EXPECT_FALSE(state.device.devicePresent);
    EXPECT_FALSE(HandlesOpen(state.device));
    EXPECT_TRUE(ctx.ended);
    OnDeviceNotice(ctx, HidNoticeKind::Removal, path);
    EXPECT_EQ(mouse.State().exitNotices, 1);
}

// A mouse whose nodes could not be opened (no handle open) is opened again
// when it arrives, though it was never marked absent.
TEST_F(DeviceNoticeTest, ArrivalOpensAMouseWithNoHandleOpen) {
    CloseMouse(state.device, mouse);
    OnDeviceNotice(ctx, HidNoticeKind::Arrival, state.device.devicePath);
    EXPECT_TRUE(HandlesOpen(state.device));
    EXPECT_FALSE(ctx.ended);
}

TEST_F(DeviceNoticeTest, UnpluggingTheMouseReachesTheWindowThreadAndEndsTheProgram) {
    WatchDeviceNotices(ctx);
    mouse.Unplug();
    // The notice has to pass through the event loop, so the test processes events until ended is
    // set.
    EXPECT_TRUE(ProcessEventsUntil([&] { return ctx.ended; }));
    EXPECT_EQ(pointer.speed, 12);
    // Members are destroyed in reverse order, ctx before mouse, so the handler is dropped while
    // both still exist.
    mouse.SetNoticeHandler(nullptr);
}

TEST_F(DeviceNoticeTest, EmptyDevicePathMatchesNoNotice) {
    // With both paths empty a plain string comparison would match; the notice must still be
    // ignored.
    state.device.devicePath.clear();
    OnDeviceNotice(ctx, HidNoticeKind::Removal, "");
    EXPECT_FALSE(ctx.ended);
}

} // namespace
