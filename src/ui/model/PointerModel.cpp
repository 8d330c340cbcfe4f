/*
 * Turns pointer moves, presses and releases on the main window into changes of the shared program
 * state and calls on the actions interface. A move hit-tests the layout tables and stores one
 * hovered entry per table; press and release then act on those stored hovers, so a move has to
 * come before them. Both first work out which command they are about to run and let BeforeCommand
 * refuse it, then do the work in a separate chain of tests that must agree with that answer.
 * Header tabs and page entries act on press, while profile tabs, Apply, Discard, Reset and the
 * window buttons act on release. Applying a profile, by click or by number, ends in
 * ApplyActiveProfile.
 */
#include "ui/model/PointerModel.h"

#include <algorithm>
#include <cctype>

#include "settings/VendorSite.h"
#include "program/ApplyProfile.h"
#include "program/MacroBindings.h"
#include "settings/IniStore.h"
#include "settings/ProfileSettings.h"
#include "program/ActiveProfile.h"
#include "settings/SettingsFile.h"
#include "program/ProgramState.h"
#include "state/Text.h"

// Where areas overlap, the entry with the lowest index wins. The limit last is inclusive and is
// cut to the table's size, so a last beyond the table is harmless and an empty table gives
// kNoEntry. The sum is made in 64 bits because last + 1 could overflow 32.
int32_t HitEntry(std::span<const LayoutEntry> table, int32_t last, int64_t px, int64_t py) {
    const int64_t end = std::min<int64_t>(int64_t{last} + 1, static_cast<int64_t>(table.size()));
    for (int64_t i = 0; i < end; ++i)
        if (table[static_cast<std::size_t>(i)].Contains(px, py))
            return static_cast<int32_t>(i);
    return kNoEntry;
}

// The stored time is brought into 0..kFireTimeMax before the step is added, so a click on a wild
// value takes effect at once: with a maximum of 300, a stored 5000 stepped by -1 gives 299, and
// 300 stepped by +1 stays 300.
int32_t StepFireTime(int32_t fireTime, int step) {
    const int64_t held = std::clamp<int64_t>(fireTime, 0, kFireTimeMax);
    return static_cast<int32_t>(std::clamp<int64_t>(held + step, 0, kFireTimeMax));
}

// Maps the pixel under the pointer to a time in proportion to the slider's width, rounding down.
// On a slider 100 wide with a maximum of 300, offset 50 gives 150 and the last pixel, offset 99,
// gives 297; the maximum itself is reached with StepUp.
int32_t SliderFireTime(const LayoutEntry& slider, int64_t x) {
    // A width of zero would divide by zero below, and clamp needs its upper bound not to be under
    // its lower one.
    if (slider.width <= 0)
        return 0;
    const int64_t offset = std::clamp<int64_t>(x - slider.x, 0, int64_t{slider.width} - 1);
    return static_cast<int32_t>(offset * kFireTimeMax / slider.width);
}

PointerModel::PointerModel(ProgramState& state, HidServices& hid, PointerSettings& pointer,
                           PointerActions& actions)
    : state_(state), hid_(hid), pointer_(pointer), actions_(actions) {}

// Compares with the value last recorded here rather than with the field's old content, because
// press and release also write the hover fields directly. The flag is only ever raised, so one
// flag can gather the result of several calls.
void PointerModel::UpdateHover(int32_t& field, int32_t& previous, int32_t value, bool& changed) {
    field = value;
    if (field != previous) {
        changed = true;
        previous = field;
    }
}

void PointerModel::OnPointerMove(int32_t x, int32_t y) {
    const SkinState& skin = state_.skin;
    // Off the main page the search stops after the header, so button slots and DPI cells that are
    // not shown cannot be hit.
    const int32_t lastMain =
        state_.page.CurrentPage() == Page::Main ? kLastMainPageEntry : kLastHeaderEntry;
    // All three fields follow the pointer on every page.
    SetHovers(HitEntry(skin.mainLayout, lastMain, x, y),
              HitEntry(skin.colorLayout, kLastColorEntry, x, y),
              HitEntry(skin.advancedLayout, kLastAdvancedEntry, x, y));
}

void PointerModel::OnPointerLeave() { SetHovers(kNoEntry, kNoEntry, kNoEntry); }

