// The function lists' model without windows: hit testing of rows and items,
// the codes of each category, the order of the steps of a choice, and the
// warning's hover.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "pointer_grid_skin.h"
#include "settings/ProfileSettings.h"
#include "program/ProgramState.h"
#include "ui/model/FunctionListModel.h"

namespace {

// Records the model's requests, one word per call; the warning answers
// `proceed`. Each step notes the slot's code as it was at that moment.
class RecordingListActions : public FunctionListActions {
public:
    explicit RecordingListActions(const ProgramState& state) : state_(state) {}

    std::vector<std::string> calls;
    bool proceed = true;
    int warnings = 0;
    ScreenPoint listAt{};
    ScreenPoint subAt{};

    bool RunLeftButtonWarning() override {
        ++warnings;
        calls.push_back("warning");
        return proceed;
    }
    void CreateFunctionList(ScreenPoint at) override {
        listAt = at;
        calls.push_back("create-list");
    }
    void DestroyFunctionList() override { Note("destroy-list"); }
    void HideFunctionList() override { Note("hide-list"); }
    void RepaintFunctionList() override { calls.push_back("repaint-list"); }
    ScreenPoint FunctionListTopLeft() override { return listAt; }
    void CreateSubList(ScreenPoint at) override {
        subAt = at;
        calls.push_back("create-sub");
    }
    void DestroySubList() override { Note("destroy-sub"); }
    void RepaintSubList() override { calls.push_back("repaint-sub"); }
    void RepaintMainWindow() override { Note("repaint-main"); }
    void PaintMainWindowNow() override { Note("paint-main"); }

private:
    // Reads K of the edited slot when the call arrives, not when the test looks at the result. A
    // trace of "hide-list K34" therefore proves that the code 34 was stored before the list was
    // asked to hide; a store made later would leave the old code in the text.
    void Note(const std::string& call) {
        calls.push_back(call + " K" + std::to_string(state_.profile.K[state_.lists.editedSlot]));
    }
    const ProgramState& state_;
};

class ListModelTest : public testing::Test {
protected:
    // The factory profile gives slot 1 the code 2, which the traces show as K2. Its single left
    // button sits on slot 0, so tests that open slot 1 get a list with no warning in between.
    void SetUp() override {
        FillGridSkin(state.skin, 200);
        state.profile = FactoryProfile1();
        state.macros.SetUserMacroCount(3);
    }
    // Opens slot's list with the main window at (100, 50); the list's mask
    // gives 26-pixel rows, 200 wide, and the sub-list's the same.
    void OpenList(int slot) {
        // Open has to come first, as it asks for the window, and ListCreated then tells the model
        // the size of a row. Clearing the calls afterwards leaves a trace that starts with what
        // the test itself does.
        model.Open(slot, {100, 50});
        model.ListCreated(200, 26);
        actions.calls.clear();
    }
    // Rows count from 1. Row 8 gives y = 7 * 26 + 5 = 187, five pixels into its band of 182 to
    // 207.
    void HoverRow(int row) { model.ListMove(100, (row - 1) * 26 + 5); }
    // Hovering the category is what makes the model ask for the sub-list, so the size is reported
    // after it. The calls of both steps are dropped from the trace.
    void OpenSubList(int category) {
        HoverRow(category);
        model.SubListCreated(200, 26);
        actions.calls.clear();
    }

