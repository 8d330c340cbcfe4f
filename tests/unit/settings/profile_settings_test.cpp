/*
 * Checks the profile rules that need no file: changing a button must leave a left button
 * somewhere, changing DPI stages must leave an enabled one active, and the built-in factory
 * profile must hold its known values. The rows give a state, one call and the state after it, and
 * the slots are copied into arrays so that one comparison covers them all.
 */
#include <gtest/gtest.h>

#include "settings/ProfileSettings.h"

namespace {

ProfileSettings WithSlots(std::array<int32_t, kButtonSlots> k) {
    ProfileSettings p;
    for (int i = 0; i < kButtonSlots; ++i)
        p.K[i] = k[i];
    return p;
}

std::array<int32_t, kButtonSlots> Slots(const ProfileSettings& p) {
    std::array<int32_t, kButtonSlots> k{};
    for (int i = 0; i < kButtonSlots; ++i)
        k[i] = p.K[i];
    return k;
}

struct SetButtonCase {
    const char* what;
    std::array<int32_t, kButtonSlots> before;
    int slot;
    int32_t code;
    std::array<int32_t, kButtonSlots> after;
};

class SetButtonFunctionTest : public testing::TestWithParam<SetButtonCase> {};

TEST_P(SetButtonFunctionTest, KeepsOneLeftButton) {
    const auto& c = GetParam();
    ProfileSettings p = WithSlots(c.before);
    SetButtonFunction(p, c.slot, c.code);
    EXPECT_EQ(Slots(p), c.after) << c.what;
}

// Code 1 is the left button. In the first row slot 0 gives up the only 1, so slot 1 takes it and
// loses its own 2. The last slot has no next one to hand it to, so that change is dropped and the
// slots stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetButtonFunctionTest,
    testing::Values(
        SetButtonCase{"only left moves to the next slot", {1, 2, 3, 5, 4, 6}, 0, 2, {2, 1, 3, 5, 4, 6}},
        SetButtonCase{"last slot keeps the left button", {2, 2, 3, 5, 4, 1}, 5, 3, {2, 2, 3, 5, 4, 1}},
        SetButtonCase{"another slot still has left", {2, 2, 1, 5, 4, 6}, 0, 41, {41, 2, 1, 5, 4, 6}},
        SetButtonCase{"left stored elsewhere", {1, 2, 3, 5, 4, 6}, 3, 1, {1, 2, 3, 1, 4, 6}},
        SetButtonCase{"slot 4 pushes into slot 5", {2, 2, 3, 5, 1, 6}, 4, 7, {2, 2, 3, 5, 7, 1}}));

struct DpiCase {
    const char* what;
    std::array<uint8_t, kDpiStages> enabled;
    int32_t level;
    bool toggle; // false: select
    int stage;
    std::array<uint8_t, kDpiStages> enabledAfter;
    int32_t levelAfter;
};

class DpiStageTest : public testing::TestWithParam<DpiCase> {};

TEST_P(DpiStageTest, KeepsAnEnabledActiveStage) {
    const auto& c = GetParam();
    ProfileSettings p;
    for (int j = 0; j < kDpiStages; ++j)
        p.DPI_SET_EN[j] = c.enabled[j];
    p.DPI_LEVEL = c.level;
    if (c.toggle)
        ToggleDpiStage(p, c.stage);
    else
        SelectDpiStage(p, c.stage);
    std::array<uint8_t, kDpiStages> en{};
    for (int j = 0; j < kDpiStages; ++j)
        en[j] = p.DPI_SET_EN[j];
    EXPECT_EQ(en, c.enabledAfter) << c.what;
    EXPECT_EQ(p.DPI_LEVEL, c.levelAfter) << c.what;
}

// Turning off the active stage looks for the next enabled one and wraps round: from stage 2 in {1,
// 0, 1, 0}, stage 3 is disabled, so stage 0 becomes active. The only enabled stage can't be turned
// off, and selecting a disabled one changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DpiStageTest,
    testing::Values(
        DpiCase{"off skips disabled 3", {1, 0, 1, 0}, 2, true, 2, {1, 0, 0, 0}, 0},
        DpiCase{"only stage stays on", {0, 1, 0, 0}, 1, true, 1, {0, 1, 0, 0}, 1},
        DpiCase{"enable keeps level", {1, 0, 0, 0}, 0, true, 3, {1, 0, 0, 1}, 0},
        DpiCase{"off of inactive stage", {1, 1, 1, 1}, 0, true, 2, {1, 1, 0, 1}, 0},
        DpiCase{"off moves forward", {1, 1, 1, 1}, 1, true, 1, {1, 0, 1, 1}, 2},
        DpiCase{"select disabled ignored", {1, 0, 1, 1}, 0, false, 1, {1, 0, 1, 1}, 0},
        DpiCase{"select enabled", {1, 0, 1, 1}, 0, false, 3, {1, 0, 1, 1}, 3}));

TEST(FactoryProfile, MatchesTheShippedDefaults) {
    ProfileSettings p = FactoryProfile1(1);
    EXPECT_EQ(Slots(p), (std::array<int32_t, kButtonSlots>{1, 2, 3, 5, 4, 6}));
    // DPI_SET holds indexes into DpiValueTable, not DPI numbers, so each one is looked up before
    // comparing.
    EXPECT_EQ(DpiValueTable[p.DPI_SET[0]], 1200);
    EXPECT_EQ(DpiValueTable[p.DPI_SET[1]], 1600);
    EXPECT_EQ(DpiValueTable[p.DPI_SET[2]], 2400);
    EXPECT_EQ(DpiValueTable[p.DPI_SET[3]], 4000);
    EXPECT_EQ(p.MACRO_MODE2, 1);
    EXPECT_EQ(p.FIRE_TIME, 50);
}

} // namespace
