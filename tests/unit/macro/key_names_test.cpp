/*
 * Checks the mapping between HID usages, Windows virtual keys and display names, going from usage
 * to name, from usage to virtual key and from virtual key back to usage. One table holds single
 * keys and a second one holds unbroken runs of keys. ListedUsages joins both with a few special
 * codes, so that the last test can walk through all 256 byte values and require the default for
 * the rest: no name, and a conversion that returns its input. A key that gains a name in the
 * program therefore needs an entry here as well, or that last test fails.
 */
#include <gtest/gtest.h>

#include <set>

#include "macro/KeyNames.h"

namespace {

// An independent reference, written from the public tables rather than from
// the program: each row pairs a HID Keyboard/Keypad page usage (usage ID and
// its name in the HID Usage Tables) with the Windows virtual-key constant of
// the same key (value and constant name). The display name is the constant's
// name without "VK_" except for the punctuation keys, which show their
// characters.
struct KeyRef {
    // Codes are kept as int and narrowed to a byte in the test; the largest usage in the table is
    // 0xE7 and the largest virtual key 0xDE, so nothing is cut off.
    int usage;
    // Used only in failure messages, like vkConstant; a wrong text here cannot make a test fail.
    const char* hidName;
    int vk;
    const char* vkConstant;
    // Compared exactly, blanks included: the quote key is expected with a space on either side.
    const char* shown;
};

// clang-format off
const KeyRef kReference[] = {
    {0x04, "Keyboard a and A", 0x41, "'A'", "A"},
    {0x05, "Keyboard b and B", 0x42, "'B'", "B"},
    {0x0D, "Keyboard j and J", 0x4A, "'J'", "J"},
    {0x10, "Keyboard m and M", 0x4D, "'M'", "M"},
    {0x1D, "Keyboard z and Z", 0x5A, "'Z'", "Z"},
    {0x1E, "Keyboard 1 and !", 0x31, "'1'", "1"},
    {0x22, "Keyboard 5 and %", 0x35, "'5'", "5"},
    {0x26, "Keyboard 9 and (", 0x39, "'9'", "9"},
    {0x27, "Keyboard 0 and )", 0x30, "'0'", "0"},
    {0x28, "Keyboard Return (ENTER)", 0x0D, "VK_RETURN", "RETURN"},
    {0x29, "Keyboard ESCAPE", 0x1B, "VK_ESCAPE", "ESCAPE"},
    {0x2A, "Keyboard DELETE (Backspace)", 0x08, "VK_BACK", "BACK"},
    {0x2B, "Keyboard Tab", 0x09, "VK_TAB", "TAB"},
    {0x2C, "Keyboard Spacebar", 0x20, "VK_SPACE", "SPACE"},
    {0x2D, "Keyboard - and (underscore)", 0xBD, "VK_OEM_MINUS", "-"},
    {0x2E, "Keyboard = and +", 0xBB, "VK_OEM_PLUS", "+"},
    {0x2F, "Keyboard [ and {", 0xDB, "VK_OEM_4", "[{"},
    {0x30, "Keyboard ] and }", 0xDD, "VK_OEM_6", "]}"},
    {0x31, "Keyboard \\ and |", 0xDC, "VK_OEM_5", "\\|"},
    // The firmware takes the grave/tilde key at the Non-US # and ~ position.
    {0x32, "Keyboard Non-US # and ~", 0xC0, "VK_OEM_3", "`~"},
    {0x33, "Keyboard ; and :", 0xBA, "VK_OEM_1", ";:"},
    {0x34, "Keyboard ' and \"", 0xDE, "VK_OEM_7", " ' "},
    {0x36, "Keyboard , and <", 0xBC, "VK_OEM_COMMA", ","},
    {0x37, "Keyboard . and >", 0xBE, "VK_OEM_PERIOD", "."},
    {0x38, "Keyboard / and ?", 0xBF, "VK_OEM_2", "/?"},
    {0x39, "Keyboard Caps Lock", 0x14, "VK_CAPITAL", "CAPITAL"},
    {0x3A, "Keyboard F1", 0x70, "VK_F1", "F1"},
    {0x40, "Keyboard F7", 0x76, "VK_F7", "F7"},
    {0x42, "Keyboard F9", 0x78, "VK_F9", "F9"},
    {0x45, "Keyboard F12", 0x7B, "VK_F12", "F12"},
    {0x46, "Keyboard PrintScreen", 0x2C, "VK_SNAPSHOT", "SNAPSHOT"},
    {0x47, "Keyboard Scroll Lock", 0x91, "VK_SCROLL", "SCROLL"},
    {0x48, "Keyboard Pause", 0x13, "VK_PAUSE", "PAUSE"},
    {0x49, "Keyboard Insert", 0x2D, "VK_INSERT", "INSERT"},
    {0x4A, "Keyboard Home", 0x24, "VK_HOME", "HOME"},
    {0x4B, "Keyboard PageUp", 0x21, "VK_PRIOR", "PRIOR"},
    {0x4C, "Keyboard Delete Forward", 0x2E, "VK_DELETE", "DELETE"},
    {0x4D, "Keyboard End", 0x23, "VK_END", "END"},
    {0x4E, "Keyboard PageDown", 0x22, "VK_NEXT", "NEXT"},
    {0x4F, "Keyboard RightArrow", 0x27, "VK_RIGHT", "RIGHT"},
    {0x50, "Keyboard LeftArrow", 0x25, "VK_LEFT", "LEFT"},
    {0x51, "Keyboard DownArrow", 0x28, "VK_DOWN", "DOWN"},
    {0x52, "Keyboard UpArrow", 0x26, "VK_UP", "UP"},
    {0x53, "Keypad Num Lock and Clear", 0x90, "VK_NUMLOCK", "NUMLOCK"},
    {0x54, "Keypad /", 0x6F, "VK_DIVIDE", "DIVIDE"},
    {0x55, "Keypad *", 0x6A, "VK_MULTIPLY", "MULTIPLY"},
    {0x56, "Keypad -", 0x6D, "VK_SUBTRACT", "SUBTRACT"},
    {0x57, "Keypad +", 0x6B, "VK_ADD", "ADD"},
    {0x59, "Keypad 1 and End", 0x61, "VK_NUMPAD1", "NUMPAD1"},
    {0x5D, "Keypad 5", 0x65, "VK_NUMPAD5", "NUMPAD5"},
    {0x61, "Keypad 9 and PageUp", 0x69, "VK_NUMPAD9", "NUMPAD9"},
    {0x62, "Keypad 0 and Insert", 0x60, "VK_NUMPAD0", "NUMPAD0"},
    {0x63, "Keypad . and Delete", 0x6E, "VK_DECIMAL", "DECIMAL"},
    {0x65, "Keyboard Application", 0x5D, "VK_APPS", "APPS"},
    {0x68, "Keyboard F13", 0x7C, "VK_F13", "F13"},
    {0x6F, "Keyboard F20", 0x83, "VK_F20", "F20"},
    {0x73, "Keyboard F24", 0x87, "VK_F24", "F24"},
    {0x74, "Keyboard Execute", 0x2B, "VK_EXECUTE", "EXECUTE"},
    {0x75, "Keyboard Help", 0x2F, "VK_HELP", "HELP"},
    {0x77, "Keyboard Select", 0x29, "VK_SELECT", "SELECT"},
    {0x9C, "Keyboard Clear", 0x0C, "VK_CLEAR", "CLEAR"},
    {0x9F, "Keyboard Separator", 0x6C, "VK_SEPARATOR", "SEPARATOR"},
    {0xE0, "Keyboard LeftControl", 0xA2, "VK_LCONTROL", "LCONTROL"},
    {0xE1, "Keyboard LeftShift", 0xA0, "VK_LSHIFT", "LSHIFT"},
    {0xE2, "Keyboard LeftAlt", 0xA4, "VK_LMENU", "LMENU"},
    {0xE3, "Keyboard Left GUI", 0x5B, "VK_LWIN", "LWIN"},
    {0xE4, "Keyboard RightControl", 0xA3, "VK_RCONTROL", "RCONTROL"},
    {0xE5, "Keyboard RightShift", 0xA1, "VK_RSHIFT", "RSHIFT"},
    {0xE6, "Keyboard RightAlt", 0xA5, "VK_RMENU", "RMENU"},
    {0xE7, "Keyboard Right GUI", 0x5C, "VK_RWIN", "RWIN"},
};
// clang-format on

std::string RowName(const testing::TestParamInfo<KeyRef>& info) {
    // Googletest allows only letters, digits and underscores in these names and wants them unique,
    // so the usage number serves instead of hidName: 0x04 becomes usage_4. A usage may therefore
    // stand in the table only once.
    return "usage_" + std::to_string(info.param.usage);
}

class KnownKeyTest : public testing::TestWithParam<KeyRef> {};

TEST_P(KnownKeyTest, NameAndVirtualKeyMatchTheReference) {
    const KeyRef& k = GetParam();
    const auto usage = static_cast<uint8_t>(k.usage);
    const auto vk = static_cast<uint8_t>(k.vk);
    EXPECT_EQ(KeyName(usage), k.shown) << k.hidName;
    // The two directions are checked separately because one does not follow from the other: for A,
    // 0x04 must give 0x41 and 0x41 must give 0x04.
    EXPECT_EQ(UsageToVirtualKey(usage), vk) << k.hidName << " -> " << k.vkConstant;
    EXPECT_EQ(VirtualKeyToUsage(vk), usage) << k.vkConstant << " -> " << k.hidName;
}

INSTANTIATE_TEST_SUITE_P(Reference, KnownKeyTest, testing::ValuesIn(kReference), RowName);

// The numbered ranges, checked over their whole length against the same
// public tables: letters a..z (HID 0x04..0x1D, 'A'..'Z'), digits 1..9
// (0x1E..0x26, '1'..'9'), F1..F12 (0x3A..0x45, VK_F1 0x70..), F13..F24
// (0x68..0x73, VK_F13 0x7C..), keypad 1..9 (0x59..0x61, VK_NUMPAD1 0x61..).
struct RangeRef {
    const char* what;
    int firstUsage;
    int count;
    int firstVk;
    // Takes the offset within the run, not a key code. The lambdas in the table capture nothing,
    // which is what lets them convert to this plain function pointer.
    std::string (*name)(int i);
};

// A run must ascend by one on both sides, which is why the zeros are left out. Usages put 0 after
// 9 (0x27 after 0x26), but the virtual key '0' is 0x30, before '1'. The keypad zero is likewise
// usage 0x62 but virtual key 0x60. Both zeros have their own rows in kReference.
const RangeRef kRanges[] = {
    {"letters", 0x04, 26, 'A', [](int i) { return std::string(1, static_cast<char>('A' + i)); }},
    {"digits", 0x1E, 9, '1', [](int i) { return std::to_string(i + 1); }},
    {"F1-F12", 0x3A, 12, 0x70, [](int i) { return "F" + std::to_string(i + 1); }},
    {"F13-F24", 0x68, 12, 0x7C, [](int i) { return "F" + std::to_string(i + 13); }},
    {"keypad", 0x59, 9, 0x61, [](int i) { return "NUMPAD" + std::to_string(i + 1); }},
};

class KeyRangeTest : public testing::TestWithParam<RangeRef> {};

TEST_P(KeyRangeTest, EveryKeyOfTheRange) {
    const RangeRef& r = GetParam();
    // The same offset is added on both sides: for F24, i is 11, so the usage is 0x68 + 11 = 0x73
    // and the virtual key 0x7C + 11 = 0x87.
    for (int i = 0; i < r.count; ++i) {
        const auto usage = static_cast<uint8_t>(r.firstUsage + i);
        const auto vk = static_cast<uint8_t>(r.firstVk + i);
        EXPECT_EQ(KeyName(usage), r.name(i)) << r.what << " " << i;
        EXPECT_EQ(UsageToVirtualKey(usage), vk) << r.what << " " << i;
        EXPECT_EQ(VirtualKeyToUsage(vk), usage) << r.what << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, KeyRangeTest, testing::ValuesIn(kRanges));

// Returns a set because the two tables overlap; usage 0x04, for instance, comes from both.
std::set<int> ListedUsages() {
    // Starts with the codes that neither table holds: the three mouse buttons and the menu key.
    std::set<int> listed{0xF0, 0xF1, 0xF2, 0x76};
    for (const KeyRef& k : kReference)
        listed.insert(k.usage);
    for (const RangeRef& r : kRanges)
        for (int i = 0; i < r.count; ++i)
            listed.insert(r.firstUsage + i);
    return listed;
}

TEST(KeyNames, MouseButtonsAndMenuKey) {
    EXPECT_EQ(KeyName(240), "L-KEY");
    EXPECT_EQ(KeyName(241), "R-KEY");
    EXPECT_EQ(KeyName(242), "M-KEY");
    for (uint8_t b : {240, 241, 242}) {
        // The mouse codes stand for themselves in both directions, so converting there and back
        // leaves them unchanged.
        EXPECT_EQ(UsageToVirtualKey(b), b);
        EXPECT_EQ(VirtualKeyToUsage(b), b);
    }
    // "Keyboard Menu" has a name but no virtual key: it is saved as it is
    // and comes back as the key whose virtual-key code is 118 (VK_F7).
    EXPECT_EQ(KeyName(0x76), "MENU");
    EXPECT_EQ(UsageToVirtualKey(0x76), 0x76);
    EXPECT_EQ(VirtualKeyToUsage(0x76), 0x40);
}

TEST(KeyNames, EveryOtherCodeHasNoNameAndPassesThrough) {
    const std::set<int> listed = ListedUsages();
    // The way back needs a set of its own, because the same number means different keys on the two
    // sides: 0x41 is F8 as a usage but A as a virtual key.
    std::set<int> listedVks{0xF0, 0xF1, 0xF2};
    for (int u : listed)
        if (u != 0x76)
            listedVks.insert(UsageToVirtualKey(static_cast<uint8_t>(u)));
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<uint8_t>(c);
        if (!listed.contains(c)) {
            EXPECT_EQ(KeyName(b), "NON-AVAILABLE") << c;
            EXPECT_EQ(UsageToVirtualKey(b), b) << c;
        }
        if (!listedVks.contains(c)) {
            EXPECT_EQ(VirtualKeyToUsage(b), b) << "virtual key " << c;
        }
    }
    // The HID grave-accent position, the non-US backslash and the keypad
    // Enter/= positions have no key here.
    for (uint8_t c : {0x35, 0x58, 0x64, 0x66, 0x67})
        EXPECT_EQ(KeyName(c), "NON-AVAILABLE") << int{c};
}

} // namespace
