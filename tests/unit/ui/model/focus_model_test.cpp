#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecordingPrompts.h"
#include "program/ProgramState.h"
#include "skin/Layout.h"
#include "ui/model/FocusModel.h"
#include "ui/model/FunctionListModel.h"
#include "ui/model/PointerModel.h"

namespace {

std::string Name(const FocusItem& item) {
    const char* area = "MALCRS"; // main, advanced, LED (colour), control, row, sub-list item
    return std::string(1, area[static_cast<int>(item.area)]) + std::to_string(item.index);
}

// A stop as "M4-8" (a group) or "M14" (a single control).
std::string Describe(const FocusStop& stop) {
    std::string text = Name(stop.front());
    if (stop.size() > 1)
        text += "-" + std::to_string(stop.back().index);
    return text;
}

std::string Describe(const std::vector<FocusStop>& stops) {
    std::string text;
    for (const FocusStop& stop : stops)
        text += (text.empty() ? "" : " ") + Describe(stop);
    return text;
}

// The window as the focus model sees it: records what it is asked and
// keeps the lists' state as the list model would.
class FakeWindow : public FocusActions {
public:
    explicit FakeWindow(ProgramState& state) : state_(state) {}

    std::vector<std::string> calls;
    bool listShown = false;
    bool subShown = false;
    bool listOpensOnSlot = true;

    void Click(FocusItem item) override {
        calls.push_back("click " + Name(item));
        const bool slot = item.area == FocusArea::Main &&
                          item.index >= MainEntry::FirstButtonSlot &&
                          item.index <= MainEntry::LastButtonSlot;
        if (slot && listOpensOnSlot) {
            state_.lists.editedSlot = item.index - MainEntry::FirstButtonSlot;
            listShown = true;
        }
        if (item == FocusItem{FocusArea::Main, MainEntry::AdvancedTab})
            state_.page.currentPage = static_cast<uint8_t>(Page::Advanced);
    }
    void FocusWindowControl(std::optional<int32_t> control) override {
        if (control)
            calls.push_back("control " + std::to_string(*control));
    }
    bool ListShown() override { return listShown; }
    bool SubListShown() override { return listShown && subShown; }
    void HoverListRow(int32_t row) override {
        calls.push_back("row " + std::to_string(row));
        state_.lists.listHover = row;
        subShown = row >= ListRow::FirstCategory && row <= ListRow::LastCategory;
        state_.lists.subItemCount =
            subShown ? CategoryItemCount(row, state_.macros.userMacroCount()) : 0;
    }
    void HoverSubItem(int32_t item) override { calls.push_back("item " + std::to_string(item)); }
    void ChooseListRow() override {
        calls.push_back("choose-row");
        listShown = false;
    }
    void ChooseSubItem() override {
        calls.push_back("choose-item");
        listShown = false;
    }
    void CloseLists() override {
        calls.push_back("close-lists");
        listShown = false;
    }
    void ShowFocus() override {}

private:
    ProgramState& state_;
};

class FocusModelTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        state.language = GetParam();
        const LayoutReporter reporter{prompts, [] {}};
        ASSERT_TRUE(LoadSkinLayouts(state.skin, std::string(VORNEL_DATA_DIR) + "/skins",
                                    state.language, reporter));
        state.profileNumber = 3;
    }
    void Keys(std::initializer_list<NavKey> keys) {
        for (NavKey key : keys)
            model.Key(key);
    }
    std::string Focus() const { return model.Focused() ? Name(*model.Focused()) : "none"; }

    RecordingPrompts prompts;
    ProgramState state;
    FakeWindow window{state};
    FocusModel model{state, window};
};

INSTANTIATE_TEST_SUITE_P(Languages, FocusModelTest, ::testing::Values(0, 1));

