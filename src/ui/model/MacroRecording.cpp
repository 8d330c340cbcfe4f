// Recording a macro from the keyboard, and the rules every key message of
// the main window passes.
#include <algorithm>

#include "state/Messages.h"
#include "macro/EventLines.h"
#include "macro/KeyNames.h"
#include "macro/KeyboardKeys.h"
#include "ui/model/MacroPage.h"
#include "macro/MacroTables.h"
#include "program/ProgramState.h"

namespace {

constexpr uint32_t kLongestGap = 65535;
// Time stamps count on from one key to the next; a difference beyond half
// the 32-bit range can only be a stamp older than the last one.
constexpr uint32_t kBackwards = 0x8000'0000u;

} // namespace

bool MacroPage::IsRecording() const { return state_.macros.isRecording; }

void MacroPage::ToggleRecording() {
    MacroTables& t = Tables();
    controls_.eventList->TakeFocus();
    if (controls_.macroList->LineCount() == 0)
        return;
    if (t.isRecording) {
        StopRecording();
        return;
    }
    // The keyboard first: without it nothing would be recorded, and a
    // recording that cannot be stopped by a key must not wipe the macro.
    if (hooks_.startKeyCapture && !hooks_.startKeyCapture()) {
        if (hooks_.showMessage)
            hooks_.showMessage(RecordingRefusedMessage(state_.language));
        return;
    }
    RecordingState& rec = state_.editor.recording;
    // The macro shown: with no line selected (a Ctrl+click takes the
    // selection away) that is still the current macro, and its line is
    // selected again so that the list says what is recorded.
    const int selected = controls_.macroList->SelectedLine();
    const int m = std::clamp(selected < 0 ? t.currentMacro : selected, 0,
                             std::min(controls_.macroList->LineCount(), kUserMacroLimit) - 1);
    controls_.macroList->SelectLine(m);
    rec = RecordingState{.recordingMacro = m, .lastEventTime = rec.lastEventTime};
    t.downLineCount = t.upLineCount = 0;
    t.isRecording = true;
    // The macro starts afresh under the name its line shows, played once.
    const std::string name = controls_.macroList->LineText(m);
    t.EditUserMacro(m, [&](MacroRecord& r) {
        r = t.userMacros()[kBlankMacroSlot];
        SetMacroName(r, name);
        r.repeatEnabled = 0;
        r.SetRepeatCount(1);
    });
    t.currentMacro = m;
    ShowRepeatField(false, 1);
    controls_.eventList->Clear();
    Repaint(); // the control's caption is now Stop
}

void MacroPage::StopRecording() {
    MacroTables& t = Tables();
    if (!t.isRecording)
        return;
    const RecordingState& rec = state_.editor.recording;
    t.EditUserMacro(rec.recordingMacro,
                    [&](MacroRecord& r) { r.eventCount = static_cast<uint8_t>(rec.recordedCount); });
    t.isRecording = false;
    if (hooks_.stopKeyCapture)
        hooks_.stopKeyCapture();
    Repaint(); // the control's caption is Record again
}

// The gap comes from the key events' own time stamps, not from a clock read
// when the key is handled: keys queued behind other work keep their gaps,
// and a step of the system clock changes nothing.
int32_t MacroPage::MeasureEventGap(uint32_t eventTimeMs) {
    RecordingState& rec = state_.editor.recording;
    // Unsigned: a stamp that wrapped around past zero still counts on.
    uint32_t gap = eventTimeMs - rec.lastEventTime;
    rec.lastEventTime = eventTimeMs;
    if (gap >= kBackwards)
        gap = 0;
    return static_cast<int32_t>(std::min(gap, kLongestGap));
}

bool MacroPage::PreTranslateKey(int32_t kind, uint32_t virtualKey, uint32_t eventTimeMs) {
    if (IsRecording() && IsKeyMessage(kind) && !RecordKey(kind, virtualKey, eventTimeMs))
        return false; // refused: the message passes on without the rules below
    return DroppedByKeyRules(kind, virtualKey);
}

bool DroppedByKeyRules(int32_t kind, uint32_t virtualKey) {
    if (kind == KeyMessage::KeyDown &&
        (virtualKey == VirtualKey::Escape || virtualKey == VirtualKey::Return))
        return true;
    return virtualKey == VirtualKey::F10;
}

// Returns false for a key that is refused (it leaves the last key message
// as it was), true otherwise.
bool MacroPage::RecordKey(int32_t kind, uint32_t virtualKey, uint32_t eventTimeMs) {
    MacroTables& t = Tables();
    RecordingState& rec = state_.editor.recording;
    const auto keepAsLast = [&] {
        rec.lastKeyMessage = kind;
        rec.lastKeyCode = static_cast<int32_t>(virtualKey);
        return true;
    };
    // A held key repeats its press: only the first one counts.
    if (kind == rec.lastKeyMessage && static_cast<int32_t>(virtualKey) == rec.lastKeyCode)
        return keepAsLast();
    const int n = rec.recordedCount;
    if (n >= kRecordedEventLimit)
        return keepAsLast();
    const auto vk = static_cast<uint8_t>(virtualKey);
    const bool press = IsKeyPress(kind);
    const auto heldEnd = rec.heldKeys.begin() + rec.heldKeyCount;
    // A key that is still held repeats after another key went up or down
    // in between; it was never released, so it is no new press either.
    if (press && std::find(rec.heldKeys.begin(), heldEnd, vk) != heldEnd)
        return keepAsLast();
    // A key the mouse cannot replay is not recorded (it is still withheld
    // from every program). A press beyond 108, or while nine keys are held,
    // is refused; a refused press's release finds no press and is refused too.
    if (vk == 0)
        return false;
    if (press && (rec.recordedPresses >= kRecordedPressLimit || rec.heldKeyCount >= kHeldKeySlots))
        return false;
    uint8_t action = kActionPress;
    if (press) {
        rec.heldKeys[static_cast<std::size_t>(rec.heldKeyCount++)] = vk;
        ++rec.recordedPresses;
    } else {
        const auto at = std::find(rec.heldKeys.begin(), heldEnd, vk);
        if (at == heldEnd)
            return false; // pressed before the recording began
        std::move(at + 1, rec.heldKeys.end(), at);
        rec.heldKeys.back() = 0;
        --rec.heldKeyCount;
        action = kActionRelease;
    }
    const int32_t gap = MeasureEventGap(eventTimeMs);
    t.EditUserMacro(rec.recordingMacro, [&](MacroRecord& r) {
        r.events[n] = {VirtualKeyToUsage(vk), action};
        if (n > 0) {
            r.SetDelayAfter(n - 1, static_cast<uint16_t>(gap));
            r.SetDelayAfter(n, kDelayAfterLastRecorded);
        }
    });
    rec.recordedCount = n + 1;
    // The list shows the recording unless the user picked another macro meanwhile.
    if (t.currentMacro == rec.recordingMacro)
        AddEventLine(t, *controls_.eventList, rec.recordingMacro, n, hooks_.repaint);
    return keepAsLast();
}
