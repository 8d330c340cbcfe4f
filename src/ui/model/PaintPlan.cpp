#include "ui/model/PaintPlan.h"

#include <algorithm>
#include <cstdint>

#include "macro/MacroRecord.h"
#include "program/ProgramState.h"
#include "state/Messages.h"
#include "ui/model/PointerModel.h"

namespace {

constexpr int kMainTextCount = 54;
constexpr int kAdvancedTextCount = 72;
constexpr int kColorTextCount = 33;

// A layout number moved by a few pixels. A hand-edited cell may hold any
// 32-bit number, so the sum is made in 64 bits and held at the 32-bit limits;
// our choice, since an area that far out is off the window and draws nothing.
int32_t Inset(int32_t value, int32_t by) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + by, INT32_MIN, INT32_MAX));
}

class Planner {
public:
    Planner(const ProgramState& s, PaintPlan& plan) : s_(s), ops_(plan.ops) {}

    void Copy(PaintImage image, const LayoutEntry& e) {
        PaintOp& op = Add(PaintOp::Kind::Copy, e);
        op.image = image;
    }
    void Fill(int32_t x, int32_t y, int32_t width, int32_t height, PaintColor colour) {
        PaintOp& op = Add(PaintOp::Kind::Fill, LayoutEntry{x, y, width, height, {}});
        op.colour = colour;
    }
    void Text(const LayoutEntry& e, std::string text, bool hover, bool leftAligned = false) {
        if (text.empty())
            return;
        PaintOp& op = Add(PaintOp::Kind::Text, e);
        op.text = std::move(text);
        op.colour = hover ? kHoverTextColor : kTextColor;
        op.leftAligned = leftAligned;
    }

    void Highlight(Page page) {
        const int32_t h = HoverOf(page);
        if (h == kNoEntry)
            return;
        const LayoutEntry& e = Table(page, h);
        if (!s_.page.pointerPressed)
            Copy(PaintImage::Over, e);
        else if (!(page == Page::Advanced && h == AdvancedEntry::Slider))
            Copy(PaintImage::Down, e); // the pressed slider shows only its fill
    }

    void MainPageStates() {
        const ProfileSettings& p = s_.profile;
        const MainLayout& t = s_.skin.mainLayout;
        const int32_t level = p.DPI_LEVEL;
        if (level >= 0 && level < kDpiStages) // another stage selects nothing
            Copy(PaintImage::Down, t[MainEntry::FirstStageSelector + level]);
        for (int stage = 0; stage < kDpiStages; ++stage) {
            // A step beyond the table is sent to the mouse as the last step,
            // so it fills all twelve cells.
            const int last = std::min<int>(p.DPI_SET[stage], kDpiSteps - 1);
            for (int l = 0; l <= last; ++l) {
                const LayoutEntry& cell = t[MainEntry::FirstDpiCell + kDpiSteps * stage + l];
                // One pixel in from the left, right and top, flush with the bottom.
                Fill(Inset(cell.x, 1), Inset(cell.y, 1), Inset(cell.width, -2),
                     Inset(cell.height, -1), kStageBarColors[stage]);
            }
            if (p.DPI_SET_EN[stage] == 1)
                Copy(PaintImage::Down, t[MainEntry::FirstStageSwitch + stage]);
        }
        Copy(PaintImage::Down, t[p.WHEEL_STATUS == 0 ? MainEntry::WheelOff : MainEntry::WheelOn]);
        const int32_t h = s_.page.mainHover;
        if (h >= MainEntry::FirstButtonSlot && h <= MainEntry::LastButtonSlot)
            Copy(PaintImage::Over,
                 t[MainEntry::FirstSlotHighlight + (h - MainEntry::FirstButtonSlot)]);
    }

    void AdvancedPageStates() {
        const ProfileSettings& p = s_.profile;
        const AdvancedLayout& t = s_.skin.advancedLayout;
        if (s_.macros.isRecording)
            Copy(PaintImage::Down, t[AdvancedEntry::Record]);
        // Pointer speed steps above 9 act as 9 (the desktop gets its top
        // speed), so the last choice shows; wheel steps above 9 have no choice.
        const int speed = std::min<int>(p.DPI_SPEED, kSpeedChoices - 1);
        Copy(PaintImage::Down, t[AdvancedEntry::FirstPointerSpeed + speed]);
        if (p.WHEEL_SPEED < kSpeedChoices)
            Copy(PaintImage::Down, t[AdvancedEntry::FirstWheelSpeed + p.WHEEL_SPEED]);
        // The slider's filled part; a fire time outside 0..300 fills it
        // not at all or wholly.
        const LayoutEntry& slider = t[AdvancedEntry::Slider];
        const int64_t fire = std::clamp<int64_t>(p.FIRE_TIME, 0, kFireTimeMax);
        const int64_t filled = int64_t{slider.width} * fire / kFireTimeMax;
        Copy(PaintImage::Down, LayoutEntry{slider.x, slider.y, static_cast<int32_t>(filled),
                                           slider.height, {}});
        if (p.MACRO_MODE2 != 0)
            Copy(PaintImage::Down, t[AdvancedEntry::HoldMode]);
        const int32_t m = s_.macros.currentMacro;
        if (m >= 0 && m < kMacroSlots && s_.macros.userMacros()[m].repeatEnabled == 1)
            Copy(PaintImage::Down, t[AdvancedEntry::Repeat]);
    }