// Reading order: the header's two lines, then the page's columns; the
// header's Save, Import and Export only where they act.
TEST_P(FocusModelTest, PagesListTheirControlsInReadingOrder) {
    const std::string header1 = "M4-8 ";
    const std::string header2 = "M17-18 M19 M12 M13 M9-11 M16 ";
    const struct {
        Page page;
        std::string stops;
    } cases[] = {
        {Page::Main, header1 + "M14 M15 " + header2 +
                         "M0 M2 M3 M25 M26 M27 M28 M29 M30 "
                         "M54 M46 M66-77 M55 M47 M78-89 M56 M48 M90-101 M57 M49 M102-113 M41-42"},
        {Page::Advanced,
         header1 + header2 + "M2 M3 C2 A2 A3 A0 A1 C1 C3 A4 A6 C0 A5 A7 A8-17 A18-27 A30 A32 A31"},
        {Page::Color, header1 + header2 + "M2 M3 L0-3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(PageFocusStops(state.skin, c.page)), c.stops)
            << "page " << static_cast<int>(c.page);
}

// The keyboard acts where a click acts: the middle of every control hits
// that control first, with the tables and ranges the pointer model uses.
TEST_P(FocusModelTest, EveryControlIsClickedOnItself) {
    for (Page page : {Page::Main, Page::Advanced, Page::Color}) {
        const int32_t lastMain = page == Page::Main ? kLastMainPageEntry : kLastHeaderEntry;
        for (const FocusStop& stop : PageFocusStops(state.skin, page))
            for (const FocusItem& item : stop) {
                if (item.area == FocusArea::Control)
                    continue;
                const EntryPoint p = ClickPoint(state.skin, item);
                const int32_t hit =
                    item.area == FocusArea::Main
                        ? HitEntry(state.skin.mainLayout, lastMain, p.x, p.y)
                    : item.area == FocusArea::Advanced
                        ? HitEntry(state.skin.advancedLayout, kLastAdvancedEntry, p.x, p.y)
                        : HitEntry(state.skin.colorLayout, kLastColorEntry, p.x, p.y);
                EXPECT_EQ(hit, item.index) << Name(item) << " on page " << static_cast<int>(page);
            }
    }
}

// Tab reaches every stop once and comes back; Shift+Tab walks back the
// same way; nothing holds the focus before the first key.
TEST_P(FocusModelTest, TabWrapsAroundEveryPage) {
    for (Page page : {Page::Main, Page::Advanced, Page::Color}) {
        state.page.currentPage = static_cast<uint8_t>(page);
        model.FocusOn({FocusArea::Main, MainEntry::Apply});
        const std::vector<FocusStop> stops = PageFocusStops(state.skin, page);
        std::vector<std::string> forward;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            model.Key(NavKey::Tab);
            forward.push_back(Focus());
        }
        EXPECT_EQ(Focus(), "M3") << "Tab did not come back to Apply";
        std::vector<std::string> backward;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            backward.insert(backward.begin(), Focus());
            model.Key(NavKey::BackTab);
        }
        EXPECT_EQ(forward, backward);
    }
    FocusModel fresh(state, window);
    EXPECT_FALSE(fresh.Focused());
    fresh.Key(NavKey::BackTab);
    EXPECT_EQ(Name(*fresh.Focused()), "L0"); // the last stop of the colour page
}

// Tab lands on a group's current setting; the arrows move inside the group
// and wrap; the slider's arrows step its value through its step entries.
TEST_P(FocusModelTest, ArrowsMoveInsideGroups) {
    state.profile.DPI_SET[1] = 11;
    state.profile.DPI_SPEED = 0;
    const struct {
        Page page;
        FocusItem before; // the stop before the group
        std::vector<NavKey> keys;
        std::string focus;
        std::string clicked;
    } cases[] = {
        {Page::Main, {FocusArea::Main, MainEntry::Close}, {}, "M9", ""}, // the shown page's tab
        {Page::Main, {FocusArea::Main, MainEntry::Close}, {NavKey::Right}, "M10", ""},
        {Page::Main, {FocusArea::Main, MainEntry::WheelOn}, {}, "M6", ""}, // profile 3 is active
        {Page::Main, {FocusArea::Main, MainEntry::WheelOn}, {NavKey::Left}, "M5", ""},
        {Page::Main,
         {FocusArea::Main, MainEntry::WheelOn},
         {NavKey::Right, NavKey::Down, NavKey::Right},
         "M4",
         ""},
        {Page::Main, {FocusArea::Main, 47}, {}, "M89", ""},              // stage 2 at level 11
        {Page::Main, {FocusArea::Main, 47}, {NavKey::Right}, "M78", ""}, // wraps to level 0
        {Page::Main, {FocusArea::Main, 47}, {NavKey::Up, NavKey::Up}, "M87", ""},
        {Page::Advanced, {FocusArea::Advanced, AdvancedEntry::HoldMode}, {}, "A8", ""},
        {Page::Advanced, {FocusArea::Advanced, AdvancedEntry::HoldMode}, {NavKey::Left}, "A17", ""},
        {Page::Advanced, {FocusArea::Advanced, 27}, {NavKey::Right}, "A30", "click A31"},
        {Page::Advanced,
         {FocusArea::Advanced, 27},
         {NavKey::Down, NavKey::Left},
         "A30",
         "click A32"},
        {Page::Main,
         {FocusArea::Main, MainEntry::Discard},
         {NavKey::Down},
         "M3",
         ""}, // a single control
    };
    for (const auto& c : cases) {
        state.page.currentPage = static_cast<uint8_t>(c.page);
        model.FocusOn(c.before);
        model.Key(NavKey::Tab);
        window.calls.clear();
        for (NavKey key : c.keys)
            model.Key(key);
        EXPECT_EQ(Focus(), c.focus) << "after " << Name(c.before);
        std::string clicked;
        for (const std::string& call : window.calls)
            if (call.starts_with("click"))
                clicked = call;
        EXPECT_EQ(clicked, c.clicked) << "after " << Name(c.before);
    }
}

