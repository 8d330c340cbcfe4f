/*
 * Turns the program state into a list of named controls with roles and states for a screen reader,
 * and maps between those controls and window points. MainWindowControls runs one ControlLister
 * over the state, the header first and then the page shown; Add appends an entry with its
 * defaults, and the page methods adjust it. ControlAtPoint repeats the pointer's hit tests to find
 * the control under a point, and PointOnControl searches the other way by asking ControlAtPoint
 * about candidate points. ClicksForFireTime stands apart and works out the pointer presses for a
 * slider value. The state is read here and not changed.
 */
#include "ui/model/AccessibleControls.h"

#include <algorithm>

#include "program/ProgramState.h"
#include "settings/ProfileSettings.h"
#include "state/Messages.h"
#include "ui/model/PaintPlan.h"
#include "ui/model/PointerModel.h"

namespace {

// The header's controls in reading order: the top row left to right, then
// the page tabs and the commands under it.
constexpr int32_t kHeaderOrder[] = {
    MainEntry::FirstProfileTab,     MainEntry::FirstProfileTab + 1, MainEntry::FirstProfileTab + 2,
    MainEntry::FirstProfileTab + 3, MainEntry::LastProfileTab,      MainEntry::ImportProfile,
    MainEntry::ExportProfile,       MainEntry::Chinese,             MainEntry::English,
    MainEntry::WebLink,             MainEntry::Minimise,            MainEntry::Close,
    MainEntry::MainTab,             MainEntry::AdvancedTab,         MainEntry::ColorTab,
    MainEntry::Reset,               MainEntry::Save,                MainEntry::Discard,
    MainEntry::Apply};

// The advanced page's controls in reading order: the macro library, the
// editor, then the speeds and the rapid-fire time.
constexpr int32_t kAdvancedOrder[] = {AdvancedEntry::AddMacro,    AdvancedEntry::DeleteMacro,
                                      AdvancedEntry::MacroImport, AdvancedEntry::MacroExport,
                                      AdvancedEntry::Record,      AdvancedEntry::Repeat,
                                      AdvancedEntry::ApplyRepeatCount, AdvancedEntry::HoldMode};

// Membership in the reading-order list decides, not a number range. A new header entry therefore
// has to be put in kHeaderOrder both to be listed and to be found by ControlAtPoint.
bool IsHeaderControl(int32_t entry) {
    return std::find(std::begin(kHeaderOrder), std::end(kHeaderOrder), entry) != std::end(kHeaderOrder);
}

bool IsMainPageControl(int32_t entry) {
    return (entry >= MainEntry::FirstButtonSlot && entry <= MainEntry::LastButtonSlot) ||
           entry == MainEntry::WheelOff || entry == MainEntry::WheelOn ||
           (entry >= MainEntry::FirstStageSwitch && entry < MainEntry::FirstStageSwitch + kDpiStages) ||
           (entry >= MainEntry::FirstStageSelector && entry < MainEntry::FirstStageSelector + kDpiStages) ||
           (entry >= MainEntry::FirstDpiCell && entry <= MainEntry::LastDpiCell);
}

// The second range covers the pointer speeds and the wheel speeds in one test, so it relies on the
// wheel speeds being numbered after the pointer speeds.
bool IsAdvancedControl(int32_t entry) {
    return (entry >= AdvancedEntry::MacroImport && entry <= AdvancedEntry::HoldMode) ||
           (entry >= AdvancedEntry::FirstPointerSpeed && entry < AdvancedEntry::FirstWheelSpeed + kSpeedChoices) ||
           entry == AdvancedEntry::Slider || entry == AdvancedEntry::StepUp ||
           entry == AdvancedEntry::StepDown;
}

bool IsColorControl(int32_t entry) { return entry >= 0 && entry <= ColorEntry::LastLedMode; }

// Holds references to the state and to the caller's vector, so both must outlive it. Controls are
// listed without a look at their areas: one with an empty area still appears, and PointOnControl
// gives nothing for it.
class ControlLister {
public:
    ControlLister(const ProgramState& state, std::vector<AccessibleControl>& out)
        : s_(state), out_(out), language_(state.language) {}

