#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "macro/MacroRecord.h"

class LineList;
class MacroTables;

// How the event list shows a macro: line 0 is event 0; for k >= 1 line 2k-1
// is the delay after event k-1 and line 2k is event k. A macro of n >= 1
// events fills 2n-1 lines; the delay after the last event is not shown.

// "[↓]" + key name for a press, "[↑]" + key name for a release, the bare key
// name for any other action.
std::string EventLineText(MacroEvent event);
// "    %dms".
std::string DelayLineText(uint16_t delay);

constexpr bool IsDelayLine(int line) {
    return line % 2 != 0;
}
// The event a line belongs to (a delay line belongs to the event above it).
constexpr int EventIndexOfLine(int line) {
    return line / 2;
}
constexpr int LineCountOfEvents(int eventCount) {
    return eventCount > 0 ? 2 * eventCount - 1 : 0;
}
// The last event line of a macro, or 0 when it has no events.
constexpr int LastEventLine(int eventCount) {
    return eventCount > 0 ? 2 * eventCount - 2 : 0;
}

// Appends the lines of event k of user macro m (its delay line first when
// k > 0), counts the press or release line, asks for a repaint (the counts
// are drawn on the page) and selects a line: the last one while recording,
// otherwise `selectedLine`. Indices outside the table do nothing.
void AddEventLine(MacroTables& tables, LineList& list, int m, int k,
                  const std::function<void()>& requestRepaint);
