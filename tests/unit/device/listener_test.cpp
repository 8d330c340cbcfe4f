/*
 * Tests how input reports from the mouse become play and stop requests. HandleInputReport is
 * checked alone first: one report, the flags before and the flags after. InputListenerThread then
 * runs it on a thread that waits for a read handle, reads reports and calls back for each play
 * request. FindMouse stores the handle and HandlesChanged tells the thread to look again, so the
 * tests call them in that order. Stopping must work both in the wait for a handle and in a blocked
 * read.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "ForwardingHid.h"
#include "DeviceTestSupport.h"
#include "device/InputListener.h"

namespace {

using namespace std::chrono_literals;

// --- What one report asks of playback ---------------------------------------

struct ReportCase {
    const char* name;
    int32_t macroMode2;
    bool pending; // playRequested before the report
    std::vector<uint8_t> report;
    ListenerRequest request;
    // A stop leaves playRequested set, as the macro is still playing when the stop is asked for.
    bool playAfter;
    bool stopAfter;
};

class ReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportTest, SetsTheFlagsOfTheRequest) {
    const ReportCase& c = GetParam();
    ProgramState state;
    state.profile.MACRO_MODE2 = c.macroMode2;
    state.device.playRequested = c.pending;
    // No report in the table carries these values in its second and third byte, so a trigger
    // written by mistake shows up.
    state.device.triggerCode = 0x11;
    state.device.triggerValue = 0x22;

    EXPECT_EQ(HandleInputReport(state.device, state.profile.MACRO_MODE2, c.report), c.request);

    EXPECT_EQ(state.device.playRequested.load(), c.playAfter);
    EXPECT_EQ(state.device.stopRequested.load(), c.stopAfter);
    if (c.request == ListenerRequest::Play) {
        EXPECT_EQ(state.device.triggerCode.load(), c.report[1]);
        EXPECT_EQ(state.device.triggerValue.load(), c.report[2]);
    } else { // a request that is not started keeps the pending trigger
        EXPECT_EQ(state.device.triggerCode.load(), 0x11);
        EXPECT_EQ(state.device.triggerValue.load(), 0x22);
    }
}

using R = ListenerRequest;
// The mode decides which event ends a pending request. In mode 0 a second press, 06 F1 00, stops
// and the release, 06 F1 80, does nothing; in mode 1 it is the other way round. With nothing
// pending a release is dropped in both modes. A report needs identifier 6 and at least three bytes
// to count.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportTest,
    testing::Values(
        ReportCase{"PressWhileIdleStarts", 0, false, {0x06, 0xF1, 0x00}, R::Play, true, false},
        ReportCase{"PressCarriesTheDpiStage", 0, false, {0x06, 0xF5, 0x02}, R::Play, true, false},
        ReportCase{"HoldModePressWhileIdleStarts", 1, false, {0x06, 0xF3, 0x00}, R::Play, true, false},
        ReportCase{"SecondPressStops", 0, true, {0x06, 0xF1, 0x00}, R::Stop, true, true},
        ReportCase{"HoldModeSecondPressDoesNothing", 1, true, {0x06, 0xF1, 0x00}, R::None, true, false},
        ReportCase{"HoldModeReleaseStops", 1, true, {0x06, 0xF1, 0x80}, R::Stop, true, true},
        ReportCase{"ReleaseDoesNothing", 0, true, {0x06, 0xF1, 0x80}, R::None, true, false},
        // Must not leave a stop behind for the next hold-to-repeat macro.
        ReportCase{"HoldModeReleaseWhileIdleIsIgnored", 1, false, {0x06, 0xF2, 0x80}, R::None, false, false},
        ReportCase{"ReleaseWhileIdleIsIgnored", 0, false, {0x06, 0xF2, 0x80}, R::None, false, false},
        ReportCase{"EventF0NeverStarts", 0, false, {0x06, 0xF0, 0x00}, R::None, false, false},
        ReportCase{"EventF0Stops", 0, true, {0x06, 0xF0, 0x00}, R::Stop, true, true},
        ReportCase{"OtherEventStopsInHoldMode", 1, true, {0x06, 0x00, 0x00}, R::Stop, true, true},
        ReportCase{"OtherIdentifierIgnored", 0, false, {0x05, 0xF1, 0x00}, R::None, false, false},
        ReportCase{"OtherIdentifierNeverStops", 0, true, {0x05, 0xF0, 0x00}, R::None, true, false},
        ReportCase{"ShortReportIgnored", 0, false, {0x06, 0xF1}, R::None, false, false},
        ReportCase{"EmptyReportIgnored", 0, true, {}, R::None, true, false},
        // Button codes above F6 name no slot; playback then does nothing.
        ReportCase{"UnknownButtonStillRequests", 0, false, {0x06, 0xFF, 0x01}, R::Play, true, false},
        ReportCase{"LongReportUsesBytesOneAndTwo", 0, false, {0x06, 0xF4, 0x00, 0xF1, 0x80, 0x06}, R::Play, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The thread ---------------------------------------------------------------

// Counts the play requests the listener hands on.
class PlayRequests {
public:
    // The callback keeps a pointer to this object, so the object must outlive the listener; the
    // tests declare it first for that reason.
    std::function<void()> Callback() {
        return [this] {
            {
                std::lock_guard lock(mutex_);
                ++count_;
            }
            // Notifying after the lock is released lets the woken waiter take the mutex straight
            // away.
            changed_.notify_all();
        };
    }
    // Returns false if the count is not reached within five seconds, so a lost request fails the
    // test and does not hang it.
    bool WaitFor(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(ListenerThreadTest, WaitsForTheHandleThenReadsReports) {
    SimulatedMouse mouse;
    ProgramState state;
    PlayRequests requests;
    InputListenerThread listener(state.device, state.profile, mouse, requests.Callback());
    listener.Start();
    // Sent while the listener has no handle yet; the mouse keeps the report until the first read.
    mouse.InjectInputReport({0x06, 0xF2, 0x00});

    ASSERT_TRUE(FindMouse(state.device, mouse));
    listener.HandlesChanged();

    // The request is made on the listener's thread, so the flags may be read only after this wait.
    ASSERT_TRUE(requests.WaitFor(1));
    EXPECT_TRUE(state.device.playRequested.load(std::memory_order_acquire));
    EXPECT_EQ(state.device.triggerCode.load(), 0xF2);
}

TEST(ListenerThreadTest, StopsWhileWaitingForTheHandle) {
    SimulatedMouse mouse;
    ProgramState state;
    // An empty callback will do, because no report is read in this test.
    InputListenerThread listener(state.device, state.profile, mouse, {});
    listener.Start();
    listener.Stop(); // returns: the wait is woken
    listener.Stop(); // and a second stop does nothing
}

TEST(ListenerThreadTest, StopsWhileBlockedInTheRead) {
    SimulatedMouse mouse;
    ProgramState state;
    ASSERT_TRUE(FindMouse(state.device, mouse));
    PlayRequests requests;
    InputListenerThread listener(state.device, state.profile, mouse, requests.Callback());
    listener.Start();
    mouse.InjectInputReport({0x06, 0xF1, 0x00});
    // Without this wait the stop could come before the first read, and the test would not reach
    // the blocked one.
    ASSERT_TRUE(requests.WaitFor(1)); // it has read, and reads again
    listener.Stop();
}

// Hands every call on to a simulated mouse and records when reads were
// attempted.
class CountingReads : public ForwardingHid {
public:
    using ForwardingHid::ForwardingHid;
    // The time is noted before the call is passed on, so failing and blocking reads are both
    // recorded. The lock is released first: a read can block for long, and WaitForReads needs the
    // same mutex.
    int ReadInputReport(HidHandle handle, std::span<uint8_t> buffer) override {
        {
            std::lock_guard lock(mutex_);
            reads_.push_back(std::chrono::steady_clock::now());
        }
        changed_.notify_all();
        return mouse_.ReadInputReport(handle, buffer);
    }

    // Returns a copy taken under the lock. After ten seconds it returns what there is, so the
    // caller has to check the size before indexing.
    std::vector<std::chrono::steady_clock::time_point> WaitForReads(std::size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return reads_.size() >= n; });
        return reads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::chrono::steady_clock::time_point> reads_;
};

// A handle that keeps failing (the mouse was unplugged) is retried after
// growing pauses instead of in a busy loop, and a new handle from FindMouse
// is read at once.
TEST(ListenerThreadTest, RetriesAFailingHandleWithGrowingPauses) {
    SimulatedMouse mouse;
    CountingReads hid(mouse);
    ProgramState state;
    ASSERT_TRUE(FindMouse(state.device, hid));
    // Unplugged after the handle was stored, so the listener starts with a handle that looks
    // usable but fails at each read.
    mouse.Unplug();
    PlayRequests requests;
    InputListenerThread listener(state.device, state.profile, hid, requests.Callback());
    listener.Start();

    const auto reads = hid.WaitForReads(6);
    ASSERT_GE(reads.size(), 6u);
    // Pauses of at least 2, 4, 8, 16 and 32 ms.
    EXPECT_GE(reads[5] - reads[0], 62ms);

    mouse.PlugIn();
    ASSERT_TRUE(FindMouse(state.device, hid));
    // Ends the current pause and makes the listener take up the new handle; the old one stays dead
    // even though the mouse is back.
    listener.HandlesChanged();
    mouse.InjectInputReport({0x06, 0xF3, 0x00});
    ASSERT_TRUE(requests.WaitFor(1));
    EXPECT_EQ(state.device.triggerCode.load(), 0xF3);
}

} // namespace