    void Header(Page page) {
        const SkinState& skin = s_.skin;
        for (const int32_t i : kHeaderOrder) {
            // The skin's caption is the starting name. Profile tabs replace it below, and Describe
            // fills it in for the picture controls when it is empty. Reset, Discard and Apply
            // match no branch and stay plain push buttons.
            AccessibleControl& c = Add(ControlTable::Main, i, ControlRole::PushButton,
                                       EntryAt(skin.mainLayout, i).caption);
            if (i >= MainEntry::FirstProfileTab && i <= MainEntry::LastProfileTab) {
                // Profile numbers count from 1: the third tab, FirstProfileTab + 2, gives 3 and is
                // selected when profileNumber is 3.
                const int number = i - MainEntry::FirstProfileTab + 1;
                c.role = ControlRole::PageTab;
                c.name = ProfileTabName(language_, number);
                c.selected = s_.profileNumber == number;
            } else if (i >= MainEntry::MainTab && i <= MainEntry::ColorTab) {
                c.role = ControlRole::PageTab;
                c.selected = static_cast<int32_t>(page) == i - MainEntry::MainTab;
            } else if (i == MainEntry::Chinese || i == MainEntry::English) {
                c.role = ControlRole::RadioButton;
                // One comparison serves both buttons. With language 0, Chinese gives false ==
                // false and is checked, while English gives true == false and is not; any nonzero
                // language checks English.
                c.checked = (i == MainEntry::English) == (language_ != 0);
            } else if (i == MainEntry::Minimise) {
                Describe(c, ControlText::Minimise);
            } else if (i == MainEntry::Close) {
                Describe(c, ControlText::Close);
            } else if (i == MainEntry::WebLink) {
                Describe(c, ControlText::WebSite);
            } else if (i == MainEntry::Save || i == MainEntry::ImportProfile ||
                       i == MainEntry::ExportProfile) {
                // These act on a press, and only while the main page is shown.
                c.unavailable = page != Page::Main;
            }
        }
    }

    // The order of the Add calls is the reading order. Stored settings are compared with the loop
    // indexes as they stand, so a stage or level outside the range leaves its group with nothing
    // checked.
    void MainPage() {
        const ProfileSettings& p = s_.profile;
        for (int slot = 0; slot < kButtonSlots; ++slot) {
            AccessibleControl& c =
                Add(ControlTable::Main, MainEntry::FirstButtonSlot + slot, ControlRole::PushButton,
                    ButtonSlotWithFunction(language_, slot, SlotFunctionText(s_, p.K[slot])));
            c.opensList = true;
        }
        for (int stage = 0; stage < kDpiStages; ++stage) {
            const auto s = static_cast<std::size_t>(stage);
            Add(ControlTable::Main, MainEntry::FirstStageSelector + stage, ControlRole::RadioButton,
                DpiStageName(language_, stage))
                .checked = p.DPI_LEVEL == stage;
            Add(ControlTable::Main, MainEntry::FirstStageSwitch + stage, ControlRole::CheckBox,
                DpiStageSwitchName(language_, stage))
                .checked = p.DPI_SET_EN[s] == 1;
            // Cells are numbered stage after stage: level 3 of stage 2, both counted from 0, is
            // FirstDpiCell + 2 * kDpiSteps + 3. The focus model undoes this numbering with its own
            // kDpiCellsPerStage, so the two counts must agree.
            for (int level = 0; level < kDpiSteps; ++level)
                Add(ControlTable::Main, MainEntry::FirstDpiCell + kDpiSteps * stage + level,
                    ControlRole::RadioButton,
                    DpiCellName(language_, stage, DpiValueTable[static_cast<std::size_t>(level)]))
                    .checked = p.DPI_SET[s] == level;
        }
        Add(ControlTable::Main, MainEntry::WheelOff, ControlRole::RadioButton,
            s_.skin.mainLayout[MainEntry::WheelOff].caption)
            .checked = p.WHEEL_STATUS == 0;
        Add(ControlTable::Main, MainEntry::WheelOn, ControlRole::RadioButton,
            s_.skin.mainLayout[MainEntry::WheelOn].caption)
            .checked = p.WHEEL_STATUS != 0;
    }

