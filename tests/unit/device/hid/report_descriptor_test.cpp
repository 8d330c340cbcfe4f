/*
 * Feeds raw HID report descriptors to ParseReportDescriptor and compares the top-level collections
 * it finds, written out as text by Describe. The first test joins the collections of the mouse
 * fixture into one descriptor; the table then covers single parsing rules, size limits and broken
 * input, where the parser gives no collections at all.
 */
#include <gtest/gtest.h>

#include "DescriptorFixture.h"
#include "device/hid/ReportDescriptor.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes one entry per collection, in the parser's order, so that a single string comparison
// checks the number of collections, their order, usages and lengths, and a failure shows them all.
std::string Describe(const ParsedReportDescriptor& p) {
    std::string out;
    char b[64];
    for (const auto& c : p.collections) {
        // Two four-digit usages and three lengths of ten digits take 58 characters and a
        // terminator, which fits the 64 bytes.
        std::snprintf(b, sizeof b, "%04X/%04X in %u out %u feature %u;", c.usagePage, c.usage,
                      c.inputReportByteLength, c.outputReportByteLength, c.featureReportByteLength);
        out += b;
    }
    return out;
}

TEST(ReportDescriptor, TheMouseOnOneNodeHasFiveCollections) {
    const auto parsed = ParseReportDescriptor(Joined(MouseDescriptorCollections()));
    EXPECT_TRUE(parsed.usesReportIds);
    EXPECT_EQ(Describe(parsed), "0001/0002 in 5 out 0 feature 0;"
                                "0001/0006 in 8 out 0 feature 0;"
                                "000C/0001 in 3 out 0 feature 0;"
                                "FF00/0001 in 8 out 0 feature 0;"
                                "FF01/0001 in 0 out 0 feature 8;");
    // The indexing below needs five elements, so a wrong count has to end the test here.
    ASSERT_EQ(parsed.collections.size(), 5u);
    EXPECT_EQ(parsed.collections[3].inputReportIds, Bytes{6});
    // This collection has just a feature report, and the identifiers of feature reports do not
    // belong in the input list.
    EXPECT_TRUE(parsed.collections[4].inputReportIds.empty());
}

struct DescriptorCase {
    const char* what;
    Bytes bytes;
    const char* collections; // as Describe() writes them; empty: none
};

class ReportDescriptorTest : public testing::TestWithParam<DescriptorCase> {};

TEST_P(ReportDescriptorTest, Parses) {
    const auto& c = GetParam();
    EXPECT_EQ(Describe(ParseReportDescriptor(c.bytes)), c.collections) << c.what;
}

// Builds a vendor collection with depth levels around one input item of two 8-bit fields, then
// closes each level again. The nested levels add no entries of their own: at depth 63 the result
// is one collection with an input length of 3, two data bytes and the identifier byte.
Bytes Nested(int depth) {
    Bytes b{0x06, 0x00, 0xFF, 0x09, 0x01};
    for (int i = 0; i < depth; ++i)
        b.insert(b.end(), {0xA1, 0x02});
    b.insert(b.end(), {0x75, 0x08, 0x95, 0x02, 0x81, 0x02});
    for (int i = 0; i < depth; ++i)
        b.push_back(0xC0);
    return b;
}

// Lengths are the longest report of a kind in bytes plus one for the identifier. In the second
// case feature report 1 has 2 x 8 bits, so 2 + 1 = 3, and feature report 2 has 9 x 1 bits, rounded
// up to 2 bytes, so also 3; the output report has 8 bits, so 2. In the case of absurd sizes, two
// items of 0xFFFFFFFF x 0xFFFFFFFF bits together exceed even 64 bits, and the length must stop at
// the largest 32-bit value instead of wrapping to a small, plausible one.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, ReportDescriptorTest,
    testing::Values(
        DescriptorCase{
            "no report ids still count an identifier byte",
            {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02, 0xC0},
            "FF00/0001 in 8 out 0 feature 0;"},
        DescriptorCase{"longest report of each kind, bits rounded up",
                       {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75,
                        0x08, 0x95, 0x02, 0xB1, 0x02, 0x85, 0x02, 0x75, 0x01, 0x95,
                        0x09, 0xB1, 0x02, 0x75, 0x08, 0x95, 0x01, 0x91, 0x02, 0xC0},
                       "FF01/0001 in 0 out 2 feature 3;"},
        DescriptorCase{"a four-byte usage carries its page",
                       {0x0B, 0x01, 0x00, 0x01, 0xFF, 0xA1, 0x01, 0xC0},
                       "FF01/0001 in 0 out 0 feature 0;"},
        DescriptorCase{"pop restores the usage page",
                       {0x05, 0x01, 0xA4, 0x06, 0x00, 0xFF, 0xB4, 0x09, 0x02, 0xA1, 0x01, 0xC0},
                       "0001/0002 in 0 out 0 feature 0;"},
        DescriptorCase{"long items are skipped",
                       {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0xC0},
                       "000C/0001 in 0 out 0 feature 0;"},
        DescriptorCase{
            "main items outside a collection belong to none",
            {0x75, 0x08, 0x95, 0x04, 0x81, 0x02, 0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0xC0},
            "000C/0001 in 0 out 0 feature 0;"},
        DescriptorCase{"nesting the parser follows", Nested(63), "FF00/0001 in 3 out 0 feature 0;"},
        DescriptorCase{"absurd sizes give a length nobody will use",
                       {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF,
                        0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0x81, 0x02, 0xC0},
                       "FF00/0001 in 4294967295 out 0 feature 0;"},
        // Broken descriptors: no collection at all.
        DescriptorCase{"empty", {}, ""},
        DescriptorCase{"no collection", {0x05, 0x01, 0x09, 0x02, 0x75, 0x08, 0x81, 0x02}, ""},
        DescriptorCase{
            "truncated inside an item", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x26, 0xFF}, ""},
        DescriptorCase{"truncated inside a collection", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01}, ""},
        DescriptorCase{"truncated long item", {0xFE, 0x10, 0x00, 0x01}, ""},
        DescriptorCase{"end without a collection", {0xC0, 0x05, 0x01, 0xA1, 0x01, 0xC0}, ""},
        DescriptorCase{"a hundred deep", Nested(100), ""},
        DescriptorCase{"report id 0", {0x05, 0x01, 0xA1, 0x01, 0x85, 0x00, 0xC0}, ""},
        DescriptorCase{"pop without push", {0xB4, 0x05, 0x01, 0xA1, 0x01, 0xC0}, ""}));

} // namespace
