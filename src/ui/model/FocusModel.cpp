/*
 * Moves a keyboard focus over the window's drawn entries and its real controls, and turns keys
 * into the clicks and hovers the pointer would make. Key first lets Follow bring the focus in line
 * with what is shown, then hands the key to SubKey, ListKey or PageKey by the area the focus is
 * in. The stops of a page are rebuilt from the skin and the page at each use, so no stored order
 * can go stale. Effects go out through FocusActions, and the model reads their outcome back from
 * the program state and from ListShown and SubListShown.
 */
#include "ui/model/FocusModel.h"

#include <algorithm>

#include "program/ProgramState.h"
#include "settings/ProfileSettings.h"
#include "skin/SkinEntries.h"
#include "ui/model/FunctionListModel.h"

namespace {

constexpr int32_t kProfileTabs = MainEntry::LastProfileTab - MainEntry::FirstProfileTab + 1;
constexpr int32_t kSpeedSteps = 10;
constexpr int32_t kDpiCellsPerStage = 12;

// Builds one stop with several members: Tab enters and leaves it as a whole, and the arrow keys
// move inside it. The entries must be numbered without gaps from first.
void AddRange(std::vector<FocusStop>& stops, FocusArea area, int32_t first, int32_t count) {
    FocusStop group;
    for (int32_t i = 0; i < count; ++i)
        group.push_back({area, first + i});
    stops.push_back(std::move(group));
}

void AddSingle(std::vector<FocusStop>& stops, FocusArea area, int32_t index) {
    stops.push_back({{area, index}});
}

bool HasArea(const SkinState& skin, const FocusItem& item) {
    switch (item.area) {
    case FocusArea::Main:
        return !EntryAt(skin.mainLayout, item.index).IsEmpty();
    case FocusArea::Advanced:
        return !EntryAt(skin.advancedLayout, item.index).IsEmpty();
    case FocusArea::Color:
        return !EntryAt(skin.colorLayout, item.index).IsEmpty();
    case FocusArea::Control: {
        // The array's order is the numbering of item.index: 0 is the repeat field, 1 the name
        // field, 2 the macro list and 3 the event list. Reordering it would test the wrong
        // rectangle.
        const ControlRect* rects[] = {&skin.repeatFieldRect, &skin.nameFieldRect,
                                      &skin.macroListRect, &skin.eventListRect};
        if (item.index < 0 || item.index >= 4)
            return false;
        const ControlRect& r = *rects[item.index];
        return r.right > r.left && r.bottom > r.top;
    }
    case FocusArea::ListRow:
    case FocusArea::SubItem:
        return true;
    }
    return false;
}

// The header as the page shows it: Save, Import and Export act on the main
// page only, so elsewhere they are no stops.
void AddHeader(std::vector<FocusStop>& stops, Page page) {
    using namespace MainEntry;
    const bool main = page == Page::Main;
    // The top line, left to right.
    AddRange(stops, FocusArea::Main, FirstProfileTab, kProfileTabs);
    if (main) {
        AddSingle(stops, FocusArea::Main, ImportProfile);
        AddSingle(stops, FocusArea::Main, ExportProfile);
    }
    // Both languages share one stop, so Tab passes them in one step and lands on the language in
    // use.
    stops.push_back({{FocusArea::Main, Chinese}, {FocusArea::Main, English}});
    AddSingle(stops, FocusArea::Main, WebLink);
    AddSingle(stops, FocusArea::Main, Minimise);
    AddSingle(stops, FocusArea::Main, Close);
    // The second line: the page tabs, then the commands.
    AddRange(stops, FocusArea::Main, MainTab, 3);
    AddSingle(stops, FocusArea::Main, Reset);
    if (main)
        AddSingle(stops, FocusArea::Main, Save);
    AddSingle(stops, FocusArea::Main, Discard);
    AddSingle(stops, FocusArea::Main, Apply);
}

void AddMainPage(std::vector<FocusStop>& stops) {
    using namespace MainEntry;
    // The button slots, top to bottom.
    for (int32_t e = FirstButtonSlot; e <= LastButtonSlot; ++e)
        AddSingle(stops, FocusArea::Main, e);
    // Each stage's line: its selector, its switch, its level cells.
    for (int32_t s = 0; s < kDpiStages; ++s) {
        AddSingle(stops, FocusArea::Main, FirstStageSelector + s);
        AddSingle(stops, FocusArea::Main, FirstStageSwitch + s);
        // Selector and switch are stops of their own, so the arrows do not move between stages.
        // Only the level cells form a group: stage 1, counted from 0, takes cells 12 to 23.
        AddRange(stops, FocusArea::Main, FirstDpiCell + kDpiCellsPerStage * s, kDpiCellsPerStage);
    }
    stops.push_back({{FocusArea::Main, WheelOff}, {FocusArea::Main, WheelOn}});
}

void AddAdvancedPage(std::vector<FocusStop>& stops) {
    using namespace AdvancedEntry;
    // Real window controls and drawn entries are mixed here in Tab order. The slider is a single
    // stop because PageKey uses the arrows to change its value; its two step entries can still be
    // reached by themselves.
    constexpr FocusArea A = FocusArea::Advanced;
    // The library column: the list, then its commands line by line.
    AddSingle(stops, FocusArea::Control, FocusControl::MacroList);
    AddSingle(stops, A, AddMacro);
    AddSingle(stops, A, DeleteMacro);
    AddSingle(stops, A, MacroImport);
    AddSingle(stops, A, MacroExport);
    // The editor column.
    AddSingle(stops, FocusArea::Control, FocusControl::NameField);
    AddSingle(stops, FocusArea::Control, FocusControl::EventList);
    AddSingle(stops, A, Record);
    AddSingle(stops, A, Repeat);
    AddSingle(stops, FocusArea::Control, FocusControl::RepeatField);
    AddSingle(stops, A, ApplyRepeatCount);
    AddSingle(stops, A, HoldMode);
    // The speed column.
    AddRange(stops, A, FirstPointerSpeed, kSpeedSteps);
    AddRange(stops, A, FirstWheelSpeed, kSpeedSteps);
    AddSingle(stops, A, Slider);
    AddSingle(stops, A, StepDown);
    AddSingle(stops, A, StepUp);
}

// The member of a group that shows the current setting.
bool IsSelected(const ProgramState& state, const FocusItem& item) {
    // Matters for groups, where Landing looks for the member to enter at. Single stops such as the
    // stage switches may answer false without harm, as Landing then takes their one member.
    const int32_t i = item.index;
    const ProfileSettings& p = state.profile;
    switch (item.area) {
    case FocusArea::Main:
        if (i >= MainEntry::FirstProfileTab && i <= MainEntry::LastProfileTab)
            return i == state.profileNumber + MainEntry::FirstProfileTab - 1;
        if (i >= MainEntry::MainTab && i <= MainEntry::ColorTab)
            return i == MainEntry::MainTab + static_cast<int32_t>(state.page.CurrentPage());
        if (i == MainEntry::Chinese || i == MainEntry::English)
            return (i == MainEntry::English) == (state.language != 0);
        if (i == MainEntry::WheelOff || i == MainEntry::WheelOn)
            return (i == MainEntry::WheelOn) == (p.WHEEL_STATUS != 0);
        if (i >= MainEntry::FirstDpiCell && i <= MainEntry::LastDpiCell) {
            // Undoes the numbering of AddMainPage: cell 27 is stage 27 / 12 = 2, level 27 % 12 =
            // 3, and is selected when DPI_SET[2] is 3.
            const int32_t cell = i - MainEntry::FirstDpiCell;
            return p.DPI_SET[static_cast<std::size_t>(cell / kDpiCellsPerStage)] ==
                   cell % kDpiCellsPerStage;
        }
        return false;
    case FocusArea::Advanced:
        if (i >= AdvancedEntry::FirstPointerSpeed &&
            i < AdvancedEntry::FirstPointerSpeed + kSpeedSteps)
            return i - AdvancedEntry::FirstPointerSpeed == p.DPI_SPEED;
        if (i >= AdvancedEntry::FirstWheelSpeed && i < AdvancedEntry::FirstWheelSpeed + kSpeedSteps)
            return i - AdvancedEntry::FirstWheelSpeed == p.WHEEL_SPEED;
        return false;
    case FocusArea::Color:
        return i == p.LED_STATUS;
    default:
        return false;
    }
}

// In C++ the remainder of a negative number is negative or zero, hence the added n and the second
// remainder. Wrap(-1, 0, 4) has n = 5: -1 % 5 is -1, plus 5 is 4, so it lands on 4. The caller
// must ensure last >= first, since n = 0 would divide by zero.
int32_t Wrap(int32_t value, int32_t first, int32_t last) {
    const int32_t n = last - first + 1;
    return first + ((value - first) % n + n) % n;
}

bool IsCategoryRow(int32_t row) {
    return row >= ListRow::FirstCategory && row <= ListRow::LastCategory;
}

} // namespace