void PointerModel::SetHovers(int32_t main, int32_t color, int32_t advanced) {
    PageState& page = state_.page;
    bool changed = false;
    UpdateHover(page.mainHover, previousMain_, main, changed);
    UpdateHover(page.colorHover, previousColor_, color, changed);
    UpdateHover(page.advancedHover, previousAdvanced_, advanced, changed);
    // Moves within the same entry end here and cost no paint.
    if (!changed)
        return;
    // One paint shows all three changes.
    actions_.Repaint(page.CurrentPage() == Page::Advanced ? RepaintArea::RepaintRegion
                                                          : RepaintArea::Whole);
    actions_.PaintNow();
}

// Names the command a press would run without running it, so that BeforeCommand can be asked
// first. Its tests mirror those of the PressOn methods: an entry added there needs its command
// here, or it would run unasked. The tab of the page already shown is no command.
std::optional<UserCommand> PressCommand(Page page, int32_t mainHover, int32_t advancedHover,
                                        int32_t colorHover) {
    using enum UserCommand;
    const int32_t h = mainHover;
    const bool pageTab = (h == MainEntry::MainTab && page != Page::Main) ||
                         (h == MainEntry::AdvancedTab && page != Page::Advanced) ||
                         (h == MainEntry::ColorTab && page != Page::Color);
    if (pageTab)
        return PageTab;
    switch (page) {
    case Page::Main:
        if (h == MainEntry::Save)
            return Save;
        if (h == MainEntry::ImportProfile)
            return ImportProfile;
        if (h == MainEntry::ExportProfile)
            return ExportProfile;
        if (h >= MainEntry::FirstButtonSlot && h <= MainEntry::LastButtonSlot)
            return OpenFunctionList;
        // These entries write straight into the profile in memory, so they share one command.
        if (h == MainEntry::WheelOff || h == MainEntry::WheelOn ||
            (h >= MainEntry::FirstStageSwitch && h < MainEntry::FirstStageSwitch + kDpiStages) ||
            (h >= MainEntry::FirstStageSelector && h < MainEntry::FirstStageSelector + kDpiStages) ||
            (h >= MainEntry::FirstDpiCell && h <= MainEntry::LastDpiCell))
            return ProfileEdit;
        return std::nullopt;
    case Page::Advanced:
        switch (advancedHover) {
        case AdvancedEntry::MacroImport: return ImportMacros;
        case AdvancedEntry::MacroExport: return ExportMacros;
        case AdvancedEntry::AddMacro: return AddMacro;
        case AdvancedEntry::DeleteMacro: return DeleteMacro;
        case AdvancedEntry::Record: return Record;
        case AdvancedEntry::ApplyRepeatCount: return SetRepeatCount;
        case AdvancedEntry::Repeat: return ToggleRepeat;
        case AdvancedEntry::HoldMode: return ToggleHoldMode;
        case AdvancedEntry::Slider:
        case AdvancedEntry::StepUp:
        case AdvancedEntry::StepDown: return ProfileEdit;
        default: break;
        }
        // One range covers both speed groups, which relies on the wheel choices coming after the
        // pointer choices in the table. PressOnAdvancedPage tells the two groups apart.
        if (advancedHover >= AdvancedEntry::FirstPointerSpeed &&
            advancedHover < AdvancedEntry::FirstWheelSpeed + kSpeedChoices)
            return ProfileEdit;
        return std::nullopt;
    case Page::Color:
        if (colorHover >= 0 && colorHover <= ColorEntry::LastLedMode)
            return ProfileEdit;
        return std::nullopt;
    }
    return std::nullopt;
}

// The release counterpart of PressCommand, the same for all pages because it looks at header
// entries only through mainHover. Only Reset also looks at where the press began.
std::optional<UserCommand> ReleaseCommand(int32_t mainHover, int32_t pressedMainEntry) {
    using enum UserCommand;
    const int32_t h = mainHover;
    if (h == MainEntry::Discard)
        return Discard;
    if (h == MainEntry::Apply)
        return Apply;
    if (h >= MainEntry::FirstProfileTab && h <= MainEntry::LastProfileTab)
        return ProfileTab;
    if (h == MainEntry::Minimise)
        return Minimise;
    if (h == MainEntry::Close)
        return HideToTray;
    if (h == MainEntry::Reset)
        return pressedMainEntry == MainEntry::Reset ? std::optional(Reset) : std::nullopt;
    if (h == MainEntry::Chinese || h == MainEntry::English)
        return LanguageSwitch;
    if (h == MainEntry::WebLink)
        return WebLink;
    return std::nullopt;
}

