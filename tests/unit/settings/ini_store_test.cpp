#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "SettingsTestFiles.h"
#include "settings/IniStore.h"

namespace {

enum class Op { Read, ReadNumber, Write };
enum class Enc { Utf8, Utf16 }; // Utf16: `before` and `after` are stored as UTF-16LE with BOM

struct IniCase {
    const char* what;
    std::optional<std::string> before; // nullopt: the file does not exist
    Op op;
    const char* section;
    const char* key;
    std::size_t limit = 0;        // reads
    const char* value = nullptr;  // writes
    std::string read = {};        // Read: expected text
    int32_t number = 0;           // ReadNumber: expected number
    std::optional<std::string> after = {}; // the whole file afterwards (nullopt: unchanged)
    bool written = true;          // Write: expected result
    Enc enc = Enc::Utf8;
};

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.what; }

class IniRulesTest : public testing::TestWithParam<IniCase> {};

TEST_P(IniRulesTest, FollowsTheRules) {
    const IniCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.File("t.ini");
    auto encode = [&](const std::string& s) { return c.enc == Enc::Utf16 ? Utf16LeWithBom(s) : s; };
    if (c.before)
        WriteBytes(file, encode(*c.before));

    switch (c.op) {
    case Op::Read:
        EXPECT_EQ(ini::ReadString(file, c.section, c.key, c.limit), c.read);
        break;
    case Op::ReadNumber:
        EXPECT_EQ(ini::ReadInt(file, c.section, c.key, c.limit), c.number);
        break;
    case Op::Write:
        EXPECT_EQ(ini::WriteString(file, c.section, c.key, c.value), c.written);
        break;
    }

    if (c.after)
        EXPECT_EQ(ReadBytes(file), encode(*c.after));
    else if (c.before)
        EXPECT_EQ(ReadBytes(file), encode(*c.before));
    else
        EXPECT_FALSE(std::filesystem::exists(file));
}

const std::string kProfile = "[Init]\nCurConfig=1\nVER_SEL=1\n\n[Config1]\nK0=1\nFIRE_TIME=50\n";

INSTANTIATE_TEST_SUITE_P(
    Reads, IniRulesTest,
    testing::Values(
        IniCase{"names ignore letter case", kProfile, Op::Read, "config1", "fire_time", 4, {}, "50"},
        IniCase{"blanks around the value are dropped", "[A]\n  key \t=  two words \t\r\n", Op::Read,
                "A", "key", 20, {}, "two words"},
        IniCase{"blanks around names in the query", "[A]\nkey=1\n", Op::Read, " A ", " key ", 4, {}, "1"},
        IniCase{"a five-digit value reads its first four digits", "[Config1]\nFIRE_TIME=12345\n",
                Op::ReadNumber, "Config1", "FIRE_TIME", 4, {}, {}, 1234},
        IniCase{"limit counts characters, not bytes", "[A]\nname=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n",
                Op::Read, "A", "name", 2, {}, "\xE6\x97\xA5\xE6\x9C\xAC"},
        IniCase{"limit zero reads nothing", "[A]\nx=1\n", Op::Read, "A", "x", 0, {}, ""},
        IniCase{"missing file", std::nullopt, Op::Read, "Init", "CurConfig", 4, {}, ""},
        IniCase{"missing section", kProfile, Op::ReadNumber, "Config2", "K0", 4, {}, {}, 0},
        IniCase{"missing key", kProfile, Op::Read, "Config1", "K1", 4, {}, ""},
        IniCase{"a key of another section is not seen", "[A]\n[B]\nx=1\n", Op::Read, "A", "x", 4, {}, ""},
        IniCase{"entries above the first section belong to none", "x=1\n[A]\n", Op::Read, "A", "x", 4,
                {}, ""},
        IniCase{"a comment is not an entry", "[A]\n;x=1\n", Op::Read, "A", "x", 4, {}, ""},
        IniCase{"text after the closing bracket is ignored", "[A] ; note\nx=1\n", Op::Read, "A", "x",
                4, {}, "1"},
        IniCase{"the first of duplicate keys wins", "[A]\nx=1\nX=2\n", Op::Read, "A", "x", 4, {}, "1"},
        IniCase{"the first of duplicate sections wins", "[A]\ny=1\n[a]\nx=2\n", Op::Read, "A", "x", 4,
                {}, ""},
        IniCase{"the first = splits key and value", "[A]\nx=a=b\n", Op::Read, "A", "x", 9, {}, "a=b"},
        IniCase{"a line without = is no entry", "[A]\nx\nx=3\n", Op::Read, "A", "x", 9, {}, "3"},
        IniCase{"last line without line ending", "[A]\nx=42", Op::Read, "A", "x", 4, {}, "42"},
        IniCase{"UTF-8 BOM is skipped", "\xEF\xBB\xBF[A]\nx=7\n", Op::Read, "A", "x", 4, {}, "7"},
        IniCase{"CRLF file", "[A]\r\nx=7\r\n", Op::Read, "A", "x", 4, {}, "7"},
        IniCase{"UTF-16LE file", "[\xE9\x85\x8D\xE7\xBD\xAE]\r\nname=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n",
                Op::Read, "\xE9\x85\x8D\xE7\xBD\xAE", "NAME", 2, {}, "\xE6\x97\xA5\xE6\x9C\xAC", 0, {}, true,
                Enc::Utf16}));