    // The order of these members matters: actions keeps a reference to state, and model is built
    // from both, so state must be constructed before them and destroyed after them.
    ProgramState state;
    RecordingListActions actions{state};
    FunctionListModel model{state, actions};
};

// A band starts at its first pixel and ends before the next one's: 259 / 26 is 9, which is row 10,
// while 260 opens row 11. With twelve rows the list ends at 12 * 26 = 312, and with a width of 200
// the last column is 199. A row height of 0 has to be turned away before any division.
TEST(ListRows, TheBandOfEachRowHoldsItsPixelsOnly) {
    struct Case {
        int width, rowHeight, lastRow;
        int64_t x, y;
        int32_t row;
    } cases[] = {
        {200, 26, 12, 0, 0, 1},        {200, 26, 12, 199, 25, 1},  {200, 26, 12, 0, 26, 2},
        {200, 26, 12, 50, 259, 10},    {200, 26, 12, 50, 260, 11}, {200, 26, 12, 50, 311, 12},
        {200, 26, 12, 50, 312, kNoEntry}, {200, 26, 12, 200, 10, kNoEntry},
        {200, 26, 12, -1, 10, kNoEntry},  {200, 26, 12, 10, -1, kNoEntry},
        {200, 26, 3, 10, 78, kNoEntry},   {200, 26, 0, 10, 0, kNoEntry}, // no items
        {200, 0, 12, 10, 0, kNoEntry},    // a mask shorter than its rows
        {200, 26, 12, INT64_MAX, INT64_MAX, kNoEntry},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowAt(c.width, c.rowHeight, c.lastRow, c.x, c.y), c.row)
            << c.x << "," << c.y << " in rows of " << c.rowHeight;
}

// An item's code is the category's first code plus the item less one, so item 10 of category 8 is
// 21 + 9 = 30. The codes do not follow the order of the categories: category 10 has 31 to 38,
// below the 41 where category 9 starts. Category 9 alone takes its count from the user macros.
TEST(ListCategories, EachCategoryHasItsItemsAndCodes) {
    struct Case {
        int32_t category, userMacros, count, firstCode, lastCode;
    } cases[] = {
        {7, 0, 6, 11, 16}, {8, 0, 10, 21, 30}, {9, 5, 5, 41, 45},
        {9, 12, 12, 41, 52}, {10, 0, 8, 31, 38},
    };
    for (const Case& c : cases) {
        const int32_t count = CategoryItemCount(c.category, c.userMacros);
        EXPECT_EQ(count, c.count) << c.category;
        EXPECT_EQ(CategoryItemCode(c.category, 1), c.firstCode) << c.category;
        EXPECT_EQ(CategoryItemCode(c.category, count), c.lastCode) << c.category;
    }
    // Rows that are not categories have no items; a count beyond the
    // table's twelve macros is held to it.
    EXPECT_EQ(CategoryItemCount(6, 3), 0);
    EXPECT_EQ(CategoryItemCount(kNoEntry, 3), 0);
    // Holding the count to 12 keeps the highest code of category 9 at 41 + 11 = 52.
    EXPECT_EQ(CategoryItemCount(9, 40), 12);
    EXPECT_EQ(CategoryItemCount(9, -1), 0);
}

TEST_F(ListModelTest, TheListOpensUnderTheSlotsArea) {
    model.Open(2, {100, 50});
    // A slot's area is entry 25 + slot of the main layout, hence 27 for slot 2. The list's top
    // left corner is the lower left corner of that area, moved by the main window's position.
    const LayoutEntry& slot = state.skin.mainLayout[27];
    EXPECT_EQ(state.lists.functionListPos, (ScreenPoint{100 + slot.x, 50 + slot.y + slot.height}));
    EXPECT_EQ(actions.listAt, state.lists.functionListPos);
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"create-list"}));
    EXPECT_TRUE(state.page.functionListOpen);
    EXPECT_EQ(state.lists.editedSlot, 2);
}

TEST_F(ListModelTest, AHandEditedLayoutNeverPlacesTheListOutsideTheScreensRange) {
    // The window's position plus the entry's offset and height exceeds 32 bits here, so the sum
    // must be held to the range without wrapping round. A wrapped sum could turn up as a small or
    // negative position instead of 65536.
    state.skin.mainLayout[25] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, ""};
    model.Open(0, {INT32_MAX, INT32_MAX});
    EXPECT_EQ(state.lists.functionListPos, (ScreenPoint{65536, 65536}));
    state.skin.mainLayout[26] = {INT32_MIN, INT32_MIN, 0, 0, ""};
    model.Open(1, {-10, -10});
    EXPECT_EQ(state.lists.functionListPos, (ScreenPoint{-65536, -65536}));
}

