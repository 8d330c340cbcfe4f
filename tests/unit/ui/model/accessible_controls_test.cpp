// The main window's controls as screen readers get them: roles, names in
// both languages, states, where a press finds them, and the clicks that set
// the rapid-fire slider.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "pointer_grid_skin.h"
#include "program/ProgramState.h"
#include "settings/ProfileSettings.h"
#include "ui/model/AccessibleControls.h"

namespace {

// Tests change state and then ask for the controls again. MainWindowControls takes nothing but
// state, so a changed profile, page, language or pointer shows in the next answer without any
// refresh call.
class AccessibleControlsTest : public testing::Test {
protected:
    // The skin is a grid with made-up captions such as "h3", "m41" or "a2", so an expected name
    // shows whether it came from a caption or from the program's own text. Three captions are
    // emptied below, which forces names like "Minimise" to come from the program.
    void SetUp() override {
        FillGridSkin(state.skin, 200);
        // The pictures of the shipped skin: no caption.
        for (int i : {MainEntry::Minimise, MainEntry::Close, MainEntry::WebLink})
            state.skin.mainLayout[static_cast<std::size_t>(i)].caption.clear();
        // Function names belong to the skin and are not reloaded when a test switches language, so
        // "Left click" stays English even in the expected Chinese name "左键：Left click".
        state.skin.functionNames[1] = "Left click";
        state.skin.functionNames[24] = "Volume up";
        state.profile = FactoryProfile1();
        // Profile numbers start at 1 while the tabs start at entry 4, so profile 2 is entry 5.
        state.profileNumber = 2;
        state.language = 1;
    }
    void Show(Page page) { state.page.currentPage = static_cast<uint8_t>(page); }
    // Searches a freshly built list and returns a copy. An empty result means that the page now
    // shown does not list this key, which the page tests rely on.
    std::optional<AccessibleControl> Find(ControlKey key) const {
        for (const AccessibleControl& c : MainWindowControls(state))
            if (c.key == key)
                return c;
        return std::nullopt;
    }