std::vector<FocusStop> PageFocusStops(const SkinState& skin, Page page) {
    std::vector<FocusStop> all;
    AddHeader(all, page);
    switch (page) {
    case Page::Main:
        AddMainPage(all);
        break;
    case Page::Advanced:
        AddAdvancedPage(all);
        break;
    case Page::Color:
        AddRange(all, FocusArea::Color, 0, ColorEntry::LastLedMode + 1);
        break;
    }
    std::vector<FocusStop> stops;
    for (FocusStop& stop : all) {
        // Members without an area are dropped first, and then the stops left empty. Every stop
        // returned thus has at least one member, which Landing needs for stop.front() and
        // MoveInGroup for its wrap.
        std::erase_if(stop, [&](const FocusItem& item) { return !HasArea(skin, item); });
        if (!stop.empty())
            stops.push_back(std::move(stop));
    }
    return stops;
}

// Codes in the direct function range are their own row. Other codes are searched for through the
// categories, whose items count from 1, and the first match wins. The macro count is passed on
// because the number and codes of the items may depend on it.
ListPlace ListPlaceOfFunction(int32_t code, int32_t userMacroCount) {
    if (code >= ListRow::FirstFunction && code <= ListRow::LastFunction)
        return {code, kNoEntry};
    for (int32_t row = ListRow::FirstCategory; row <= ListRow::LastCategory; ++row)
        for (int32_t item = 1; item <= CategoryItemCount(row, userMacroCount); ++item)
            if (CategoryItemCode(row, item) == code)
                return {row, item};
    return {};
}