    void ColorPageStates(PaintPlan& plan) {
        const ColorLayout& t = s_.skin.colorLayout;
        const uint8_t led = s_.profile.LED_STATUS;
        if (led <= ColorEntry::LastLedMode) // other modes have no choice to show
            Copy(PaintImage::Down, t[led]);
        const LayoutEntry& preview = t[ColorEntry::LedPreview];
        if (s_.playback.ledPreviewDark) {
            plan.usesGray = true;
            Copy(PaintImage::Gray, preview);
            return;
        }
        switch (s_.playback.ledPreviewStage.load()) {
        case 0:
            plan.usesBlue = true;
            Copy(PaintImage::Blue, preview);
            break;
        case 2: Copy(PaintImage::Over, preview); break;
        case 3: Copy(PaintImage::Down, preview); break;
        default: break; // stage 1 is the base image's own colour
        }
    }

    void Header(Page page) {
        const MainLayout& t = s_.skin.mainLayout;
        const int32_t number = s_.profileNumber;
        // Profiles 1..5 draw their tab; 0 (no CurConfig) draws entry 3.
        // Other numbers mark no entry.
        const int32_t profileEntry = number >= 0 && number <= 5 ? number + 3 : -1;
        const int32_t pageTab = MainEntry::MainTab + static_cast<int32_t>(page);
        const int32_t languageEntry = s_.language == 0 ? MainEntry::Chinese
                                      : s_.language == 1 ? MainEntry::English
                                                         : -1;
        // The first rule that applies: the active profile, the pointer, the
        // shown page's tab, the language.
        for (int32_t i = 0; i <= kLastHeaderEntry; ++i) {
            if (i == profileEntry)
                Copy(PaintImage::Down, t[i]);
            else if (i == s_.page.mainHover)
                Copy(s_.page.pointerPressed ? PaintImage::Down : PaintImage::Over, t[i]);
            else if (i == pageTab || i == languageEntry)
                Copy(PaintImage::Down, t[i]);
        }
    }

    void Texts(Page page) {
        const SkinState& skin = s_.skin;
        const int count = page == Page::Main       ? kMainTextCount
                          : page == Page::Advanced ? kAdvancedTextCount
                                                   : kColorTextCount;
        for (int k = 0; k < count; ++k) {
            if (page == Page::Main && k >= MainEntry::FirstButtonSlot &&
                k <= MainEntry::LastButtonSlot) {
                Text(skin.mainLayout[k], SlotName(s_.profile.K[k - MainEntry::FirstButtonSlot]),
                     s_.page.mainHover == k, true);
            } else if (k < MainEntry::HeaderTextCount || page == Page::Main) {
                Text(skin.mainLayout[k], skin.mainLayout[k].caption, false);
            } else if (page == Page::Color) {
                const int j = k - MainEntry::HeaderTextCount;
                Text(skin.colorLayout[j],
                     j == ColorEntry::DpiValue ? std::to_string(CardDpi(s_))
                                               : skin.colorLayout[j].caption,
                     false);
            } else {
                const int j = k - MainEntry::HeaderTextCount;
                // The unsaved mark stands out like a hovered entry.
                const bool unsavedMark = j == AdvancedEntry::LibraryHint && s_.macros.HasUnsavedChanges();
                Text(skin.advancedLayout[j], AdvancedText(j), s_.page.advancedHover == j || unsavedMark);
            }
        }
        if (page == Page::Advanced) {
            if (s_.page.desktopKeepsPointerSpeed)
                DesktopKeepsNote(AdvancedEntry::PointerSlowCaption, AdvancedEntry::PointerFastCaption);
            if (s_.page.desktopKeepsWheelLines)
                DesktopKeepsNote(AdvancedEntry::WheelFewCaption, AdvancedEntry::WheelManyCaption);
        }
    }

    // Where the desktop keeps a speed to itself, one line from the first
    // caption's left to the last one's right replaces the two captions.
    void DesktopKeepsNote(int32_t first, int32_t last) {
        const LayoutEntry& a = s_.skin.advancedLayout[first];
        const LayoutEntry& b = s_.skin.advancedLayout[last];
        const int64_t width = int64_t{b.x} + b.width - a.x;
        if (width <= 0 || width > INT32_MAX)
            return;
        Text(LayoutEntry{a.x, a.y, static_cast<int32_t>(width), a.height, {}},
             s_.language != 0 ? "The desktop's own setting applies" : "使用桌面自己的设置", false);
    }

private:
    PaintOp& Add(PaintOp::Kind kind, const LayoutEntry& e) {
        PaintOp& op = ops_.emplace_back();
        op.kind = kind;
        op.x = e.x;
        op.y = e.y;
        op.width = e.width;
        op.height = e.height;
        return op;
    }

