/*
 * Pins the byte layout of a MacroRecord and the text rules of its name field. One test fills a
 * record with distinct values, flattens it with ToBytes, checks single offsets and turns it back
 * with FromBytes. The others write names through SetMacroName or straight into the bytes and read
 * them back as UTF-8.
 */
#include <gtest/gtest.h>

#include "macro/MacroRecord.h"

namespace {

TEST(MacroRecord, FieldsSitAtTheirBytes) {
    MacroRecord r{};
    r.name[0] = 'X';
    r.repeatEnabled = 1;
    r.SetRepeatCount(0x1234);
    r.eventCount = 7;
    r.events[0] = {4, 1};
    r.events[254] = {240, 2};
    // Delays are two bytes each, low byte first, and follow the 255 events of two bytes: 44 + 2 *
    // 255 = 554. Delay 254 therefore starts at 554 + 2 * 254 = 1062.
    r.SetDelayAfter(0, 0xABCD);
    r.SetDelayAfter(254, 0x0102);
    const MacroBytes b = ToBytes(r);
    EXPECT_EQ(b[0], 'X');
    EXPECT_EQ(b[40], 1);
    EXPECT_EQ(b[41], 0x34);
    EXPECT_EQ(b[42], 0x12);
    EXPECT_EQ(b[43], 7);
    EXPECT_EQ(b[44], 4);
    EXPECT_EQ(b[45], 1);
    EXPECT_EQ(b[44 + 2 * 254], 240);
    EXPECT_EQ(b[45 + 2 * 254], 2);
    EXPECT_EQ(b[554], 0xCD);
    EXPECT_EQ(b[555], 0xAB);
    EXPECT_EQ(b[1062], 0x02);
    EXPECT_EQ(b[1063], 0x01);
    EXPECT_EQ(FromBytes(b), r);
    EXPECT_EQ(r.RepeatCount(), 0x1234);
    EXPECT_EQ(r.DelayAfter(254), 0x0102);
}

struct NameCase {
    const char* what;
    std::string in;
    std::string shown;
    std::size_t units;
};

class MacroNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(MacroNameTest, StoresUtf16WithinNineteenUnits) {
    const NameCase& c = GetParam();
    MacroRecord r{};
    r.name.fill(0xEE); // whatever was there before
    SetMacroName(r, c.in);
    EXPECT_EQ(MacroNameUtf8(r), c.shown) << c.what;
    EXPECT_EQ(MacroNameUnits(r).size(), c.units) << c.what;
    // A shorter name must clear the rest of the field: "A1" takes bytes 0 to 3, so 4 to 39 must be
    // zero.
    for (std::size_t i = 2 * c.units; i < r.name.size(); ++i)
        EXPECT_EQ(r.name[i], 0) << c.what << " byte " << i;
}

// In "pair does not fit", 18 letters plus two units would make 20, so the whole character is
// dropped. The literals around \xFF are split because a following "b" would be read as another hex
// digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacroNameTest,
    testing::Values(NameCase{"ascii", "A1", "A1", 2}, NameCase{"empty", "", "", 0},
                    NameCase{"chinese", "复制粘贴", "复制粘贴", 4},
                    NameCase{"exactly 19", "abcdefghijklmnopqrs", "abcdefghijklmnopqrs", 19},
                    NameCase{"longer is cut", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrs",
                             19},
                    // A character outside the BMP takes two units and is never split.
                    NameCase{"pair does not fit", "abcdefghijklmnopqr\xF0\x9F\x98\x80",
                             "abcdefghijklmnopqr", 18},
                    NameCase{"pair fits", "abcdefghijklmnopq\xF0\x9F\x98\x80",
                             "abcdefghijklmnopq\xF0\x9F\x98\x80", 19},
                    NameCase{"bad utf-8",
                             "a\xFF"
                             "b",
                             "a\xEF\xBF\xBD"
                             "b",
                             3},
                    NameCase{"cut sequence", "a\xE5\xA4", "a\xEF\xBF\xBD\xEF\xBF\xBD", 3}));

TEST(MacroName, ReadingStopsAtTheFieldEvenWithoutATerminator) {
    MacroRecord r{};
    // Fills all 20 units, one more than SetMacroName stores, so no zero unit ends the text.
    for (std::size_t i = 0; i < r.name.size(); i += 2)
        r.name[i] = 'x', r.name[i + 1] = 0;
    r.repeatEnabled = 'y'; // the byte after the field must not be read as text
    EXPECT_EQ(MacroNameUtf8(r), std::string(20, 'x'));
}

TEST(MacroName, LoneSurrogateFromAFileShowsAsReplacement) {
    MacroRecord r{};
    // Low byte first, this is unit 0xD800.
    r.name[0] = 0x00, r.name[1] = 0xD8; // high surrogate without its pair
    r.name[2] = 'k';
    EXPECT_EQ(MacroNameUtf8(r), "\xEF\xBF\xBDk");
}

} // namespace