FocusModel::FocusModel(const ProgramState& state, FocusActions& actions)
    : state_(state), actions_(actions) {}

// The one place here that changes focused_. Setting the same item again returns early, so neither
// the actions nor the listener hear of it. The new focus is stored before they are called, so a
// callback that reads it sees the new value. An item that is no real control sends nullopt to
// FocusWindowControl.
void FocusModel::Set(std::optional<FocusItem> item) {
    if (item == focused_)
        return;
    focused_ = item;
    if (item && item->area == FocusArea::Control)
        actions_.FocusWindowControl(item->index);
    else
        actions_.FocusWindowControl(std::nullopt);
    actions_.ShowFocus();
    if (listener_)
        listener_(focused_);
}

void FocusModel::FocusOn(FocusItem item) {
    Set(item);
}

FocusItem FocusModel::Landing(const FocusStop& stop) const {
    for (const FocusItem& item : stop)
        if (IsSelected(state_, item))
            return item;
    return stop.front();
}

void FocusModel::Follow() {
    const bool inList =
        focused_ && (focused_->area == FocusArea::ListRow || focused_->area == FocusArea::SubItem);
    // The lists can close without a key, for instance by the pointer. With the whole list gone the
    // focus returns to its button slot; with only the sub-list gone it falls back to the hovered
    // category row, or to the first category when no category is hovered.
    if (inList) {
        if (!actions_.ListShown())
            BackToSlot();
        else if (focused_->area == FocusArea::SubItem && !actions_.SubListShown())
            Set(FocusItem{FocusArea::ListRow, IsCategoryRow(state_.lists.listHover)
                                                  ? state_.lists.listHover
                                                  : ListRow::FirstCategory});
        return;
    }
    if (!focused_)
        return;
    for (const FocusStop& stop : PageFocusStops(state_.skin, state_.page.CurrentPage()))
        if (std::find(stop.begin(), stop.end(), *focused_) != stop.end())
            return;
    Set(std::nullopt); // its page is gone
}

bool FocusModel::Key(NavKey key) {
    const auto inList = [this] {
        return focused_ &&
               (focused_->area == FocusArea::ListRow || focused_->area == FocusArea::SubItem);
    };
    // Must come before the dispatch. If the list was closed meanwhile, the focus is moved back to
    // the slot first, and a Tab then steps on from that slot instead of being handled by ListKey.
    Follow();
    if (!inList() && actions_.ListShown()) {
        // A list the pointer opened takes the keys too: the first key only
        // brings the focus there.
        EnterList();
        return true;
    }
    if (focused_ && focused_->area == FocusArea::SubItem)
        return SubKey(key);
    if (focused_ && focused_->area == FocusArea::ListRow)
        return ListKey(key);
    return PageKey(key);
}