// Space and Enter click the focused control, through the pointer's path.
TEST_P(FocusModelTest, ActivateClicksTheFocusedControl) {
    model.FocusOn({FocusArea::Main, 70});
    EXPECT_TRUE(model.Key(NavKey::Activate));
    model.FocusOn({FocusArea::Main, MainEntry::Apply});
    EXPECT_TRUE(model.Key(NavKey::Activate));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"click M70", "click M3"}));
    // A page tab: the focus stays on it on the new page.
    model.FocusOn({FocusArea::Main, MainEntry::AdvancedTab});
    model.Key(NavKey::Activate);
    EXPECT_EQ(state.page.CurrentPage(), Page::Advanced);
    EXPECT_EQ(Focus(), "M10");
    // Escape on a page does nothing and is left to the window's rules.
    EXPECT_FALSE(model.Key(NavKey::Escape));
}

// A list opened from the keyboard takes the focus on the current
// function's row (or sub-list item); a choice or Escape brings it back to
// the slot.
TEST_P(FocusModelTest, ListsOpenOnTheCurrentFunction) {
    state.macros.SetUserMacroCount(3);
    const struct {
        int32_t code;
        std::string focus;
        std::vector<std::string> hovers;
    } cases[] = {
        {3, "R3", {"row 3"}},
        {24, "S4", {"row 8", "item 4"}}, // Volume up, in the media keys
        {42, "S2", {"row 9", "item 2"}}, // user macro 2
        {0, "R1", {"row 1"}},            // nothing chosen yet
        {45, "R1", {"row 1"}},           // a macro that no longer exists
    };
    for (const auto& c : cases) {
        state.profile.K[2] = c.code;
        window.calls.clear();
        model.FocusOn({FocusArea::Main, 27});
        model.Key(NavKey::Activate);
        EXPECT_EQ(Focus(), c.focus) << c.code;
        std::vector<std::string> hovers(window.calls.begin() + 1, window.calls.end());
        EXPECT_EQ(hovers, c.hovers) << c.code;
        model.Key(NavKey::Escape);
        if (c.focus[0] == 'S') { // Escape first closes the sub-list, on its row
            EXPECT_EQ(Focus(), "R" + c.hovers[0].substr(4)) << c.code;
            EXPECT_TRUE(window.listShown);
            model.Key(NavKey::Escape);
        }
        EXPECT_FALSE(window.listShown) << c.code;
        EXPECT_EQ(Focus(), "M27") << c.code;
    }
}