TEST_F(ListModelTest, ASlotOutsideTheSixOpensNothing) {
    // The valid slots are 0 to 5. These values lie just outside both ends and far beyond, and they
    // must be turned away before the profile or the layout is indexed with them; the empty trace
    // shows that no warning is run either.
    for (int slot : {-1, 6, 255}) {
        model.Open(slot, {0, 0});
        EXPECT_TRUE(actions.calls.empty()) << slot;
        EXPECT_FALSE(state.page.functionListOpen);
    }
}

TEST_F(ListModelTest, ACancelledWarningOpensNoList) {
    actions.proceed = false;
    model.Open(0, {0, 0}); // slot 0 holds the only left button
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"warning"}));
    EXPECT_FALSE(state.page.functionListOpen);
    // The warning opens where the list would have.
    const LayoutEntry& slot = state.skin.mainLayout[25];
    // The position is worked out before the question is asked, so it is set even though the list
    // does not open. With the main window at (0, 0) it equals the lower left corner of the slot's
    // area.
    EXPECT_EQ(state.lists.functionListPos, (ScreenPoint{slot.x, slot.y + slot.height}));
}

TEST_F(ListModelTest, EveryRepaintOfTheListOpensAFreshSubListOnACategoryRow) {
    OpenList(1);
    HoverRow(8);
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"repaint-list", "create-sub"}));
    model.SubListCreated(200, 26);
    model.ListMove(150, 7 * 26 + 20); // the same row: nothing to repaint
    // Press and release each repaint the list, and each repaint replaces the sub-list: the open
    // one is destroyed before the next is created, so two are not open together. The earlier move
    // to y = 202 stays in row 8 and adds nothing to the trace.
    model.ListPress();
    model.ListRelease();
    EXPECT_EQ(actions.calls,
              (std::vector<std::string>{"repaint-list", "create-sub", "repaint-list", "destroy-sub K2",
                                        "create-sub", "repaint-list", "destroy-sub K2", "create-sub"}));
    EXPECT_EQ(state.profile.K[1], 2); // a category row stores nothing
    EXPECT_TRUE(state.lists.subListOpen);
}

TEST_F(ListModelTest, ASubListChoiceStoresHidesRepaintsThenDestroys) {
    OpenList(1);
    OpenSubList(10);
    // y = 3 * 26 + 1 = 79 lies in the fourth row, and category 10 starts at code 31, so the choice
    // stores 31 + 3 = 34. The move, the press and the release account for the three repaints of
    // the sub-list.
    model.SubMove(10, 3 * 26 + 1); // item 4
    model.SubPress();
    model.SubRelease();
    // The code is stored before the list hides; once the main window has
    // painted the choice, both lists go.
    EXPECT_EQ(actions.calls,
              (std::vector<std::string>{"repaint-sub", "repaint-sub", "repaint-sub", "hide-list K34",
                                        "paint-main K34", "destroy-list K34"}));
    // The trace ends with destroy-list and holds no separate destroy-sub, yet the state of both
    // lists must be cleared, including the pressed mark.
    EXPECT_FALSE(state.page.functionListOpen);
    EXPECT_FALSE(state.lists.subListOpen);
    EXPECT_FALSE(state.lists.subPressed);
}

TEST_F(ListModelTest, SubListsOpenLevelWithTheirCategoryRow) {
    struct Case {
        // rowsDown is the distance from the list's top to the sub-list's top, in rows, and equals
        // category less items. This puts the sub-list's lower edge level with that of the
        // category's row: category 8 with ten items starts two rows above the list, at 8 - 10 =
        // -2. With no items the top itself falls on that edge, nine rows down for category 9.
        int category, userMacros, items, rowsDown;
    } cases[] = {{7, 3, 6, 1}, {8, 3, 10, -2}, {9, 12, 12, -3}, {9, 1, 1, 8}, {9, 0, 0, 9}, {10, 3, 8, 2}};
    for (const Case& c : cases) {
        // The macro count must be set before the hover and the size report, as the item count and
        // the position depend on it.
        state.macros.SetUserMacroCount(c.userMacros);
        OpenList(1);
        HoverRow(c.category);
        model.SubListCreated(200, 26);
        EXPECT_EQ(state.lists.subItemCount, c.items) << c.category;
        EXPECT_EQ(actions.subAt, (ScreenPoint{actions.listAt.x + 200, actions.listAt.y + 26 * c.rowsDown}))
            << c.category << " with " << c.userMacros << " macros";
        model.Close();
    }
}

