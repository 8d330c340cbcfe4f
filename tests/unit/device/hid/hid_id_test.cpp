/*
 * Checks that ParseHidId reads a text of three colon-separated hexadecimal fields into a vendor
 * and a product number, and gives nothing when a field is missing or malformed or an identifier
 * needs more than 16 bits.
 */
#include <gtest/gtest.h>

#include <optional>

#include "device/hid/HidId.h"

namespace {

struct HidIdCase {
    const char* text;
    std::optional<std::pair<uint16_t, uint16_t>> ids; // vendor, product; nullopt: none
};

// gtest finds this overload by argument-dependent lookup and prints the text in its messages
// instead of the raw bytes of the struct.
void PrintTo(const HidIdCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class HidIdTest : public testing::TestWithParam<HidIdCase> {};

TEST_P(HidIdTest, GivesTheIdentifiersOnlyWhenTheyFitSixteenBits) {
    const auto parsed = ParseHidId(GetParam().text);
    // Both sides must agree on whether there is a result before the values are compared: an ASSERT
    // leaves the test here, so ids is not dereferenced while empty if the parser accepts a text it
    // should refuse.
    ASSERT_EQ(parsed.has_value(), GetParam().ids.has_value());
    if (parsed) {
        EXPECT_EQ(parsed->vendorId, GetParam().ids->first);
        EXPECT_EQ(parsed->productId, GetParam().ids->second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HidIdTest,
    testing::Values(HidIdCase{"0003:000018F8:00001286", std::pair{0x18F8, 0x1286}},
                    HidIdCase{"0005:0000046d:0000c077", std::pair{0x046D, 0xC077}},
                    HidIdCase{"3:18F8:1286", std::pair{0x18F8, 0x1286}},
                    HidIdCase{"0003:0000FFFF:0000FFFF", std::pair{0xFFFF, 0xFFFF}},
                    // Identifiers the kernel holds in 32 bits that a cut to
                    // 16 would turn into the mouse's.
                    HidIdCase{"0003:000118F8:00001286", std::nullopt},
                    HidIdCase{"0003:000018F8:00011286", std::nullopt},
                    HidIdCase{"0003:FFFF18F8:FFFF1286", std::nullopt},
                    HidIdCase{"0003:1000018F8:00001286", std::nullopt}, // beyond 32 bits
                    HidIdCase{"0003:000018F8", std::nullopt},
                    HidIdCase{"0003::00001286", std::nullopt},
                    HidIdCase{"0003:000018F8:00001286:", std::nullopt},
                    HidIdCase{"0003:0x18F8:1286", std::nullopt},
                    HidIdCase{"", std::nullopt}));

} // namespace
