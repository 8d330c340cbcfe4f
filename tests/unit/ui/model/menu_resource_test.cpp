// The menu files: how hand-edited text is read, and which command each
// menu number runs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/model/MenuCommands.h"
#include "ui/model/MenuResource.h"

namespace {

using Items = std::vector<MenuResourceItem>;

// A menu text and the flat list it should give. Each item holds its title, its command number or
// -1 for a popup, and its depth.
struct ParseCase {
    const char* name;
    std::string text;
    Items expected;
};

class MenuFileParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(MenuFileParsing, ReadsWhatItCanAndSkipsTheRest) {
    EXPECT_EQ(ParseMenuResource(GetParam().text).items, GetParam().expected);
}

// A line that cannot be read is skipped whole and opens or closes nothing: "END now" leaves P
// open, so "b" lands at depth 1. Command numbers up to 65535 are accepted. The binary text is
// built with its length because it starts with a NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuFileParsing,
    testing::Values(
        ParseCase{"nested", "POPUP \"Top\"\n  POPUP \"Sub\"\n    ITEM \"A\" 1\n  END\n  ITEM \"B\" 2\nEND\n",
                  {{"Top", -1, 0}, {"Sub", -1, 1}, {"A", 1, 2}, {"B", 2, 1}}},
        ParseCase{"spaces kept, quotes escaped",
                  "POPUP \"T\"\nITEM \"Down \" 7\nITEM \"say \"\"hi\"\"  \" 8\nEND",
                  {{"T", -1, 0}, {"Down ", 7, 1}, {"say \"hi\"  ", 8, 1}}},
        ParseCase{"BOM, CRLF, comments, keywords in any case",
                  "\xEF\xBB\xBF; note\r\n# note\r\n\r\npopup \"T\"\r\n\titem \"显示窗口   \" 32837\r\nend\r\n",
                  {{"T", -1, 0}, {"显示窗口   ", 32837, 1}}},
        ParseCase{"unclosed quote, missing or bad numbers, unknown words",
                  "POPUP \"T\"\nITEM \"open 1\nITEM \"no number\"\nITEM \"neg\" -1\nITEM \"big\" 65536\n"
                  "ITEM \"junk\" 12x\nSEPARATOR\nMENUITEM \"x\" 3\nPOPUP T\nPOPUP \"T\" 5\nITEM \"ok\" 65535\nEND",
                  {{"T", -1, 0}, {"ok", 65535, 1}}},
        ParseCase{"stray END, END with words, popups left open",
                  "END\nITEM \"a\" 1\nPOPUP \"P\"\nEND now\nITEM \"b\" 2\nPOPUP \"Q\"\nITEM \"c\" 3\n",
                  {{"a", 1, 0}, {"P", -1, 0}, {"b", 2, 1}, {"Q", -1, 1}, {"c", 3, 2}}},
        ParseCase{"empty and binary", std::string("\0\xff\xfe\"\n\n", 6), {}}),
    [](const auto& info) {
        // Characters not allowed in a test name become underscores, so the words in the case names
        // stay apart.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// No file may make the menus hold more items than the menu's table has
// room for; a popup past the limit takes its items with it.
TEST(MenuFileParsing, KeepsAtMostThirtyItemsAsAConsistentTree) {
    // "T" and the items 0 to 27 take 29 places, so "late" gets the thirtieth and last. Its own
    // items and all that follow find no room.
    std::string text = "POPUP \"T\"\n";
    for (int i = 0; i < 40; ++i)
        text += i == 28 ? "POPUP \"late\"\nITEM \"x\" 1\nITEM \"y\" 2\nEND\n" : "ITEM \"i\" " + std::to_string(i) + "\n";
    text += "END\nITEM \"after\" 9\n";
    const Items items = ParseMenuResource(text).items;
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kMaxMenuItems));
    EXPECT_EQ(items[29], (MenuResourceItem{"late", -1, 1}));
    // In a flat list the depth may grow by one at most, and only right after a popup; otherwise an
    // item would have no parent. Cutting the list off must not break this.
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_LE(items[i].depth, items[i - 1].depth + (items[i - 1].commandId < 0 ? 1 : 0)) << i;
}