TEST_P(FocusModelTest, ChoosingInTheListsReturnsToTheSlot) {
    state.profile.K[0] = 1;
    model.FocusOn({FocusArea::Main, 25});
    Keys({NavKey::Activate, NavKey::Down, NavKey::Down, NavKey::Activate});
    EXPECT_EQ(Focus(), "M25");
    EXPECT_EQ(window.calls.back(), "choose-row");
    EXPECT_EQ(window.calls[window.calls.size() - 2], "row 3");

    // Up from the first row wraps to the last category; Right opens it on
    // its first item; Up there wraps to its last item.
    window.calls.clear();
    Keys({NavKey::Activate, NavKey::Up, NavKey::Right, NavKey::Up});
    EXPECT_EQ(Focus(), "S8");
    model.Key(NavKey::Activate);
    EXPECT_EQ(window.calls.back(), "choose-item");
    EXPECT_EQ(Focus(), "M25");

    // Tab leaves the list without a change and goes on from the slot.
    window.calls.clear();
    Keys({NavKey::Activate, NavKey::Tab});
    EXPECT_FALSE(window.listShown);
    EXPECT_EQ(Focus(), "M26");
    EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "close-lists"), 1);
}

// The warning answered no: no list, the focus stays on the slot. A list
// the pointer closed gives the focus back to its slot at the next key.
TEST_P(FocusModelTest, FocusFollowsWhatThePointerDid) {
    window.listOpensOnSlot = false;
    model.FocusOn({FocusArea::Main, 28});
    model.Key(NavKey::Activate);
    EXPECT_EQ(Focus(), "M28");

    window.listOpensOnSlot = true;
    model.Key(NavKey::Activate);
    EXPECT_EQ(Focus(), "R1");
    window.listShown = false; // a press on the page closed it
    model.Key(NavKey::Tab);
    EXPECT_EQ(Focus(), "M29");

    // A list the pointer opened takes the keys.
    state.lists.editedSlot = 5;
    state.profile.K[5] = 6;
    window.listShown = true;
    model.Key(NavKey::Down);
    EXPECT_EQ(Focus(), "R6");

    // Save is no stop of the colour page: leaving the page drops its focus.
    window.listShown = false;
    model.FocusOn({FocusArea::Main, MainEntry::Save});
    state.page.currentPage = static_cast<uint8_t>(Page::Color);
    model.Follow();
    EXPECT_EQ(Focus(), "none");
}

// Moves are announced, and each only once; window controls get the keyboard.
TEST_P(FocusModelTest, ListenerHearsEveryMove) {
    std::vector<std::string> heard;
    model.SetListener(
        [&](std::optional<FocusItem> item) { heard.push_back(item ? Name(*item) : "none"); });
    state.page.currentPage = static_cast<uint8_t>(Page::Advanced);
    model.FocusOn({FocusArea::Main, MainEntry::Apply});
    Keys({NavKey::Tab, NavKey::Tab, NavKey::Tab});
    model.FocusOn({FocusArea::Advanced, AdvancedEntry::AddMacro});
    EXPECT_EQ(heard, (std::vector<std::string>{"M3", "C2", "A2", "A3", "A2"}));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"control 2"}));
}

// An entry the layout leaves without an area is no stop.
TEST_P(FocusModelTest, EntriesWithoutAreaAreSkipped) {
    state.skin.mainLayout[MainEntry::WebLink].width = 0;
    for (int32_t e = MainEntry::FirstProfileTab; e <= MainEntry::LastProfileTab; ++e)
        state.skin.mainLayout[static_cast<std::size_t>(e)].height = 0;
    state.skin.eventListRect = {};
    const std::string stops = Describe(PageFocusStops(state.skin, Page::Advanced));
    EXPECT_EQ(stops.find("M19"), std::string::npos);
    EXPECT_EQ(stops.find("M4"), std::string::npos);
    EXPECT_EQ(stops.find("C3"), std::string::npos);
    EXPECT_EQ(stops.substr(0, 7), "M17-18 ");
}

TEST(ListPlaceOfFunction, FindsRowAndItem) {
    const struct {
        int32_t code, macros;
        ListPlace place;
    } cases[] = {
        {1, 0, {1, kNoEntry}}, {6, 0, {6, kNoEntry}}, {11, 0, {7, 1}},  {16, 0, {7, 6}},
        {17, 0, {}},           {21, 0, {8, 1}},       {30, 0, {8, 10}}, {31, 0, {10, 1}},
        {38, 0, {10, 8}},      {41, 1, {9, 1}},       {41, 0, {}},      {52, 12, {9, 12}},
        {0, 12, {}},           {-3, 12, {}},          {99, 12, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListPlaceOfFunction(c.code, c.macros), c.place) << c.code << " with " << c.macros;
}

} // namespace
