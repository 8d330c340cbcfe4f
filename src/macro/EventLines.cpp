/*
 * Builds the text of macro events and appends it to a list one event at a time. Event k brings the
 * delay stored with event k-1, so events have to be added in ascending order for the line
 * numbering to hold.
 */
#include "macro/EventLines.h"

#include "macro/LineList.h"
#include "macro/KeyNames.h"
#include "macro/MacroTables.h"

std::string EventLineText(MacroEvent event) {
    switch (event.action) {
    case kActionPress:
        return "[↓]" + KeyName(event.code);
    case kActionRelease:
        return "[↑]" + KeyName(event.code);
    default:
        return KeyName(event.code);
    }
}

std::string DelayLineText(uint16_t delay) {
    return "    " + std::to_string(delay) + "ms";
}

void AddEventLine(MacroTables& tables, LineList& list, int m, int k,
                  const std::function<void()>& requestRepaint) {
    if (m < 0 || m >= kMacroSlots || k < 0 || k >= kMacroEventSlots)
        return;
    const MacroRecord& macro = tables.userMacros()[m];
    if (k > 0)
        list.AddLine(DelayLineText(macro.DelayAfter(k - 1)));
    const MacroEvent event = macro.events[k];
    list.AddLine(EventLineText(event));
    if (event.action == kActionPress)
        ++tables.downLineCount;
    else if (event.action == kActionRelease)
        ++tables.upLineCount;
    if (requestRepaint)
        requestRepaint();
    list.SelectLine(tables.isRecording ? list.LineCount() - 1 : tables.selectedLine);
}