void FocusModel::MoveTab(int step) {
    const std::vector<FocusStop> stops = PageFocusStops(state_.skin, state_.page.CurrentPage());
    if (stops.empty()) {
        Set(std::nullopt);
        return;
    }
    const auto n = static_cast<int32_t>(stops.size());
    int32_t at = -1;
    for (int32_t i = 0; focused_ && i < n; ++i)
        if (std::find(stops[i].begin(), stops[i].end(), *focused_) != stops[i].end())
            at = i;
    // Without a focus on the page, Tab starts at the first stop and BackTab at the last. Otherwise
    // the ends join: with 5 stops, a step from 4 gives Wrap(5, 0, 4) = 0.
    const int32_t next = at < 0 ? (step > 0 ? 0 : n - 1) : Wrap(at + step, 0, n - 1);
    Set(Landing(stops[static_cast<std::size_t>(next)]));
}

// Needs a focus, which PageKey has checked. The arrows move the focus alone; the setting changes
// on Activate. A single stop wraps onto itself, and Set then does nothing.
void FocusModel::MoveInGroup(int step) {
    for (const FocusStop& stop : PageFocusStops(state_.skin, state_.page.CurrentPage())) {
        const auto at = std::find(stop.begin(), stop.end(), *focused_);
        if (at == stop.end())
            continue;
        const auto n = static_cast<int32_t>(stop.size());
        Set(stop[static_cast<std::size_t>(
            Wrap(static_cast<int32_t>(at - stop.begin()) + step, 0, n - 1))]);
        return;
    }
}

bool FocusModel::PageKey(NavKey key) {
    // Tab is handled before the test for real controls, so it can leave a text field or list.
    // Other keys on such a control return false, meaning the model did not take them.
    if (key == NavKey::Tab || key == NavKey::BackTab) {
        MoveTab(key == NavKey::Tab ? 1 : -1);
        return true;
    }
    if (!focused_ || focused_->area == FocusArea::Control)
        return false;
    // A copy, because the click below may change focused_ while the item is still needed.
    const FocusItem item = *focused_;
    const bool slider = item == FocusItem{FocusArea::Advanced, AdvancedEntry::Slider};
    switch (key) {
    case NavKey::Left:
    case NavKey::Up:
    case NavKey::Right:
    case NavKey::Down: {
        const bool back = key == NavKey::Left || key == NavKey::Up;
        if (slider) // the slider steps as its two step entries do
            actions_.Click(
                {FocusArea::Advanced, back ? AdvancedEntry::StepDown : AdvancedEntry::StepUp});
        else
            MoveInGroup(back ? -1 : 1);
        return true;
    }
    case NavKey::Activate: {
        if (slider)
            return true; // its value moves with the arrows
        const bool slot = item.area == FocusArea::Main &&
                          item.index >= MainEntry::FirstButtonSlot &&
                          item.index <= MainEntry::LastButtonSlot;
        actions_.Click(item);
        // A click on a slot normally opens the function list, so the focus goes into it. After
        // other clicks Follow drops the focus if its item is no longer a stop.
        if (slot && actions_.ListShown())
            EnterList();
        else
            Follow();
        return true;
    }
    default:
        return false;
    }
}

void FocusModel::EnterList() {
    // The clamp keeps the index into K valid. The slot is remembered in listSlot_ so that
    // BackToSlot can return to it once the list closes.
    const int32_t slot = std::clamp<int32_t>(state_.lists.editedSlot, 0, kButtonSlots - 1);
    listSlot_ = MainEntry::FirstButtonSlot + slot;
    const ListPlace place = ListPlaceOfFunction(state_.profile.K[static_cast<std::size_t>(slot)],
                                                state_.macros.userMacroCount());
    const int32_t row = place.row == kNoEntry ? ListRow::FirstFunction : place.row;
    actions_.HoverListRow(row);
    Set(FocusItem{FocusArea::ListRow, row});
    // Asked only after the row was hovered, as hovering a category is what opens its sub-list. If
    // it did not open, the focus stays on the category row.
    if (place.item != kNoEntry && actions_.SubListShown()) {
        actions_.HoverSubItem(place.item);
        Set(FocusItem{FocusArea::SubItem, place.item});
    }
}