INSTANTIATE_TEST_SUITE_P(
    Numbers, IniRulesTest,
    testing::Values(
        IniCase{"number followed by letters", "[A]\nx=12abc\n", Op::ReadNumber, "A", "x", 4, {}, {}, 12},
        IniCase{"no leading number", "[A]\nx=abc\n", Op::ReadNumber, "A", "x", 4, {}, {}, 0},
        IniCase{"sign and white space", "[A]\nx=\v-7x\n", Op::ReadNumber, "A", "x", 4, {}, {}, -7},
        IniCase{"plus sign", "[A]\nx=+5\n", Op::ReadNumber, "A", "x", 4, {}, {}, 5},
        IniCase{"a lone sign", "[A]\nx=-\n", Op::ReadNumber, "A", "x", 4, {}, {}, 0},
        IniCase{"the cut comes before the conversion", "[A]\nx=-1234\n", Op::ReadNumber, "A", "x", 4, {},
                {}, -123},
        IniCase{"too large clamps", "[A]\nx=99999999999999\n", Op::ReadNumber, "A", "x", 40, {}, {},
                std::numeric_limits<int32_t>::max()},
        IniCase{"too small clamps", "[A]\nx=-99999999999999\n", Op::ReadNumber, "A", "x", 40, {}, {},
                std::numeric_limits<int32_t>::min()},
        IniCase{"VER_SEL 5000 reads 5000 before the low 8 bits", "[Init]\nVER_SEL=5000\n",
                Op::ReadNumber, "Init", "VER_SEL", 4, {}, {}, 5000}));