TEST(MenuFileParsing, AMissingFileReadsAsNothing) {
    // A missing file gives no value at all, which a caller can tell from a file that holds no
    // items.
    EXPECT_FALSE(ReadMenuResource("/nonexistent/menus/tray_en.menu").has_value());
}

// Language 0 picks the "_cn" file, while 1 and 2 both pick "_en".
TEST(MenuFilePaths, PickTheLanguagesFile) {
    EXPECT_EQ(MenuResourcePath("/p", MenuKind::Tray, 1), "/p/menus/tray_en.menu");
    EXPECT_EQ(MenuResourcePath("/p", MenuKind::Tray, 0), "/p/menus/tray_cn.menu");
    EXPECT_EQ(MenuResourcePath("/p", MenuKind::EventListContext, 2), "/p/menus/context_en.menu");
    EXPECT_EQ(MenuResourcePath("/p", MenuKind::EventListContext, 0), "/p/menus/context_cn.menu");
}

// Both menus of a kind give an item different numbers; both run its command.
TEST(MenuCommandRouting, BothNumbersOfAnItemRunTheSameCommand) {
    struct Pair {
        int32_t english, chinese;
        // The whole action is compared, code and action value included, since several numbers
        // share InsertBefore or InsertAfter and differ only there.
        MenuCommandAction does;
    };
    const Pair pairs[] = {
        {32801, 32837, {MenuCommand::ShowWindow}},
        {32800, 32838, {MenuCommand::ExitDriver}},
        {32802, 32817, {MenuCommand::InsertBefore, 240, 1}},
        {32805, 32821, {MenuCommand::InsertBefore, 241, 2}},
        {32807, 32824, {MenuCommand::InsertBefore, 242, 2}},
        {32809, 32829, {MenuCommand::InsertAfter, 240, 1}},
        {32811, 32831, {MenuCommand::InsertAfter, 241, 1}},
        {32814, 32834, {MenuCommand::InsertAfter, 242, 2}},
        {32780, 32835, {MenuCommand::ModifyDelay}},
        {32781, 32836, {MenuCommand::DeleteEvent}},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(MenuCommandFor(p.english), p.does) << p.english;
        EXPECT_EQ(MenuCommandFor(p.chinese), p.does) << p.chinese;
    }
    // Numbers below, between and above the used ones. Each must give None and not the command of a
    // neighbour.
    for (int32_t unused : {-1, 0, 16, 153, 32808, 32815, 32816, 32819, 32822, 32839})
        EXPECT_EQ(MenuCommandFor(unused).command, MenuCommand::None) << unused;
}

// Within one language no two numbers share a command.
TEST(MenuCommandRouting, EachLanguagesNumbersRunDistinctCommands) {
    // Sixteen numbers per language, each list checked on its own, because the same command is
    // meant to appear once in both.
    for (const auto& numbers : {std::vector<int32_t>{32801, 32800, 32802, 32803, 32804, 32805, 32806, 32807,
                                                     32809, 32810, 32811, 32812, 32813, 32814, 32780, 32781},
                                std::vector<int32_t>{32837, 32838, 32817, 32818, 32820, 32821, 32823, 32824,
                                                     32829, 32830, 32831, 32832, 32833, 32834, 32835, 32836}}) {
        // Command, code and action form the key; insert() reports false for a repeat, which means
        // two numbers would do the same thing.
        std::set<std::tuple<int, int, int>> seen;
        for (int32_t n : numbers) {
            const MenuCommandAction a = MenuCommandFor(n);
            EXPECT_NE(a.command, MenuCommand::None) << n;
            EXPECT_TRUE(seen.insert({static_cast<int>(a.command), a.code, a.action}).second) << n;
        }
    }
}

} // namespace