    void AdvancedPage() {
        const ProfileSettings& p = s_.profile;
        for (const int32_t j : kAdvancedOrder) {
            AccessibleControl& c = Add(ControlTable::Advanced, j, ControlRole::PushButton, AdvancedEntryText(s_, j));
            if (j == AdvancedEntry::Record) {
                c.pressed = c.pressed || s_.macros.isRecording; // drawn pressed while it runs
            } else if (j == AdvancedEntry::Repeat) {
                c.role = ControlRole::CheckBox;
                const int32_t m = s_.macros.currentMacro;
                // The range is tested before the table is indexed, so a negative macro number, or
                // one from kMacroSlots up, reads as unchecked.
                c.checked = m >= 0 && m < kMacroSlots &&
                            s_.macros.userMacros()[static_cast<std::size_t>(m)].repeatEnabled == 1;
            } else if (j == AdvancedEntry::HoldMode) {
                c.role = ControlRole::CheckBox;
                c.checked = p.MACRO_MODE2 != 0;
            }
        }
        // Stored speeds count from 0 and spoken ones from 1: a DPI_SPEED of 4 checks the button
        // whose name is built from 5.
        for (int step = 0; step < kSpeedChoices; ++step)
            Add(ControlTable::Advanced, AdvancedEntry::FirstPointerSpeed + step, ControlRole::RadioButton,
                PointerSpeedName(language_, step + 1))
                .checked = p.DPI_SPEED == step;
        for (int step = 0; step < kSpeedChoices; ++step)
            Add(ControlTable::Advanced, AdvancedEntry::FirstWheelSpeed + step, ControlRole::RadioButton,
                WheelSpeedName(language_, step + 1))
                .checked = p.WHEEL_SPEED == step;
        AccessibleControl& slider = Add(ControlTable::Advanced, AdvancedEntry::Slider, ControlRole::Slider,
                                        ControlName(language_, ControlText::FireTime));
        // The reference is filled in before the next Add can move the elements. Clamping keeps the
        // value within the range announced even when the profile holds a larger number; minimum
        // keeps its default of 0.
        slider.value = std::clamp<int32_t>(p.FIRE_TIME, 0, kFireTimeMax);
        slider.maximum = kFireTimeMax;
        Add(ControlTable::Advanced, AdvancedEntry::StepDown, ControlRole::PushButton,
            ControlName(language_, ControlText::FireTimeDown));
        Add(ControlTable::Advanced, AdvancedEntry::StepUp, ControlRole::PushButton,
            ControlName(language_, ControlText::FireTimeUp));
    }

    void ColorPage() {
        for (int32_t j = 0; j <= ColorEntry::LastLedMode; ++j)
            Add(ControlTable::Color, j, ControlRole::RadioButton, s_.skin.colorLayout[static_cast<std::size_t>(j)].caption)
                .checked = s_.profile.LED_STATUS == j;
        // The texts beside the modes: the DPI card and the two hints. They
        // come last, so the controls' places in the list stay as they are.
        Add(ControlTable::Color, ColorEntry::DpiValue, ControlRole::Label,
            CurrentDpiName(language_, CardDpi(s_)));
        for (const int32_t hint : {ColorEntry::HintFollow, ColorEntry::HintPreview})
            Add(ControlTable::Color, hint, ControlRole::Label,
                s_.skin.colorLayout[static_cast<std::size_t>(hint)].caption);
    }

private:
    // Returns a reference into the vector. The next Add may reallocate the storage, so a caller
    // must finish with one control before adding another.
    AccessibleControl& Add(ControlTable table, int32_t entry, ControlRole role, std::string name) {
        AccessibleControl& c = out_.emplace_back();
        c.key = {table, entry};
        c.role = role;
        c.name = std::move(name);
        const PageState& page = s_.page;
        // Entry numbers repeat between the tables, so the hover must come from the control's own
        // table. Otherwise holding the button on colour entry 3 would also show entry 3 of the
        // main table as pressed.
        const int32_t hover = table == ControlTable::Main       ? page.mainHover
                              : table == ControlTable::Advanced ? page.advancedHover
                                                                : page.colorHover;
        c.pressed = page.pointerPressed && hover == entry;
        return c;
    }

    // A control the skin shows as a picture: a caption it has all the same
    // is what the user sees, so it stays.
    void Describe(AccessibleControl& c, ControlText text) const {
        if (c.name.empty())
            c.name = ControlName(language_, text);
    }

    const ProgramState& s_;
    std::vector<AccessibleControl>& out_;
    int language_;
};

} // namespace

std::vector<AccessibleControl> MainWindowControls(const ProgramState& state) {
    std::vector<AccessibleControl> controls;
    // A page value past Color is listed as the colour page.
    const Page page = std::min(state.page.CurrentPage(), Page::Color);
    ControlLister lister(state, controls);
    lister.Header(page);
    switch (page) {
    case Page::Main: lister.MainPage(); break;
    case Page::Advanced: lister.AdvancedPage(); break;
    case Page::Color: lister.ColorPage(); break;
    }
    return controls;
}