void PointerModel::OnPointerPress(int32_t x, int32_t) {
    PageState& page = state_.page;
    // Kept for the release, which compares it with Reset. It is taken before any question can
    // change the hover.
    page.pressedMainEntry = page.mainHover;
    if (page.mainHover != kNoEntry || page.colorHover != kNoEntry ||
        page.advancedHover != kNoEntry) {
        page.pointerPressed = true;
        actions_.Repaint(RepaintArea::Whole);
    }
    const std::optional<UserCommand> command =
        PressCommand(page.CurrentPage(), page.mainHover, page.advancedHover, page.colorHover);
    const int32_t mainHover = page.mainHover, advancedHover = page.advancedHover, colorHover = page.colorHover;
    // A refusal leaves pointerPressed set; OnPointerRelease or OnPressLost clears it later.
    if (command && !actions_.BeforeCommand(*command))
        return;
    // A question asked on the way took the pointer from the window (which
    // forgot where it was): the press still acts on the entry it began on.
    page.mainHover = mainHover;
    page.advancedHover = advancedHover;
    page.colorHover = colorHover;
    switch (page.CurrentPage()) {
    case Page::Main:
        PressOnMainPage();
        break;
    case Page::Advanced:
        PressOnAdvancedPage(x);
        break;
    case Page::Color:
        PressOnColorPage();
        break;
    }
}

// An open function list is closed before the entry is looked at, so a press on another button slot
// closes the list and then opens it for the new slot.
void PointerModel::PressOnMainPage() {
    PageState& page = state_.page;
    ProfileSettings& p = state_.profile;
    if (page.functionListOpen)
        actions_.CloseFunctionList();

    const int32_t h = page.mainHover;
    if (h == MainEntry::Save) {
        SaveProfile(InFileNumbering(state_), state_.configPath, state_.profileNumber);
        actions_.Repaint(RepaintArea::Whole);
    } else if (h == MainEntry::AdvancedTab) {
        EnterPage(Page::Advanced);
    } else if (h == MainEntry::ColorTab) {
        EnterPage(Page::Color);
    } else if (h == MainEntry::ImportProfile) {
        actions_.ImportProfile();
    } else if (h == MainEntry::ExportProfile) {
        actions_.ExportProfile();
    } else if (h >= MainEntry::FirstButtonSlot && h <= MainEntry::LastButtonSlot) {
        actions_.OpenFunctionList(h - MainEntry::FirstButtonSlot);
    } else if (h == MainEntry::WheelOff || h == MainEntry::WheelOn) {
        // WheelOff stores 0, which the paint plan shows as off; it shows any other value as on.
        // The repaint comes from the press and release handlers.
        p.WHEEL_STATUS = h - MainEntry::WheelOff;
    } else if (h >= MainEntry::FirstStageSwitch && h < MainEntry::FirstStageSwitch + kDpiStages) {
        ToggleDpiStage(p, h - MainEntry::FirstStageSwitch);
    } else if (h >= MainEntry::FirstStageSelector &&
               h < MainEntry::FirstStageSelector + kDpiStages) {
        SelectDpiStage(p, h - MainEntry::FirstStageSelector);
    } else if (h >= MainEntry::FirstDpiCell && h <= MainEntry::LastDpiCell) {
        // The level is set whether or not the stage is in use.
        const int32_t cell = h - MainEntry::FirstDpiCell;
        // The cells lie stage after stage, kDpiSteps to each, so the quotient is the stage and the
        // remainder the step. With twelve steps, cell 29 is stage 2, step 5. The paint plan uses
        // the same order to fill the bars.
        p.DPI_SET[static_cast<std::size_t>(cell / kDpiSteps)] = static_cast<uint8_t>(cell % kDpiSteps);
        actions_.Repaint(RepaintArea::Whole);
    } else if (h == kNoEntry) {
        actions_.StartWindowDrag();
    }
}

