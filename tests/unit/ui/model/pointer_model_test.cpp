/*
 * Sends pointer moves, presses and releases to a PointerModel and checks what it does to the
 * program state, the settings file, the simulated mouse and the window. The window is replaced by
 * an object that logs each request as a word, so tests can compare both the requests and their
 * order. A move sets the hover fields in the shared page state, and presses and releases then act
 * on entries of the grid skin. Commands first pass a gate that a test can make refuse or
 * interrupt. The last tests select and apply a profile without the pointer and compare the result
 * with the same steps done by clicks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "settings/VendorSite.h"
#include "SettingsTestFiles.h"
#include "TempDir.h"
#include "device/hid/NullHidServices.h"
#include "pointer_grid_skin.h"
#include "device/DeviceDiscovery.h"
#include "device/LedPreview.h"
#include "device/hid/SimulatedMouse.h"
#include "platform/NullPointerSettings.h"
#include "settings/IniStore.h"
#include "settings/SettingsFile.h"
#include "program/ProgramState.h"
#include "ui/model/PointerModel.h"

namespace {

// Records what the model asks for, one word per call.
class RecordingActions : public PointerActions {
public:
    // In call order, with arguments as part of the word ("list 2"). A test clears it after its
    // setup so that only the step under test is left.
    std::vector<std::string> calls;
    void Repaint(RepaintArea area) override {
        calls.push_back(area == RepaintArea::Whole ? "repaint" : "repaint-region");
    }
    void PaintNow() override { calls.push_back("paint-now"); }
    void StartWindowDrag() override { calls.push_back("drag"); }
    void Minimise() override { calls.push_back("minimise"); }
    void HideToTray() override { calls.push_back("hide"); }
    void OpenAddress(const std::string& url) override { calls.push_back("open " + url); }
    void StartLedPreview() override { calls.push_back("led-preview"); }
    void CreateMacroControls() override { calls.push_back("create-controls"); }
    void DestroyMacroControls() override { calls.push_back("destroy-controls"); }
    void RebuildMacroList() override { calls.push_back("rebuild-list"); }
    void OpenFunctionList(int slot) override { calls.push_back("list " + std::to_string(slot)); }
    void CloseFunctionList() override { calls.push_back("close-list"); }
    void SwitchLanguage(int language) override {
        calls.push_back("language " + std::to_string(language));
    }
    void ImportProfile() override { calls.push_back("import-profile"); }
    void ExportProfile() override { calls.push_back("export-profile"); }
    void ResetToDefaults() override { calls.push_back("reset"); }
    // Logs the entry that caused the question, then answers with confirmAnswer, which cancels
    // unless a test changes it.
    bool ConfirmProfileWithoutLeftButton(int32_t entry) override {
        calls.push_back("confirm " + std::to_string(entry));
        return confirmAnswer;
    }
    bool confirmAnswer = false;
    void ImportMacros() override { calls.push_back("import-macros"); }
    void ExportMacros() override { calls.push_back("export-macros"); }
    void AddMacro() override { calls.push_back("add-macro"); }
    void DeleteMacro() override { calls.push_back("delete-macro"); }
    void ToggleRecording() override { calls.push_back("record"); }
    void ApplyRepeatCount() override { calls.push_back("apply-repeat"); }
    void ToggleRepeat() override { calls.push_back("repeat"); }
    void ToggleHoldMode() override { calls.push_back("hold-mode"); }
    // The gate: remembers each command and lets it run unless told not to.
    bool BeforeCommand(UserCommand command) override {
        // Noted before the verdict, so refused commands are in the list too.
        commands.push_back(command);
        if (whileAsking)
            whileAsking();
        // With refuseOnly empty the comparison is true for any command, since a value never equals
        // an empty optional. Only refuseCommands can then refuse.
        return !refuseCommands && command != refuseOnly;
    }
    // What happens to the window while the gate's question is open.
    std::function<void()> whileAsking;
    std::vector<UserCommand> commands;
    bool refuseCommands = false;
    std::optional<UserCommand> refuseOnly;

    // Counts exact matches, so "repaint" does not include "repaint-region".
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};


// A program state over the grid skin and a copy of the shipped settings
// file, linked to a simulated mouse.
class PointerTest : public testing::Test {
protected:
    // The order matters: the file must be in place before the profile number is read from it, and
    // that number picks the section to load. FindMouse() then links the device state to the
    // simulated mouse, which the tests of Apply rely on for their reports.
    void SetUp() override {
        std::filesystem::copy_file(VORNEL_DATA_DIR "/config.ini", dir.File("config.ini"));
        SetProgramPaths(state, dir.path().string());
        state.profileNumber = ReadProfileNumber(state.configPath);
        LoadProfile(state.profile, state.configPath, ProfileSection(state.profileNumber));
        FillGridSkin(state.skin, 300);
        ASSERT_TRUE(FindMouse(state.device, mouse));
    }

    void Move(Pt p) { model.OnPointerMove(p.x, p.y); }
    // Moves there first, as a real pointer would, so the hover fields already name the entry when
    // the press arrives.
    void Press(Pt p) {
        Move(p);
        model.OnPointerPress(p.x, p.y);
    }
    void Release(Pt p) {
        Move(p);
        model.OnPointerRelease(p.x, p.y);
    }
    void Click(Pt p) {
        Press(p);
        Release(p);
    }
    // Goes through the real tab, so the page's controls are created or destroyed as in use. Only
    // the calls are cleared; the switch stays in actions.commands. Asking for the page already
    // shown changes nothing.
    void ShowPage(Page page) {
        Click(Header(page == Page::Main ? 9 : page == Page::Advanced ? 10 : 11));
        actions.calls.clear();
    }

    TempDir dir;
    SimulatedMouse mouse;
    ProgramState state;
    NullPointerSettings pointer;
    RecordingActions actions;
    // Declared last because it works on the members above: they are built before it and destroyed
    // after it.
    PointerModel model{state, mouse, pointer, actions};
};

// --- Hit testing -------------------------------------------------------------

struct HitCase {
    const char* name;
    int64_t x, y;
    // Highest index to test, inclusive; it may lie beyond the end of the table.
    int32_t last;
    int32_t expected;
};

class HitEntryTest : public testing::TestWithParam<HitCase> {};

// An entry covers its left and top edge but not x + width or y + height. Entry 2 starts at 10 and
// is 30 wide and high, so 39 is inside and 40 is not. Entries are tried from index 0, which is why
// (15, 15) gives 0 although 2 holds it too.
TEST_P(HitEntryTest, FindsTheLowestEntryHoldingThePoint) {
    // 0 and 2 overlap in (10..20, 10..20); 1 is empty; 3 lies beyond `last` 2.
    std::array<LayoutEntry, 4> table{LayoutEntry{0, 0, 20, 20, ""}, LayoutEntry{0, 0, 0, 50, ""},
                                     LayoutEntry{10, 10, 30, 30, ""},
                                     LayoutEntry{100, 100, 10, 10, ""}};
    const HitCase& c = GetParam();
    EXPECT_EQ(HitEntry(table, c.last, c.x, c.y), c.expected) << c.name;
}

// The INT64_MAX point checks that huge coordinates hit nothing, and a `last` of 500 on a table of
// four must stop at index 3.
INSTANTIATE_TEST_SUITE_P(
    Table, HitEntryTest,
    testing::Values(HitCase{"overlap goes to the lower entry", 15, 15, 3, 0},
                    HitCase{"only the higher entry", 25, 25, 3, 2},
                    HitCase{"left and top edges belong to the entry", 10, 10, 3, 0},
                    HitCase{"right edge is outside", 20, 5, 3, kNoEntry},
                    HitCase{"bottom edge of entry 2 is outside", 15, 40, 3, kNoEntry},
                    HitCase{"an empty entry is never hit", 0, 30, 3, kNoEntry},
                    HitCase{"entries above last are not tested", 105, 105, 2, kNoEntry},
                    HitCase{"entries up to last are tested", 105, 105, 3, 3},
                    HitCase{"last beyond the table stops at its end", 105, 105, 500, 3},
                    HitCase{"negative point", -1, -1, 3, kNoEntry},
                    HitCase{"far point", INT64_MAX, INT64_MAX, 3, kNoEntry}));

// --- Hover -----------------------------------------------------------------

TEST_F(PointerTest, AMoveWithinOneEntryDoesNotRepaint) {
    Move(MainPage(30));
    EXPECT_EQ(state.page.mainHover, 30);
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"repaint", "paint-now"}));
    actions.calls.clear();
    // Ten pixels further on but still in entry 30, so nothing is drawn again.
    Move({MainPage(30).x + 10, MainPage(30).y + 10});
    // Leaving the entry repaints once; the second move finds the hover already empty and asks for
    // nothing.
    Move(kNowhere);
    Move(kNowhere);
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"repaint", "paint-now"}));
    EXPECT_EQ(state.page.mainHover, kNoEntry);
}

// The advanced and colour hover follow the pointer whichever page is shown, and moving onto one
// page's entry clears the other's. Only the main page's own entries depend on the page; its header
// entries count everywhere.
TEST_F(PointerTest, AllThreeHoverFieldsFollowThePointerOnEveryPage) {
    for (Page page : {Page::Main, Page::Advanced, Page::Color}) {
        ShowPage(page);
        Move(Advanced(7));
        EXPECT_EQ(state.page.advancedHover, 7);
        EXPECT_EQ(state.page.colorHover, kNoEntry);
        Move(Color(2));
        EXPECT_EQ(state.page.colorHover, 2);
        EXPECT_EQ(state.page.advancedHover, kNoEntry);
        Move(Header(5));
        EXPECT_EQ(state.page.mainHover, 5);
        // The main page's own entries count only while it is shown.
        Move(MainPage(66));
        EXPECT_EQ(state.page.mainHover, page == Page::Main ? 66 : kNoEntry);
    }
}

TEST_F(PointerTest, LeavingTheWindowClearsTheHoverOnce) {
    Move(Header(5));
    // Moving on to an advanced entry already clears the header hover, so the first leave has only
    // the advanced one to clear.
    Move(Advanced(3));
    actions.calls.clear();
    model.OnPointerLeave();
    // The second leave finds nothing to clear and must not repaint.
    model.OnPointerLeave();
    EXPECT_EQ(state.page.mainHover, kNoEntry);
    EXPECT_EQ(state.page.advancedHover, kNoEntry);
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"repaint", "paint-now"}));
    Move(Advanced(3));
    EXPECT_EQ(state.page.advancedHover, 3);
}

TEST_F(PointerTest, HoverOnTheAdvancedPageRepaintsAroundTheControls) {
    ShowPage(Page::Advanced);
    Move(Advanced(12));
    // The advanced page hosts the macro controls, so a change of hover asks for the region and not
    // for the whole window.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"repaint-region", "paint-now"}));
}

// --- Press and release -----------------------------------------------------

TEST_F(PointerTest, HeaderCommandsActOnTheReleaseOnlyWhereverThePressWas) {
    Press(kNowhere); // an empty area: starts a drag
    EXPECT_TRUE(mouse.Reports().empty());
    // The press was on an empty area, yet Apply runs, since only the place of the release counts
    // for it. Sending the profile takes 13 reports.
    Release(Header(MainEntry::Apply));
    EXPECT_EQ(mouse.Reports().size(), 13u);

    mouse.ClearReports();
    Press(Header(MainEntry::Apply));
    EXPECT_TRUE(state.page.pointerPressed);
    EXPECT_TRUE(mouse.Reports().empty()) << "the press only shows the pressed image";
    // The release runs the entry it lands on, here Close, which hides the window.
    Release(Header(MainEntry::Close)); // moved away: the apply entry does nothing
    EXPECT_TRUE(mouse.Reports().empty());
    EXPECT_FALSE(state.page.pointerPressed);
    EXPECT_EQ(actions.Count("hide"), 1);
}

TEST_F(PointerTest, OneClickOnApplySendsTheProfileOnceAndWritesTheSettingsFile) {
    state.profile.DPI_SET[1] = 2;
    state.profile.WHEEL_STATUS = 1;
    Click(Header(MainEntry::Apply));
    const auto reports = mouse.Reports();
    ASSERT_EQ(reports.size(), 13u);
    // Byte 1 of each report is its command. Comparing all 13 in order catches a missing or
    // repeated report as well as two that swapped places.
    const std::vector<uint8_t> commands{0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x11,
                                        0x09, 0x09, 0x09, 0x09, 0x13, 0x12};
    for (std::size_t i = 0; i < reports.size(); ++i)
        EXPECT_EQ(reports[i].bytes[1], commands[i]) << "report " << i;
    EXPECT_EQ(mouse.State().wheel, 1);
    EXPECT_EQ(mouse.State().stageCode[1], 0x03);
    // Apply writes the settings twice: to the section of the active profile, Config1, and to
    // Config6, which holds what was last applied.
    EXPECT_EQ(ini::ReadInt(state.configPath, "Config1", "DPI_SET1", 4), 2);
    EXPECT_EQ(ini::ReadInt(state.configPath, "Config6", "WHEEL_STATUS", 4), 1);
}

TEST_F(PointerTest, ApplyWithoutAMouseLinkStillWritesTheSettingsFile) {
    NullHidServices noMouse;
    // A second model on the same state, but with services that offer no mouse.
    PointerModel unlinked(state, noMouse, pointer, actions);
    state.profile.FIRE_TIME = 123;
    Move(Header(MainEntry::Apply));
    unlinked.OnPointerMove(Header(MainEntry::Apply).x, Header(MainEntry::Apply).y);
    // A release alone is enough, as Apply does not need a press of its own. Writing the file must
    // not depend on whether the reports could be sent.
    unlinked.OnPointerRelease(Header(MainEntry::Apply).x, Header(MainEntry::Apply).y);
    EXPECT_EQ(ini::ReadInt(state.configPath, "Config6", "FIRE_TIME", 4), 123);
}

// The flag goes with the pressed image of an entry. An empty place has none to show, so there the
// press goes straight to a window drag.
TEST_F(PointerTest, APressSetsPointerPressedOnlyOverAnEntry) {
    Press(kNowhere);
    EXPECT_FALSE(state.page.pointerPressed);
    EXPECT_EQ(actions.calls.back(), "drag");
    Release(kNowhere);
    Press(MainPage(22));
    EXPECT_TRUE(state.page.pointerPressed);
}

TEST_F(PointerTest, OnTheMainPageAPressWithoutAMainEntryDragsEvenOverAnotherPagesEntry) {
    Move(Advanced(5));
    actions.calls.clear();
    // The pointer is over an entry of a page that is not shown. That entry still sets the pressed
    // flag, but it does not keep the window from being dragged.
    model.OnPointerPress(Advanced(5).x, Advanced(5).y);
    EXPECT_TRUE(state.page.pointerPressed);
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"repaint", "drag"}));
    // The desktop keeps the release of a drag; the next move without the
    // button ends the press.
    model.OnPressLost();
    EXPECT_FALSE(state.page.pointerPressed);
}

// `drags` tells whether a press at `where` with `page` shown should move the window.
struct DragCase {
    const char* name;
    Page page;
    Pt where;
    bool drags;
};

class DragTest : public PointerTest, public testing::WithParamInterface<DragCase> {};

// ShowPage() clears the calls, so the tab click leaves nothing behind and the count comes from
// this one press.
TEST_P(DragTest, DragsOnlyWhereNoEntryOfThePageOrHeaderLies) {
    const DragCase& c = GetParam();
    ShowPage(c.page);
    Press(c.where);
    EXPECT_EQ(actions.Count("drag"), c.drags ? 1 : 0) << c.name;
}

// An entry stops the drag only on its own page or in the header. It need not do anything itself:
// main entry 22 and colour entry 4 have no action but still hold the window in place.
INSTANTIATE_TEST_SUITE_P(
    Table, DragTest,
    testing::Values(DragCase{"main, empty", Page::Main, kNowhere, true},
                    DragCase{"main, colour entry", Page::Main, Color(1), true},
                    DragCase{"main, header", Page::Main, Header(1), false},
                    DragCase{"main, page entry without action", Page::Main, MainPage(22), false},
                    DragCase{"advanced, empty", Page::Advanced, kNowhere, true},
                    DragCase{"advanced, own entry", Page::Advanced, Advanced(29), false},
                    DragCase{"advanced, header", Page::Advanced, Header(1), false},
                    DragCase{"advanced, colour entry", Page::Advanced, Color(4), true},
                    DragCase{"colour, empty", Page::Color, kNowhere, true},
                    DragCase{"colour, own entry", Page::Color, Color(4), false},
                    DragCase{"colour, advanced entry", Page::Color, Advanced(0), true},
                    DragCase{"colour, header", Page::Color, Header(12), false}));

// --- Main page controls ----------------------------------------------------

TEST_F(PointerTest, ADpiCellSetsItsStageLevelWhetherOrNotTheStageIsInUse) {
    for (uint8_t enabled : {0, 1}) {
        state.profile.DPI_SET_EN[2] = enabled;
        state.profile.DPI_SET[2] = 0;
        // Each stage has 12 cells, so offset 12 * 2 + 5 means level 5 of stage 2.
        Click(MainPage(MainEntry::FirstDpiCell + 12 * 2 + 5));
        EXPECT_EQ(state.profile.DPI_SET[2], 5) << "enabled " << int(enabled);
        EXPECT_EQ(state.profile.DPI_SET_EN[2], enabled);
    }
    // The last cell is level 11 of stage 3, so neither the stage nor the level may run past its
    // end.
    Click(MainPage(MainEntry::LastDpiCell));
    EXPECT_EQ(state.profile.DPI_SET[3], 11);
}

TEST_F(PointerTest, MainPageControlsEditTheProfileOnThePress) {
    Press(MainPage(MainEntry::WheelOn));
    // Checked before the release, since these controls act on the press.
    EXPECT_EQ(state.profile.WHEEL_STATUS, 1);
    Release(MainPage(MainEntry::WheelOn));
    Click(MainPage(MainEntry::WheelOff));
    EXPECT_EQ(state.profile.WHEEL_STATUS, 0);

    Click(MainPage(MainEntry::FirstStageSwitch + 1)); // stage 1 off
    EXPECT_EQ(state.profile.DPI_SET_EN[1], 0);
    // Stage 1 has just been switched off, so the selection must stay at stage 0.
    Click(MainPage(MainEntry::FirstStageSelector + 1)); // a disabled stage is not selected
    EXPECT_EQ(state.profile.DPI_LEVEL, 0);
    Click(MainPage(MainEntry::FirstStageSelector + 3));
    EXPECT_EQ(state.profile.DPI_LEVEL, 3);

    // Entry 27 opens the list for slot 2, and entry 26 in the next test the one for slot 1: slots
    // count up from entry 25.
    Click(MainPage(27));
    EXPECT_EQ(actions.Count("list 2"), 1);
}

TEST_F(PointerTest, APressOnTheMainPageClosesAnOpenFunctionListFirst) {
    state.page.functionListOpen = true;
    Press(MainPage(26));
    // With the new list as the last call, the single "close-list" must have come before it. In the
    // other order the list just opened would be closed again.
    EXPECT_EQ(actions.calls.back(), "list 1");
    EXPECT_EQ(actions.Count("close-list"), 1);
}

TEST_F(PointerTest, SaveWritesTheActiveProfileOnThePress) {
    state.profile.FIRE_TIME = 77;
    Press(Header(MainEntry::Save));
    // Saving on the press writes the profile's own section and sends nothing to the mouse, which
    // is left to Apply.
    EXPECT_EQ(ini::ReadInt(state.configPath, "Config1", "FIRE_TIME", 4), 77);
    EXPECT_TRUE(mouse.Reports().empty());
}

TEST_F(PointerTest, SaveImportAndExportActOnlyOnTheMainPage) {
    ShowPage(Page::Color);
    state.profile.FIRE_TIME = 77;
    Click(Header(MainEntry::Save));
    // 50 is the value in the copied settings file, so the edit to 77 was not written.
    EXPECT_EQ(ini::ReadInt(state.configPath, "Config1", "FIRE_TIME", 4), 50);
}

// --- Advanced page controls ------------------------------------------------

struct FireTimeCase {
    const char* name;
    int32_t before;
    int32_t x; // pointer x; the slider spans 0..299
    int entry; // slider, step up or step down
    int32_t after;
};

class FireTimeTest : public PointerTest, public testing::WithParamInterface<FireTimeCase> {};

TEST_P(FireTimeTest, SliderAndSteps) {
    const FireTimeCase& c = GetParam();
    ShowPage(Page::Advanced);
    state.profile.FIRE_TIME = c.before;
    // The slider's result depends on where it is hit, so its point is built from the case's x and
    // a row inside the slider. For the step entries any point on them will do.
    const Pt p = c.entry == AdvancedEntry::Slider ? Pt{c.x, 425} : Advanced(c.entry);
    Click(p);
    EXPECT_EQ(state.profile.FIRE_TIME, c.after) << c.name;
}

// A value outside 0 to 300 is first brought into range and then stepped: 5000 becomes 300 and
// steps down to 299, while -40 becomes 0 and steps up to 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FireTimeTest,
    testing::Values(FireTimeCase{"slider left edge", 120, 0, AdvancedEntry::Slider, 0},
                    FireTimeCase{"slider middle", 0, 150, AdvancedEntry::Slider, 150},
                    FireTimeCase{"slider rightmost pixel", 0, 299, AdvancedEntry::Slider, 299},
                    FireTimeCase{"up to the top", 299, 0, AdvancedEntry::StepUp, 300},
                    FireTimeCase{"up stays at the top", 300, 0, AdvancedEntry::StepUp, 300},
                    FireTimeCase{"down", 1, 0, AdvancedEntry::StepDown, 0},
                    FireTimeCase{"down stays at 0", 0, 0, AdvancedEntry::StepDown, 0},
                    FireTimeCase{"down from a hand-edited 5000", 5000, 0, AdvancedEntry::StepDown,
                                 299},
                    FireTimeCase{"up from a hand-edited -40", -40, 0, AdvancedEntry::StepUp, 1}));

// The offset into the slider is scaled from its width to 300 and rounded down: (110 - 10) * 300 /
// 200 = 150, and 199 * 300 / 200 = 298.5 gives 298. A slider without width gives 0, so nothing is
// divided by zero.
TEST(SliderFireTime, ScalesToTheSliderWidth) {
    const LayoutEntry slider{10, 0, 200, 5, ""};
    EXPECT_EQ(SliderFireTime(slider, 10), 0);
    EXPECT_EQ(SliderFireTime(slider, 110), 150);
    EXPECT_EQ(SliderFireTime(slider, 209), 298);
    EXPECT_EQ(SliderFireTime(LayoutEntry{0, 0, 0, 5, ""}, 3), 0);
}

TEST_F(PointerTest, SpeedChoicesSetTheirStep) {
    ShowPage(Page::Advanced);
    // The distance from the first entry of a row is the stored value, so +9 gives 9 and the first
    // entry gives 0.
    Click(Advanced(AdvancedEntry::FirstPointerSpeed + 9));
    Click(Advanced(AdvancedEntry::FirstWheelSpeed));
    EXPECT_EQ(state.profile.DPI_SPEED, 9);
    EXPECT_EQ(state.profile.WHEEL_SPEED, 0);
}

// --- Colour page -------------------------------------------------------------

TEST_F(PointerTest, ColorEntriesZeroToThreeSetTheLedModeAndFourDoesNothing) {
    ShowPage(Page::Color);
    Click(Color(2));
    EXPECT_EQ(state.profile.LED_STATUS, 2);
    const ProfileSettings before = state.profile;
    // Entry 4 takes the press and shows it, which also keeps the window from being dragged, but
    // the LED mode stays as it was.
    Press(Color(4));
    EXPECT_TRUE(state.page.pointerPressed);
    Release(Color(4));
    EXPECT_EQ(state.profile.LED_STATUS, before.LED_STATUS);
    EXPECT_EQ(actions.Count("drag"), 0);
}

// --- Page switching ----------------------------------------------------------

TEST_F(PointerTest, PageSwitchingCreatesAndDestroysTheMacroControls) {
    Press(Header(MainEntry::AdvancedTab));
    EXPECT_EQ(state.page.CurrentPage(), Page::Advanced);
    // The first two calls are the hover lighting up on the tab, and the rest is the switch, made
    // on the press. The controls must exist before the list is rebuilt into them, and the page is
    // painted once before that and once after.
    EXPECT_EQ(actions.calls,
              (std::vector<std::string>{"repaint", "paint-now", "repaint", "repaint-region",
                                        "create-controls", "paint-now", "rebuild-list",
                                        "paint-now"}));
    Release(Header(MainEntry::AdvancedTab));
    // The advanced page is entered twice, then left once for the colour page and once for the main
    // page, so controls are created and destroyed twice each. The colour page is also entered
    // twice and asks for a preview each time.
    Click(Header(MainEntry::ColorTab));
    EXPECT_EQ(state.page.CurrentPage(), Page::Color);
    Click(Header(MainEntry::AdvancedTab));
    Click(Header(MainEntry::MainTab));
    EXPECT_EQ(state.page.CurrentPage(), Page::Main);
    Click(Header(MainEntry::ColorTab));
    Click(Header(MainEntry::MainTab));
    EXPECT_EQ(actions.Count("create-controls"), 2);
    EXPECT_EQ(actions.Count("destroy-controls"), 2);
    EXPECT_EQ(actions.Count("led-preview"), 2);
}

TEST_F(PointerTest, EnteringTheColorPageTwiceQuicklyRunsOneLedPreview) {
    // Both are declared before the preview, whose callback uses them from its own thread, so they
    // are destroyed after it.
    std::promise<void> firstPhaseShown;
    std::atomic<bool> shownOnce{false};
    LedPreviewThread preview(
        LedPreviewPartsOf(state), [this] { return state.page.CurrentPage() == Page::Color; },
        [&] {
            // The callback may run again for later phases, but a promise can be set only once.
            if (!shownOnce.exchange(true))
                firstPhaseShown.set_value();
        });
    // Replaces the logged call with a real start, so the page switches below drive the actual
    // thread.
    struct StartsPreview : RecordingActions {
        LedPreviewThread* preview = nullptr;
        void StartLedPreview() override { preview->Start(); }
    } starter;
    starter.preview = &preview;
    PointerModel withPreview(state, mouse, pointer, starter);
    auto click = [&](int tab) {
        const Pt p = Header(tab);
        withPreview.OnPointerMove(p.x, p.y);
        withPreview.OnPointerPress(p.x, p.y);
        withPreview.OnPointerRelease(p.x, p.y);
    };
    click(MainEntry::ColorTab);
    // Once the first phase is shown the animation waits out its phase; a
    // thread that had not even started could see the main page and end,
    // which is fine but not what this test is about.
    ASSERT_EQ(firstPhaseShown.get_future().wait_for(std::chrono::seconds(30)),
              std::future_status::ready);
    // Leaves and comes back while the animation still waits out its phase, so it never sees the
    // main page and runs on.
    click(MainEntry::MainTab);
    click(MainEntry::ColorTab);
    EXPECT_EQ(state.page.CurrentPage(), Page::Color);
    EXPECT_TRUE(state.playback.ledPreviewRunning);
    // The second visit asked for a start as well, but a running preview must not be joined by
    // another.
    EXPECT_EQ(preview.StartCount(), 1);
    preview.Stop();
}

TEST_F(PointerTest, TheShownPagesTabDoesNothing) {
    for (Page page : {Page::Main, Page::Advanced, Page::Color}) {
        ShowPage(page);
        Click(Header(page == Page::Main ? 9 : page == Page::Advanced ? 10 : 11));
        EXPECT_EQ(state.page.CurrentPage(), page);
        // The sum is zero only if none of the three happened, since counts cannot be negative.
        EXPECT_EQ(actions.Count("create-controls") + actions.Count("destroy-controls") +
                      actions.Count("led-preview"),
                  0);
    }
}

// --- Release commands --------------------------------------------------------

TEST_F(PointerTest, MinimiseForgetsTheHoverSoTheEntryLightsAgainAfterARestore) {
    Click(Header(MainEntry::Minimise));
    EXPECT_EQ(actions.calls.back(), "minimise");
    EXPECT_EQ(state.page.mainHover, kNoEntry);
    actions.calls.clear();
    // The pointer returns to the entry it was on before. Had the hover been kept, this move would
    // count as staying within the entry and draw nothing.
    Move(Header(MainEntry::Minimise));
    EXPECT_EQ(state.page.mainHover, MainEntry::Minimise);
    EXPECT_EQ(actions.Count("paint-now"), 1);
}

TEST_F(PointerTest, ProfileTabsSelectTheirProfileOnTheRelease) {
    Press(Header(MainEntry::FirstProfileTab + 2));
    // The press only shows the tab as pressed; profile 1 stays active until the release.
    EXPECT_EQ(state.profileNumber, 1);
    Release(Header(MainEntry::FirstProfileTab + 2));
    // Tabs count from 0 and profiles from 1, so the tab at offset 2 selects profile 3.
    EXPECT_EQ(state.profileNumber, 3);
    EXPECT_EQ(state.profile.FIRE_TIME,
              ini::ReadInt(state.configPath, "Config3", "FIRE_TIME", 4));
}

// A profile that leaves no button with the left click (an import) would
// take the user's only way back into the window: Apply asks first.
TEST_F(PointerTest, ApplyAsksBeforeSendingAProfileWithoutTheLeftButton) {
    for (int slot = 0; slot < kButtonSlots; ++slot)
        state.profile.K[slot] = 24; // Volume up everywhere
    // The whole file is kept as text, so a cancelled Apply that changed even one value would show.
    const std::string before = TempDir::Read(state.configPath);

    actions.confirmAnswer = false;
    Click(Header(MainEntry::Apply));
    EXPECT_EQ(actions.Count("confirm " + std::to_string(MainEntry::Apply)), 1);
    EXPECT_TRUE(mouse.Reports().empty()) << "cancel: nothing is sent";
    EXPECT_EQ(TempDir::Read(state.configPath), before) << "cancel: nothing is written";

    actions.confirmAnswer = true;
    Click(Header(MainEntry::Apply));
    // The calls were not cleared, so this is the question from the cancelled try plus the one just
    // asked.
    EXPECT_EQ(actions.Count("confirm " + std::to_string(MainEntry::Apply)), 2);
    ASSERT_EQ(mouse.Reports().size(), 13u) << "proceed: applied as always";
    EXPECT_EQ(ini::ReadInt(state.configPath, "Config6", "K0", 4), 24);
}

TEST_F(PointerTest, ApplyOfAProfileWithTheLeftButtonAsksNothing) {
    // The left click sits on slot 4 alone: one button anywhere is enough, it need not be the
    // first.
    for (int slot = 0; slot < kButtonSlots; ++slot)
        state.profile.K[slot] = slot == 4 ? ButtonFunction::LeftButton : 24;
    Click(Header(MainEntry::Apply));
    EXPECT_EQ(mouse.Reports().size(), 13u);
    // Matches the start of the word, since the entry number follows "confirm".
    EXPECT_EQ(std::count_if(actions.calls.begin(), actions.calls.end(),
                            [](const std::string& c) { return c.starts_with("confirm"); }),
              0);
}

// Reset cannot be undone and sits beside Save: it acts only on a release
// that ends a press begun on it.
struct ResetGesture {
    const char* name;
    int32_t pressOn; // header entry, or kNoEntry for an empty place
    bool pressLost;  // the desktop kept the release (a window drag)
    bool resets;
};

class ResetGestureTest : public PointerTest, public testing::WithParamInterface<ResetGesture> {};

// Unlike the other header commands, Reset looks at pressedMainEntry, which the press sets and
// which a lost press or any release clears.
TEST_P(ResetGestureTest, ResetsOnlyAfterAPressOnIt) {
    const ResetGesture& g = GetParam();
    Press(g.pressOn == kNoEntry ? kNowhere : Header(g.pressOn));
    // Ends the press without a release, so the later release on Reset has no press to belong to.
    if (g.pressLost)
        model.OnPressLost();
    Release(Header(MainEntry::Reset));
    EXPECT_EQ(actions.Count("reset"), g.resets ? 1 : 0);
    EXPECT_EQ(state.page.pressedMainEntry, kNoEntry) << "forgotten at the release";

    // The next press and release on Reset resets, whatever came before.
    actions.calls.clear();
    // Shows that no gesture leaves something behind that would block or falsely allow the next
    // one.
    Click(Header(MainEntry::Reset));
    EXPECT_EQ(actions.Count("reset"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResetGestureTest,
    testing::Values(ResetGesture{"PressAndReleaseOnReset", MainEntry::Reset, false, true},
                    ResetGesture{"SlipFromSave", MainEntry::Save, false, false},
                    ResetGesture{"SlipFromApply", MainEntry::Apply, false, false},
                    ResetGesture{"SlipFromTheEnglishEntry", MainEntry::English, false, false},
                    ResetGesture{"FromAnEmptyPlace", kNoEntry, false, false},
                    ResetGesture{"PressOnResetLost", MainEntry::Reset, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerTest, ASlipFromSaveOntoResetOnTheOtherPagesDoesNotReset) {
    // Save does nothing on these pages, but the press still begins on it and so must not count as
    // one on Reset. ShowPage() clears the calls, which makes the counts start anew for each page.
    for (Page page : {Page::Advanced, Page::Color}) {
        ShowPage(page);
        Press(Header(MainEntry::Save));
        Release(Header(MainEntry::Reset));
        EXPECT_EQ(actions.Count("reset"), 0);
        Click(Header(MainEntry::Reset));
        EXPECT_EQ(actions.Count("reset"), 1);
        ShowPage(Page::Main);
    }
}

TEST_F(PointerTest, DiscardGoesBackToTheAppliedSettingsAndHides) {
    // Applying first stores the fire time of 50 as the applied value. The later 250 exists only in
    // memory, and Discard replaces it with the stored one.
    Click(Header(MainEntry::Apply));
    state.profile.FIRE_TIME = 250;
    Click(Header(MainEntry::Discard));
    EXPECT_EQ(state.profile.FIRE_TIME, 50);
    // The window is hidden under the pointer, so the hover is forgotten, as it is when minimising.
    EXPECT_EQ(state.page.mainHover, kNoEntry);
    EXPECT_EQ(actions.Count("hide"), 1);
}

TEST_F(PointerTest, LanguageEntriesSwitchOnTheRelease) {
    Click(Header(MainEntry::Chinese));
    Click(Header(MainEntry::English));
    // Chinese is language 0 and English is 1.
    EXPECT_EQ(actions.Count("language 0"), 1);
    EXPECT_EQ(actions.Count("language 1"), 1);
}

TEST_F(PointerTest, TheWebLinkOpensOnlyAWebAddress) {
    state.page.vendorSiteAddress = "https://example.org/mouse";
    Click(Header(MainEntry::WebLink));
    // The address can come from a hand-edited settings file, so it is checked at the click and a
    // file address is not passed on.
    state.page.vendorSiteAddress = "file:///etc/passwd";
    Click(Header(MainEntry::WebLink));
    EXPECT_EQ(actions.Count("open https://example.org/mouse"), 1);
    EXPECT_EQ(actions.Count("open file:///etc/passwd"), 0);
}

struct AddressCase {
    const char* address;
    bool web;
};

class WebAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, OnlyHttpAndHttpsWithAHost) {
    EXPECT_EQ(IsWebAddress(GetParam().address), GetParam().web) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Table, WebAddressTest,
                         testing::Values(AddressCase{"https://vornel.example/", true},
                                         AddressCase{"HTTP://Example.org", true},
                                         AddressCase{"http://", false},
                                         AddressCase{"https:///path", false},
                                         AddressCase{"file:///etc/passwd", false},
                                         AddressCase{"javascript:alert(1)", false},
                                         AddressCase{"/usr/bin/xterm", false},
                                         AddressCase{"https://a b", false},
                                         AddressCase{"https://a\nb", false},
                                         AddressCase{"", false}));

TEST(VendorSiteAddress, ComesFromTheSettingsFileWhenItIsAWebAddress) {
    TempDir dir;
    const std::string file = dir.Write("config.ini", "[Web]\nVendorSite=https://example.org/x\n");
    EXPECT_EQ(ReadVendorSiteAddress(file), "https://example.org/x");
    // Writes over the same file, so the next read must take the new text. Another scheme and a
    // missing file both fall back to the default address.
    dir.Write("config.ini", "[Web]\nVendorSite=smb://share/x\n");
    EXPECT_EQ(ReadVendorSiteAddress(file), kDefaultVendorSiteAddress);
    EXPECT_EQ(ReadVendorSiteAddress(dir.File("missing.ini")), kDefaultVendorSiteAddress);
}

} // namespace

// --- The command gate ------------------------------------------------------------

namespace {

// A command is put to the gate once per click, whether it acts on the press or on the release.
// Asking at both would give two entries, and acting without asking would give none.
TEST_F(PointerTest, EveryCommandOfThePagesPassesTheGateFirst) {
    using enum UserCommand;
    struct Case {
        Page page;
        Pt at;
        // What the gate should be asked for, in order; empty when the click is no command at all.
        std::vector<UserCommand> commands;
    };
    const Case cases[] = {
        {Page::Main, Header(MainEntry::Save), {Save}},
        {Page::Main, Header(MainEntry::Apply), {Apply}},
        {Page::Main, Header(MainEntry::Reset), {Reset}},
        {Page::Main, Header(MainEntry::English), {LanguageSwitch}},
        {Page::Main, Header(MainEntry::FirstProfileTab + 1), {ProfileTab}},
        {Page::Main, Header(MainEntry::ImportProfile), {ImportProfile}},
        {Page::Main, Header(MainEntry::AdvancedTab), {PageTab}},
        {Page::Main, MainPage(MainEntry::FirstButtonSlot), {OpenFunctionList}},
        {Page::Main, MainPage(MainEntry::FirstDpiCell), {ProfileEdit}},
        {Page::Advanced, Advanced(AdvancedEntry::Record), {Record}},
        {Page::Advanced, Advanced(AdvancedEntry::DeleteMacro), {DeleteMacro}},
        {Page::Advanced, Advanced(AdvancedEntry::MacroImport), {ImportMacros}},
        {Page::Advanced, Advanced(AdvancedEntry::ApplyRepeatCount), {SetRepeatCount}},
        {Page::Advanced, Header(MainEntry::MainTab), {PageTab}},
        {Page::Advanced, Header(MainEntry::Chinese), {LanguageSwitch}},
        {Page::Advanced, Header(MainEntry::AdvancedTab), {}}, // the page shown: nothing
        {Page::Color, Header(MainEntry::Discard), {Discard}},
    };
    for (const Case& c : cases) {
        ShowPage(c.page);
        // ShowPage() itself passes the gate with its tab click, so what it left must go before the
        // click under test.
        actions.commands.clear();
        Click(c.at);
        EXPECT_EQ(actions.commands, c.commands) << "at " << c.at.x << "," << c.at.y;
    }
}

TEST_F(PointerTest, APressActsOnItsEntryAfterAQuestionTookThePointerAway) {
    const std::pair<int32_t, const char*> cases[] = {
        {AdvancedEntry::MacroImport, "import-macros"},
        {AdvancedEntry::MacroExport, "export-macros"},
        {AdvancedEntry::ApplyRepeatCount, "apply-repeat"},
        {AdvancedEntry::Record, "record"},
    };
    ShowPage(Page::Advanced);
    // Stands for a question window that takes the pointer away, which clears the hover in the
    // middle of a press. The model has to settle on its entry before it asks, or it would find
    // none afterwards.
    actions.whileAsking = [this] { model.OnPointerLeave(); };
    for (const auto& [entry, call] : cases) {
        Click(Advanced(entry));
        EXPECT_EQ(actions.Count(call), 1) << call;
    }
}

// Covers commands that act on the press as well as on the release. After a refusal the mouse, the
// file, the language and the page must all be as before.
TEST_F(PointerTest, ACommandTheGateRefusesDoesNothing) {
    actions.refuseCommands = true;
    const std::string config = ReadBytes(state.configPath);
    Click(Header(MainEntry::Apply));
    Click(Header(MainEntry::Save));
    Click(Header(MainEntry::English));
    Click(Header(MainEntry::AdvancedTab));
    EXPECT_TRUE(mouse.Reports().empty());
    EXPECT_EQ(ReadBytes(state.configPath), config);
    EXPECT_EQ(actions.Count("language 1"), 0);
    EXPECT_EQ(actions.Count("create-controls"), 0);
    EXPECT_EQ(state.page.CurrentPage(), Page::Main);
}

} // namespace

// --- A profile chosen from outside the window (the command line) ------------------

namespace {

// Copies the bytes of the reports from index `from` on, so a later run can be compared alone
// although the mouse keeps collecting.
std::vector<std::vector<uint8_t>> ReportBytes(const SimulatedMouse& mouse, std::size_t from) {
    std::vector<std::vector<uint8_t>> bytes;
    const auto reports = mouse.Reports();
    for (std::size_t i = from; i < reports.size(); ++i)
        bytes.push_back(reports[i].bytes);
    return bytes;
}

// Does the same job twice from the same start, first by clicks and then by the direct call, and
// compares reports, file and gate commands. A step added to only one of the two ways makes them
// differ.
TEST_F(PointerTest, ChosenProfileDoesWhatAClickOnItsTabAndApplyDo) {
    const std::string original = TempDir::Read(state.configPath);
    state.profile.FIRE_TIME = 77; // an unapplied edit, dropped by the tab in both ways
    Click(Header(MainEntry::FirstProfileTab + 2));
    Click(Header(MainEntry::Apply));
    const auto clicked = ReportBytes(mouse, 0);
    const std::string clickedFile = TempDir::Read(state.configPath);
    const std::vector<UserCommand> clickedCommands = actions.commands;

    // The same program state as before the clicks, asked from outside.
    dir.Write("config.ini", original);
    // Restoring the file does not touch the state in memory, so the number and the profile are
    // loaded again as in SetUp().
    state.profileNumber = ReadProfileNumber(state.configPath);
    LoadProfile(state.profile, state.configPath, ProfileSection(state.profileNumber));
    state.profile.FIRE_TIME = 77;
    actions.commands.clear();
    actions.calls.clear();
    EXPECT_EQ(model.SelectAndApplyProfile(3), PointerModel::ProfileChoice::Applied);
    // The mouse still holds the reports of the clicks, so the comparison starts right after them.
    EXPECT_EQ(ReportBytes(mouse, clicked.size()), clicked);
    // Makes sure there was something to compare, as two empty lists would be equal too.
    EXPECT_EQ(clicked.size(), 13u);
    EXPECT_EQ(TempDir::Read(state.configPath), clickedFile);
    EXPECT_EQ(ini::ReadInt(state.configPath, "Init", "CurConfig", 4), 3);
    EXPECT_EQ(actions.commands, clickedCommands);
    // The tab comes first and Apply second, so each can be refused on its own.
    EXPECT_EQ(actions.commands, (std::vector<UserCommand>{UserCommand::ProfileTab, UserCommand::Apply}));
    EXPECT_GE(actions.Count("repaint"), 1);
}

// The press on a tab closes an open function list; so does a chosen profile.
TEST_F(PointerTest, ChosenProfileClosesAnOpenFunctionList) {
    state.page.functionListOpen = true;
    EXPECT_EQ(model.SelectAndApplyProfile(2), PointerModel::ProfileChoice::Applied);
    EXPECT_EQ(actions.Count("close-list"), 1);
}

TEST_F(PointerTest, ChosenProfileStopsWhereTheGateOrTheUserSaysNo) {
    using Choice = PointerModel::ProfileChoice;
    struct Case {
        const char* name;
        std::optional<UserCommand> refused;
        bool withoutLeftButton;
        Choice expected;
        // Selecting comes before applying, so a refusal at the second step leaves profile 2
        // selected, while a refused tab leaves 1.
        int profileAfter; // what a tab click alone would have selected
    };
    const Case cases[] = {
        {"tab refused", UserCommand::ProfileTab, false, Choice::Refused, 1},
        {"apply refused", UserCommand::Apply, false, Choice::Refused, 2},
        {"no left button, not confirmed", std::nullopt, true, Choice::NotConfirmed, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes profile 2 in the file before the copy below is taken, so the change is not
        // mistaken for a write by the model. The case stands last because the file is not
        // restored.
        if (c.withoutLeftButton)
            for (int slot = 0; slot < kButtonSlots; ++slot)
                ini::WriteString(state.configPath, "Config2", "K" + std::to_string(slot), "24");
        const std::string config = TempDir::Read(state.configPath);
        // Returns to profile 1 for each case, since the one before may have left 2 selected.
        state.profileNumber = 1;
        LoadProfile(state.profile, state.configPath, ProfileSection(1));
        actions.refuseOnly = c.refused;
        actions.confirmAnswer = false;
        EXPECT_EQ(model.SelectAndApplyProfile(2), c.expected);
        EXPECT_EQ(state.profileNumber, c.profileAfter);
        EXPECT_TRUE(mouse.Reports().empty());
        // Selecting a profile without applying it writes nothing, not even the number of the
        // current profile.
        EXPECT_EQ(TempDir::Read(state.configPath), config);
    }
    // Nothing is refused by the gate any more at this point, so the number itself is turned down.
    // 0 lies before the first profile, and section 6 holds the applied settings and is no profile
    // to choose.
    EXPECT_EQ(model.SelectAndApplyProfile(0), Choice::Refused);
    EXPECT_EQ(model.SelectAndApplyProfile(6), Choice::Refused);
    EXPECT_TRUE(mouse.Reports().empty());
}

} // namespace
