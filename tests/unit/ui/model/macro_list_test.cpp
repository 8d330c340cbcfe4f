/*
 * Drives the macro page through the controls of a fixture: a test loads a library, changes a field
 * or the selected line, runs a page command, and compares the controls with the macro tables. The
 * rule behind most checks is that the current macro, the selected line, the name field and the
 * event lines describe the same macro after a command. Selecting a line does not by itself change
 * the page, so SelectMacro has to follow it. Applying the repeat count also writes the library
 * file, which is read back into separate tables.
 */
#include <gtest/gtest.h>

#include "MacroPageFixture.h"
#include "macro/EventLines.h"
#include "macro/MacroLibrary.h"
#include "RecordingPrompts.h"

namespace {

using MacroList = MacroPageFixture;

TEST_F(MacroList, RebuildShowsEveryNameAndKeepsTheCurrentMacroInsideTheList) {
    // Set before the library is loaded, because loading rebuilds the list. With five macros the
    // last index is 4, so 7 is brought down to it, and the two events of "e" then show as three
    // lines.
    state.macros.currentMacro = 7;
    Library({{"a", 1}, {"b", 2}, {"c", 0}, {"d", 3}, {"e", 2}});
    EXPECT_EQ(MacroNames(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(state.macros.currentMacro, 4);
    EXPECT_EQ(macroList.SelectedLine(), 4);
    EXPECT_EQ(nameField.text, "e");
    EXPECT_EQ(eventList.LineCount(), 3);
}

// With no macros there is no line to select and no name to show, so the rebuild stops at the list
// and keeps what was typed. Deleting the last macro differs: it does clear the name.
TEST_F(MacroList, RebuildOfAnEmptyLibraryLeavesTheOtherControlsAlone) {
    nameField.text = "kept";
    Library({});
    EXPECT_TRUE(macroList.lines.empty());
    EXPECT_EQ(macroList.SelectedLine(), -1);
    EXPECT_EQ(nameField.text, "kept");
}

// The last argument is the number of macros searched, and the same number comes back when nothing
// matches, so callers compare the result with the count. Of two equal names the lower index wins.
TEST_F(MacroList, FindByNameIsExactAndCaseSensitive) {
    Library({{"Copy", 0}, {"copy", 0}, {"Copy", 1}});
    EXPECT_EQ(FindMacroByName(state.macros, "copy", 3), 1);
    EXPECT_EQ(FindMacroByName(state.macros, "Copy", 3), 0);
    EXPECT_EQ(FindMacroByName(state.macros, "Cop", 3), 3);
    // Slot 1 does hold "copy", but the 1 returned here is the count and means not found.
    EXPECT_EQ(FindMacroByName(state.macros, "copy", 1), 1); // only below the count
}

TEST_F(MacroList, AddAppendsANewEmptyMacroAndSelectsIt) {
    Library({{"a", 2}});
    // The slot still holds a macro of a larger library loaded before.
    state.macros.EditUserMacro(1, [](MacroRecord& r) {
        SetMacroName(r, "old");
        r.eventCount = 9;
        r.repeatEnabled = 1;
        r.SetRepeatCount(40);
    });
    nameField.text = "new one";
    page.AddMacro();
    EXPECT_EQ(state.macros.userMacroCount(), 2);
    EXPECT_EQ(MacroNames(), (std::vector<std::string>{"a", "new one"}));
    EXPECT_EQ(macroList.SelectedLine(), 1);
    EXPECT_EQ(state.macros.currentMacro, 1);
    EXPECT_EQ(MacroNameUtf8(Macro(1)), "new one");
    EXPECT_EQ(Macro(1).eventCount, 0);
    EXPECT_EQ(Macro(1).repeatEnabled, 0);
    EXPECT_EQ(Macro(1).RepeatCount(), 1);
    EXPECT_TRUE(eventList.lines.empty());
    EXPECT_EQ(state.macros.downLineCount + state.macros.upLineCount, 0);
    EXPECT_EQ(repeatField.text, "1");
    EXPECT_FALSE(repeatField.enabled);
}

// The name is cut before it is looked up. If the full 26 letters were compared with the stored 19,
// the second call would find no match and add a duplicate.
TEST_F(MacroList, AddCutsALongNameToNineteenCharacters) {
    Library({});
    nameField.text = "abcdefghijklmnopqrstuvwxyz";
    page.AddMacro();
    EXPECT_EQ(MacroNames(), (std::vector<std::string>{"abcdefghijklmnopqrs"}));
    // The same long text now finds that macro instead of adding another.
    page.AddMacro();
    EXPECT_EQ(state.macros.userMacroCount(), 1);
}

TEST_F(MacroList, AddWithAnEmptyNameOrTwelveMacrosDoesNothing) {
    Library({{"a", 1}});
    nameField.text = "";
    page.AddMacro();
    EXPECT_EQ(state.macros.userMacroCount(), 1);

    Library({{"0", 0}, {"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0},
             {"6", 0}, {"7", 0}, {"8", 0}, {"9", 0}, {"10", 0}, {"11", 0}});
    // With twelve macros the list is full, and one more record must not be written beyond them.
    // The copy taken here shows that the blank slot keeps its contents.
    const MacroRecord blank = Macro(kBlankMacroSlot);
    nameField.text = "twelfth";
    page.AddMacro();
    EXPECT_EQ(state.macros.userMacroCount(), 12);
    EXPECT_EQ(macroList.LineCount(), 12);
    EXPECT_EQ(Macro(kBlankMacroSlot), blank);
}

TEST_F(MacroList, AddAnExistingNameMakesItCurrentAndShowsIt) {
    Library({{"a", 3}, {"b", 1}, {"c", 2}});
    const std::vector<std::string> aLines = eventList.lines;
    // Moves the page to macro c first, so that the event list no longer holds a's lines. Without
    // this step the final comparison would pass even if adding an existing name did not refresh
    // the events.
    macroList.SelectLine(2);
    page.SelectMacro();
    ASSERT_EQ(eventList.lines.size(), 3u); // macro c's
    nameField.text = "a";
    page.AddMacro();
    EXPECT_EQ(state.macros.userMacroCount(), 3);
    EXPECT_EQ(state.macros.currentMacro, 0);
    EXPECT_EQ(macroList.SelectedLine(), 0);
    EXPECT_EQ(eventList.lines, aLines) << "the macro made current is the one shown";
    EXPECT_EQ(nameField.text, "a");
}

struct DeleteCase {
    int selected;
    std::vector<std::string> names; // left in the list
    // An index into names as well as the expected line. It is the deleted index less one, held at
    // 0: deleting 2 selects 1, while deleting 1 or 0 selects 0.
    int nowSelected;
};

class DeleteMacroTest : public MacroPageFixture, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteMacroTest, MovesTheLaterMacrosDownAndSelectsTheOneBefore) {
    Library({{"a", 1}, {"b", 2}, {"c", 3}});
    macroList.SelectLine(GetParam().selected);
    page.SelectMacro();
    page.DeleteMacro();
    EXPECT_EQ(MacroNames(), GetParam().names);
    EXPECT_EQ(state.macros.userMacroCount(), 2);
    EXPECT_EQ(macroList.SelectedLine(), GetParam().nowSelected);
    EXPECT_EQ(state.macros.currentMacro, GetParam().nowSelected);
    EXPECT_EQ(nameField.text, GetParam().names[GetParam().nowSelected]);
    // The line count is worked out from the record now selected, so event lines left over from the
    // deleted macro show up as a mismatch. Slot 2 is the freed one in all three cases, since the
    // later macros move down to fill the gap.
    EXPECT_EQ(eventList.LineCount(), LineCountOfEvents(Macro(GetParam().nowSelected).eventCount));
    // The freed slot plays as empty: repeat off, once, no events.
    EXPECT_EQ(Macro(2).eventCount, 0);
    EXPECT_EQ(Macro(2).repeatEnabled, 0);
    EXPECT_EQ(Macro(2).RepeatCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteMacroTest,
                         testing::Values(DeleteCase{0, {"b", "c"}, 0}, DeleteCase{1, {"a", "c"}, 0},
                                         DeleteCase{2, {"a", "b"}, 1}));

TEST_F(MacroList, DeletingTheOnlyMacroEmptiesThePage) {
    Library({{"only", 3}});
    // Values other than the defaults, so that the reset to "1" and disabled can be told from a
    // field left untouched.
    repeatField.text = "9";
    repeatField.enabled = true;
    page.DeleteMacro();
    EXPECT_EQ(state.macros.userMacroCount(), 0);
    EXPECT_TRUE(macroList.lines.empty());
    EXPECT_TRUE(eventList.lines.empty());
    EXPECT_EQ(nameField.text, "");
    EXPECT_EQ(repeatField.text, "1");
    EXPECT_FALSE(repeatField.enabled);
    page.DeleteMacro(); // an empty list: nothing
    EXPECT_EQ(state.macros.userMacroCount(), 0);
}

// The stored count is held to 1 to 65535: "70000" becomes 65535, and "0", "-5" and text without a
// number become 1. Reading stops at the first character that is not part of the number, so " 12x"
// gives 12, and as that is in range the field keeps the text as typed.
struct ApplyCase {
    const char* typed;
    uint16_t stored;
    const char* shown;
};

class ApplyRepeatCountTest : public MacroPageFixture, public testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyRepeatCountTest, StoresTheCountInRangeAndWritesTheLibrary) {
    Library({{"a", 1}});
    repeatField.text = GetParam().typed;
    EXPECT_TRUE(page.ApplyRepeatCount());
    EXPECT_EQ(Macro(0).RepeatCount(), GetParam().stored);
    EXPECT_EQ(repeatField.text, GetParam().shown);
    // Fresh tables take their macros from the file alone, so the comparison proves that the record
    // was written and not just changed in memory.
    MacroTables reread;
    RecordingPrompts prompts;
    LoadMacroLibrary(reread, state.macroLibraryPath, prompts);
    EXPECT_EQ(reread.userMacroCount(), 1);
    EXPECT_EQ(reread.userMacros()[0], Macro(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyRepeatCountTest,
                         testing::Values(ApplyCase{"0", 1, "1"}, ApplyCase{"70000", 65535, "65535"},
                                         ApplyCase{"abc", 1, "1"}, ApplyCase{" 12x", 12, " 12x"},
                                         ApplyCase{"-5", 1, "1"}, ApplyCase{"65535", 65535, "65535"}));

TEST_F(MacroList, ApplyReportsALibraryThatCannotBeWritten) {
    Library({{"a", 1}});
    // The folder does not exist, so the file cannot be created. The count goes into the record
    // before the write is tried, and the false result concerns the file alone.
    state.macroLibraryPath = dir.File("missing-folder/Macro_EN.dat");
    repeatField.text = "3";
    EXPECT_FALSE(page.ApplyRepeatCount());
    EXPECT_EQ(Macro(0).RepeatCount(), 3); // kept in memory for a later Apply
}

TEST_F(MacroList, RepeatAndHoldModeExcludeEachOther) {
    Library({{"a", 1}});
    state.macros.EditUserMacro(0, [](MacroRecord& r) { r.SetRepeatCount(7); });
    // Hold mode belongs to the profile, while repeat is a flag of the macro, so turning either one
    // on must clear a value kept in a different place.
    state.profile.MACRO_MODE2 = 1;

    page.ToggleRepeat();
    EXPECT_EQ(Macro(0).repeatEnabled, 1);
    EXPECT_EQ(state.profile.MACRO_MODE2, 0);
    EXPECT_EQ(repeatField.text, "7");
    EXPECT_TRUE(repeatField.enabled);

    page.ToggleHoldMode();
    EXPECT_EQ(state.profile.MACRO_MODE2, 1);
    EXPECT_EQ(Macro(0).repeatEnabled, 0);
    EXPECT_TRUE(repeatField.enabled); // follows at the next rebuild
    // Turning hold mode on clears the macro's flag but leaves the field as it was. The rebuild
    // brings the two together, and with repeat off the field shows "1" instead of the 7 set
    // earlier.
    page.RebuildEventList(0);
    EXPECT_EQ(repeatField.text, "1");
    EXPECT_FALSE(repeatField.enabled);

    page.ToggleHoldMode();
    EXPECT_EQ(state.profile.MACRO_MODE2, 0);
    // Both modes are off here, so the two calls switch repeat on and off again. Unlike the change
    // of hold mode, this updates the field at once.
    page.ToggleRepeat();
    page.ToggleRepeat();
    EXPECT_EQ(Macro(0).repeatEnabled, 0);
    EXPECT_EQ(repeatField.text, "1");
    EXPECT_FALSE(repeatField.enabled);
}

TEST_F(MacroList, ControlsKeptInMemoryWhileThePageIsNotShown) {
    Library({{"a", 1}, {"b", 1}});
    macroList.SelectLine(1);
    page.SelectMacro();
    page.Detach();
    state.macros.currentMacro = 0;
    page.RebuildMacroList(); // must not touch the page's controls
    EXPECT_EQ(macroList.SelectedLine(), 1);
    page.Attach({&repeatField, &nameField, &macroList, &eventList});
    page.RebuildMacroList();
    EXPECT_EQ(macroList.SelectedLine(), 0);
    EXPECT_EQ(nameField.text, "a");
}

} // namespace
