#include "ui/model/MacroPage.h"

#include <algorithm>

#include "state/Utf.h"
#include "macro/EventLines.h"
#include "macro/MacroLibrary.h"
#include "macro/MacroTables.h"
#include "settings/IniStore.h"
#include "program/MacroBindings.h"
#include "program/MacroFiles.h"
#include "program/ProgramState.h"

namespace {

constexpr int32_t kRepeatCountMax = 65535;

} // namespace

MacroPage::MacroPage(ProgramState& state, MacroPageHooks hooks)
    : state_(state), hooks_(std::move(hooks)) {
    Detach();
}

void MacroPage::Attach(const MacroPageControls& controls) {
    controls_ = controls;
}

void MacroPage::Detach() {
    controls_ = {&keptRepeatField_, &keptNameField_, &keptMacroList_, &keptEventList_};
}

MacroTables& MacroPage::Tables() { return state_.macros; }

void MacroPage::Repaint() {
    if (hooks_.repaint)
        hooks_.repaint();
}

void MacroPage::ShowRepeatField(bool enabled, int32_t count) {
    controls_.repeatField->SetText(enabled ? std::to_string(count) : "1");
    controls_.repeatField->SetEnabled(enabled);
}

// --- macro list and repeat settings -----------------------------------------

int FindMacroByName(const MacroTables& tables, std::string_view text, int count) {
    const std::u16string wanted = Utf16FromUtf8(text);
    const int end = std::clamp(count, 0, kMacroSlots);
    for (int i = 0; i < end; ++i)
        if (MacroNameUnits(tables.userMacros()[i]) == wanted)
            return i;
    return count;
}

std::string MacroNameOf(std::string_view text) {
    MacroRecord record{};
    SetMacroName(record, text);
    return MacroNameUtf8(record);
}

void MacroPage::RebuildMacroList() {
    MacroTables& t = Tables();
    LineList& list = *controls_.macroList;
    list.Clear();
    for (int i = 0; i < t.userMacroCount(); ++i)
        list.AddLine(MacroNameUtf8(t.userMacros()[i]));
    if (t.userMacroCount() == 0)
        return;
    t.currentMacro = std::clamp(t.currentMacro, 0, list.LineCount() - 1);
    list.SelectLine(t.currentMacro);
    SelectMacro();
}

void MacroPage::SelectMacro() {
    const int line = controls_.macroList->SelectedLine();
    if (line < 0)
        return; // the selection went away: nothing to show
    Tables().currentMacro = line;
    controls_.nameField->SetText(controls_.macroList->LineText(line));
    RebuildEventList(line);
}

void MacroPage::AddMacro() {
    MacroTables& t = Tables();
    // The name area holds 19 UTF-16 units; a longer text is cut there, and
    // the cut name is what the list shows and what is looked up.
    const std::string text = MacroNameOf(controls_.nameField->Text());
    controls_.macroList->TakeFocus();
    const int count = t.userMacroCount();
    if (count >= kUserMacroLimit || text.empty())
        return;
    const int i = count > 0 ? FindMacroByName(t, text, count) : 0;
    t.currentMacro = i;
    if (i == count) {
        // A new macro starts empty even in a slot that still holds a macro
        // of a larger library loaded before: no events, played once.
        t.EditUserMacro(i, [&](MacroRecord& r) {
            r = MacroRecord{};
            SetMacroName(r, text);
            r.SetRepeatCount(1);
        });
        t.NoteMacroAdded(i);
        controls_.eventList->Clear();
        t.downLineCount = t.upLineCount = 0;
        ShowRepeatField(false, 1);
        controls_.macroList->AddLine(text);
        t.SetUserMacroCount(count + 1);
        Repaint();
    }
    // The macro made current is the one shown: its name, events and repeat
    // count, so that every later command acts on what the screen shows.
    controls_.macroList->SelectLine(i);
    SelectMacro();
}

void MacroPage::DeleteMacro() {
    MacroTables& t = Tables();
    LineList& list = *controls_.macroList;
    if (list.LineCount() == 0 || t.isRecording)
        return;
    const int count = t.userMacroCount();
    int c = list.SelectedLine();
    if (c < 0 || c >= count)
        c = std::clamp(t.currentMacro, 0, std::max(count - 1, 0));
    t.EditUserLibrary([&](std::span<MacroRecord, kUserMacroLimit> slots) {
        if (count <= 0)
            return;
        std::move(slots.begin() + c + 1, slots.begin() + count, slots.begin() + c);
        // The freed last slot keeps its name and event bytes but plays as empty.
        MacroRecord& freed = slots[static_cast<std::size_t>(count - 1)];
        freed.repeatEnabled = 0;
        freed.SetRepeatCount(1);
        freed.eventCount = 0;
    });
    t.SetUserMacroCount(count - 1);
    // Buttons keep playing the macros they named: the deleted one's play
    // nothing, the later ones' follow them down a slot.
    if (count > 0)
        FollowDeletedMacro(state_, c);
    list.Clear();
    for (int i = 0; i < t.userMacroCount(); ++i)
        list.AddLine(MacroNameUtf8(t.userMacros()[i]));
    const int s = c > 0 ? c - 1 : 0;
    list.SelectLine(s);
    t.currentMacro = s;
    if (list.LineCount() > 0) {
        controls_.nameField->SetText(list.LineText(s));
    } else {
        controls_.nameField->SetText("");
        ShowRepeatField(false, 1);
    }
    RebuildEventList(s);
    Repaint();
}

bool MacroPage::ApplyRepeatCount() {
    MacroTables& t = Tables();
    int32_t v = ini::ParseInt(controls_.repeatField->Text());
    if (v < 1) {
        v = 1;
        controls_.repeatField->SetText("1");
    } else if (v > kRepeatCountMax) {
        v = kRepeatCountMax;
        controls_.repeatField->SetText(std::to_string(kRepeatCountMax));
    }
    t.EditUserMacro(t.currentMacro, [&](MacroRecord& r) { r.SetRepeatCount(static_cast<uint16_t>(v)); });
    return SaveUserMacroLibrary(state_);
}

void MacroPage::ToggleRepeat() {
    MacroTables& t = Tables();
    const int m = t.currentMacro;
    if (m < 0 || m >= kUserMacroLimit)
        return;
    const MacroRecord& macro = t.userMacros()[m];
    const int32_t count = macro.RepeatCount();
    if (macro.repeatEnabled == 0) {
        t.EditUserMacro(m, [](MacroRecord& r) { r.repeatEnabled = 1; });
        ShowRepeatField(true, count);
        state_.profile.MACRO_MODE2 = 0; // repeating and hold mode exclude each other
    } else {
        t.EditUserMacro(m, [](MacroRecord& r) { r.repeatEnabled = 0; });
        ShowRepeatField(false, 1);
    }
    Repaint();
}

void MacroPage::ToggleHoldMode() {
    if (state_.profile.MACRO_MODE2 != 0) {
        state_.profile.MACRO_MODE2 = 0;
    } else {
        state_.profile.MACRO_MODE2 = 1;
        // The repeat field follows at the next rebuild of the event list.
        Tables().EditUserMacro(Tables().currentMacro, [](MacroRecord& r) { r.repeatEnabled = 0; });
    }
    Repaint();
}
