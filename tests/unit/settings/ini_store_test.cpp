/*
 * Runs the ini reader and writer on real files in a temporary folder, mostly from tables of rows.
 * Each row gives the file's text before, one operation and the expected outcome. One test body
 * stores the text in the row's encoding, runs the operation and then compares the whole file byte
 * for byte, so a read that alters the file or a write that disturbs a neighbouring line fails too.
 * Separate tests cover several keys written in one call, and a snapshot that keeps answering after
 * its file has changed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "SettingsTestFiles.h"
#include "settings/IniStore.h"

namespace {

// Decides which fields of a row count: Read compares `read` and ReadNumber compares `number`, both
// passing `limit`; Write passes `value` and compares `written`.
enum class Op { Read, ReadNumber, Write };
// How `before` and `after` are stored: Utf8 as they are, the others re-encoded.
enum class Enc { Utf8, Utf16, Utf16Be, Utf16LeNoBom, Utf16BeNoBom, Utf32Le, Utf32BeNoBom };

// Only the bytes of the file go through here. The last three arguments of WideText are the unit
// size in bytes, big-endian order, and whether a byte order mark comes first, so Utf16Be is 2,
// true, true.
std::string Encoded(const std::string& s, Enc enc) {
    switch (enc) {
    case Enc::Utf8: return s;
    case Enc::Utf16: return WideText(s, 2, false, true);
    case Enc::Utf16Be: return WideText(s, 2, true, true);
    case Enc::Utf16LeNoBom: return WideText(s, 2, false, false);
    case Enc::Utf16BeNoBom: return WideText(s, 2, true, false);
    case Enc::Utf32Le: return WideText(s, 4, false, true);
    case Enc::Utf32BeNoBom: return WideText(s, 4, true, false);
    }
    // The switch has no default, so a compiler with switch warnings on can point out an enumerator
    // added without a case. This return serves only a value outside the enum.
    return s;
}

// Rows fill this struct by position, so a field inserted in the middle shifts the meaning of the
// rows below; new fields belong at the end with a default. A row that needs a late field has to
// fill the ones before it, as the refused writes do with `{}, 0, std::nullopt, false`.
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
    // Also true when the stored value already equals the new one and the file is left as it is;
    // false marks a refused write.
    bool written = true;          // Write: expected result
    // Covers `before` and `after` alone. Section, key, value and the expected text stay UTF-8
    // whatever the file holds.
    Enc enc = Enc::Utf8;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's description; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.what; }

class IniRulesTest : public testing::TestWithParam<IniCase> {};

TEST_P(IniRulesTest, FollowsTheRules) {
    const IniCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.File("t.ini");
    // Both the starting text and the expected text use the same encoding, so a write that
    // converted the file to another one, or lost its byte order mark, would fail the final
    // comparison.
    auto encode = [&](const std::string& s) { return Encoded(s, c.enc); };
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

    // An explicit `after` comes first; without it the file must still hold its starting bytes.
    // With neither, the operation must not have created a file, as for a read of a missing file or
    // a write refused for its empty key.
    if (c.after)
        EXPECT_EQ(ReadBytes(file), encode(*c.after));
    else if (c.before)
        EXPECT_EQ(ReadBytes(file), encode(*c.before));
    else
        EXPECT_FALSE(std::filesystem::exists(file));
}

// Holds K0 and FIRE_TIME under Config1 and nothing for Config2 or K1, so the rows below can use it
// for hits as well as misses.
const std::string kProfile = "[Init]\nCurConfig=1\nVER_SEL=1\n\n[Config1]\nK0=1\nFIRE_TIME=50\n";

// The number after the key is the limit and the `{}` behind it the unused value. Quotes go before
// the cut: "12345" in quotes with limit 4 becomes 12345, then 1234, whereas cutting first would
// leave the opening quote and 123. The limit counts characters, so 2 of three 3-byte characters
// give 6 bytes. Sections of the same name are not merged: with y under [A] and x under a later
// [a], x of A reads as empty.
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
        IniCase{"a bare CR ends the last line", "[A]\r\nx=7\r", Op::Read, "A", "x", 4, {}, "7"},
        IniCase{"matching double quotes are dropped", "[Config1]\nFIRE_TIME=\"50\"\n", Op::ReadNumber,
                "Config1", "FIRE_TIME", 4, {}, {}, 50},
        IniCase{"matching single quotes are dropped", "[A]\nx='a b'\n", Op::Read, "A", "x", 9, {}, "a b"},
        IniCase{"blanks inside the quotes stay", "[A]\nx = \" a \" \n", Op::Read, "A", "x", 9, {},
                " a "},
        IniCase{"only one pair of quotes is dropped", "[A]\nx=\"\"1\"\"\n", Op::Read, "A", "x", 9, {},
                "\"1\""},
        IniCase{"quotes that do not match stay", "[A]\nx=\"1'\n", Op::Read, "A", "x", 9, {}, "\"1'"},
        IniCase{"a lone quote stays", "[A]\nx=\"\n", Op::Read, "A", "x", 9, {}, "\""},
        IniCase{"empty quotes read as empty", "[A]\nx=''\n", Op::Read, "A", "x", 9, {}, ""},
        IniCase{"the cut comes after the quotes", "[A]\nx=\"12345\"\n", Op::ReadNumber, "A", "x", 4,
                {}, {}, 1234},
        IniCase{"quotes in a UTF-16LE file", "[A]\r\nx=\"7\"\r\n", Op::Read, "A", "x", 4, {}, "7", 0,
                {}, true, Enc::Utf16},
        IniCase{"a UTF-16BE file reads as empty", "[A]\r\nx=7\r\n", Op::Read, "A", "x", 4, {}, "", 0,
                {}, true, Enc::Utf16Be},
        IniCase{"a UTF-16 file without BOM reads as empty", "[A]\r\nx=7\r\n", Op::Read, "A", "x", 4, {},
                "", 0, {}, true, Enc::Utf16LeNoBom},
        IniCase{"UTF-16LE file", "[\xE9\x85\x8D\xE7\xBD\xAE]\r\nname=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n",
                Op::Read, "\xE9\x85\x8D\xE7\xBD\xAE", "NAME", 2, {}, "\xE6\x97\xA5\xE6\x9C\xAC", 0, {}, true,
                Enc::Utf16}));

// The cut comes first and the sign uses up one character: -1234 with limit 4 becomes the text -123
// and then that number. The clamping rows need limit 40, since four characters can't overflow an
// int32_t. The vertical tab is skipped by the number conversion. VER_SEL comes back as the full
// 5000 here; narrowing it to 8 bits is left to ReadLanguage.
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

// The 0 after the key is the unused limit. A replacement swaps just the value's text, so the key's
// letter case and the blanks on both sides stay. A new key goes right below the last entry of its
// section, not at the section's end: z lands under x=1, and the blank line and the comment about B
// stay next to [B]. Added lines take the file's line ending, and a final bare CR is completed with
// an LF. Names and values that would change the structure are refused: "1\n[B]" would open a
// section.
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
        IniCase{"an empty value in a CRLF file is filled before the CR",
                "[Init]\r\nVER_SEL=\r\nCurConfig=1\r\n", Op::Write, "Init", "VER_SEL", 0, "0", {}, 0,
                "[Init]\r\nVER_SEL=0\r\nCurConfig=1\r\n"},
        IniCase{"an empty value before a bare CR at the end", "[A]\r\nx=\r", Op::Write, "A", "x", 0, "5",
                {}, 0, "[A]\r\nx=5\r"},
        IniCase{"a bare CR at the end gets only the LF", "[A]\r\nx=1\r", Op::Write, "A", "y", 0, "2", {},
                0, "[A]\r\nx=1\r\ny=2\r\n"},
        IniCase{"a new section after a bare CR at the end", "[A]\r\nx=1\r", Op::Write, "B", "y", 0, "2",
                {}, 0, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        IniCase{"an empty value in a CRLF UTF-16LE file", "[A]\r\nx=\r\n", Op::Write, "A", "x", 0, "1",
                {}, 0, "[A]\r\nx=1\r\n", true, Enc::Utf16},
        IniCase{"a quoted value is replaced with its quotes", "[A]\nx=\"1\"\n", Op::Write, "A", "x", 0,
                "2", {}, 0, "[A]\nx=2\n"},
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
        IniCase{"a UTF-16BE file is never written", "[A]\r\nx=1\r\n", Op::Write, "A", "y", 0, "2", {}, 0,
                std::nullopt, false, Enc::Utf16Be},
        IniCase{"a UTF-16LE file without BOM is never written", "[A]\r\nx=1\r\n", Op::Write, "A", "x",
                0, "2", {}, 0, std::nullopt, false, Enc::Utf16LeNoBom},
        IniCase{"a UTF-16BE file without BOM is never written", "; note\r\n", Op::Write, "A", "x", 0, "2",
                {}, 0, std::nullopt, false, Enc::Utf16BeNoBom},
        IniCase{"a UTF-32LE file is never written", "[A]\r\nx=1\r\n", Op::Write, "A", "x", 0, "2", {}, 0,
                std::nullopt, false, Enc::Utf32Le},
        IniCase{"a UTF-32BE file without BOM is never written", "[A]\nx=1\n", Op::Write, "B", "x", 0, "2",
                {}, 0, std::nullopt, false, Enc::Utf32BeNoBom},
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
    // B matches the existing b, whose line keeps its place and its lower-case name. The first a is
    // added below it and c below that; the second a then finds the line the first one made and
    // turns 1 into 4 instead of adding another.
    const std::vector<ini::KeyValue> entries{{"a", "1"}, {"B", "2"}, {"c", "3"}, {"a", "4"}};
    EXPECT_TRUE(ini::WriteStrings(file, "a", entries));
    // The closing comment is not an entry, so the new keys go above it, with the CRLF of the file.
    EXPECT_EQ(ReadBytes(file), "[A]\r\nb=2\r\na=4\r\nc=3\r\n; end of A\r\n");
}

// The first entry is valid on its own, but the line break in the second refuses the whole call. No
// file appears, so the entries are not written one at a time up to the bad one.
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
    // The third section repeats the first in another letter case, which shows whether lookups stop
    // at the first match or merge the two.
    WriteBytes(file, "[A]\nx=1\n[B]\nx=2\n[a]\ny=3\n");
    // Has to come before the file is emptied: the answers below can then come only from what was
    // loaded here.
    ini::Snapshot s = ini::Snapshot::Load(file);
    WriteBytes(file, ""); // a later change is not seen by the snapshot
    EXPECT_EQ(s.ReadInt("A", "x", 4), 1);
    EXPECT_EQ(s.ReadInt("b", "X", 4), 2);
    // y exists only under the later [a]. The lookup settles on the first section with that name
    // and finds no y there.
    EXPECT_EQ(s.ReadString("A", "y", 4), "");
    EXPECT_EQ(s.ReadString("C", "x", 4), "");
    // The query in lower case also lands on the first section, [A], which does hold x.
    EXPECT_EQ(s.ReadInt("a", "x", 4), 1);
}

} // namespace
