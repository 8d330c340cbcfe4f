#pragma once
#include <cstdint>

#include "program/PageState.h"

// A point on the screen, in pixels.
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The function list, its sub-list and the left-button warning: which slot is
// edited, where the lists are and what the pointer does in them. The
// page-level flags (a list is open, a sub-list choice waits for the main
// window's paint) live in PageState. Window thread only.
struct FunctionListState {
    int32_t editedSlot = 0;          // button slot 0..5 the lists edit
    ScreenPoint functionListPos{};   // top-left of the function list and of the warning

    // The function list: ten rows of rowHeight, listWidth wide.
    int32_t listWidth = 0;
    int32_t rowHeight = 0;
    // Row 1..12 under the pointer, kNoEntry for none. While a sub-list is
    // open it is the sub-list's category row (7..10).
    int32_t listHover = kNoEntry;
    bool listPressed = false;

    // The sub-list beside a category row.
    bool subListOpen = false;
    int32_t subWidth = 0;
    int32_t subRowHeight = 0;
    int32_t subItemCount = 0;
    int32_t subHover = kNoEntry; // item 1..subItemCount under the pointer
    bool subPressed = false;

    // The warning's area under the pointer: 1 proceed, 2 cancel, kNoEntry
    // neither, 0 before the first showing. Both hover fields outlive a
    // showing: the next one starts with the last area highlighted.
    int32_t warningWidth = 0;
    int32_t warningHeight = 0;
    int32_t warningHover = 0;
    int32_t warningShownHover = 0;
};