std::optional<ControlKey> ControlAtPoint(const ProgramState& state, int64_t x, int64_t y) {
    const SkinState& skin = state.skin;
    const Page page = state.page.CurrentPage();
    // The main table holds the header too, so it is tested on every page. Off the main page the
    // search stops at kLastHeaderEntry, which keeps the main page's own entries from claiming the
    // point.
    const int32_t main =
        HitEntry(skin.mainLayout, page == Page::Main ? kLastMainPageEntry : kLastHeaderEntry, x, y);
    const auto header = [&]() -> std::optional<ControlKey> {
        if (IsHeaderControl(main))
            return ControlKey{ControlTable::Main, main};
        return std::nullopt;
    };
    switch (page) {
    case Page::Main:
        if (IsHeaderControl(main) || IsMainPageControl(main))
            return ControlKey{ControlTable::Main, main};
        return std::nullopt;
    case Page::Advanced: {
        // A press on another page's tab goes before the page's own entries.
        if (main == MainEntry::MainTab || main == MainEntry::ColorTab)
            return header();
        // Apart from the two tabs above, the header comes second here: where an advanced control
        // overlaps Apply, the advanced control is reported.
        const int32_t advanced = HitEntry(skin.advancedLayout, kLastAdvancedEntry, x, y);
        if (IsAdvancedControl(advanced))
            return ControlKey{ControlTable::Advanced, advanced};
        return header();
    }
    case Page::Color: {
        if (main == MainEntry::MainTab || main == MainEntry::AdvancedTab)
            return header();
        const int32_t color = HitEntry(skin.colorLayout, kLastColorEntry, x, y);
        if (IsColorControl(color))
            return ControlKey{ControlTable::Color, color};
        if (const auto h = header())
            return h;
        // The texts are tried last, so a label is reported only where neither an LED mode nor a
        // header control claims the point.
        for (const int32_t text : {ColorEntry::DpiValue, ColorEntry::HintFollow, ColorEntry::HintPreview})
            if (EntryAt(skin.colorLayout, text).Contains(x, y))
                return ControlKey{ControlTable::Color, text};
        return std::nullopt;
    }
    }
    return std::nullopt;
}

const LayoutEntry& ControlArea(const ProgramState& state, ControlKey key) {
    switch (key.table) {
    case ControlTable::Main: return EntryAt(state.skin.mainLayout, key.entry);
    case ControlTable::Advanced: return EntryAt(state.skin.advancedLayout, key.entry);
    case ControlTable::Color: return EntryAt(state.skin.colorLayout, key.entry);
    }
    return EntryAt(state.skin.mainLayout, -1);
}

std::optional<ControlPoint> PointOnControl(const ProgramState& state, ControlKey key) {
    const LayoutEntry& area = ControlArea(state, key);
    if (area.IsEmpty())
        return std::nullopt;
    // A point counts only when the hit test gives back this very key. A control of another page
    // therefore fails at every point, and the result is empty.
    const auto reaches = [&](int64_t x, int64_t y) { return ControlAtPoint(state, x, y) == key; };
    const int64_t cx = int64_t{area.x} + area.width / 2;
    const int64_t cy = int64_t{area.y} + area.height / 2;
    if (reaches(cx, cy))
        return ControlPoint{static_cast<int32_t>(cx), static_cast<int32_t>(cy)};
    // Partly covered by a lower-numbered entry: any point the pointer
    // model gives to it. Window coordinates are held to a sane range, as a
    // hand-edited layout may make an area huge.
    constexpr int64_t kFar = 8192;
    // The limits hold the search to 16384 points a side, which matters because each point costs a
    // full hit test. For an area wholly outside them, left reaches right or top reaches bottom,
    // and the loops find nothing.
    const int64_t left = std::max<int64_t>(area.x, -kFar);
    const int64_t top = std::max<int64_t>(area.y, -kFar);
    const int64_t right = std::min<int64_t>(int64_t{area.x} + area.width, kFar);
    const int64_t bottom = std::min<int64_t>(int64_t{area.y} + area.height, kFar);
    for (int64_t y = top; y < bottom; ++y)
        for (int64_t x = left; x < right; ++x)
            if (reaches(x, y))
                return ControlPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    return std::nullopt;
}

// Places one press close to the target, then makes up the difference in single steps. The target
// is held to the range first, so 500 counts as 300. Of the given point only y is used; x follows
// from the target.
SliderClicks ClicksForFireTime(const LayoutEntry& slider, ControlPoint at, int32_t target) {
    const int64_t want = std::clamp<int64_t>(target, 0, kFireTimeMax);
    int64_t offset = 0;
    // The division drops the remainder. With a width of 100 and a maximum of 300, target 150 gives
    // offset 50. Target 300 gives 100, which is cut to 99 because pixel 100 already lies past the
    // slider.
    if (slider.width > 0)
        offset = std::min<int64_t>(want * slider.width / kFireTimeMax, int64_t{slider.width} - 1);
    const int64_t x = int64_t{slider.x} + offset;
    // The value is read back from the pixel chosen, since one pixel may stand for several values.
    // If 147 comes back for a target of 150, steps is 3: three presses on the step up.
    const int32_t reached = SliderFireTime(slider, x);
    return {{static_cast<int32_t>(x), at.y}, static_cast<int>(want - reached)};
}
