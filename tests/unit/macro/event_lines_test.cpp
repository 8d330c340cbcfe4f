/*
 * Checks how the events of a macro become lines of text: event lines at even indices with a delay
 * line between neighbours. The text and numbering functions are checked by value. The fixture then
 * fills macro 1 in MacroTables, passes its events one by one to AddEventLine and compares the
 * resulting lines, the down and up counters, the number of repaints and the selected line.
 */
#include <gtest/gtest.h>

#include "macro/LineList.h"
#include "macro/EventLines.h"
#include "macro/MacroTables.h"

namespace {

struct LineCase {
    MacroEvent event;
    std::string text;
};

class EventLineTextTest : public testing::TestWithParam<LineCase> {};

TEST_P(EventLineTextTest, ShowsArrowAndKeyName) {
    EXPECT_EQ(EventLineText(GetParam().event), GetParam().text);
}

// Action 1 gives the down arrow and 2 the up arrow, while 3 and 0 show the bare name. Code 53 has
// no name but still gets a line.
INSTANTIATE_TEST_SUITE_P(Cases, EventLineTextTest,
                         testing::Values(LineCase{{4, 1}, "[↓]A"}, LineCase{{29, 2}, "[↑]Z"},
                                         LineCase{{240, 1}, "[↓]L-KEY"},
                                         LineCase{{53, 2}, "[↑]NON-AVAILABLE"},
                                         LineCase{{44, 3}, "SPACE"}, LineCase{{44, 0}, "SPACE"}));

TEST(DelayLineText, FourSpacesNumberAndMs) {
    EXPECT_EQ(DelayLineText(0), "    0ms");
    EXPECT_EQ(DelayLineText(30), "    30ms");
    EXPECT_EQ(DelayLineText(65535), "    65535ms");
}

TEST(LineNumbering, EvenLinesAreEventsOddLinesDelays) {
    EXPECT_FALSE(IsDelayLine(0));
    EXPECT_TRUE(IsDelayLine(3));
    EXPECT_EQ(EventIndexOfLine(3), 1);
    EXPECT_EQ(EventIndexOfLine(4), 2);
    EXPECT_EQ(LineCountOfEvents(0), 0);
    EXPECT_EQ(LineCountOfEvents(3), 5);
    EXPECT_EQ(LastEventLine(0), 0);
    EXPECT_EQ(LastEventLine(3), 4);
}

class AddEventLineTest : public testing::Test {
protected:
    void SetUp() override {
        tables.EditUserMacro(1, [](MacroRecord& m) {
            m.eventCount = 3;
            m.events[0] = {224, 1}; // LCONTROL down
            m.events[1] = {6, 3};   // C with an action only a file can hold
            m.events[2] = {224, 2}; // LCONTROL up
            m.SetDelayAfter(0, 30);
            m.SetDelayAfter(1, 65535);
            m.SetDelayAfter(2, 99); // after the last event: not shown
        });
    }
    // Rebuilds the list the way the editor does.
    void Rebuild(int m) {
        // AddEventLine appends and counts on from what it finds, so list and counters must be
        // emptied first.
        list.Clear();
        tables.downLineCount = tables.upLineCount = 0;
        for (int k = 0; k < tables.userMacros()[m].eventCount; ++k)
            AddEventLine(tables, list, m, k, [this] { ++repaints; });
    }

    MacroTables tables;
    TextLines list;
    int repaints = 0;
};

TEST_F(AddEventLineTest, ThreeEventsMakeFiveLines) {
    tables.selectedLine = 3;
    Rebuild(1);
    EXPECT_EQ(list.lines, (std::vector<std::string>{"[↓]LCONTROL", "    30ms", "C", "    65535ms",
                                                    "[↑]LCONTROL"}));
    EXPECT_EQ(tables.downLineCount, 1);
    EXPECT_EQ(tables.upLineCount, 1); // the action-3 line counts for neither
    EXPECT_EQ(repaints, 3);
    EXPECT_EQ(list.selected, 3);
    EXPECT_EQ(list.LineText(3),
              DelayLineText(tables.userMacros()[1].DelayAfter(EventIndexOfLine(3))));
}

TEST_F(AddEventLineTest, WhileRecordingTheLastLineIsSelected) {
    tables.selectedLine = 0;
    tables.isRecording = true;
    Rebuild(1);
    EXPECT_EQ(list.selected, 4);
}

TEST_F(AddEventLineTest, IndicesOutsideTheTableAddNothing) {
    // Each pair steps just outside one bound: macros run from 0 to 12, events from 0 to 254.
    for (auto [m, k] : {std::pair{-1, 0}, {13, 0}, {1, -1}, {1, 255}})
        AddEventLine(tables, list, m, k, [this] { ++repaints; });
    EXPECT_TRUE(list.lines.empty());
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(tables.downLineCount + tables.upLineCount, 0);
}

} // namespace
