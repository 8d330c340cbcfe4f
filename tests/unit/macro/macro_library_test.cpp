/*
 * Checks how macro libraries travel between MacroTables and text files. A MacroRecord is encoded
 * as 1064 fields of three digits, stored under a numbered key in the [Macros] section next to
 * macroNum, and decoded again into the user or the constant table. The first tests look at the
 * text of a single value; the later ones save and load whole files in a temporary directory,
 * including missing keys, odd counts, absent files and a FIFO. The last ones cover the load at
 * startup, where the language picks the library, and an import on top of it.
 */
#include <gtest/gtest.h>

#include <random>

#include "Fifo.h"
#include "RecordingPrompts.h"
#include "TempDir.h"
#include "macro/KeyNames.h"
#include "macro/MacroLibrary.h"
#include "program/MacroFiles.h"
#include "macro/MacroTables.h"
#include "settings/IniStore.h"
#include "program/ProgramState.h"

namespace {

std::string Groups(std::initializer_list<const char*> groups) {
    std::string s;
    for (const char* g : groups)
        s += g;
    return s;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Every byte random, the key codes drawn from what recording, the editor
// and a load can produce (the image of VirtualKeyToUsage).
MacroRecord RandomRecord(std::mt19937& rng) {
    // Starting from raw bytes also fills the event slots beyond eventCount, which a save has to
    // keep too.
    MacroBytes b;
    for (auto& x : b)
        x = static_cast<uint8_t>(rng());
    MacroRecord r = FromBytes(b);
    for (auto& e : r.events)
        e.code = VirtualKeyToUsage(e.code);
    return r;
}

// The count is text and independent of the number of values, so a file can claim more or fewer
// macros than it holds, or carry a count such as "3x". Keys are numbered from 0.
std::string LibraryText(const std::string& macroNum, const std::vector<std::string>& values) {
    std::string text = "[Macros]\nmacroNum=" + macroNum + "\n";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += std::to_string(i) + "=" + values[i] + "\n";
    return text;
}

// The events press consecutive keys from code 4 on, each with a delay of 30 ms: 3 events give the
// codes 4, 5 and 6. With 0 events only the name and the repeat count are set.
MacroRecord Named(const std::string& name, int events) {
    MacroRecord r{};
    SetMacroName(r, name);
    r.SetRepeatCount(1);
    r.eventCount = static_cast<uint8_t>(events);
    for (int k = 0; k < events; ++k) {
        r.events[k] = {static_cast<uint8_t>(4 + k), kActionPress};
        r.SetDelayAfter(k, 30);
    }
    return r;
}

TEST(MacroValue, TheA1ExampleIsSpelledFieldByField) {
    MacroRecord r{};
    SetMacroName(r, "A1");
    r.SetRepeatCount(1);
    r.eventCount = 1;
    r.events[0] = {4, kActionPress};
    r.SetDelayAfter(0, 30);
    // The name takes 40 fields, low byte first, so "A1" is 065 000 049 000 and 36 zero fields.
    // Next come repeatEnabled, the two bytes of the repeat count and the event count. Each of the
    // 255 slots then has four fields: virtual key, action, delay low, delay high. Code 4 is
    // therefore written as 065, the virtual key of A. That makes 40 + 4 + 4 * 255 = 1064 fields.
    const std::string expected = Groups({"065", "000", "049", "000"}) + Repeat("000", 36) +
                                 Groups({"000", "001", "000", "001"}) +
                                 Groups({"065", "001", "030", "000"}) + Repeat("000", 254 * 4);
    // Guards the hand-built text itself, so that a miscounted group stops the test before the
    // comparison.
    ASSERT_EQ(expected.size(), 3192u);
    EXPECT_EQ(EncodeMacroValue(r), expected);
    EXPECT_EQ(DecodeMacroValue(expected), r);
}

struct FieldCase {
    const char* text;
    int repeatEnabled; // field 40, a plain byte
};

// Without this, googletest would print the struct as raw bytes. The quotes make leading blanks
// visible, as in "  7".
void PrintTo(const FieldCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class FieldTextTest : public testing::TestWithParam<FieldCase> {};

// Field 40 holds the text; field 41, right after it, holds 7 and must keep
// reading 7 whatever the text is made of.
TEST_P(FieldTextTest, ReadsLikeTheCLibraryAndKeepsTheLowByte) {
    std::string value(kMacroValueLength, '0');
    // Field 41 has to be set before field 40. A text such as "1é2" takes more than three bytes in
    // UTF-8 and lengthens the string, so an offset counted afterwards would miss field 41.
    value.replace(3 * 41, 3, "007");
    value.replace(3 * 40, 3, GetParam().text);
    const MacroRecord r = DecodeMacroValue(value);
    // Reading stops at the first character that is not a digit, so "1a2" gives 1. Only the low
    // byte is kept: 999 becomes 231, and "-01" is -1 and becomes 255.
    EXPECT_EQ(r.repeatEnabled, GetParam().repeatEnabled) << GetParam().text;
    // Shows that the text before it was counted as exactly three units; the lone byte \xFF must
    // count as one, or this field would be read from the wrong place.
    EXPECT_EQ(r.repeatCount[0], 7) << GetParam().text;
}

// Fields are three UTF-16 code units, as Windows reads the value: a character
// outside ASCII is one unit (two beyond the Basic Multilingual Plane) and a
// non-digit; ASCII digits are the only digits.
INSTANTIATE_TEST_SUITE_P(Cases, FieldTextTest,
                         testing::Values(FieldCase{"255", 255}, FieldCase{"999", 999 & 255},
                                         FieldCase{"256", 0}, FieldCase{"  7", 7},
                                         FieldCase{"\t12", 12}, FieldCase{"+12", 12},
                                         FieldCase{"-01", 255}, FieldCase{"1a2", 1},
                                         FieldCase{"abc", 0}, FieldCase{" - ", 0},
                                         FieldCase{"--1", 0}, FieldCase{"1é2", 1},
                                         FieldCase{"é12", 0}, FieldCase{"日本語", 0},
                                         FieldCase{"😀1", 0}, FieldCase{"１２３", 0},
                                         FieldCase{"12\xFF", 12}));

TEST(MacroValue, KeyFieldsAreVirtualKeys) {
    std::string value(kMacroValueLength, '0');
    // In the text the four fields of a slot stand together from field 44 on, so event k starts at
    // field 44 + 4 * k.
    value.replace(3 * 44, 6, "065001");       // event 0: 'A' down
    value.replace(3 * (44 + 4), 6, "192002"); // event 1: grave/tilde up
    value.replace(3 * (44 + 8), 3, "016");    // an unlisted virtual key passes through
    const MacroRecord r = DecodeMacroValue(value);
    EXPECT_EQ(r.events[0], (MacroEvent{4, 1}));
    // 192 is 0xC0, VK_OEM_3, which belongs to usage 0x32, or 50.
    EXPECT_EQ(r.events[1], (MacroEvent{50, 2}));
    EXPECT_EQ(r.events[2].code, 16);
}

TEST(MacroValue, ShortValuesLeaveTheRestZero) {
    // 3000 digits: fields 0..999 hold 7, fields 1000..1063 become 0.
    const MacroBytes b = ToBytes(DecodeMacroValue(Repeat("007", 1000)));
    MacroBytes full = ToBytes(DecodeMacroValue(Repeat("007", 1064)));
    int seven = 0;
    for (std::size_t i = 0; i < b.size(); ++i)
        seven += b[i] == 7;
    // The 1000 bytes do not lie in one piece. The text keeps the four fields of a slot together,
    // while the record holds all code and action pairs from byte 44 and all delays from byte 554.
    // The codes stay 7 because virtual key 7 is not a listed key.
    EXPECT_EQ(seven, 1000);
    // Field 999 is the high delay byte of slot 238 (record byte 555 + 2*238).
    EXPECT_EQ(b[555 + 2 * 238], 7);
    EXPECT_EQ(b[44 + 2 * 239], 0); // field 1000: code of slot 239
    EXPECT_EQ(full[1063], 7);

    // A value of exactly 3192 digits loads its last field whole, one digit
    // fewer reads the last field from two characters.
    std::string value(kMacroValueLength, '0');
    // The last field is the high delay byte of slot 254, so 255 gives 0xFF00.
    value.replace(kMacroValueLength - 3, 3, "255");
    EXPECT_EQ(DecodeMacroValue(value).DelayAfter(254), 0xFF00);
    value.pop_back();
    // The last field is now "25", which is read as 25 and not padded to 250.
    EXPECT_EQ(DecodeMacroValue(value).DelayAfter(254), 25 << 8);
    EXPECT_EQ(DecodeMacroValue(""), MacroRecord{});
}

class MacroLibraryFileTest : public testing::Test {
protected:
    // Returns the path of the written file, ready to be passed to a load.
    std::string Write(const std::string& text) { return dir.Write("lib.dat", text); }

    TempDir dir;
    RecordingPrompts prompts;
    MacroTables tables;
};

TEST_F(MacroLibraryFileTest, SaveThenLoadKeepsEveryByte) {
    // The fixed seed gives the same records on each run, so a failure can be repeated.
    std::mt19937 rng(4);
    std::vector<MacroRecord> library;
    for (int i = 0; i < kUserMacroLimit; ++i)
        library.push_back(RandomRecord(rng));
    // The emoji needs two UTF-16 units, so the name also tests that a surrogate pair survives.
    SetMacroName(library[3], "宏 №1 😀");
    tables.EditUserLibrary(
        [&](auto slots) { std::copy(library.begin(), library.end(), slots.begin()); });
    // The count is kept apart from the slots, and filling them does not set it; the save writes it
    // as macroNum.
    tables.SetUserMacroCount(kUserMacroLimit);
    const std::string path = dir.File("lib.dat");
    ASSERT_TRUE(SaveMacroLibrary(tables, path));

    // Loading into fresh tables ensures that matching bytes can only have come from the file.
    MacroTables loaded;
    LoadMacroLibrary(loaded, path, prompts);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(loaded.userMacroCount(), kUserMacroLimit);
    // A load makes the last loaded macro the current one.
    EXPECT_EQ(loaded.currentMacro, kUserMacroLimit - 1);
    for (int i = 0; i < kUserMacroLimit; ++i)
        EXPECT_EQ(ToBytes(loaded.userMacros()[i]), ToBytes(library[i])) << "record " << i;
    EXPECT_EQ(MacroNameUtf8(loaded.userMacros()[3]), "宏 №1 😀");
    EXPECT_EQ(loaded.userMacros()[kBlankMacroSlot], MacroRecord{});
}

struct LossyCase {
    uint8_t saved;
    uint8_t loaded;
};

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class LossyKeyCodeTest : public MacroLibraryFileTest,
                         public testing::WithParamInterface<LossyCase> {};

// Codes no recording or load produces pass through the conversions and come
// back as the key whose virtual-key code they equal.
TEST_P(LossyKeyCodeTest, ComesBackAsTheKeyOfThatVirtualKey) {
    tables.EditUserMacro(0, [](MacroRecord& m) {
        m.eventCount = 1;
        m.events[0] = {GetParam().saved, kActionPress};
    });
    tables.SetUserMacroCount(1);
    SaveMacroLibrary(tables, dir.File("lib.dat"));
    MacroTables loaded;
    LoadMacroLibrary(loaded, dir.File("lib.dat"), prompts);
    // The save writes 118 unchanged, and the load reads it as VK_F7, usage 64. Likewise 53 is the
    // virtual key '5', usage 34, and 120 is VK_F9, usage 66.
    EXPECT_EQ(loaded.userMacros()[0].events[0].code, GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(Cases, LossyKeyCodeTest,
                         testing::Values(LossyCase{118, 64}, LossyCase{53, 34},
                                         LossyCase{120, 66}));

TEST_F(MacroLibraryFileTest, SavingFewerMacrosLeavesTheOldKeys) {
    const std::string path = dir.File("lib.dat");
    tables.EditUserLibrary([](auto slots) {
        for (int i = 0; i < 5; ++i)
            slots[i] = Named("m" + std::to_string(i), i + 1);
    });
    tables.SetUserMacroCount(5);
    SaveMacroLibrary(tables, path);
    const std::string key4 = ini::ReadString(path, "Macros", "4", kMacroValueLength);
    // The second save goes into the same file with a smaller count. It updates macroNum but does
    // not remove keys 3 and 4.
    tables.SetUserMacroCount(3);
    SaveMacroLibrary(tables, path);

    EXPECT_EQ(ini::ReadInt(path, "Macros", "macroNum", 2), 3);
    EXPECT_EQ(ini::ReadString(path, "Macros", "3", kMacroValueLength).size(), kMacroValueLength);
    EXPECT_EQ(ini::ReadString(path, "Macros", "4", kMacroValueLength), key4);
    MacroTables loaded;
    LoadMacroLibrary(loaded, path, prompts);
    // The load follows macroNum and not the keys it could find: five are in the file, three are
    // loaded.
    EXPECT_EQ(loaded.userMacroCount(), 3);
}

struct CountCase {
    const char* macroNum;
    // Set apart from macroNum so that a file can hold more keys than its count asks for.
    int keysInFile;
    int userCount;  // what the user table loads
    // Differs from userCount only when more than 12 macros are asked for: the user table takes 12
    // and the constant table 13.
    int constCount; // what the constant table loads
};

class MacroCountTest : public MacroLibraryFileTest,
                       public testing::WithParamInterface<CountCase> {};

// "macroNum" counts with its first two characters and is kept inside the
// tables: a negative count loads nothing, a larger one what fits.
TEST_P(MacroCountTest, LoadsWhatFitsTheTable) {
    const CountCase& c = GetParam();
    std::vector<std::string> values;
    for (int i = 0; i < c.keysInFile; ++i)
        values.push_back(EncodeMacroValue(Named("file" + std::to_string(i), 1)));
    const std::string path = Write(LibraryText(c.macroNum, values));
    // Fills both tables beforehand, so that a slot the load left alone can be told from one it
    // wrote.
    const MacroRecord old = Named("old", 2);
    tables.EditUserLibrary([&](auto slots) { std::fill(slots.begin(), slots.end(), old); });
    tables.EditConstMacros([&](MacroTable& slots) { slots.fill(old); });
    // A value other than 0 shows that a load of no macros resets the index too.
    tables.currentMacro = 7;

    LoadMacroLibrary(tables, path, prompts);
    // Runs second on the same file and must leave currentMacro alone: with a count of 13 the index
    // stays 11, from the 12 user macros, and does not become 12.
    LoadConstantMacros(tables, path, prompts);

    EXPECT_EQ(tables.userMacroCount(), c.userCount) << c.macroNum;
    // With nothing loaded the index is 0, not -1, so it stays a usable slot number.
    EXPECT_EQ(tables.currentMacro, c.userCount > 0 ? c.userCount - 1 : 0) << c.macroNum;
    EXPECT_EQ(tables.constMacroCount(), c.constCount) << c.macroNum;
    for (int i = 0; i < kUserMacroLimit; ++i) {
        const std::string expected = i < c.userCount ? "file" + std::to_string(i) : "old";
        EXPECT_EQ(MacroNameUtf8(tables.userMacros()[i]), expected) << c.macroNum << " slot " << i;
    }
    // The blank slot is outside the range that EditUserLibrary hands out, so neither the fill with
    // "old" nor the load reaches it.
    EXPECT_EQ(tables.userMacros()[kBlankMacroSlot], MacroRecord{});
    for (int i = 0; i < kMacroSlots; ++i) {
        const std::string expected = i < c.constCount ? "file" + std::to_string(i) : "old";
        EXPECT_EQ(MacroNameUtf8(tables.constMacros()[i]), expected) << c.macroNum << " const " << i;
    }
    EXPECT_TRUE(prompts.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MacroCountTest,
                         testing::Values(CountCase{"0", 3, 0, 0}, CountCase{"", 3, 0, 0},
                                         CountCase{"5", 5, 5, 5}, CountCase{"3x", 5, 3, 3},
                                         CountCase{"12", 13, 12, 12}, CountCase{"13", 13, 12, 13},
                                         CountCase{"99", 14, 12, 13},
                                         // "120" counts as 12 (two characters)
                                         CountCase{"120", 14, 12, 12}, CountCase{"-5", 5, 0, 0},
                                         CountCase{"-1", 5, 0, 0}));

TEST_F(MacroLibraryFileTest, AMissingKeyLoadsAZeroRecord) {
    const std::string path =
        Write(LibraryText("2", {EncodeMacroValue(Named("first", 1))}) + "junk=1\n");
    // Slot 1 holds a macro beforehand, to show that a missing key inside the count overwrites it
    // and does not leave it as it was.
    tables.EditUserMacro(1, [](MacroRecord& m) { m = Named("old", 3); });
    LoadMacroLibrary(tables, path, prompts);
    EXPECT_EQ(tables.userMacroCount(), 2);
    EXPECT_EQ(MacroNameUtf8(tables.userMacros()[0]), "first");
    // The same result as decoding an empty value. The "junk=1" line does not count as key 1.
    EXPECT_EQ(tables.userMacros()[1], MacroRecord{});
}

TEST_F(MacroLibraryFileTest, AMissingFileIsReportedAndLoadsNothing) {
    tables.EditUserMacro(0, [](MacroRecord& m) { m = Named("kept", 1); });
    // The count and the index start above zero so that their reset by the failed load can be seen.
    tables.SetUserMacroCount(4);
    tables.currentMacro = 3;
    LoadMacroLibrary(tables, dir.File("absent.dat"), prompts);
    LoadConstantMacros(tables, dir.File("absent2.dat"), prompts);
    // An assertion, because the lines below index into the messages; each of the two loads must
    // report once.
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, "找不到配置文件");
    EXPECT_FALSE(prompts.messages[0].title.empty());
    EXPECT_EQ(tables.userMacroCount(), 0);
    EXPECT_EQ(tables.constMacroCount(), 0);
    EXPECT_EQ(tables.currentMacro, 0);
    // Only the count is cleared. The records themselves stay in their slots.
    EXPECT_EQ(MacroNameUtf8(tables.userMacros()[0]), "kept");
    // Looking for the library must not create it.
    EXPECT_FALSE(std::filesystem::exists(dir.File("absent.dat")));
}

// A FIFO at the library's path is there but unreadable: nothing waits on it,
// nothing loads from it, and an export does not write into it.
TEST_F(MacroLibraryFileTest, AFifoLoadsNothingAndIsNotWaitedOn) {
    const std::string path = dir.File("lib.dat");
    Fifo fifo(path);
    ASSERT_TRUE(fifo.made());
    tables.SetUserMacroCount(4);
    // Opening a FIFO for reading normally blocks until a writer appears, so the load has to find
    // out what the path is before it reads.
    EXPECT_TRUE(fifo.Finishes([&] { LoadMacroLibrary(tables, path, prompts); }));
    EXPECT_TRUE(fifo.Finishes([&] { LoadConstantMacros(tables, path, prompts); }));
    EXPECT_EQ(tables.userMacroCount(), 0);
    EXPECT_EQ(tables.constMacroCount(), 0);
    // Starts as true so that the false below can only come from SaveMacroLibrary.
    bool saved = true;
    EXPECT_TRUE(fifo.Finishes([&] { saved = SaveMacroLibrary(tables, path); }));
    EXPECT_FALSE(saved);
    // The failed save must not have replaced the FIFO with a regular file either.
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

TEST_F(MacroLibraryFileTest, ExportIntoAnUnwritablePlaceFails) {
    ProgramState state;
    state.macros.SetUserMacroCount(1);
    // The parent folders do not exist; the save reports failure and the caller has to check the
    // result.
    EXPECT_FALSE(SaveMacroLibrary(state.macros, dir.File("no/such/folder/x.dat")));
}

// The three files hold 2, 1 and 8 macros, so the counts alone tell which file went into which
// table.
class StartupMacrosTest : public MacroLibraryFileTest {
protected:
    void SetUp() override {
        // Comes before any load, because LoadStartupMacros takes no folder and finds its files
        // through the state.
        SetProgramPaths(state, dir.path().string());
        dir.Write("Macro_EN.dat", LibraryText("2", {EncodeMacroValue(Named("en0", 1)),
                                                    EncodeMacroValue(Named("en1", 4))}));
        dir.Write("Macro_CN.dat", LibraryText("1", {EncodeMacroValue(Named("中文", 0))}));
        dir.Write("constMacro.dat",
                  LibraryText("8", std::vector<std::string>(8, EncodeMacroValue(Named("c", 2)))));
    }
    ProgramState state;
};

TEST_F(StartupMacrosTest, LoadsTheLibraryOfTheLanguageAndTheConstants) {
    state.language = 1;
    LoadStartupMacros(state, prompts);
    // A separate step after the load, since it depends on the macro the load made current. That is
    // macro 1 with 4 events, whose last event line is 2 * (4 - 1) = 6.
    PutEditorOnLastLine(state.macros);
    EXPECT_EQ(state.macroLibraryPath, dir.File("Macro_EN.dat"));
    EXPECT_EQ(state.macros.userMacroCount(), 2);
    EXPECT_EQ(state.macros.currentMacro, 1);
    EXPECT_EQ(state.macros.selectedLine, 6); // last event line of a 4-event macro
    EXPECT_EQ(state.macros.constMacroCount(), 8);
    EXPECT_TRUE(prompts.messages.empty());

    state.language = 0;
    LoadStartupMacros(state, prompts);
    PutEditorOnLastLine(state.macros);
    EXPECT_EQ(MacroNameUtf8(state.macros.userMacros()[0]), "中文");
    EXPECT_EQ(state.macros.selectedLine, 0); // no events
}

TEST_F(StartupMacrosTest, ImportLeavesTheLibraryFileAlone) {
    state.language = 1;
    LoadStartupMacros(state, prompts);
    const std::string before = TempDir::Read(state.macroLibraryPath);
    const std::string other =
        dir.Write("other.dat", LibraryText("1", {EncodeMacroValue(Named("imp", 1))}));
    // An import is a plain load into the tables. Only the startup load sets macroLibraryPath, so
    // the path still names the language's library afterwards.
    LoadMacroLibrary(state.macros, other, prompts);
    EXPECT_EQ(state.macroLibraryPath, dir.File("Macro_EN.dat"));
    EXPECT_EQ(MacroNameUtf8(state.macros.userMacros()[0]), "imp");
    EXPECT_EQ(state.macros.userMacroCount(), 1);
    // Compares the whole text, so even a rewrite that kept the macros but changed the layout would
    // be noticed.
    EXPECT_EQ(TempDir::Read(state.macroLibraryPath), before);

    // Exports the imported macro and reads it into fresh tables, which closes the circle from file
    // to tables to file.
    ASSERT_TRUE(SaveMacroLibrary(state.macros, dir.File("out.dat")));
    MacroTables back;
    LoadMacroLibrary(back, dir.File("out.dat"), prompts);
    EXPECT_EQ(back.userMacroCount(), 1);
    EXPECT_EQ(back.userMacros()[0], state.macros.userMacros()[0]);
}

} // namespace