    int32_t HoverOf(Page page) const {
        return page == Page::Main       ? s_.page.mainHover
               : page == Page::Advanced ? s_.page.advancedHover
                                        : s_.page.colorHover;
    }

    const LayoutEntry& Table(Page page, int32_t i) const {
        return page == Page::Main       ? EntryAt(s_.skin.mainLayout, i)
               : page == Page::Advanced ? EntryAt(s_.skin.advancedLayout, i)
                                        : EntryAt(s_.skin.colorLayout, i);
    }

    std::string SlotName(int32_t code) const { return SlotFunctionText(s_, code); }

    std::string AdvancedText(int j) const { return AdvancedEntryText(s_, j); }

    const ProgramState& s_;
    std::vector<PaintOp>& ops_;
};

} // namespace

namespace {

// The speed captions give way to the note that the desktop keeps the setting.
bool CaptionGivesWayToNote(const ProgramState& s, int j) {
    return (s.page.desktopKeepsPointerSpeed && (j == AdvancedEntry::PointerSlowCaption ||
                                                j == AdvancedEntry::PointerFastCaption)) ||
           (s.page.desktopKeepsWheelLines &&
            (j == AdvancedEntry::WheelFewCaption || j == AdvancedEntry::WheelManyCaption));
}

} // namespace

std::string SlotFunctionText(const ProgramState& s, int32_t code) {
    if (code >= ButtonFunction::FirstUserMacro && code <= ButtonFunction::LastUserMacro) {
        // A slot past the library's end holds no macro of it (a deleted
        // one's leftovers): the button shows as having no function.
        const int slot = code - ButtonFunction::FirstUserMacro;
        return slot < s.macros.userMacroCount() ? MacroNameUtf8(s.macros.userMacros()[slot])
                                                : FunctionNameAt(s.skin.functionNames, 0);
    }
    return FunctionNameAt(s.skin.functionNames, code);
}

std::string AdvancedEntryText(const ProgramState& s, int j) {
    const bool english = s.language != 0;
    switch (j) {
    case AdvancedEntry::Record:
        return s.macros.isRecording ? (english ? "Stop" : "停止") : (english ? "Record" : "录制");
    case AdvancedEntry::FireTimeText: return std::to_string(s.profile.FIRE_TIME) + "ms";
    case AdvancedEntry::DownLines: return "[↓]" + std::to_string(s.macros.downLineCount);
    case AdvancedEntry::UpLines: return "[↑]" + std::to_string(s.macros.upLineCount);
    // A library with changes not yet saved says so, as an editor does.
    case AdvancedEntry::LibraryTitle:
        return s.skin.advancedLayout[j].caption + (s.macros.HasUnsavedChanges() ? " *" : "");
    case AdvancedEntry::LibraryHint:
        return s.macros.HasUnsavedChanges() ? UnsavedMacrosMark(s.language)
                                            : s.skin.advancedLayout[j].caption;
    default:
        return CaptionGivesWayToNote(s, j) || j < 0 || j >= kAdvancedLayoutSize
                   ? std::string()
                   : s.skin.advancedLayout[static_cast<std::size_t>(j)].caption;
    }
}

int DpiForDeviceCode(uint8_t code) {
    for (std::size_t i = 1; i < DpiCodeTable.size(); ++i)
        if (DpiCodeTable[i] == code)
            return DpiValueTable[i];
    return DpiValueTable[0];
}

void PlanMainWindow(const ProgramState& state, PaintPlan& plan) {
    const Page page = std::min(state.page.CurrentPage(), Page::Color);
    plan.page = page;
    plan.width = state.skin.skinWidth;
    plan.height = state.skin.skinHeight;
    plan.english = state.language != 0;
    plan.usesGray = plan.usesBlue = false;
    plan.ops.clear();

    Planner p(state, plan);
    p.Highlight(page);
    switch (page) {
    case Page::Main: p.MainPageStates(); break;
    case Page::Advanced: p.AdvancedPageStates(); break;
    case Page::Color: p.ColorPageStates(plan); break;
    }
    p.Header(page);
    p.Texts(page);
}

int CardDpi(const ProgramState& state) {
    const int32_t level = std::clamp<int32_t>(state.profile.DPI_LEVEL, 0, kDpiStages - 1);
    return DpiForDeviceCode(state.device.stageDeviceCode[level]);
}

PaintPlan PlanMainWindow(const ProgramState& state) {
    PaintPlan plan;
    PlanMainWindow(state, plan);
    return plan;
}
