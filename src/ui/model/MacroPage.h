#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "macro/LineList.h"
#include "ui/model/MenuCommands.h"

class MacroTables;
struct MacroEditorState;
struct ProgramState;

// The four window controls of the advanced page: repeat field, name field,
// macro list and event list.
struct MacroPageControls {
    TextField* repeatField = nullptr;
    TextField* nameField = nullptr;
    LineList* macroList = nullptr;
    LineList* eventList = nullptr;
};

// Where the event list lay when the right button was released: its client
// area and the pointer in screen pixels, its first visible line and the
// height of a line.
struct EventListHit {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t firstVisibleLine = 0;
    int32_t lineHeight = 0;
    int32_t x = 0, y = 0;
};

// What the macro page asks of the window and the desktop.
struct MacroPageHooks {
    std::function<void()> repaint;
    // A message box with one OK button.
    std::function<void(const std::string& text)> showMessage;
    // Takes the whole keyboard for a recording: every key goes to the
    // recorder and to no program. False when the desktop refuses.
    std::function<bool()> startKeyCapture;
    std::function<void()> stopKeyCapture;
};

// The macro half of the advanced page: the macro list, the name and repeat
// fields, the event list editor and keyboard recording. It keeps userMacros
// and the page's controls in step; nothing reaches a file but through
// ApplyRepeatCount. Window thread only.
//
// While the page is not shown its controls are kept in memory, so every
// operation runs the same whether the page is shown or not (a recording
// goes on when the page is left).
class MacroPage {
public:
    MacroPage(ProgramState& state, MacroPageHooks hooks);

    // The page's controls while it is shown; Detach goes back to the
    // in-memory ones.
    void Attach(const MacroPageControls& controls);
    void Detach();

    // --- macro list and repeat settings -----------------------------------
    // Refills the macro list from userMacros and shows the current macro
    // (kept inside the list). Called when the page is entered, after an
    // import, a language switch and a reset.
    void RebuildMacroList();
    // Shows the macro selected in the macro list: name field, event list,
    // repeat field. The macro list's selection change calls it.
    void SelectMacro();
    // Adds the name field's text as a new macro (at most 19 characters are
    // kept), or makes the macro of that name current.
    void AddMacro();
    void DeleteMacro();
    // Stores the repeat field's count (1..65535) in the current macro and
    // writes the user library. False when the file could not be written.
    bool ApplyRepeatCount();
    void ToggleRepeat();
    void ToggleHoldMode();

    // --- event list editor --------------------------------------------------
    // Refills the event list from macro m and sets the repeat field from it.
    void RebuildEventList(int m);
    // Inserts (code, action) at `position` of macro m with a 30 ms delay after
    // it. Beyond 254 events it says "Overflow!!!" and returns false.
    bool InsertEvent(int m, int position, uint8_t code, uint8_t action);
    // The right button went up (anywhere, while the page is shown): selects
    // the line under the pointer and sets the menu's fields. True when the
    // context menu is to open.
    bool OnRightButtonUp(const EventListHit& hit);
    // Runs a command of the context menu on the macro and event of the last
    // right-button release. True when the selected delay line is to be
    // edited in place (Modify Delay); ApplyEditedDelay follows when the
    // edit closes.
    bool RunMenuCommand(const MenuCommandAction& command);
    // Stores the number on the selected line (the part before "ms", 0..65535)
    // as the delay of the menu's event.
    void ApplyEditedDelay();

    // --- recording -----------------------------------------------------------
    // The Record/Stop control.
    void ToggleRecording();
    // Ends a running recording exactly as the Stop click does; nothing when
    // none runs. Every way out of recording comes here.
    void StopRecording();
    bool IsRecording() const;
    // A key message of the window thread: recorded while a recording runs,
    // then the rules that hold at all times (Enter and Escape presses, and
    // F10 in any message, are dropped). True when the message is dropped.
    // `eventTimeMs` is the key event's own time stamp (KeyboardCapture).
    bool PreTranslateKey(int32_t kind, uint32_t virtualKey, uint32_t eventTimeMs);
    // Milliseconds from the previous call's time stamp to this one, at most
    // 65535.
    int32_t MeasureEventGap(uint32_t eventTimeMs);

private:
    MacroTables& Tables();
    int EventsShown(int m) const;
    bool RecordKey(int32_t kind, uint32_t virtualKey, uint32_t eventTimeMs);
    void ShowRepeatField(bool enabled, int32_t count);
    void Repaint();

    ProgramState& state_;
    MacroPageHooks hooks_;
    MacroPageControls controls_;
    TextValue keptRepeatField_, keptNameField_;
    TextLines keptMacroList_, keptEventList_;
};

// The first index below `count` whose macro is named exactly `text`, or
// `count` when none is.
int FindMacroByName(const MacroTables& tables, std::string_view text, int count);
// The UTF-8 text cut to the 19 UTF-16 units a macro name holds, never in
// the middle of a character.
std::string MacroNameOf(std::string_view text);
// The rules every key message of the main window passes, recording or not:
// Enter and Escape presses, and F10 in any message, are dropped (true).
bool DroppedByKeyRules(int32_t kind, uint32_t virtualKey);
