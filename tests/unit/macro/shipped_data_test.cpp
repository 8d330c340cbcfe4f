/*
 * Checks the macro files in the data folder from two sides. They must equal what the generator
 * writes now, and, read through the loaders into MacroTables, they must hold the expected
 * shortcuts and matching libraries for both languages. Events are compared as text lines, so a
 * failure shows readable keys.
 */
#include <gtest/gtest.h>

#include "../../../tools/macrogen/ShippedMacros.h"
#include "RecordingPrompts.h"
#include "TempDir.h"
#include "macro/EventLines.h"
#include "macro/MacroTables.h"

namespace {

const std::filesystem::path kData = VORNEL_DATA_DIR;

// The committed files are what the generator writes today; when this fails,
// run `macrogen <repo>/data` and commit the result.
TEST(ShippedMacros, CommittedFilesMatchTheGenerator) {
    // The generator writes into a scratch folder, so the committed files are only read.
    TempDir dir;
    ASSERT_TRUE(shipped::WriteShippedFiles(dir.path()));
    for (const shipped::ShippedFile& f : shipped::ShippedFiles()) {
        // Stops at the first missing file, before its contents are read for the comparison.
        ASSERT_TRUE(std::filesystem::exists(kData / f.path)) << f.path;
        EXPECT_EQ(TempDir::Read((kData / f.path).string()), TempDir::Read(dir.File(f.path)))
            << f.path;
    }
}

// Turns the events in use into text; slots from eventCount onwards are left out.
std::vector<std::string> Lines(const MacroRecord& m) {
    std::vector<std::string> lines;
    for (int k = 0; k < m.eventCount; ++k)
        lines.push_back(EventLineText(m.events[k]));
    return lines;
}

using L = std::vector<std::string>;

// Read back through the loader, the constant macros are the shortcuts the
// function list promises, in the order of the button functions 31..38.
TEST(ShippedMacros, ConstantMacrosAreTheShortcuts) {
    MacroTables t;
    RecordingPrompts prompts;
    LoadConstantMacros(t, (kData / "constMacro.dat").string(), prompts);
    ASSERT_TRUE(prompts.messages.empty());
    ASSERT_EQ(t.constMacroCount(), 8);
    // Entry 0 belongs to function 31 and entry 7 to function 38. Keys are released in reverse
    // order of pressing, so a modifier stays down around the key it modifies.
    const L expected[8] = {
        {"[↓]LCONTROL", "[↓]C", "[↑]C", "[↑]LCONTROL"},
        {"[↓]LCONTROL", "[↓]V", "[↑]V", "[↑]LCONTROL"},
        {"[↓]LCONTROL", "[↓]X", "[↑]X", "[↑]LCONTROL"},
        {"[↓]LCONTROL", "[↓]Z", "[↑]Z", "[↑]LCONTROL"},
        {"[↓]LCONTROL", "[↓]LSHIFT", "[↓]Z", "[↑]Z", "[↑]LSHIFT", "[↑]LCONTROL"},
        {"[↓]LCONTROL", "[↓]A", "[↑]A", "[↑]LCONTROL"},
        {"[↓]LMENU", "[↓]TAB", "[↑]TAB", "[↑]LMENU"},
        {"[↓]LWIN", "[↓]D", "[↑]D", "[↑]LWIN"},
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Lines(t.constMacros()[i]), expected[i]) << "constant macro " << i;
        // The minimum of 15 holds after each event, the last one included.
        for (int k = 0; k < t.constMacros()[i].eventCount; ++k)
            EXPECT_GE(t.constMacros()[i].DelayAfter(k), 15) << i;
    }
}

TEST(ShippedMacros, DefaultLibrariesHaveTheSameMacrosInTheirLanguage) {
    // Shared by both loads, so the one check below covers messages from either.
    RecordingPrompts prompts;
    MacroTables en;
    MacroTables cn;
    LoadMacroLibrary(en, (kData / "skins/INI_EN/defMacro.dat").string(), prompts);
    LoadMacroLibrary(cn, (kData / "skins/INI_CN/defMacro.dat").string(), prompts);
    ASSERT_TRUE(prompts.messages.empty());
    // Without this an empty library would let the loop below pass without comparing anything.
    ASSERT_GT(en.userMacroCount(), 0);
    // Has to stop the test on a mismatch, because the loop uses the English count to index both
    // tables.
    ASSERT_EQ(en.userMacroCount(), cn.userMacroCount());
    EXPECT_EQ(MacroNameUtf8(en.userMacros()[0]), "Double Click");
    EXPECT_EQ(MacroNameUtf8(cn.userMacros()[0]), "双击");
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Lines(en.userMacros()[0]), (L{"[↓]L-KEY", "[↑]L-KEY", "[↓]L-KEY", "[↑]L-KEY"}));
    for (int i = 0; i < en.userMacroCount(); ++i) {
        const MacroRecord& e = en.userMacros()[i];
        const MacroRecord& c = cn.userMacros()[i];
        EXPECT_EQ(Lines(e), Lines(c)) << i;
        EXPECT_EQ(e.repeatEnabled, c.repeatEnabled) << i;
        EXPECT_EQ(e.RepeatCount(), c.RepeatCount()) << i;
        EXPECT_GE(e.RepeatCount(), 1) << i; // never a macro that plays zero times
        // A name left the same in both languages fails here.
        EXPECT_NE(MacroNameUtf8(e), MacroNameUtf8(c)) << i;
    }
}

} // namespace
