/*
 * Feeds key messages with chosen time stamps to a macro page and checks the macro record and the
 * event list lines that come out. The recording tests share one fixture: it selects a macro, a
 * test starts recording, sends presses and releases, stops, and reads the record back from the
 * shared program state. Because the stamps are passed in, the expected delays are exact and
 * nothing has to wait for a clock. The later tests leave the page out and check the pieces a key
 * passes through: the rules for dropped keys, the translation of X11 key codes, and the tracking
 * of Alt.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "state/Messages.h"
#include "MacroPageFixture.h"
#include "macro/EventLines.h"
#include "macro/KeyNames.h"
#include "macro/KeyboardKeys.h"

namespace {

// A letter's virtual key is its ASCII capital, but events store keyboard usage codes, so these two
// appear as 4 and 5 in the expected events.
constexpr uint8_t kA = 'A', kB = 'B';

// Recording goes into macro 1, the second of two, so that macro 0 can show that its neighbours are
// left alone.
class Recording : public MacroPageFixture {
protected:
    // The list line is chosen before SelectMacro(), which makes the page take up that choice. The
    // macro starts with 4 events, so a wipe can be told from a macro that was empty all along.
    void SetUp() override {
        Library({{"first", 3}, {"rec", 4}});
        macroList.SelectLine(1);
        page.SelectMacro();
    }
    // Recording is a toggle, so this must run only while none is going on. A failed ASSERT leaves
    // this helper but not the calling test, which would run on with the failure noted.
    void Start() {
        page.ToggleRecording();
        ASSERT_TRUE(state.macros.isRecording);
    }
    // A key message whose event is stamped `at` (ms); true when dropped.
    bool Key(int32_t kind, uint8_t vk, uint32_t at) { return page.PreTranslateKey(kind, vk, at); }
    // Ignores whether the message was dropped; a test that cares about that calls Key() itself.
    void Down(uint8_t vk, uint32_t at) { Key(KeyMessage::KeyDown, vk, at); }
    void Up(uint8_t vk, uint32_t at) { Key(KeyMessage::KeyUp, vk, at); }
    const MacroRecord& Recorded() const { return Macro(1); }
};

TEST_F(Recording, OverlappingKeysGiveFourEventsWithTheirGaps) {
    Start();
    Down(kA, 1000);
    Down(kB, 1120);
    Up(kA, 1200);
    Up(kB, 1450);
    page.ToggleRecording();
    EXPECT_FALSE(state.macros.isRecording);
    EXPECT_FALSE(capturing);
    const MacroRecord& r = Recorded();
    ASSERT_EQ(r.eventCount, 4);
    // Events keep the order of the messages, so B's press stands between A's press and A's
    // release: the keys are not paired up.
    EXPECT_EQ(r.events[0], (MacroEvent{4, kActionPress}));
    EXPECT_EQ(r.events[1], (MacroEvent{5, kActionPress}));
    EXPECT_EQ(r.events[2], (MacroEvent{4, kActionRelease}));
    EXPECT_EQ(r.events[3], (MacroEvent{5, kActionRelease}));
    // Each delay belongs to the earlier of two events: 1120 - 1000 = 120, 1200 - 1120 = 80, 1450 -
    // 1200 = 250.
    EXPECT_EQ(r.DelayAfter(0), 120);
    EXPECT_EQ(r.DelayAfter(1), 80);
    EXPECT_EQ(r.DelayAfter(2), 250);
    // Nothing follows the last event, so its delay is not measured. It gets the fixed value 30
    // when the recording stops.
    EXPECT_EQ(r.DelayAfter(3), 30);
    // Four events give seven lines, since a delay is listed only between two events; the closing
    // 30 has no line.
    EXPECT_EQ(eventList.lines, (std::vector<std::string>{"[↓]A", "    120ms", "[↓]B", "    80ms",
                                                         "[↑]A", "    250ms", "[↑]B"}));
    EXPECT_EQ(state.macros.downLineCount, 2);
    EXPECT_EQ(state.macros.upLineCount, 2);
}

TEST_F(Recording, StartingWipesTheMacroAtOnceAndKeepsItsName) {
    // Sets repeat values other than the defaults, so that the checks below can see them go back to
    // 0 and 1.
    state.macros.EditUserMacro(1, [](MacroRecord& r) {
        r.repeatEnabled = 1;
        r.SetRepeatCount(9);
    });
    Start();
    EXPECT_EQ(captureStarts, 1);
    EXPECT_TRUE(capturing);
    EXPECT_EQ(Recorded().eventCount, 0);
    EXPECT_TRUE(eventList.lines.empty());
    // The repeat field already shows the reset count during the recording and is locked until it
    // ends.
    EXPECT_EQ(repeatField.text, "1");
    EXPECT_FALSE(repeatField.enabled);
    // Stopping without a key leaves the macro empty; the four old events do not come back.
    page.ToggleRecording(); // stopped at once
    EXPECT_EQ(MacroNameUtf8(Recorded()), "rec");
    EXPECT_EQ(Recorded().eventCount, 0);
    EXPECT_EQ(Recorded().repeatEnabled, 0);
    EXPECT_EQ(Recorded().RepeatCount(), 1);
    EXPECT_EQ(Macro(0).eventCount, 3); // the others are untouched
}

TEST_F(Recording, ARefusedKeyboardStartsNothingAndSaysSo) {
    keyboardFree = false;
    // A copy taken before the attempt. It must still match afterwards, so the keyboard has to be
    // obtained before the old macro is wiped.
    const MacroRecord before = Recorded();
    page.ToggleRecording();
    EXPECT_FALSE(state.macros.isRecording);
    EXPECT_EQ(Recorded(), before);
    EXPECT_EQ(eventList.LineCount(), LineCountOfEvents(4));
    EXPECT_EQ(messages, (std::vector<std::string>{RecordingRefusedMessage(1)}));
}

TEST_F(Recording, WithoutMacrosNothingStarts) {
    Library({});
    page.ToggleRecording();
    EXPECT_FALSE(state.macros.isRecording);
    // With no macro to record into, the keyboard is not even asked for.
    EXPECT_EQ(captureStarts, 0);
}

TEST_F(Recording, AHeldKeyRepeatingGivesOnePress) {
    Start();
    // Thirty presses without a release, 33 ms apart from 1000 to 1957, stand for auto-repeat; only
    // the first may count.
    for (int t = 0; t < 30; ++t)
        Down(kA, 1000 + 33 * t);
    Up(kA, 2000);
    Down(kA, 2100); // pressed again: a new press
    Up(kA, 2200);
    page.StopRecording();
    ASSERT_EQ(Recorded().eventCount, 4);
    // Measured from the first press, 2000 - 1000; the ignored repeats do not restart the count, or
    // this would be 43.
    EXPECT_EQ(Recorded().DelayAfter(0), 1000);
}

// Remembering only the latest key would not be enough here, because A's release comes between B's
// press and its repeats. Each held key has to be known until its own release.
TEST_F(Recording, AHeldKeyRepeatingAfterAnotherKeyIsNoNewPress) {
    Start();
    Down(kA, 100);
    Down(kB, 200);
    Up(kA, 300);
    Down(kB, 330); // B's auto-repeat goes on after A went up
    Down(kB, 360);
    Up(kB, 400);
    page.StopRecording();
    ASSERT_EQ(Recorded().eventCount, 4);
    EXPECT_EQ(Recorded().events[3], (MacroEvent{5, kActionRelease}));
    // 400 - 300: the repeats at 330 and 360 leave the time base at A's release.
    EXPECT_EQ(Recorded().DelayAfter(2), 100);
}

TEST_F(Recording, AReleaseOfAKeyPressedBeforeTheRecordingIsIgnored) {
    Start();
    // B has no press in this recording, so its release is dropped; otherwise the macro would begin
    // with a release.
    Up(kB, 500);
    Down(kA, 600);
    Up(kA, 700);
    page.StopRecording();
    ASSERT_EQ(Recorded().eventCount, 2);
    EXPECT_EQ(Recorded().events[0], (MacroEvent{4, kActionPress}));
}

TEST_F(Recording, OneEventLeavesItsDelayZero) {
    Start();
    Down(kA, 86'399'990);
    page.StopRecording();
    EXPECT_EQ(Recorded().eventCount, 1);
    // A lone event keeps 0 and does not get the closing 30 that the longer recordings end with.
    EXPECT_EQ(Recorded().DelayAfter(0), 0);
}

// The delays are the differences of the key events' time stamps, which are
// 32-bit milliseconds that wrap around; the first key's stamp only starts
// the count.
struct GapCase {
    const char* what;
    std::vector<uint32_t> stamps; // of A down, A up, B down, B up
    // Sixteen bits wide, so a longer gap is held at 65535 and not cut down to its low bits.
    std::vector<uint16_t> delays; // delayAfter[0..2]
};

// WithParamInterface adds the parameter to a fixture that already has its test base class.
class RecordedGaps : public Recording, public testing::WithParamInterface<GapCase> {};

TEST_P(RecordedGaps, AreTheDifferencesOfTheKeyEventStamps) {
    const GapCase& c = GetParam();
    Start();
    Down(kA, c.stamps[0]);
    Up(kA, c.stamps[1]);
    Down(kB, c.stamps[2]);
    Up(kB, c.stamps[3]);
    page.StopRecording();
    const MacroRecord& r = Recorded();
    ASSERT_EQ(r.eventCount, 4);
    EXPECT_EQ((std::vector<uint16_t>{r.DelayAfter(0), r.DelayAfter(1), r.DelayAfter(2)}), c.delays);
    // The closing delay is 30 for each set of stamps, even when the real gaps are 0 or at the
    // limit.
    EXPECT_EQ(r.DelayAfter(3), 30);
}

// Unsigned subtraction carries the gap across the wrap: from 0xFFFFFFFF to 0x10 is 17 ms. A
// backward step counts as 0 but still becomes the new base: after 1000, 995, 1100 the delays are 0
// and 105, not 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordedGaps,
    testing::Values(
        GapCase{"normal gaps", {5000, 5120, 5200, 5450}, {120, 80, 250}},
        GapCase{"equal stamps", {700, 700, 700, 701}, {0, 0, 1}},
        GapCase{"the 32-bit count wraps", {0xFFFF'FFF0u, 0xFFFF'FFFFu, 0x10, 0x30}, {15, 17, 32}},
        GapCase{"wrapping right after the first key", {0xFFFF'FFFFu, 0, 1, 2}, {1, 1, 1}},
        GapCase{"a gap over 65535 ms",
                {1000, 1000 + 120'000, 1000 + 120'010, 1000 + 190'010},
                {65535, 10, 65535}},
        GapCase{"exactly 65535 ms", {0, 65535, 65536, 65536 + 65536}, {65535, 1, 65535}},
        // A stamp older than the last one (never sent by a display server)
        // is no pause of 49 days.
        GapCase{"a stamp going back", {1000, 995, 1100, 1090}, {0, 105, 0}},
        // Midnight means nothing to a stamp.
        GapCase{"stamps past 24 hours",
                {86'399'995, 86'400'015, 86'400'100, 86'400'200},
                {20, 85, 100}}),
    [](const testing::TestParamInfo<GapCase>& info) {
        // GoogleTest allows no spaces or punctuation in parameter names, so only letters and
        // digits are kept: "normal gaps" becomes "normalgaps". The names must stay unique after
        // that.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

// The limits fit together: 108 presses with one release each fill exactly 216 events, so a press
// that was accepted still has room for its release.
TEST_F(Recording, ThePressesStopAt108WhileReleasesGoOnUntil216Events) {
    Start();
    int t = 0;
    // 107 presses and releases of different keys in turn, then one held key.
    for (int i = 0; i < 107; ++i) {
        // The letters start over after 26, which is fine because each key is released before it is
        // pressed again.
        const uint8_t vk = static_cast<uint8_t>('A' + i % 26);
        Down(vk, t += 10);
        Up(vk, t += 10);
    }
    Down(kA, t += 10); // press 108
    // 107 pairs make 214 events, and A's press is number 215.
    EXPECT_EQ(state.editor.recording.recordedCount, 215);
    Down(kB, t += 10); // press 109: refused
    EXPECT_EQ(state.editor.recording.recordedCount, 215);
    Up(kB, t += 10);   // its release finds no press
    EXPECT_EQ(state.editor.recording.recordedCount, 215);
    Up(kA, t += 10);   // event 216
    // The press limit is already reached, so this pair adds nothing and the count stays at 216.
    Down(kA, t += 10);
    Up(kA, t += 10);
    page.StopRecording();
    EXPECT_EQ(Recorded().eventCount, 216);
    EXPECT_EQ(Recorded().events[215], (MacroEvent{4, kActionRelease}));
    EXPECT_EQ(state.macros.downLineCount, 108);
}

TEST_F(Recording, ATenthHeldKeyIsNotRecordedNorItsRelease) {
    Start();
    // Holds A to J together. Nine keys can be tracked at once, so J, the tenth, is refused.
    for (int i = 0; i < 10; ++i)
        Down(static_cast<uint8_t>('A' + i), 100 * (i + 1));
    EXPECT_EQ(state.editor.recording.recordedCount, 9);
    Up('J', 2000);
    Up('A', 2100);
    page.StopRecording();
    // Nine presses and A's release. J's release is left out because its press was never stored.
    ASSERT_EQ(Recorded().eventCount, 10);
    EXPECT_EQ(Recorded().events[9], (MacroEvent{4, kActionRelease}));
}

TEST_F(Recording, EscapeEnterAndF10AreRecordedLikeAnyKey) {
    Start();
    // The result only says whether the message is kept from further handling. Being dropped does
    // not stop a key from being recorded, and Escape's release is recorded although it is not
    // dropped.
    EXPECT_TRUE(Key(KeyMessage::KeyDown, VirtualKey::Escape, 10));
    EXPECT_FALSE(Key(KeyMessage::KeyUp, VirtualKey::Escape, 20));
    EXPECT_TRUE(Key(KeyMessage::KeyDown, VirtualKey::Return, 30));
    Key(KeyMessage::KeyUp, VirtualKey::Return, 40);
    // F10 arrives as a system key message, so the recorder has to accept those kinds too.
    EXPECT_TRUE(Key(KeyMessage::SysKeyDown, VirtualKey::F10, 50));
    EXPECT_TRUE(Key(KeyMessage::SysKeyUp, VirtualKey::F10, 60));
    page.StopRecording();
    ASSERT_EQ(Recorded().eventCount, 6);
    EXPECT_EQ(KeyName(Recorded().events[0].code), "ESCAPE");
    EXPECT_EQ(KeyName(Recorded().events[2].code), "RETURN");
    EXPECT_EQ(KeyName(Recorded().events[4].code), "F10");
}

TEST_F(Recording, KeysWithoutACodeAreWithheldButNotRecorded) {
    Start();
    // Virtual key 0 is what CapturedKeys yields for key codes outside its range, so it must not
    // turn into an event.
    Down(0, 10);
    Up(0, 20);
    page.StopRecording();
    EXPECT_EQ(Recorded().eventCount, 0);
}

TEST_F(Recording, GoesOnWhileThePageIsNotShownAndShowsItsEventsOnReturn) {
    Start();
    Down(kA, 10);
    // Takes the controls away in the middle of a recording. The next two keys must go into the
    // state without a list to show them in.
    page.Detach();
    Up(kA, 30);
    Down(kB, 60);
    page.Attach({&repeatField, &nameField, &macroList, &eventList});
    // The newly attached list is filled from the record, including the two events that came while
    // the page was away.
    page.RebuildMacroList();
    EXPECT_EQ(eventList.lines, (std::vector<std::string>{"[↓]A", "    20ms", "[↑]A", "    30ms", "[↓]B"}));
    EXPECT_EQ(state.macros.downLineCount, 2);
    page.StopRecording();
    EXPECT_EQ(Recorded().eventCount, 3);
}

TEST_F(Recording, DeleteIsRefusedWhileRecording) {
    Start();
    // Deleting now would remove the macro being written, so both macros must remain.
    page.DeleteMacro();
    EXPECT_EQ(state.macros.userMacroCount(), 2);
}

// One message kind and key with the verdict expected from DroppedByKeyRules(), which needs no page
// and no recording.
struct RuleCase {
    int32_t kind;
    uint8_t vk;
    bool dropped;
};

class KeyRulesTest : public testing::TestWithParam<RuleCase> {};

TEST_P(KeyRulesTest, EnterAndEscapePressesAndF10AreDropped) {
    EXPECT_EQ(DroppedByKeyRules(GetParam().kind, GetParam().vk), GetParam().dropped);
}

// Both the kind and the key decide: Enter is dropped as a plain press, but not as a release or as
// a system key press, which is how it arrives with Alt held. F10 is dropped on press and release.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyRulesTest,
    testing::Values(RuleCase{KeyMessage::KeyDown, VirtualKey::Escape, true},
                    RuleCase{KeyMessage::KeyDown, VirtualKey::Return, true},
                    RuleCase{KeyMessage::KeyUp, VirtualKey::Escape, false},
                    RuleCase{KeyMessage::KeyUp, VirtualKey::Return, false},
                    RuleCase{KeyMessage::SysKeyDown, VirtualKey::Return, false},
                    RuleCase{KeyMessage::KeyDown, VirtualKey::F10, true},
                    RuleCase{KeyMessage::SysKeyUp, VirtualKey::F10, true},
                    RuleCase{KeyMessage::KeyDown, 'A', false}));

struct X11KeyCase {
    uint32_t keycode;
    const char* name; // KeyName of the recorded key code
};

class X11KeyTest : public testing::TestWithParam<X11KeyCase> {};

// Runs the whole chain from X11 code to virtual key to usage code to name. Code 38 is evdev 30
// plus 8 and must give "A". Codes 36 and 104, the main and keypad Enter, both end as "RETURN".
TEST_P(X11KeyTest, RecordsThePhysicalKey) {
    EXPECT_EQ(KeyName(VirtualKeyToUsage(VirtualKeyOfX11Keycode(GetParam().keycode))), GetParam().name);
}

// X11 key codes of a standard PC keyboard (evdev + 8).
INSTANTIATE_TEST_SUITE_P(
    Cases, X11KeyTest,
    testing::Values(X11KeyCase{38, "A"}, X11KeyCase{52, "Z"}, X11KeyCase{10, "1"}, X11KeyCase{19, "0"},
                    X11KeyCase{9, "ESCAPE"}, X11KeyCase{36, "RETURN"}, X11KeyCase{104, "RETURN"},
                    X11KeyCase{49, "`~"}, X11KeyCase{51, "\\|"}, X11KeyCase{65, "SPACE"},
                    X11KeyCase{67, "F1"}, X11KeyCase{76, "F10"}, X11KeyCase{95, "F11"},
                    X11KeyCase{96, "F12"}, X11KeyCase{191, "F13"}, X11KeyCase{202, "F24"},
                    X11KeyCase{37, "LCONTROL"}, X11KeyCase{105, "RCONTROL"}, X11KeyCase{50, "LSHIFT"},
                    X11KeyCase{62, "RSHIFT"}, X11KeyCase{64, "LMENU"}, X11KeyCase{108, "RMENU"},
                    X11KeyCase{133, "LWIN"}, X11KeyCase{134, "RWIN"}, X11KeyCase{135, "APPS"},
                    X11KeyCase{87, "NUMPAD1"}, X11KeyCase{90, "NUMPAD0"}, X11KeyCase{91, "DECIMAL"},
                    X11KeyCase{106, "DIVIDE"}, X11KeyCase{63, "MULTIPLY"}, X11KeyCase{110, "HOME"},
                    X11KeyCase{119, "DELETE"}, X11KeyCase{111, "UP"}, X11KeyCase{107, "SNAPSHOT"},
                    X11KeyCase{127, "PAUSE"}, X11KeyCase{78, "SCROLL"}, X11KeyCase{77, "NUMLOCK"}));

// One object is used throughout because Next() remembers whether Alt is down; the calls depend on
// their order.
TEST(CapturedKeys, KeysHeldWithAltAndF10AreSystemKeys) {
    CapturedKeys keys;
    EXPECT_EQ(keys.Next(true, 38).kind, KeyMessage::KeyDown); // A
    EXPECT_EQ(keys.Next(false, 38).kind, KeyMessage::KeyUp);
    EXPECT_EQ(keys.Next(true, 76).kind, KeyMessage::SysKeyDown); // F10
    EXPECT_EQ(keys.Next(true, 64).kind, KeyMessage::SysKeyDown); // left Alt
    EXPECT_EQ(keys.Next(true, 38).kind, KeyMessage::SysKeyDown);
    EXPECT_EQ(keys.Next(false, 38).kind, KeyMessage::SysKeyUp);
    // Alt's own release still counts as a system key. Only the messages after it go back to the
    // plain kinds.
    EXPECT_EQ(keys.Next(false, 64).kind, KeyMessage::SysKeyUp);
    EXPECT_EQ(keys.Next(true, 38).kind, KeyMessage::KeyDown);
    EXPECT_EQ(keys.Next(true, 8).virtualKey, 0); // below the first key code
    EXPECT_EQ(keys.Next(true, 300).virtualKey, 0);
}

} // namespace