// Header tabs are tested before the page's own entries, in line with PressCommand. A drag starts
// only when the pointer is on neither a page entry nor a header entry.
void PointerModel::PressOnAdvancedPage(int32_t x) {
    PageState& page = state_.page;
    ProfileSettings& p = state_.profile;
    if (page.mainHover == MainEntry::MainTab) {
        EnterPage(Page::Main);
        return;
    }
    if (page.mainHover == MainEntry::ColorTab) {
        EnterPage(Page::Color);
        return;
    }
    const int32_t h = page.advancedHover;
    switch (h) {
    case AdvancedEntry::MacroImport: actions_.ImportMacros(); return;
    case AdvancedEntry::MacroExport: actions_.ExportMacros(); return;
    case AdvancedEntry::AddMacro: actions_.AddMacro(); return;
    case AdvancedEntry::DeleteMacro: actions_.DeleteMacro(); return;
    case AdvancedEntry::Record: actions_.ToggleRecording(); return;
    case AdvancedEntry::ApplyRepeatCount: actions_.ApplyRepeatCount(); return;
    case AdvancedEntry::Repeat: actions_.ToggleRepeat(); return;
    case AdvancedEntry::HoldMode: actions_.ToggleHoldMode(); return;
    case AdvancedEntry::Slider:
        // Only the place of the press counts: OnPointerMove updates hovers alone, so moving with
        // the button held does not change the time.
        p.FIRE_TIME = SliderFireTime(state_.skin.advancedLayout[AdvancedEntry::Slider], x);
        actions_.Repaint(RepaintArea::Whole);
        return;
    case AdvancedEntry::StepUp:
        p.FIRE_TIME = StepFireTime(p.FIRE_TIME, +1);
        actions_.Repaint(RepaintArea::Whole);
        return;
    case AdvancedEntry::StepDown:
        p.FIRE_TIME = StepFireTime(p.FIRE_TIME, -1);
        actions_.Repaint(RepaintArea::Whole);
        return;
    default:
        break;
    }
    // The choice's place within its group is the stored step, so the fourth choice stores 3. Only
    // the profile changes here; it is passed on when ApplyActiveProfile runs.
    if (h >= AdvancedEntry::FirstPointerSpeed && h < AdvancedEntry::FirstPointerSpeed + kSpeedChoices)
        p.DPI_SPEED = static_cast<uint8_t>(h - AdvancedEntry::FirstPointerSpeed);
    else if (h >= AdvancedEntry::FirstWheelSpeed && h < AdvancedEntry::FirstWheelSpeed + kSpeedChoices)
        p.WHEEL_SPEED = static_cast<uint8_t>(h - AdvancedEntry::FirstWheelSpeed);
    else if (h == kNoEntry && page.mainHover == kNoEntry)
        actions_.StartWindowDrag();
}

void PointerModel::PressOnColorPage() {
    PageState& page = state_.page;
    if (page.mainHover == MainEntry::MainTab) {
        EnterPage(Page::Main);
    } else if (page.mainHover == MainEntry::AdvancedTab) {
        EnterPage(Page::Advanced);
    } else if (page.colorHover >= 0 && page.colorHover <= ColorEntry::LastLedMode) {
        // The mode is the entry's own index, and the paint plan marks the choice by using it as an
        // index again.
        state_.profile.LED_STATUS = static_cast<uint8_t>(page.colorHover);
    } else if (page.colorHover == kNoEntry && page.mainHover == kNoEntry) {
        actions_.StartWindowDrag();
    }
}

// Changes the page and keeps the macro controls in step with it: they are created on entering the
// advanced page and destroyed on leaving it. The old page must be read before currentPage is
// overwritten, since both decisions depend on it.
void PointerModel::EnterPage(Page target) {
    PageState& page = state_.page;
    const Page from = page.CurrentPage();
    page.currentPage = static_cast<uint8_t>(target);
    if (target == Page::Advanced) {
        if (from == Page::Advanced)
            return; // the controls exist already
        actions_.Repaint(RepaintArea::RepaintRegion);
        // The controls are created before RebuildMacroList is called to fill the list.
        actions_.CreateMacroControls();
        actions_.PaintNow();
        actions_.RebuildMacroList();
        actions_.PaintNow();
        return;
    }
    if (target == Page::Color)
        actions_.StartLedPreview();
    if (from == Page::Advanced)
        actions_.DestroyMacroControls();
    actions_.Repaint(RepaintArea::Whole);
}

// The pressed entry is forgotten even when nothing was drawn as pressed, so a later release over
// Reset cannot match an old press. The repaint is needed only if a pressed look was showing.
void PointerModel::OnPressLost() {
    state_.page.pressedMainEntry = kNoEntry;
    if (!state_.page.pointerPressed)
        return;
    state_.page.pointerPressed = false;
    actions_.Repaint(RepaintArea::Whole);
}