TEST_F(ListModelTest, CloseDestroysAnOpenListOnce) {
    OpenList(1);
    // The second call must find the list already closed, or the trace would hold two destroy
    // requests.
    model.Close();
    model.Close();
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"destroy-list K2"}));
    EXPECT_FALSE(state.page.functionListOpen);
}

TEST(WarningHover, OnlyACrossingIntoAnotherAreaAsksForARepaint) {
    ProgramState state;
    // Entry 0 is the proceed area, entry 1 the cancel area, and entry 2 covers them both. Each
    // step's point lies inside entry 2, so a hit test that included it could not give the no-entry
    // results below. Entry 0 spans x 10 to 39 and y 10 to 29, which makes (39, 29) its last pixel.
    state.skin.warningLayout = {LayoutEntry{10, 10, 30, 20, "Go"}, LayoutEntry{50, 10, 30, 20, "No"},
                                LayoutEntry{0, 0, 100, 60, "Sure?"}};
    WarningModel model(state.lists, state.skin.warningLayout);
    struct Step {
        int x, y;
        int32_t hover;
        bool repaint;
    } steps[] = {
        {15, 15, WarningArea::Proceed, true}, // from 0, the value before any showing
        {39, 29, WarningArea::Proceed, false},
        {60, 15, WarningArea::Cancel, true},
        {70, 20, WarningArea::Cancel, false},
        {45, 15, kNoEntry, true}, // entry 2 only: not sensitive
        {5, 5, kNoEntry, false},
        {10, 10, WarningArea::Proceed, true},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(model.Move(s.x, s.y), s.repaint) << s.x << "," << s.y;
        EXPECT_EQ(state.lists.warningHover, s.hover) << s.x << "," << s.y;
    }
    // Release answers with the area under the pointer, or 0 when there is none.
    EXPECT_EQ(model.Release(), WarningArea::Proceed);
    model.Move(45, 15);
    EXPECT_EQ(model.Release(), 0);
    // The pointer is over no area at this point, yet Enter still proceeds: the keys follow a focus
    // of their own and not the hover.
    EXPECT_EQ(model.Key(WarningKey::Enter), WarningArea::Proceed);
    EXPECT_EQ(model.Key(WarningKey::Escape), WarningArea::Cancel);
}

} // namespace

// The warning's keys: the focus starts on proceed, so Enter goes on as it
// always did; Tab or an arrow moves it to cancel, where Enter cancels;
// Escape cancels wherever the focus is.
TEST(WarningKeys, EnterAnswersWithTheFocusedArea) {
    ProgramState state;
    const struct {
        std::vector<WarningKey> moves;
        int32_t focus;
        int32_t enter;
    } cases[] = {
        {{}, WarningArea::Proceed, WarningArea::Proceed},
        {{WarningKey::Next}, WarningArea::Cancel, WarningArea::Cancel},
        {{WarningKey::Previous}, WarningArea::Cancel, WarningArea::Cancel},
        {{WarningKey::Next, WarningKey::Next}, WarningArea::Proceed, WarningArea::Proceed},
        {{WarningKey::Next, WarningKey::Previous}, WarningArea::Proceed, WarningArea::Proceed},
    };
    for (const auto& c : cases) {
        // The cases share state.lists, but the focus has to start on proceed again with every new
        // model.
        WarningModel model(state.lists, state.skin.warningLayout);
        for (WarningKey key : c.moves)
            EXPECT_EQ(model.Key(key), 0) << "a move ended the dialog";
        EXPECT_EQ(model.KeyFocus(), c.focus);
        // Escape answers cancel without moving the focus, so the Enter that follows still gives
        // the answer of the area reached by the moves.
        EXPECT_EQ(model.Key(WarningKey::Escape), WarningArea::Cancel);
        EXPECT_EQ(model.Key(WarningKey::Enter), c.enter);
    }
}