void FocusModel::BackToSlot() {
    Set(listSlot_ == kNoEntry ? std::nullopt
                              : std::optional(FocusItem{FocusArea::Main, listSlot_}));
}

bool FocusModel::ListKey(NavKey key) {
    const int32_t row = focused_->index;
    switch (key) {
    case NavKey::Up:
    case NavKey::Down: {
        // Function and category rows form one ring, so Up from FirstFunction lands on
        // LastCategory.
        const int32_t next =
            Wrap(row + (key == NavKey::Up ? -1 : 1), ListRow::FirstFunction, ListRow::LastCategory);
        actions_.HoverListRow(next);
        Set(FocusItem{FocusArea::ListRow, next});
        return true;
    }
    case NavKey::Right:
    case NavKey::Activate:
        if (IsCategoryRow(row)) {
            // The sub-list opens beside its row, its first item focused.
            if (state_.lists.listHover != row)
                actions_.HoverListRow(row);
            // With no sub-list or an empty one the key is still taken, and the focus stays on the
            // category row.
            if (actions_.SubListShown() && state_.lists.subItemCount > 0) {
                actions_.HoverSubItem(1);
                Set(FocusItem{FocusArea::SubItem, 1});
            }
            return true;
        }
        if (key == NavKey::Activate) {
            // ChooseListRow takes no row, so the hover is set first to say which one is meant.
            actions_.HoverListRow(row);
            actions_.ChooseListRow();
            BackToSlot();
        }
        return true;
    case NavKey::Left:
        return true;
    case NavKey::Escape:
        actions_.CloseLists();
        BackToSlot();
        return true;
    case NavKey::Tab:
    case NavKey::BackTab:
        actions_.CloseLists();
        // The focus returns to the slot before MoveTab, which finds its starting point among the
        // page's stops; a list row is not one of them.
        BackToSlot();
        MoveTab(key == NavKey::Tab ? 1 : -1);
        return true;
    }
    return false;
}

bool FocusModel::SubKey(NavKey key) {
    const int32_t item = focused_->index;
    const int32_t count = state_.lists.subItemCount;
    switch (key) {
    case NavKey::Up:
    case NavKey::Down: {
        // Items count from 1: with 4 items, Up from item 1 gives Wrap(0, 1, 4) = 4. The max keeps
        // Wrap from dividing by zero when the count is 0.
        const int32_t next = Wrap(item + (key == NavKey::Up ? -1 : 1), 1, std::max(1, count));
        actions_.HoverSubItem(next);
        Set(FocusItem{FocusArea::SubItem, next});
        return true;
    }
    case NavKey::Activate:
        actions_.HoverSubItem(item);
        actions_.ChooseSubItem();
        BackToSlot();
        return true;
    case NavKey::Right:
        return true;
    case NavKey::Left:
    case NavKey::Escape: {
        // The sub-list closes; its category row keeps the focus.
        const int32_t category = state_.lists.listHover;
        // The category was read before these calls because they may change listHover. Both hovers
        // are cleared, and Right on the row hovers it again to reopen the sub-list.
        actions_.HoverSubItem(kNoEntry);
        actions_.HoverListRow(kNoEntry);
        Set(FocusItem{FocusArea::ListRow,
                      IsCategoryRow(category) ? category : ListRow::FirstCategory});
        return true;
    }
    case NavKey::Tab:
    case NavKey::BackTab:
        actions_.CloseLists();
        BackToSlot();
        MoveTab(key == NavKey::Tab ? 1 : -1);
        return true;
    }
    return false;
}

// Expects an item of the Main, Advanced or Color area; any other area is looked up in the colour
// table. Gives the middle without testing for overlap, so an entry at x 100 with width 31 gives
// 115. The sum is made in 64 bits so that it cannot overflow.
EntryPoint ClickPoint(const SkinState& skin, FocusItem item) {
    const LayoutEntry& e = item.area == FocusArea::Main ? EntryAt(skin.mainLayout, item.index)
                           : item.area == FocusArea::Advanced
                               ? EntryAt(skin.advancedLayout, item.index)
                               : EntryAt(skin.colorLayout, item.index);
    return {static_cast<int32_t>(int64_t{e.x} + e.width / 2),
            static_cast<int32_t>(int64_t{e.y} + e.height / 2)};
}
