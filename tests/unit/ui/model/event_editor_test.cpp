#include <gtest/gtest.h>

#include "MacroPageFixture.h"
#include "macro/EventLines.h"
#include "ui/model/MenuCommands.h"

namespace {

// The event list is 100 pixels from the top of the screen, 10 pixels a line.
constexpr EventListHit kList{.left = 50, .top = 100, .right = 250, .bottom = 300,
                             .firstVisibleLine = 0, .lineHeight = 10, .x = 60, .y = 0};

class EventEditor : public MacroPageFixture {
protected:
    // The right button released over line `line` of the event list.
    bool RightClickLine(int line, int firstVisible = 0) {
        EventListHit hit = kList;
        hit.firstVisibleLine = firstVisible;
        hit.y = kList.top + (line - firstVisible) * kList.lineHeight + 5;
        return page.OnRightButtonUp(hit);
    }
    bool Run(MenuCommand command, uint8_t code = 0, uint8_t action = 0) {
        return page.RunMenuCommand({command, code, action});
    }
    // An in-place edit of the selected line closing with `typed` (nothing
    // typed: discarded), as the list's editor ends it.
    void EditSelectedLine(const char* typed) {
        // The page takes the typed text from the list line, so it has to be there before
        // ApplyEditedDelay runs. With nullptr the line keeps its old text and the delay stays as
        // it was.
        if (typed)
            eventList.SetLineText(eventList.SelectedLine(), typed);
        page.ApplyEditedDelay();
    }
};

TEST_F(EventEditor, InsertBeforeAndAfterOnAnEmptyListBothCreateEventZero) {
    for (MenuCommand command : {MenuCommand::InsertBefore, MenuCommand::InsertAfter}) {
        // Refilled in each round, so the second command also starts from an empty macro.
        Library({{"empty", 0}});
        EXPECT_TRUE(RightClickLine(0)); // an empty list opens the menu anywhere inside
        Run(command, kLeftButtonCode, kActionPress);
        ASSERT_EQ(Macro(0).eventCount, 1);
        EXPECT_EQ(Macro(0).events[0], (MacroEvent{kLeftButtonCode, kActionPress}));
        // An inserted event gets a delay of 30. The list does not show it here, since a macro's
        // last event has no delay line.
        EXPECT_EQ(Macro(0).DelayAfter(0), 30);
        EXPECT_EQ(eventList.lines, (std::vector<std::string>{"[↓]L-KEY"}));
        if (command == MenuCommand::InsertAfter) {
            EXPECT_EQ(eventList.SelectedLine(), 0);
        }
    }
}

TEST_F(EventEditor, InsertsGoInFrontOfOrBehindTheEventOfTheLine) {
    Library({{"m", 3}}); // events A down (100 ms), B up (101 ms), C down (102 ms)
    RightClickLine(3);   // the delay after B: belongs to event 1
    Run(MenuCommand::InsertBefore, kRightButtonCode, kActionRelease);
    // The delays are now 100, 30, 101, 102: the new event took index 1 with its own delay, and B
    // moved to index 2 together with its 101.
    ASSERT_EQ(Macro(0).eventCount, 4);
    EXPECT_EQ(Macro(0).events[1], (MacroEvent{kRightButtonCode, kActionRelease}));
    EXPECT_EQ(Macro(0).DelayAfter(1), 30);
    EXPECT_EQ(Macro(0).events[2], (MacroEvent{5, 2}));
    EXPECT_EQ(Macro(0).DelayAfter(2), 101);

    RightClickLine(6); // the last event: insert after appends
    Run(MenuCommand::InsertAfter, kMiddleButtonCode, kActionPress);
    ASSERT_EQ(Macro(0).eventCount, 5);
    EXPECT_EQ(Macro(0).events[4], (MacroEvent{kMiddleButtonCode, kActionPress}));

    RightClickLine(0); // insert before event 0 prepends; the old event 0 keeps its delay
    Run(MenuCommand::InsertBefore, kLeftButtonCode, kActionRelease);
    EXPECT_EQ(Macro(0).events[0], (MacroEvent{kLeftButtonCode, kActionRelease}));
    EXPECT_EQ(Macro(0).events[1], (MacroEvent{4, 1}));
    EXPECT_EQ(Macro(0).DelayAfter(1), 100);
    EXPECT_EQ(eventList.LineCount(), LineCountOfEvents(6));
}

TEST_F(EventEditor, NoInsertBeyond254Events) {
    Library({{"full", 254}});
    // A copy, because Macro returns a reference into the table and would otherwise be compared
    // with itself.
    const MacroRecord before = Macro(0);
    RightClickLine(0);
    Run(MenuCommand::InsertAfter, kLeftButtonCode, kActionPress);
    EXPECT_EQ(messages, (std::vector<std::string>{"Overflow!!!"}));
    EXPECT_EQ(Macro(0), before);
}

TEST_F(EventEditor, DeletingEventZeroOfTwoKeepsTheOtherWithItsOwnDelay) {
    Library({{"two", 2}});
    RightClickLine(0);
    Run(MenuCommand::DeleteEvent);
    // Event and delay move down as a pair: B arrives at index 0 with its 101, not with the 100 of
    // the deleted event.
    ASSERT_EQ(Macro(0).eventCount, 1);
    EXPECT_EQ(Macro(0).events[0], (MacroEvent{5, 2}));
    EXPECT_EQ(Macro(0).DelayAfter(0), 101);
    EXPECT_EQ(eventList.lines, (std::vector<std::string>{"[↑]B"}));
    RightClickLine(0);
    Run(MenuCommand::DeleteEvent);
    Run(MenuCommand::DeleteEvent); // an empty macro stays empty
    EXPECT_EQ(Macro(0).eventCount, 0);
}

struct DelayCase {
    const char* typed; // nullptr: Escape
    uint16_t stored;
};

class ModifyDelayTest : public EventEditor, public testing::WithParamInterface<DelayCase> {};

TEST_P(ModifyDelayTest, StoresTheNumberOnTheLine) {
    Library({{"m", 2}});
    state.macros.EditUserMacro(0, [](MacroRecord& r) { r.SetDelayAfter(0, 30); });
    // The record was changed behind the page's back, so the lines must be rebuilt before the click
    // and the edit use them.
    page.RebuildEventList(0);
    RightClickLine(1);
    ASSERT_TRUE(Run(MenuCommand::ModifyDelay)); // a delay line: the edit opens
    EditSelectedLine(GetParam().typed);
    EXPECT_EQ(Macro(0).DelayAfter(0), GetParam().stored);
    // The line is written again from the stored number, so after "abc" it shows a delay of 0 and
    // not the typed text.
    EXPECT_EQ(eventList.LineText(1), DelayLineText(GetParam().stored));
}

// Leading blanks are skipped and reading stops at the first character that is no digit. Values
// beyond 16 bits stop at 65535, where a plain cast of 70000 would give 4464, and negative ones
// become 0.
INSTANTIATE_TEST_SUITE_P(Cases, ModifyDelayTest,
                         testing::Values(DelayCase{"250", 250}, DelayCase{"250ms", 250},
                                         DelayCase{"  77 ms", 77}, DelayCase{"abc", 0},
                                         DelayCase{nullptr, 30}, DelayCase{"70000", 65535},
                                         DelayCase{"-4", 0}));

TEST_F(EventEditor, ModifyDelayOnAnEventLineOpensNoEdit) {
    Library({{"m", 2}});
    RightClickLine(2);
    EXPECT_FALSE(Run(MenuCommand::ModifyDelay));
}

TEST_F(EventEditor, ARightClickBelowTheLastLineOpensNoMenuButSetsTheFields) {
    Library({{"a", 1}, {"b", 2}});
    macroList.SelectLine(1);
    page.SelectMacro();
    EXPECT_FALSE(RightClickLine(5)); // three lines
    EXPECT_EQ(state.macros.selectedLine, 5);
    EXPECT_EQ(eventList.SelectedLine(), -1);
    EXPECT_EQ(state.editor.menu.menuMacro, 1);
    EXPECT_EQ(state.editor.menu.menuEvent, 0);
    EXPECT_EQ(state.editor.menu.menuLineCount, 3);

    EXPECT_TRUE(RightClickLine(2, 2)); // scrolled down two lines: the first line shown
    EXPECT_EQ(state.editor.menu.menuEvent, 1);
    EventListHit outside = kList;
    outside.x = kList.right + 5;
    outside.y = kList.top + 5;
    EXPECT_FALSE(page.OnRightButtonUp(outside));
    EXPECT_EQ(eventList.SelectedLine(), 0); // the line is still chosen
}

TEST_F(EventEditor, NothingHappensWhileRecording) {
    Library({{"m", 2}});
    RightClickLine(2);
    page.ToggleRecording();
    ASSERT_TRUE(state.macros.isRecording);
    EXPECT_FALSE(RightClickLine(0));
    Run(MenuCommand::InsertBefore, kLeftButtonCode, kActionPress);
    Run(MenuCommand::DeleteEvent);
    // Starting the recording emptied the macro, so the two events from the library are gone.
    EXPECT_EQ(Macro(0).eventCount, 0);
    EXPECT_TRUE(eventList.lines.empty());
}

TEST_F(EventEditor, CommandsWithoutAMacroDoNothing) {
    Library({});
    EXPECT_TRUE(RightClickLine(0));
    // The menu opens because the list is empty, but -1 marks that no macro is chosen. The insert
    // must then leave both record 0 and the macro count untouched.
    EXPECT_EQ(state.editor.menu.menuMacro, -1);
    Run(MenuCommand::InsertAfter, kLeftButtonCode, kActionPress);
    EXPECT_EQ(Macro(0).eventCount, 0);
    EXPECT_EQ(state.macros.userMacroCount(), 0);
}

} // namespace
