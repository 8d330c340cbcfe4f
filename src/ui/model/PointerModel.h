#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "skin/Layout.h"
#include "skin/SkinEntries.h"
#include "program/PageState.h"
#include "ui/model/CommandRules.h"

class HidServices;
class PointerSettings;
struct ProgramState;

// The first entry i = 0..last (ascending) whose area holds the point, or
// kNoEntry. Overlapping entries resolve to the lower number. `last` beyond
// the table stops at the table's end.
int32_t HitEntry(std::span<const LayoutEntry> table, int32_t last, int64_t px, int64_t py);


inline constexpr int32_t kFireTimeMax = 300;
inline constexpr int kSpeedChoices = 10; // DPI_SPEED and WHEEL_SPEED 0..9

// What a repaint request covers: the whole window, or on the advanced page
// the window without the child controls (SkinState::repaintRegion).
enum class RepaintArea { Whole, RepaintRegion };

// What the pointer model asks of the window and of the operations other
// modules provide. The window implements it; tests record the calls.
class PointerActions {
public:
    virtual ~PointerActions() = default;

    // --- the window ---------------------------------------------------------
    virtual void Repaint(RepaintArea area) = 0;       // request a repaint
    virtual void PaintNow() = 0;                       // paint what is requested, at once
    virtual void StartWindowDrag() = 0;                // move the window with the pointer
    virtual void Minimise() = 0;
    virtual void HideToTray() = 0;
    virtual void OpenAddress(const std::string& url) = 0; // an http(s) address, result ignored
    virtual void StartLedPreview() = 0;                // idempotent while a preview runs
    // The advanced page's repeat field, name field, macro list and event
    // list, created and destroyed in this order.
    virtual void CreateMacroControls() = 0;
    virtual void DestroyMacroControls() = 0;

    // --- the command gate --------------------------------------------------
    // Every command passes here before it runs: the window settles a
    // recording, an open delay edit and unsaved macros as the command's rule
    // says. False: the command must not run.
    virtual bool BeforeCommand(UserCommand command) = 0;

    // --- operations of the function lists, settings and macro page ------------
    virtual void RebuildMacroList() = 0;
    virtual void OpenFunctionList(int slot) = 0;
    virtual void CloseFunctionList() = 0;
    virtual void ImportProfile() = 0;
    virtual void ExportProfile() = 0;
    virtual void ResetToDefaults() = 0;
    // Asks, with the left-button warning, whether to send a profile in which
    // no button holds the left button; `entry` is the main entry the warning
    // opens under. True: go on.
    virtual bool ConfirmProfileWithoutLeftButton(int32_t entry) = 0;
    virtual void SwitchLanguage(int language) = 0;
    virtual void ImportMacros() = 0;
    virtual void ExportMacros() = 0;
    virtual void AddMacro() = 0;
    virtual void DeleteMacro() = 0;
    virtual void ToggleRecording() = 0;
    virtual void ApplyRepeatCount() = 0;
    virtual void ToggleRepeat() = 0;
    virtual void ToggleHoldMode() = 0;
};

// Turns pointer movement and the left button over the main window into the
// program's actions: hover and press state for painting, page switching,
// edits of the active profile, save, apply, profile selection and the
// header's window commands. Runs on the window thread.
class PointerModel {
public:
    // `hid` may be null (no mouse link): apply then still writes the
    // settings file and the desktop's pointer settings.
    PointerModel(ProgramState& state, HidServices& hid, PointerSettings& pointer,
                 PointerActions& actions);

    void OnPointerMove(int32_t x, int32_t y);
    // The pointer left the window: nothing is under it any more.
    void OnPointerLeave();
    void OnPointerPress(int32_t x, int32_t y);
    void OnPointerRelease(int32_t x, int32_t y);
    // The button was let go where the window could not see it (after a
    // window drag the desktop keeps the release): the press ends without
    // any release action.
    void OnPressLost();

    // Page switching as the page tabs do it.
    void EnterPage(Page page);

    // What choosing a profile from outside the window came to.
    enum class ProfileChoice {
        Applied,      // selected, sent to the mouse and written
        Refused,      // the command gate refused the tab or Apply
        NotConfirmed, // the profile has no left button and the user said no
    };
    // Profile tab `number` (1..5) and then Apply, exactly as a click on each
    // does them, both through the command gate (the command line's
    // --profile).
    ProfileChoice SelectAndApplyProfile(int number);

private:
    // What a release on a profile tab and on Apply do once the gate let
    // them through.
    void SelectProfileTab(int number);
    bool ApplyActiveProfile();
    void PressOnMainPage();
    void PressOnAdvancedPage(int32_t x);
    void PressOnColorPage();
    void UpdateHover(int32_t& field, int32_t& previous, int32_t value, bool& changed);
    void SetHovers(int32_t main, int32_t color, int32_t advanced);

    ProgramState& state_;
    HidServices& hid_;
    PointerSettings& pointer_;
    PointerActions& actions_;
    // The hover fields as last painted.
    int32_t previousMain_ = kNoEntry;
    int32_t previousColor_ = kNoEntry;
    int32_t previousAdvanced_ = kNoEntry;
};


// The command a press gives on `page` with these entries under the pointer,
// or nothing (empty space starts a window drag; captions do nothing).
std::optional<UserCommand> PressCommand(Page page, int32_t mainHover, int32_t advancedHover,
                                        int32_t colorHover);
// The command a release gives with this header entry under the pointer and
// `pressedMainEntry` under the press that it ends (Reset needs its own press).
std::optional<UserCommand> ReleaseCommand(int32_t mainHover, int32_t pressedMainEntry);

// FIRE_TIME after one step up or down, held in 0..300; a value outside the
// range (a hand-edited file) is first brought into it.
int32_t StepFireTime(int32_t fireTime, int step);
// FIRE_TIME for a press at x on the slider entry: 0 at its left edge,
// below 300 at its right edge.
int32_t SliderFireTime(const LayoutEntry& slider, int64_t x);