    ProgramState state;
};

// A key needs its table as well as its index, since the same number names different controls:
// entry 3 exists in the main, advanced and colour tables.
constexpr ControlKey Main(int32_t e) { return {ControlTable::Main, e}; }
constexpr ControlKey Adv(int32_t e) { return {ControlTable::Advanced, e}; }
constexpr ControlKey Col(int32_t e) { return {ControlTable::Color, e}; }

struct NameCase {
    Page page;
    ControlKey key;
    ControlRole role;
    const char* english;
    const char* chinese;
};

TEST_F(AccessibleControlsTest, EachControlHasItsRoleAndANameInEitherLanguage) {
    // Slots count from 0 and start at entry 25, so K[1] names entry 26. Entry 25 is expected to
    // read "Left click" from the factory profile's own K[0].
    state.profile.K[1] = 24;
    // Stages are stored from 0 and shown from 1. Level entries run 66 + 12 * stage + level: stage
    // 1 with level 6 is entry 84, "Stage 2, 1600 DPI", and entry 113 is 66 + 36 + 11, the last
    // level of stage 4.
    state.profile.DPI_LEVEL = 1;
    state.device.stageDeviceCode[1] = DpiCodeTable[6]; // the mouse runs stage 2 at 1600
    const NameCase cases[] = {
        {Page::Main, Main(3), ControlRole::PushButton, "h3", "h3"}, // the skin's caption
        {Page::Main, Main(5), ControlRole::PageTab, "Profile 2", "配置 2"},
        {Page::Main, Main(10), ControlRole::PageTab, "h10", "h10"},
        {Page::Main, Main(18), ControlRole::RadioButton, "h18", "h18"},
        {Page::Main, Main(12), ControlRole::PushButton, "Minimise", "最小化"},
        {Page::Main, Main(13), ControlRole::PushButton, "Close to the tray", "关闭到托盘"},
        {Page::Main, Main(19), ControlRole::PushButton, "Web site", "官方网站"},
        {Page::Main, Main(25), ControlRole::PushButton, "Left button: Left click", "左键：Left click"},
        {Page::Main, Main(26), ControlRole::PushButton, "Right button: Volume up", "右键：Volume up"},
        {Page::Main, Main(47), ControlRole::CheckBox, "Stage 2 in use", "启用档位 2"},
        {Page::Main, Main(55), ControlRole::RadioButton, "Stage 2", "档位 2"},
        {Page::Main, Main(66 + 12 + 6), ControlRole::RadioButton, "Stage 2, 1600 DPI", "档位 2，1600 DPI"},
        {Page::Main, Main(113), ControlRole::RadioButton, "Stage 4, 4800 DPI", "档位 4，4800 DPI"},
        {Page::Main, Main(41), ControlRole::RadioButton, "m41", "m41"},
        {Page::Advanced, Adv(2), ControlRole::PushButton, "a2", "a2"},
        {Page::Advanced, Adv(4), ControlRole::PushButton, "Record", "录制"},
        {Page::Advanced, Adv(6), ControlRole::CheckBox, "a6", "a6"},
        {Page::Advanced, Adv(7), ControlRole::CheckBox, "a7", "a7"},
        {Page::Advanced, Adv(10), ControlRole::RadioButton, "Pointer speed 3", "指针速度 3"},
        {Page::Advanced, Adv(18), ControlRole::RadioButton, "Scroll speed 1 line", "滚轮速度 1 行"},
        {Page::Advanced, Adv(30), ControlRole::Slider, "Rapid-fire interval", "连发间隔"},
        {Page::Advanced, Adv(31), ControlRole::PushButton, "Longer rapid-fire interval", "增加连发间隔"},
        {Page::Color, Col(2), ControlRole::RadioButton, "c2", "c2"},
        {Page::Color, Col(9), ControlRole::Label, "Current DPI: 1600", "当前 DPI：1600"},
        {Page::Color, Col(12), ControlRole::Label, "c12", "c12"},
    };
    for (const NameCase& c : cases) {
        Show(c.page);
        for (const int language : {1, 0}) {
            state.language = language;
            const auto control = Find(c.key);
            // The control is dereferenced next, so a missing one has to end the test here; the
            // cases after it are then not run.
            ASSERT_TRUE(control) << c.english;
            EXPECT_EQ(control->role, c.role) << c.english;
            EXPECT_EQ(control->name, language ? c.english : c.chinese);
        }
    }
}

TEST_F(AccessibleControlsTest, EachPageListsTheHeaderAndItsOwnControlsOnly) {
    struct PageCase {
        Page page;
        std::size_t count; // 19 header controls and the page's own
        ControlKey own;
        ControlKey other;
    };
    // The sums follow the groups on a page. Main has 6 button slots, 4 stages of 14 (a check box,
    // a stage button and 12 levels) and 2 wheel buttons, 83 with the header. Advanced has entries
    // 0 to 7, two groups of 10 and the slider with its two step buttons, 50 in all. A new control
    // changes its page's sum, and a new header control changes all three.
    const PageCase cases[] = {
        {Page::Main, 19 + 6 + 4 * 14 + 2, Main(66), Adv(30)},
        {Page::Advanced, 19 + 8 + 20 + 3, Adv(30), Main(66)},
        {Page::Color, 19 + 4 + 3, Col(3), Col(4)}, // and the card's value and the hints, as texts
    };
    for (const PageCase& c : cases) {
        Show(c.page);
        const auto controls = MainWindowControls(state);
        EXPECT_EQ(controls.size(), c.count);
        EXPECT_EQ(controls.front().key, Main(4)) << "reading starts at the first profile tab";
        EXPECT_TRUE(Find(c.own));
        EXPECT_FALSE(Find(c.other));
    }
}

TEST_F(AccessibleControlsTest, StatesFollowTheProfileThePageAndThePointer) {
    // The values are offsets from the first entry of a group: level 2 checks 54 + 2 = 56,
    // DPI_SET[1] = 7 checks 66 + 12 + 7 = 85, stage index 3 switched off clears 46 + 3 = 49, and
    // wheel status 1 checks 41 + 1 = 42.
    state.profile.DPI_LEVEL = 2;
    state.profile.DPI_SET[1] = 7;
    state.profile.DPI_SET_EN[3] = 0;
    state.profile.WHEEL_STATUS = 1;
    EXPECT_TRUE(Find(Main(56))->checked);
    EXPECT_FALSE(Find(Main(55))->checked);
    EXPECT_TRUE(Find(Main(66 + 12 + 7))->checked);
    EXPECT_FALSE(Find(Main(66 + 12 + 6))->checked);
    EXPECT_FALSE(Find(Main(49))->checked);
    EXPECT_TRUE(Find(Main(42))->checked);
    EXPECT_FALSE(Find(Main(41))->checked);
    // Tabs report the shown one as selected, while radio buttons and check boxes report checked.
    EXPECT_TRUE(Find(Main(5))->selected) << "profile 2 is shown";
    EXPECT_TRUE(Find(Main(9))->selected) << "the main page is shown";
    EXPECT_TRUE(Find(Main(18))->checked) << "English";
    EXPECT_TRUE(Find(Main(25))->opensList);
    EXPECT_FALSE(Find(Main(0))->unavailable);

    // Pressed needs both the hovered entry and the held button; entry 2, which is not under the
    // pointer, stays unpressed.
    state.page.mainHover = 3;
    state.page.pointerPressed = true;
    EXPECT_TRUE(Find(Main(3))->pressed);
    EXPECT_FALSE(Find(Main(2))->pressed);

    // Save and the profile files act only while the main page is shown.
    Show(Page::Advanced);
    // These stay in the list of the advanced page and are marked unavailable, so the header keeps
    // its 19 controls on all pages.
    for (int e : {0, 14, 15})
        EXPECT_TRUE(Find(Main(e))->unavailable) << e;
    EXPECT_TRUE(Find(Main(10))->selected);
    EXPECT_FALSE(Find(Main(9))->selected);
    state.profile.FIRE_TIME = 120;
    EXPECT_EQ(Find(Adv(30))->value, 120);
    EXPECT_EQ(Find(Adv(30))->maximum, 300);
    // Recording changes two things about the same control: its pressed state and its name, which
    // turns from "Record" to "Stop".
    state.macros.isRecording = true;
    EXPECT_TRUE(Find(Adv(4))->pressed) << "drawn pressed while recording";
    EXPECT_EQ(Find(Adv(4))->name, "Stop");

    Show(Page::Color);
    state.profile.LED_STATUS = 3;
    EXPECT_TRUE(Find(Col(3))->checked);
    EXPECT_FALSE(Find(Col(0))->checked);
}

TEST_F(AccessibleControlsTest, APointFindsTheControlThePointerModelWouldPress) {
    struct PointCase {
        Page page;
        Pt at;
        std::optional<ControlKey> expected;
    };
    // The header is hit on all three pages, but the main page's own entries just on the main page.
    // A caption or frame gives no control, although the colour page's value text does, since it is
    // listed as a label.
    const PointCase cases[] = {
        {Page::Main, Header(3), Main(3)},
        {Page::Main, MainPage(84), Main(84)},
        {Page::Main, MainPage(21), std::nullopt}, // a caption
        {Page::Main, kNowhere, std::nullopt},
        {Page::Advanced, Header(11), Main(11)},
        {Page::Advanced, Advanced(5), Adv(5)},
        {Page::Advanced, Advanced(40), std::nullopt}, // a caption
        {Page::Advanced, MainPage(84), std::nullopt}, // main-page entries are not tested there
        {Page::Color, Color(1), Col(1)},
        {Page::Color, Color(4), std::nullopt}, // the card's frame
        {Page::Color, Color(9), Col(9)},       // its value
        {Page::Color, Color(8), Col(8)},
        {Page::Color, Header(16), Main(16)},
    };
    for (const PointCase& c : cases) {
        Show(c.page);
        EXPECT_EQ(ControlAtPoint(state, c.at.x, c.at.y), c.expected) << c.at.x << "," << c.at.y;
    }
}

TEST_F(AccessibleControlsTest, AControlIsPressedWhereNoOtherEntryCoversIt) {
    Show(Page::Advanced);
    // The main page's tab lies over the left half of the record control;
    // a press there would switch pages.
    state.skin.mainLayout[MainEntry::MainTab] = {80, 300, 10, 20, "tab"};
    // The fields are left, top, width and height: the record control spans x 80 to 100 and the tab
    // covers 80 to 90, so the point has to come from x 90 or beyond.
    state.skin.advancedLayout[AdvancedEntry::Record] = {80, 300, 20, 20, "rec"};
    const auto p = PointOnControl(state, Adv(AdvancedEntry::Record));
    ASSERT_TRUE(p);
    EXPECT_GE(p->x, 90);
    // The round trip is the real rule: the point handed out must lead back to the same control
    // through the ordinary hit test.
    EXPECT_EQ(ControlAtPoint(state, p->x, p->y), Adv(AdvancedEntry::Record));
    // Covered whole, or not on the page shown: nowhere to press.
    state.skin.mainLayout[MainEntry::MainTab] = {70, 290, 40, 40, "tab"};
    // The tab now spans 70 to 110 by 290 to 330 and so contains the whole record control.
    EXPECT_FALSE(PointOnControl(state, Adv(AdvancedEntry::Record)));
    EXPECT_FALSE(PointOnControl(state, Main(66)));
    Show(Page::Main);
    EXPECT_EQ(PointOnControl(state, Main(66)), (ControlPoint{MainPage(66).x + 5, MainPage(66).y + 5}));
}

TEST_F(AccessibleControlsTest, TheSliderIsSetByAPressAndTheStepsLeft) {
    struct SliderCase {
        int32_t width;
        int32_t target;
        int steps;
    };
    // A pixel can stand for more than one unit, so a press may land below the target and the steps
    // make up the rest. At width 200 the target 999 is first limited to 300; the press reaches 298
    // and two steps follow. At width 0 the press gives 0 and all 40 units are steps.
    const SliderCase cases[] = {
        {300, 0, 0}, {300, 150, 0}, {300, 299, 0}, {300, 300, 1}, // the slider stops at 299
        {200, 151, 1},                                            // 226 px: 150, then one up
        {220, 51, 1},  {600, 77, 0}, {0, 40, 40}, {200, -5, 0},   {200, 999, 2},
    };
    for (const SliderCase& c : cases) {
        const LayoutEntry slider{10, 400, c.width, 10, ""};
        // The point passed in supplies the y, which must come back unchanged; its x of 0 lies left
        // of the slider, which starts at 10, and is replaced.
        const SliderClicks clicks = ClicksForFireTime(slider, {0, 405}, c.target);
        EXPECT_EQ(clicks.onSlider.y, 405);
        const int32_t pressed = SliderFireTime(slider, clicks.onSlider.x);
        // Checked through SliderFireTime, the conversion from a press to a value, so the two
        // directions cannot drift apart. Targets outside 0 to 300 count as the nearer end.
        EXPECT_EQ(pressed + clicks.steps, std::clamp(c.target, 0, 300)) << c.width << " " << c.target;
        EXPECT_EQ(clicks.steps, c.steps) << c.width << " " << c.target;
    }
}

} // namespace
