#pragma once
#include <string>
#include <string_view>
#include <vector>

// Every text the program tells the user in a message box, in one place,
// with its Chinese (language 0) and English (any other language) forms.

// Shown as they stand in both languages.
inline constexpr std::string_view kFileMissingMessage = "找不到配置文件"; // a layout or macro file
inline constexpr std::string_view kLayoutMalformedMessage = "加载ini错误！";
inline constexpr std::string_view kEventOverflowMessage = "Overflow!!!"; // the 254-event limit

// No mouse at start-up.
std::string PlugInMessage(int language);
// The mouse is there but its nodes may not be opened: the udev rule is
// missing, and `installCommand` installs it.
std::string UdevRuleMissingMessage(int language, std::string_view installCommand);
// The mouse is there but its nodes may not be opened although the package's
// udev rule is installed: it has not reached a mouse plugged in before;
// replugging or `triggerCommand` applies it.
std::string UdevRuleNotAppliedMessage(int language, std::string_view triggerCommand);
// The user's folder could not be set up (`reason` says why): the program
// runs from the installed files and nothing the user changes is saved.
std::string NothingSavedMessage(int language, const std::string& reason);
// The keyboard cannot be taken for a recording.
std::string RecordingRefusedMessage(int language);
// The record control's hint on Wayland, where only keys typed into the
// program's own window reach a recording.
std::string WaylandRecordingHint(int language);
// A macro library cannot be written to `path`.
std::string LibraryNotWrittenMessage(int language, const std::string& path);

// A question and its answers, the last of which is what closing the box gives.
struct Question {
    std::string text;
    std::vector<std::string> answers;
};
// Answers of the unsaved-macros question, in this order.
enum UnsavedMacrosAnswer { kSaveMacros = 0, kDropMacros = 1, kCancelCommand = 2 };
// The macro library has changes that are not saved, and a command would drop them.
Question UnsavedMacrosQuestion(int language);
// Answers of the kept-macros question, in this order.
enum KeptMacrosAnswer { kRestoreKeptMacros = 0, kDiscardKeptMacros = 1, kAskLater = 2 };
// The program ended last time with unsaved macros, and kept them.
Question KeptMacrosQuestion(int language);
// The macro page's mark of a library with unsaved changes.
std::string UnsavedMacrosMark(int language);
// Profile files. A file chosen for import that holds no profile section
// or cannot be read; nothing was changed.
std::string ProfileNotImportedMessage(int language, const std::string& path);
// A profile export that could not be written to `path`.
std::string ProfileNotWrittenMessage(int language, const std::string& path);

// --- What screen readers call the controls --------------------------------------
// A control whose skin shows a caption is called by it; these name the
// controls the skin shows as pictures, or by a bare number.
enum class ControlText {
    Minimise,
    Close,
    WebSite,
    FireTime,         // the rapid-fire slider
    FireTimeUp,       // its step up
    FireTimeDown,     // its step down
    RepeatCountField, // the macro page's four controls
    MacroNameField,
    MacroList,
    EventList,
    MainWindowPages, // what the main window is, after its title
};
std::string ControlName(int language, ControlText control);
// Profile tab `number` (1..5), which the skin shows as the number alone.
std::string ProfileTabName(int language, int number);
// The button of slot 0..5 (left, right, middle, forward, back, DPI).
std::string ButtonSlotName(int language, int slot);
// A button slot with the function it holds: "Left button: Left click".
std::string ButtonSlotWithFunction(int language, int slot, const std::string& function);
// The lighting page's DPI card: "Current DPI: 1600".
std::string CurrentDpiName(int language, int dpi);
// DPI stage 0..3, shown as "Stage 1".."Stage 4".
std::string DpiStageName(int language, int stage);
// The switch that puts DPI stage 0..3 in use.
std::string DpiStageSwitchName(int language, int stage);
// A cell of a stage's DPI bar: "Stage 2, 1600 DPI".
std::string DpiCellName(int language, int stage, int dpi);
// Pointer speed step 1..10 and wheel speed 1..10 lines.
std::string PointerSpeedName(int language, int step);
std::string WheelSpeedName(int language, int lines);
