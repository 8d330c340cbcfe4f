// The event list editor of the macro page: rebuilding the list, the context
// menu's commands and the in-place edit of a delay.
#include <algorithm>

#include "state/Messages.h"
#include "macro/EventLines.h"
#include "ui/model/MacroPage.h"
#include "macro/MacroTables.h"
#include "settings/IniStore.h"
#include "program/ProgramState.h"

namespace {

constexpr int32_t kDelayMax = 65535;

bool IsUserMacro(int m) { return m >= 0 && m < kUserMacroLimit; }

} // namespace

int MacroPage::EventsShown(int m) const {
    const MacroTables& t = state_.macros;
    // The macro being recorded shows what has been recorded so far; its
    // count is stored when the recording stops.
    if (t.isRecording && m == state_.editor.recording.recordingMacro)
        return state_.editor.recording.recordedCount;
    return t.userMacros()[m].eventCount;
}

void MacroPage::RebuildEventList(int m) {
    MacroTables& t = Tables();
    t.downLineCount = t.upLineCount = 0;
    controls_.eventList->Clear();
    if (m < 0 || m >= kMacroSlots)
        return;
    const int n = EventsShown(m);
    if (n == 0) {
        Repaint(); // the line counts are drawn on the page
        return;    // the repeat field keeps its state
    }
    for (int k = 0; k < n; ++k)
        AddEventLine(t, *controls_.eventList, m, k, hooks_.repaint);
    const MacroRecord& macro = t.userMacros()[m];
    ShowRepeatField(macro.repeatEnabled == 1, macro.RepeatCount());
}

bool MacroPage::InsertEvent(int m, int position, uint8_t code, uint8_t action) {
    MacroTables& t = Tables();
    if (!IsUserMacro(m))
        return false;
    const int n = t.userMacros()[m].eventCount;
    if (n + 1 > kEditedEventLimit) {
        if (hooks_.showMessage)
            hooks_.showMessage(std::string(kEventOverflowMessage));
        return false;
    }
    // A position past the end appends: the macro never gets a gap.
    const int at = std::clamp(position, 0, n);
    t.EditUserMacro(m, [&](MacroRecord& r) {
        r.eventCount = static_cast<uint8_t>(n + 1);
        for (int k = n; k > at; --k) {
            r.events[k] = r.events[k - 1];
            r.delayAfter[k] = r.delayAfter[k - 1];
        }
        r.events[at] = {code, action};
        r.SetDelayAfter(at, kInsertedEventDelay);
    });
    t.selectedLine += 2;
    return true;
}

bool MacroPage::OnRightButtonUp(const EventListHit& hit) {
    MacroTables& t = Tables();
    if (t.isRecording)
        return false;
    LineList& events = *controls_.eventList;
    const int64_t h = hit.lineHeight;
    const int64_t line64 =
        h == 0 ? 0 : (int64_t{hit.firstVisibleLine} * h + hit.y - hit.top) / h;
    const auto line = static_cast<int32_t>(std::clamp<int64_t>(line64, INT32_MIN, INT32_MAX));
    t.selectedLine = line;
    events.SelectLine(line);
    EventMenuState& menu = state_.editor.menu;
    menu.menuLineCount = events.LineCount();
    const bool inside = hit.x >= hit.left && hit.x < hit.right && hit.y >= hit.top && hit.y < hit.bottom;
    const bool open = inside && (line < menu.menuLineCount || menu.menuLineCount == 0);
    // The macro whose events are shown, also when its line lost the selection.
    const int selected = controls_.macroList->SelectedLine();
    const int shown = controls_.macroList->LineCount() > 0 ? t.currentMacro : -1;
    menu.menuMacro = std::min(selected >= 0 ? selected : shown, kUserMacroLimit - 1);
    menu.menuEvent = events.SelectedLine() / 2; // no selection (-1) gives 0
    return open;
}

bool MacroPage::RunMenuCommand(const MenuCommandAction& command) {
    MacroTables& t = Tables();
    const EventMenuState& menu = state_.editor.menu;
    // No command while recording, and none without a macro to work on.
    if (t.isRecording || !IsUserMacro(menu.menuMacro))
        return false;
    switch (command.command) {
    case MenuCommand::InsertBefore:
        InsertEvent(menu.menuMacro, menu.menuEvent, command.code, command.action);
        RebuildEventList(menu.menuMacro);
        return false;
    case MenuCommand::InsertAfter:
        if (controls_.eventList->LineCount() > 0) {
            InsertEvent(menu.menuMacro, menu.menuEvent + 1, command.code, command.action);
        } else {
            InsertEvent(menu.menuMacro, 0, command.code, command.action);
            t.selectedLine = 0;
        }
        RebuildEventList(menu.menuMacro);
        return false;
    case MenuCommand::ModifyDelay:
        return menu.menuLineCount != 0 && IsDelayLine(t.selectedLine);
    case MenuCommand::DeleteEvent: {
        const int m = menu.menuMacro;
        const int n = t.userMacros()[m].eventCount;
        const int remaining = std::max(n - 1, 0);
        t.EditUserMacro(m, [&](MacroRecord& r) {
            r.eventCount = static_cast<uint8_t>(remaining);
            // The event and its delay go; the events after it move down.
            for (int k = menu.menuEvent; k >= 0 && k < remaining; ++k) {
                r.events[k] = r.events[k + 1];
                r.delayAfter[k] = r.delayAfter[k + 1];
            }
        });
        t.selectedLine = t.selectedLine > 2 ? t.selectedLine - 2 : 0;
        RebuildEventList(m);
        return false;
    }
    default:
        return false;
    }
}

void MacroPage::ApplyEditedDelay() {
    MacroTables& t = Tables();
    const EventMenuState& menu = state_.editor.menu;
    if (!IsUserMacro(menu.menuMacro))
        return;
    std::string text = controls_.eventList->LineText(t.selectedLine);
    if (const auto ms = text.find("ms"); ms != std::string::npos)
        text.resize(ms);
    // A delay is 16 bits: larger numbers store the largest, negative ones 0.
    const int32_t v = std::clamp<int32_t>(ini::ParseInt(text), 0, kDelayMax);
    if (menu.menuEvent >= 0 && menu.menuEvent < kMacroEventSlots)
        t.EditUserMacro(menu.menuMacro,
                        [&](MacroRecord& r) { r.SetDelayAfter(menu.menuEvent, static_cast<uint16_t>(v)); });
    RebuildEventList(menu.menuMacro);
}
