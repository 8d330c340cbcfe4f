/*
 * Tests the LED preview at two levels. AdvanceLedPreview is called directly to check a single
 * step: which stage is shown or dark, and how long the step lasts. LedPreviewThread then runs
 * those steps on its own thread, asking a callback whether the colour page is still open and
 * another to repaint. The thread tests cover starting, ending and stopping, with the running flag
 * in the playback state and the start count as evidence.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "device/LedPreview.h"
#include "program/ProgramState.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// --- One phase --------------------------------------------------------------

struct PhaseCase {
    const char* name;
    uint8_t ledMode;
    int32_t dpiLevel;
    // The DPI stage the preview saw last; a different dpiLevel counts as a change of stage, which
    // is shown at once.
    int32_t lastSeen;
    bool darkBefore;
    int32_t stageBefore;
    bool dark;
    int32_t stage;
    // Extra time a newly chosen stage stays visible, on top of the pause; zero when the stage has
    // not changed.
    milliseconds holdChange;
    milliseconds pause;
};

class PhaseTest : public testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseTest, ShowsTheModesPhase) {
    const PhaseCase& c = GetParam();
    ProgramState state;
    state.device.ledShownMode = c.ledMode;
    state.profile.DPI_LEVEL = c.dpiLevel;
    state.playback.ledPreviewDark = c.darkBefore;
    state.playback.ledPreviewStage = c.stageBefore;
    int32_t lastSeen = c.lastSeen;

    // lastSeen is passed as a local variable and updated by the call, so the caller has to keep it
    // from one step to the next.
    const LedPreviewPhase phase = AdvanceLedPreview(state.playback, state.device.ledShownMode,
                                                    state.profile.DPI_LEVEL, lastSeen);

    EXPECT_EQ(state.playback.ledPreviewDark.load(), c.dark);
    EXPECT_EQ(state.playback.ledPreviewStage.load(), c.stage);
    EXPECT_EQ(phase.holdChange, c.holdChange);
    EXPECT_EQ(phase.pause, c.pause);
    // Whatever was shown, the stage seen since is remembered in modes 0 and 1.
    if (c.ledMode < 2) {
        EXPECT_EQ(lastSeen, c.dpiLevel);
    }
}

// The stage moves on when a colour phase ends, not when the next one begins: lit at stage 1
// becomes dark with stage 2 already stored, and the following step just lights it. A changed DPI
// stage overrides this: with level 3 and last seen 1, stage 3 is lit whatever the phase was, and
// held for 2000 ms before the usual pause.
INSTANTIATE_TEST_SUITE_P(
    Modes, PhaseTest,
    testing::Values(
        PhaseCase{"DarkSteadily", 3, 2, 2, false, 0, true, 2, 0ms, 1200ms},
        PhaseCase{"StageColourSteadily", 2, 1, 1, true, 3, false, 1, 0ms, 1200ms},
        PhaseCase{"ColourPhaseGoesDarkOnNextStage", 0, 1, 1, false, 1, true, 2, 0ms, 1200ms},
        PhaseCase{"DarkPhaseShowsColour", 0, 1, 1, true, 2, false, 2, 0ms, 1200ms},
        PhaseCase{"FastModeWrapsToStageZero", 1, 0, 0, false, 3, true, 0, 0ms, 800ms},
        PhaseCase{"FastModeDarkPhase", 1, 0, 0, true, 0, false, 0, 0ms, 800ms},
        PhaseCase{"NewStageShownTwoSeconds", 0, 3, 1, true, 2, false, 3, 2000ms, 1200ms},
        PhaseCase{"NewStageInFastMode", 1, 2, 0, false, 1, false, 2, 2000ms, 800ms},
        // Out of range (hand-edited file): the nearest stage is shown.
        PhaseCase{"StageAboveThree", 2, 7, 7, false, 0, false, 3, 0ms, 1200ms},
        PhaseCase{"NegativeStage", 0, -1, 0, false, 0, false, 0, 2000ms, 1200ms},
        PhaseCase{"ModeAboveThreeAnimatesSlowly", 9, 0, 0, false, 0, true, 1, 0ms, 1200ms}),
    [](const auto& info) { return std::string(info.param.name); });

// Modes 0 and 1 alternate colour and dark phases, each colour phase showing
// the next stage.
TEST(LedPreviewSequence, ColourPhasesWalkTheStages) {
    ProgramState state;
    state.profile.DPI_LEVEL = 1;
    // The first step goes dark and stores stage 2, the second lights it. Stage 3 is followed by 0,
    // so eight steps light 2, 3, 0 and 1.
    state.playback.ledPreviewStage = LedPreviewStartStage(state.profile.DPI_LEVEL);
    int32_t lastSeen = 1;
    std::string shown;
    for (int i = 0; i < 8; ++i) {
        AdvanceLedPreview(state.playback, state.device.ledShownMode, state.profile.DPI_LEVEL,
                          lastSeen);
        shown += state.playback.ledPreviewDark ? "-" : std::to_string(state.playback.ledPreviewStage.load());
    }
    EXPECT_EQ(shown, "-2-3-0-1");
}

// --- The thread -------------------------------------------------------------

class LedPreviewThreadTest : public testing::Test {
protected:
    // The callbacks run on the animation's thread while the test changes or reads the same values,
    // which is why the page flag and the repaint counter are atomic.
    LedPreviewThreadTest()
        : preview(
              LedPreviewPartsOf(state), [this] { return onColourPage.load(); },
              [this] { ++repaints; }) {}

    // Waits (bounded) until the animation has ended by itself.
    bool WaitUntilEnded() {
        // Gives up after 500 sleeps of 2 ms, about a second, so an animation that does not end
        // fails the test instead of hanging it.
        for (int i = 0; i < 500 && state.playback.ledPreviewRunning; ++i)
            std::this_thread::sleep_for(2ms);
        return !state.playback.ledPreviewRunning;
    }

    ProgramState state;
    std::atomic<bool> onColourPage{true};
    std::atomic<int> repaints{0};
    // Declared last so that it is destroyed first: the animation uses the state and both atomics,
    // and some tests finish while it is still running.
    LedPreviewThread preview;
};

TEST_F(LedPreviewThreadTest, AStartWhileRunningStartsNothing) {
    preview.Start();
    preview.Start();
    EXPECT_EQ(preview.StartCount(), 1);
    EXPECT_TRUE(state.playback.ledPreviewRunning);
}

TEST_F(LedPreviewThreadTest, EndsWhenThePageIsLeftAndStartsAgain) {
    preview.Start();
    onColourPage = false;
    // The flag has to change before the wake. In the other order the thread could look, find the
    // page still open and go back to its pause.
    preview.Wake();
    ASSERT_TRUE(WaitUntilEnded());

    onColourPage = true;
    // The old animation has ended, so a repaint counted after this comes from the new one.
    const int before = repaints;
    preview.Start();
    EXPECT_EQ(preview.StartCount(), 2);
    EXPECT_TRUE(state.playback.ledPreviewRunning);
    for (int i = 0; i < 500 && repaints == before; ++i) // the first phase is painted at once
        std::this_thread::sleep_for(2ms);
    EXPECT_GT(repaints, before);
    preview.Stop();
    EXPECT_FALSE(state.playback.ledPreviewRunning);
}

// Leaving and entering the colour page quickly, again and again, always
// leaves exactly one animation running: a start never relies on an
// animation that is about to end.
TEST_F(LedPreviewThreadTest, QuickReentryKeepsOneAnimation) {
    preview.Start();
    for (int i = 0; i < 200; ++i) {
        onColourPage = false;
        preview.Wake();
        // Yielding in every second round varies the timing, so that the start meets an animation
        // that has noticed the closed page as well as one that has not.
        if (i % 2)
            std::this_thread::yield();
        onColourPage = true;
        preview.Start();
    }
    // An animation that had decided to end has ended by now.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(state.playback.ledPreviewRunning);
    // How many starts the loop caused depends on timing, so what is checked is that one more start
    // adds nothing while an animation runs.
    const int starts = preview.StartCount();
    preview.Start();
    EXPECT_EQ(preview.StartCount(), starts);
}

TEST_F(LedPreviewThreadTest, NeverStartsAfterStop) {
    preview.Stop();
    preview.Start();
    EXPECT_EQ(preview.StartCount(), 0);
    EXPECT_FALSE(state.playback.ledPreviewRunning);
}

} // namespace
