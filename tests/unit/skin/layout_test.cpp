/*
 * Checks how the text of skin layout INI files becomes rectangles, captions and names, from
 * splitting a single value to the bar painted from it. The helpers without file access are tested
 * first, on tables of values. The file tests then write small INI files into a temporary folder,
 * load them into a ProgramState and inspect its skin. The loaders receive a reporter that records
 * messages and counts exits, so a failure that would end the program can be observed and the test
 * goes on. GoogleTest builds a fresh fixture for each test, so files, counters and loaded layouts
 * do not carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>

#include "Fifo.h"
#include "RecordingPrompts.h"
#include "TempDir.h"
#include "program/ProgramState.h"
#include "settings/IniStore.h"
#include "skin/Layout.h"
#include "ui/model/PaintPlan.h"

namespace {

// ---------------------------------------------------------------------------
// Splitting and number conversion

struct SplitCase {
    const char* value;
    // Compared as a whole, so fields the value does not reach must be empty strings. The order is
    // a leading name, four numbers, the caption and a spare.
    LayoutFields fields;
};

class SplitLayoutValueTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLayoutValueTest, GivesTheSevenFields) {
    EXPECT_EQ(SplitLayoutValue(GetParam().value), GetParam().fields);
}

// A value with n commas fills n + 1 fields up to the seventh: "a,1,2" fills three, and six bare
// commas give exactly seven empty ones.
INSTANTIATE_TEST_SUITE_P(
    Values, SplitLayoutValueTest,
    ::testing::Values(
        SplitCase{"10,20,30,40,50,Apply,spare", {"10", "20", "30", "40", "50", "Apply", "spare"}},
        SplitCase{"Left click", {"Left click", "", "", "", "", "", ""}},
        SplitCase{"", {"", "", "", "", "", "", ""}},
        // Seven commas: the surplus stays in the last field.
        SplitCase{"a,1,2,3,4,Cap,x,y", {"a", "1", "2", "3", "4", "Cap", "x,y"}},
        SplitCase{",,,,,,", {"", "", "", "", "", "", ""}},
        // Fewer commas than a position value has: the rest stays empty.
        SplitCase{"a,1,2", {"a", "1", "2", "", "", "", ""}},
        SplitCase{"保存,5,6,70,28,保存设置,0", {"保存", "5", "6", "70", "28", "保存设置", "0"}}));

struct IntCase {
    const char* text;
    int32_t value;
};

class LayoutIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(LayoutIntTest, FollowsTheCLibraryRules) {
    // Layout numbers are read by the settings store's reader of C-library integers.
    EXPECT_EQ(ini::ParseInt(GetParam().text), GetParam().value);
}

// Leading blanks and one sign are accepted, then digits up to the first other character, so "4 2"
// is 4. A sign must touch its digits, which makes " - 3" zero. The twenty-digit values do not fit
// 64 bits either: clamping to a 64-bit limit and then cutting to 32 bits would turn the positive
// one into -1, so the clamp has to be at the 32-bit range.
INSTANTIATE_TEST_SUITE_P(Values, LayoutIntTest,
                         ::testing::Values(IntCase{"42", 42}, IntCase{"  \t-12px", -12},
                                           IntCase{"+7", 7}, IntCase{"4 2", 4},
                                           IntCase{"abc", 0}, IntCase{"", 0}, IntCase{"-", 0},
                                           IntCase{" - 3", 0}, IntCase{"2147483647", INT32_MAX},
                                           IntCase{"99999999999999999999", INT32_MAX},
                                           IntCase{"-99999999999999999999", INT32_MIN}));

TEST(LayoutEntry, HugeNumbersNeverWrapAround) {
    // In 32 bits the right edge, INT32_MAX - 5 + INT32_MAX, would wrap to -7 and the point tested
    // next would fall outside.
    const LayoutEntry far{INT32_MAX - 5, INT32_MAX - 5, INT32_MAX, INT32_MAX, ""};
    EXPECT_TRUE(far.Contains(INT32_MAX - 1, INT32_MAX - 1));
    EXPECT_FALSE(far.Contains(0, 0));
    // A negative width is not mirrored: x = 5 lies between -10 and 10 but is still outside, and so
    // is the left edge itself.
    const LayoutEntry negative{10, 10, -20, 5, ""};
    EXPECT_TRUE(negative.IsEmpty());
    EXPECT_FALSE(negative.Contains(5, 12));
    EXPECT_FALSE(negative.Contains(10, 12));
}

TEST(LayoutTables, ReadsOutsideATableGiveNothing) {
    MainLayout table{};
    table[3].caption = "Apply";
    EXPECT_EQ(EntryAt(table, 3).caption, "Apply");
    EXPECT_TRUE(EntryAt(table, -1).IsEmpty());
    // The table size is the first index past the end, so this catches a bound check that is off by
    // one.
    EXPECT_TRUE(EntryAt(table, kMainLayoutSize).IsEmpty());
    FunctionNames names{};
    names[54] = "last";
    EXPECT_EQ(FunctionNameAt(names, 54), "last");
    EXPECT_EQ(FunctionNameAt(names, 55), "");
    EXPECT_EQ(FunctionNameAt(names, -3), "");
}

// ---------------------------------------------------------------------------
// Loading from files

class LayoutFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The loaders are later given state.skinsDir, so the paths must be set before a test loads
        // anything.
        SetProgramPaths(state, dir.path().string());
        std::filesystem::create_directories(dir.path() / "skins/INI_EN");
        std::filesystem::create_directories(dir.path() / "skins/INI_CN");
    }
    void Write(const std::string& relative, const std::string& text) {
        dir.Write("skins/" + relative, text);
    }
    // Writes a complete, minimal set of layout files for one language.
    void WriteAll(bool english, const std::string& mainExtra = "") {
        const std::string lang = english ? "INI_EN/" : "INI_CN/";
        const std::string suffix = english ? "_en" : "";
        // mainExtra lands inside [BUTTONPOS]. It can add more keys there or open a section of its
        // own, as the function name test does. Each line in it needs its own newline.
        Write(lang + "skin_main" + suffix + ".ini",
              "[BUTTONPOS]\n0=save,1,2,3,4," + std::string(english ? "Save" : "保存") +
                  ",0\n" + mainExtra);
        Write(lang + "skin_color" + suffix + ".ini", "[BUTTONPOS]\n0=mode,5,6,7,8,Mode,0\n");
        Write(lang + "skin_advance" + suffix + ".ini", "[BUTTONPOS]\n0=imp,9,9,9,9,Import,0\n");
        // The warning layout is filled at key 2, where the other files use key 0, so tests look at
        // warningLayout[2].
        Write(lang + "LBWarning" + suffix + ".ini", "[BUTTONPOS]\n2=text,0,0,10,10,Warn,0\n");
    }
    LayoutReporter Reporter() {
        // The exit callback returns here, so a loader must stop and return false by itself after
        // calling it. It captures the fixture, and a new reporter is made for each load.
        return {prompts, [this] { ++exits; }};
    }

    TempDir dir;
    ProgramState state;
    RecordingPrompts prompts;
    int exits = 0;
};

TEST_F(LayoutFiles, PositionValueGivesAreaAndCaption) {
    WriteAll(false, "5=10,20,30,40,50,Caption text,ignored\n");
    ASSERT_TRUE(LoadMainLayout(state.skin, state.skinsDir, state.language, Reporter()));
    const LayoutEntry& e = state.skin.mainLayout[5];
    // The leading 10 is the name field and is dropped; the area starts at the second field, and
    // the seventh is not kept.
    EXPECT_EQ(e, (LayoutEntry{20, 30, 40, 50, "Caption text"}));
    EXPECT_EQ(state.skin.mainLayout[0], (LayoutEntry{1, 2, 3, 4, "保存"}));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(exits, 0);
}

TEST_F(LayoutFiles, SevenCommasWarnOnceAndKeepTheFirstFields) {
    WriteAll(false, "7=a,1,2,3,4,Cap,x,y\n");
    ASSERT_TRUE(LoadMainLayout(state.skin, state.skinsDir, state.language, Reporter()));
    // Asserted, not just expected, because the next line indexes the first message.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "加载ini错误！");
    EXPECT_EQ(state.skin.mainLayout[7], (LayoutEntry{1, 2, 3, 4, "Cap"}));
    EXPECT_EQ(exits, 0);
}

TEST_F(LayoutFiles, MalformedValueWarnsEveryTimeItIsRead) {
    WriteAll(false, "7=a,1,2,3,4,Cap,x,y\n");
    ASSERT_TRUE(LoadMainLayout(state.skin, state.skinsDir, state.language, Reporter()));
    // Both loads report to the same recorder, so the count is one warning per load, added up.
    ASSERT_TRUE(LoadMainLayout(state.skin, state.skinsDir, state.language, Reporter()));
    EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(LayoutFiles, FunctionNamesKeepTheTextBeforeTheFirstCommaAndNeverIndexZero) {
    WriteAll(false, "[FUN_STRING]\n0=Zero\n1=Left,click\n54=Last\n");
    ASSERT_TRUE(LoadMainLayout(state.skin, state.skinsDir, state.language, Reporter()));
    const FunctionNames& names = state.skin.functionNames;
    // Key 0 is present in the file, yet its entry stays empty; entry 2 is empty because its key is
    // absent.
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(names[1], "Left");
    EXPECT_EQ(names[2], "");
    EXPECT_EQ(names[54], "Last");
}

TEST_F(LayoutFiles, ControlRectanglesComeFromEditAndMacroDisplay) {
    WriteAll(false);
    // The key number picks the control. A ControlRect holds edges, not sizes: 100,200,150,20
    // becomes right 100 + 150 = 250 and bottom 200 + 20 = 220.
    Write("INI_CN/skin_advance.ini", "[EDIT]\n3=r,1,2,3,4,,\n4=name,100,200,150,20,,\n"
                                     "[MACRODISPLAY]\n1=list,5,6,7,8,,\n2=events,-5,-6,10,10,,\n"
                                     "0=unused,9,9,9,9,,\n");
    ASSERT_TRUE(LoadAdvancedLayout(state.skin, state.skinsDir, state.language, Reporter()));
    EXPECT_EQ(state.skin.nameFieldRect, (ControlRect{100, 200, 250, 220}));
    EXPECT_EQ(state.skin.repeatFieldRect, (ControlRect{1, 2, 4, 6}));
    EXPECT_EQ(state.skin.macroListRect, (ControlRect{5, 6, 12, 14}));
    EXPECT_EQ(state.skin.eventListRect, (ControlRect{-5, -6, 5, 4}));
}

TEST_F(LayoutFiles, HugeRectangleSaturatesInsteadOfWrapping) {
    WriteAll(false);
    Write("INI_CN/skin_advance.ini", "[EDIT]\n4=name,2147483000,-2147483000,9000,-9000,,\n");
    ASSERT_TRUE(LoadAdvancedLayout(state.skin, state.skinsDir, state.language, Reporter()));
    // The right edge would be 2147492000 and the bottom -2147492000, both beyond 32 bits, so each
    // stops at its limit.
    EXPECT_EQ(state.skin.nameFieldRect, (ControlRect{2147483000, -2147483000, INT32_MAX, INT32_MIN}));
}

TEST_F(LayoutFiles, AnyLanguageButZeroReadsTheEnglishFiles) {
    WriteAll(false);
    WriteAll(true);
    // The same state is reloaded each time, so going from 0 to 1 also shows that the new caption
    // replaces the old one.
    for (int language : {0, 1, 2}) {
        state.language = language;
        ASSERT_TRUE(LoadSkinLayouts(state.skin, state.skinsDir, state.language, Reporter()));
        EXPECT_EQ(state.skin.mainLayout[0].caption, language != 0 ? "Save" : "保存") << language;
    }
}

TEST_F(LayoutFiles, ReloadOverwritesEveryKeyAndAbsentKeysBecomeEmpty) {
    WriteAll(false, "9=tab,1,1,1,1,Old,0\n");
    ASSERT_TRUE(LoadMainLayout(state.skin, state.skinsDir, state.language, Reporter()));
    WriteAll(false);
    ASSERT_TRUE(LoadMainLayout(state.skin, state.skinsDir, state.language, Reporter()));
    EXPECT_EQ(state.skin.mainLayout[9], LayoutEntry{});
}

TEST_F(LayoutFiles, MissingFileShowsOneMessageEndsTheProgramAndReadsNoMore) {
    WriteAll(true);
    std::filesystem::remove(dir.path() / "skins/INI_EN/skin_color_en.ini");
    state.language = 1;
    EXPECT_FALSE(LoadSkinLayouts(state.skin, state.skinsDir, state.language, Reporter()));
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The message is Chinese even though language is 1; it does not follow the language setting.
    EXPECT_EQ(prompts.messages[0].text, "找不到配置文件");
    EXPECT_EQ(exits, 1);
    // The main file was read before; the advanced and warning files were not.
    EXPECT_EQ(state.skin.mainLayout[0].caption, "Save");
    // The files on disk do hold these entries, so empty ones show that loading stopped at the
    // colour file.
    EXPECT_EQ(state.skin.advancedLayout[0], LayoutEntry{});
    EXPECT_EQ(state.skin.warningLayout[2], LayoutEntry{});
}

TEST_F(LayoutFiles, MissingWarningLayoutEndsTheProgram) {
    WriteAll(false);
    std::filesystem::remove(dir.path() / "skins/INI_CN/LBWarning.ini");
    EXPECT_TRUE(LoadMainLayout(state.skin, state.skinsDir, state.language, Reporter()));
    EXPECT_FALSE(LoadWarningLayout(state.skin, state.skinsDir, state.language, Reporter()));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(LayoutFiles, OnlyTheFirst259CharactersOfAValueCount) {
    // The caption starts at character 10 ("x,1,1,1,1," is ten characters);
    // 249 more reach the limit, and the spare field after them is cut off.
    const std::string caption(249, 'c');
    // The value is 10 + 249 + 6 = 265 characters long. A limit one higher would leave a "T" at the
    // end of the caption.
    WriteAll(false, "3=x,1,1,1,1," + caption + "TAIL,0\n");
    ASSERT_TRUE(LoadMainLayout(state.skin, state.skinsDir, state.language, Reporter()));
    EXPECT_EQ(state.skin.mainLayout[3].caption, caption);
}

// A FIFO where a layout file should be is not a layout file: nothing waits
// on it, and it ends the program as a missing file does.
TEST_F(LayoutFiles, AFifoCountsAsMissingAndIsNotWaitedOn) {
    WriteAll(false);
    const auto path = dir.path() / "skins/INI_CN/skin_color.ini";
    std::filesystem::remove(path);
    Fifo fifo(path.string());
    ASSERT_TRUE(fifo.made());
    // Starts as true so that the check below passes only if the load really returned false.
    bool loaded = true;
    EXPECT_TRUE(fifo.Finishes(
        [&] { loaded = LoadSkinLayouts(state.skin, state.skinsDir, state.language, Reporter()); }));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(exits, 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "找不到配置文件");
}

// ---------------------------------------------------------------------------
// Hand-edited numbers on their way to the paint plan

struct DpiCellCase {
    const char* value; // of BUTTONPOS key 66, level 0 of stage 0
    int32_t x, y, width, height; // the level bar the plan fills
};

// GoogleTest finds this through the namespace of the type and prints the value in failure
// messages; without it the struct would appear as raw bytes.
void PrintTo(const DpiCellCase& c, std::ostream* os) { *os << c.value; }

// LayoutFiles already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HandEditedDpiCellTest : public LayoutFiles, public ::testing::WithParamInterface<DpiCellCase> {};

// The bar sits one pixel in from the cell's left, right and top; numbers at
// the ends of the 32-bit range stay there instead of wrapping around.
TEST_P(HandEditedDpiCellTest, FillsItsBarWithoutWrappingAround) {
    const DpiCellCase& c = GetParam();
    WriteAll(false, std::string("66=") + c.value + "\n");
    ASSERT_TRUE(LoadMainLayout(state.skin, state.skinsDir, state.language, Reporter()));
    state.profile.DPI_SET[0] = 0; // stage 0 fills its first cell only
    const PaintPlan plan = PlanMainWindow(state);
    // The colour of stage 0 tells its bar from the other fills in the plan, and the first match is
    // taken.
    const auto bar = std::find_if(plan.ops.begin(), plan.ops.end(), [](const PaintOp& op) {
        return op.kind == PaintOp::Kind::Fill && op.colour == kStageBarColours[0];
    });
    ASSERT_NE(bar, plan.ops.end());
    EXPECT_EQ((std::array{bar->x, bar->y, bar->width, bar->height}),
              (std::array{c.x, c.y, c.width, c.height}));
}

// In the first case 360,176,17,24 gives x + 1, y + 1, width - 2 and height - 1. An x clamped to
// INT32_MAX cannot take the extra pixel, while INT32_MIN can and becomes INT32_MIN + 1. Sizes
// already at INT32_MIN stay there when the margin is subtracted.
INSTANTIATE_TEST_SUITE_P(
    Values, HandEditedDpiCellTest,
    ::testing::Values(DpiCellCase{"dpi_cell,360,176,17,24,,0", 361, 177, 15, 23},
                      DpiCellCase{"dpi_cell,99999999999,176,17,24,,0", INT32_MAX, 177, 15, 23},
                      DpiCellCase{"dpi_cell,360,99999999999,17,24,,0", 361, INT32_MAX, 15, 23},
                      DpiCellCase{"dpi_cell,-99999999999,176,17,24,,0", INT32_MIN + 1, 177, 15, 23},
                      DpiCellCase{"dpi_cell,360,176,-99999999999,-99999999999,,0", 361, 177,
                                  INT32_MIN, INT32_MIN}));

TEST(LayoutPaths, NamesFollowTheLanguage) {
    EXPECT_EQ(LayoutFilePath("/p/skins", 0, LayoutFile::Main), "/p/skins/INI_CN/skin_main.ini");
    EXPECT_EQ(LayoutFilePath("/p/skins", 1, LayoutFile::Advanced),
              "/p/skins/INI_EN/skin_advance_en.ini");
    // Folder and "_en" suffix change together, and 5 counts as English like any nonzero language.
    EXPECT_EQ(LayoutFilePath("/p/skins", 5, LayoutFile::Warning), "/p/skins/INI_EN/LBWarning_en.ini");
    EXPECT_EQ(LayoutFilePath("/p/skins", 0, LayoutFile::Color), "/p/skins/INI_CN/skin_color.ini");
}

} // namespace