void PointerModel::OnPointerRelease(int32_t, int32_t) {
    PageState& page = state_.page;
    page.pointerPressed = false;
    // Copied before it is cleared: ReleaseCommand still needs it, while a further release without
    // a press of its own must not find it.
    const int32_t pressed = page.pressedMainEntry;
    page.pressedMainEntry = kNoEntry;
    actions_.Repaint(RepaintArea::Whole);

    // The entry under the pointer now acts, wherever the press was; only
    // Reset, which cannot be undone, also needs the press to begin on it,
    // so a slip from a neighbouring entry does not wipe everything.
    const int32_t h = page.mainHover;
    // The tests below use h, copied before the question, so a hover that changes while
    // BeforeCommand runs does not redirect the release to another entry.
    const std::optional<UserCommand> command = ReleaseCommand(h, pressed);
    if (command && !actions_.BeforeCommand(*command))
        return;
    if (h == MainEntry::Discard) {
        // Both the field and the recorded value are cleared. If previousMain_ kept the old entry,
        // UpdateHover would see no change when the pointer returned to it and would ask for no
        // paint.
        page.mainHover = previousMain_ = kNoEntry;
        RevertToAppliedProfile(state_);
        actions_.HideToTray();
        actions_.Repaint(RepaintArea::Whole);
    } else if (h == MainEntry::Apply) {
        ApplyActiveProfile();
    } else if (h >= MainEntry::FirstProfileTab && h <= MainEntry::LastProfileTab) {
        // Tabs count from 0 and profiles from 1, so the third tab selects profile 3.
        SelectProfileTab(h - MainEntry::FirstProfileTab + 1);
    } else if (h == MainEntry::Minimise) {
        // Forgetting the hover here too lets the entry light up again as
        // soon as the pointer comes back onto it after a restore.
        page.mainHover = previousMain_ = kNoEntry;
        actions_.Minimise();
    } else if (h == MainEntry::Close) {
        page.mainHover = previousMain_ = kNoEntry;
        actions_.HideToTray();
    } else if (h == MainEntry::Reset) {
        // The command is empty when the press began on another entry, and then the release over
        // Reset does nothing more.
        if (command)
            actions_.ResetToDefaults();
    } else if (h == MainEntry::Chinese) {
        actions_.SwitchLanguage(0);
    } else if (h == MainEntry::English) {
        actions_.SwitchLanguage(1);
    } else if (h == MainEntry::WebLink) {
        if (IsWebAddress(page.vendorSiteAddress))
            actions_.OpenAddress(page.vendorSiteAddress);
    }
}

void PointerModel::SelectProfileTab(int number) {
    SelectProfile(state_, number);
    actions_.Repaint(RepaintArea::Whole);
}

// The question is asked only if the profile has no left button. The result says whether
// ApplyProfile was called, not how it went; the window is repainted either way.
bool PointerModel::ApplyActiveProfile() {
    // A profile without the left button (an import, say) is sent only when
    // the user says so: with a single mouse he could not click again.
    const bool go = HasLeftButton(state_.profile) ||
                    actions_.ConfirmProfileWithoutLeftButton(MainEntry::Apply);
    if (go)
        ApplyProfile(state_, hid_, pointer_);
    actions_.Repaint(RepaintArea::Whole);
    return go;
}

// Does by number what a click on a profile tab followed by one on Apply would do, including both
// BeforeCommand questions. A number without a tab is refused before anything changes.
PointerModel::ProfileChoice PointerModel::SelectAndApplyProfile(int number) {
    if (number < 1 || number > MainEntry::LastProfileTab - MainEntry::FirstProfileTab + 1)
        return ProfileChoice::Refused;
    if (!actions_.BeforeCommand(UserCommand::ProfileTab))
        return ProfileChoice::Refused;
    // The press on the tab would have closed an open function list.
    if (state_.page.functionListOpen)
        actions_.CloseFunctionList();
    SelectProfileTab(number);
    // From here on the new profile is already selected, so both a refusal and NotConfirmed leave
    // it selected but not applied.
    if (!actions_.BeforeCommand(UserCommand::Apply))
        return ProfileChoice::Refused;
    return ApplyActiveProfile() ? ProfileChoice::Applied : ProfileChoice::NotConfirmed;
}