INSTANTIATE_TEST_SUITE_P(
    Writes, IniRulesTest,
    testing::Values(
        IniCase{"a missing file is created", std::nullopt, Op::Write, "Init", "CurConfig", 0, "3", {}, 0,
                "[Init]\nCurConfig=3\n"},
        IniCase{"a value is replaced in place, spacing kept", "; mine\n[A]\n  X =  1   \nY=2\n",
                Op::Write, "a", "x", 0, "77", {}, 0, "; mine\n[A]\n  X =  77   \nY=2\n"},
        IniCase{"an empty value is filled", "[A]\nx=\ny=1\n", Op::Write, "A", "x", 0, "5", {}, 0,
                "[A]\nx=5\ny=1\n"},
        IniCase{"a new key follows the last entry of its section",
                "[A]\nx=1\n\n; about B\n[B]\ny=2\n", Op::Write, "A", "z", 0, "3", {}, 0,
                "[A]\nx=1\nz=3\n\n; about B\n[B]\ny=2\n"},
        IniCase{"a new key in an empty section follows its header", "[A]\n[B]\n", Op::Write, "A", "z", 0,
                "3", {}, 0, "[A]\nz=3\n[B]\n"},
        IniCase{"a missing section is appended after a blank line", "[A]\nx=1\n", Op::Write, "B", "y", 0,
                "2", {}, 0, "[A]\nx=1\n\n[B]\ny=2\n"},
        IniCase{"no second blank line before a new section", "[A]\nx=1\n\n", Op::Write, "B", "y", 0, "2",
                {}, 0, "[A]\nx=1\n\n[B]\ny=2\n"},
        IniCase{"a last line without line ending gets one", "[A]\nx=1", Op::Write, "A", "y", 0, "2", {}, 0,
                "[A]\nx=1\ny=2\n"},
        IniCase{"header as the unterminated last line", "[A]", Op::Write, "A", "y", 0, "2", {}, 0,
                "[A]\ny=2\n"},
        IniCase{"new lines in a CRLF file use CRLF", "[A]\r\nx=1\r\n", Op::Write, "B", "y", 0, "2", {}, 0,
                "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        IniCase{"a new key in a CRLF file", "[A]\r\nx=1\r\n", Op::Write, "A", "y", 0, "2", {}, 0,
                "[A]\r\nx=1\r\ny=2\r\n"},
        IniCase{"the first of duplicate keys is written", "[A]\nx=1\nx=2\n[a]\nx=3\n", Op::Write, "A", "X",
                0, "9", {}, 0, "[A]\nx=9\nx=2\n[a]\nx=3\n"},
        IniCase{"the first of duplicate sections gets the new key", "[A]\n[a]\nx=3\n", Op::Write, "A", "x",
                0, "9", {}, 0, "[A]\nx=9\n[a]\nx=3\n"},
        IniCase{"UTF-8 BOM kept", "\xEF\xBB\xBF[A]\nx=1\n", Op::Write, "A", "x", 0, "2", {}, 0,
                "\xEF\xBB\xBF[A]\nx=2\n"},
        IniCase{"UTF-16LE file stays UTF-16LE", "[A]\r\nx=1\r\nname=\xE6\x97\xA5\r\n", Op::Write, "A", "y",
                0, "2", {}, 0, "[A]\r\nx=1\r\nname=\xE6\x97\xA5\r\ny=2\r\n", true, Enc::Utf16},
        IniCase{"UTF-16LE value replaced", "[A]\r\nx=1\r\n", Op::Write, "a", "X", 0, "300", {}, 0,
                "[A]\r\nx=300\r\n", true, Enc::Utf16},
        IniCase{"unchanged value leaves the file alone", "[A]\nx = 1 \n", Op::Write, "A", "x", 0, "1"},
        IniCase{"a line break in a value is refused", "[A]\nx=1\n", Op::Write, "A", "x", 0, "1\n[B]", {},
                0, std::nullopt, false},
        IniCase{"= in a key is refused", "[A]\nx=1\n", Op::Write, "A", "x=y", 0, "1", {}, 0, std::nullopt,
                false},
        IniCase{"] in a section is refused", "[A]\nx=1\n", Op::Write, "A]", "x", 0, "1", {}, 0,
                std::nullopt, false},
        IniCase{"an empty key is refused", std::nullopt, Op::Write, "A", " ", 0, "1", {}, 0, std::nullopt,
                false}));

// Several keys of one section written by one replacement of the file: each
// entry behaves like its own write, in order.
TEST(IniWriteStrings, AppliesEveryEntryInOrder) {
    TempDir dir;
    const std::string file = dir.File("t.ini");
    WriteBytes(file, "[A]\r\nb=old\r\n; end of A\r\n");
    const std::vector<ini::KeyValue> entries{{"a", "1"}, {"B", "2"}, {"c", "3"}, {"a", "4"}};
    EXPECT_TRUE(ini::WriteStrings(file, "a", entries));
    EXPECT_EQ(ReadBytes(file), "[A]\r\nb=2\r\na=4\r\nc=3\r\n; end of A\r\n");
}

TEST(IniWriteStrings, WritesNothingWhenAnEntryIsInvalid) {
    TempDir dir;
    const std::string file = dir.File("t.ini");
    const std::vector<ini::KeyValue> entries{{"a", "1"}, {"b", "x\ny"}};
    EXPECT_FALSE(ini::WriteStrings(file, "A", entries));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A snapshot answers many lookups from one read, with the same rules.
TEST(IniSnapshot, ReadsLikeSingleAccesses) {
    TempDir dir;
    const std::string file = dir.File("t.ini");
    WriteBytes(file, "[A]\nx=1\n[B]\nx=2\n[a]\ny=3\n");
    ini::Snapshot s = ini::Snapshot::Load(file);
    WriteBytes(file, ""); // a later change is not seen by the snapshot
    EXPECT_EQ(s.ReadInt("A", "x", 4), 1);
    EXPECT_EQ(s.ReadInt("b", "X", 4), 2);
    EXPECT_EQ(s.ReadString("A", "y", 4), "");
    EXPECT_EQ(s.ReadString("C", "x", 4), "");
    EXPECT_EQ(s.ReadInt("a", "x", 4), 1);
}

} // namespace
