/*
 * Turns pointer positions in the function list and its sub-list into row numbers, and those into
 * function codes stored in the profile. Open notes the slot being edited and creates the list; the
 * window code then reports sizes through ListCreated and SubListCreated, which the hit tests rely
 * on. Moves record a hovered row, and a release carries no coordinates but acts on that hover. The
 * two lists share state_.lists, where listHover also tells the sub-list which category it shows.
 * The warning dialog works the same way on its two areas, with a keyboard focus beside the hover.
 */
#include "ui/model/FunctionListModel.h"

#include <algorithm>

#include "macro/MacroRecord.h"
#include "settings/ProfileSettings.h"
#include "program/ProgramState.h"
#include "ui/model/PointerModel.h"

namespace {

// Positions come from layout numbers a hand-edited file may make huge; they
// are held where every screen coordinate fits.
int32_t OnScreen(int64_t v) {
    constexpr int64_t kFar = 65536;
    return static_cast<int32_t>(std::clamp(v, -kFar, kFar));
}

bool IsCategory(int32_t row) {
    return row >= ListRow::FirstCategory && row <= ListRow::LastCategory;
}

} // namespace

// Item count of a category row. The user macro count is held to 0..kUserMacroLimit, and rows that
// are no category get 0, so a hit test over them finds nothing.
int32_t CategoryItemCount(int32_t category, int32_t userMacroCount) {
    switch (category) {
    case 7: return 6;
    case 8: return 10;
    case 9: return std::clamp(userMacroCount, 0, kUserMacroLimit);
    case 10: return 8;
    default: return 0;
    }
}

// Items count from 1, so item 3 of category 8 gives code 23. The item is not checked here; callers
// keep it within the sub-list's count.
int32_t CategoryItemCode(int32_t category, int32_t item) {
    switch (category) {
    case 7: return 10 + item;
    case 8: return 20 + item;
    case 9: return 40 + item;
    case 10: return 30 + item;
    default: return ButtonFunction::None;
    }
}

int32_t RowAt(int32_t width, int32_t rowHeight, int32_t lastRow, int64_t x, int64_t y) {
    // Testing rowHeight first also keeps the division below from dividing by zero when the mask
    // gave no height.
    if (rowHeight <= 0 || x < 0 || x >= width || y < 0)
        return kNoEntry;
    // Bands are numbered from 1: with a row height of 20, y = 45 gives 45 / 20 + 1 = 3, and y = 20
    // already belongs to row 2.
    const int64_t row = y / rowHeight + 1;
    return row <= lastRow ? static_cast<int32_t>(row) : kNoEntry;
}

FunctionListModel::FunctionListModel(ProgramState& state, FunctionListActions& actions)
    : state_(state), actions_(actions) {}

// --- The main window -----------------------------------------------------------

void FunctionListModel::Open(int32_t slot, ScreenPoint mainTopLeft) {
    if (slot < 0 || slot >= kButtonSlots)
        return;
    FunctionListState& lists = state_.lists;
    lists.editedSlot = slot;
    // The list opens under the slot's area.
    const LayoutEntry& area = state_.skin.mainLayout[MainEntry::FirstButtonSlot + slot];
    // The sums are formed in 64 bits, so two large 32-bit numbers cannot overflow before OnScreen
    // clamps them.
    lists.functionListPos = {OnScreen(int64_t{mainTopLeft.x} + area.x),
                             OnScreen(int64_t{mainTopLeft.y} + area.y + area.height)};

    // Giving away the last left button asks first.
    bool otherLeftButton = false;
    // The edited slot itself is skipped: if it holds the only left button, nothing else is found
    // and the warning runs. Declining leaves the profile unchanged and opens no list.
    for (int i = 0; i < kButtonSlots; ++i)
        otherLeftButton |= i != slot && state_.profile.K[i] == ButtonFunction::LeftButton;
    if (!otherLeftButton && !actions_.RunLeftButtonWarning())
        return;

    actions_.CreateFunctionList(lists.functionListPos);
    state_.page.functionListOpen = true;
}

void FunctionListModel::Close() {
    if (!state_.page.functionListOpen)
        return;
    actions_.DestroyFunctionList();
    // Destroying the function list takes the sub-list with it, so only the flag has to be cleared.
    state_.lists.subListOpen = false;
    state_.page.functionListOpen = false;
}

// --- The function list -------------------------------------------------------------

void FunctionListModel::ListCreated(int32_t width, int32_t rowHeight) {
    FunctionListState& lists = state_.lists;
    lists.listWidth = std::max(0, width);
    lists.rowHeight = std::max(0, rowHeight);
    lists.listHover = kNoEntry;
    lists.listPressed = false;
}

void FunctionListModel::ListMove(int32_t x, int32_t y) {
    FunctionListState& lists = state_.lists;
    const int32_t row = RowAt(lists.listWidth, lists.rowHeight, ListRow::Last, x, y);
    if (row == lists.listHover)
        return;
    // The hover must be stored before the repaint, because RepaintList picks the sub-list from it.
    // Moves within one row return above, so they do not rebuild the sub-list.
    lists.listHover = row;
    RepaintList();
}

void FunctionListModel::ListPress() {
    state_.lists.listPressed = true;
    RepaintList();
}

void FunctionListModel::ListRelease() {
    FunctionListState& lists = state_.lists;
    lists.listPressed = false;
    RepaintList();
    // Category rows and the closing line keep the list open.
    if (lists.listHover < ListRow::FirstFunction || lists.listHover > ListRow::LastFunction)
        return;
    // For rows 1..6 the row number is itself the function code.
    SetButtonFunction(state_.profile, lists.editedSlot, lists.listHover);
    actions_.DestroyFunctionList();
    lists.subListOpen = false;
    // The slot shows its new function.
    actions_.RepaintMainWindow();
}

void FunctionListModel::RepaintList() {
    FunctionListState& lists = state_.lists;
    actions_.RepaintFunctionList();
    if (lists.subListOpen) {
        actions_.DestroySubList();
        lists.subListOpen = false;
    }
    if (IsCategory(lists.listHover)) {
        // The position and, in SubListCreated, the item count are both taken from listHover, so it
        // must already name the category row here.
        actions_.CreateSubList(SubListPosition(actions_.FunctionListTopLeft()));
        lists.subListOpen = true;
    }
}

const std::string& FunctionListModel::RowText(int32_t row) const {
    static const std::string kNone;
    // Rows 1..10 index the name table directly; sub-list items use codes from 11 up, so the two
    // ranges do not meet. The static empty string gives the other rows something that outlives the
    // call to refer to.
    if (row < ListRow::FirstFunction || row > ListRow::LastCategory)
        return kNone;
    return FunctionNameAt(state_.skin.functionNames, row);
}

// --- The sub-list ------------------------------------------------------------------

int32_t FunctionListModel::SubItemCount(int32_t category) const {
    return CategoryItemCount(category, state_.macros.userMacroCount());
}

void FunctionListModel::SubListCreated(int32_t width, int32_t rowHeight) {
    FunctionListState& lists = state_.lists;
    lists.subWidth = std::max(0, width);
    lists.subRowHeight = std::max(0, rowHeight);
    // The count is fixed when the sub-list is created; hit tests, releases and item texts use this
    // stored number.
    lists.subItemCount = SubItemCount(lists.listHover);
    lists.subHover = kNoEntry;
    lists.subPressed = false;
}

void FunctionListModel::SubMove(int32_t x, int32_t y) {
    FunctionListState& lists = state_.lists;
    const int32_t item = RowAt(lists.subWidth, lists.subRowHeight, lists.subItemCount, x, y);
    if (item == lists.subHover)
        return;
    lists.subHover = item;
    actions_.RepaintSubList();
}

void FunctionListModel::SubPress() {
    state_.lists.subPressed = true;
    actions_.RepaintSubList();
}

void FunctionListModel::SubRelease() {
    FunctionListState& lists = state_.lists;
    lists.subPressed = false;
    // The closing line below the last item chooses nothing.
    if (lists.subHover < 1 || lists.subHover > lists.subItemCount)
        return;
    SetButtonFunction(state_.profile, lists.editedSlot,
                      CategoryItemCode(lists.listHover, lists.subHover));
    // Store, hide the function list, show the choice on the main window,
    // then both lists go (the sub-list is the function list's child).
    actions_.RepaintSubList();
    actions_.HideFunctionList();
    actions_.PaintMainWindowNow();
    // Close acts only while functionListOpen is set, and it clears the flags of both lists.
    Close();
}

std::string FunctionListModel::SubItemText(int32_t item) const {
    const FunctionListState& lists = state_.lists;
    if (item < 1 || item > lists.subItemCount)
        return {};
    // User macros show their own names, with item 1 at index 0; other categories look their code
    // up in the skin's names.
    if (lists.listHover == ListRow::UserMacros)
        return MacroNameUtf8(state_.macros.userMacros()[static_cast<std::size_t>(item - 1)]);
    return FunctionNameAt(state_.skin.functionNames, CategoryItemCode(lists.listHover, item));
}

ScreenPoint FunctionListModel::SubListPosition(ScreenPoint listTopLeft) const {
    const FunctionListState& lists = state_.lists;
    int64_t rows = 0;
    // The offset in rows is the category row minus its item count. Row 8 has 10 items, so the
    // sub-list starts 2 rows above the list's top; its item 10 then begins 7 row heights down,
    // level with row 8.
    switch (lists.listHover) {
    case 7: rows = 1; break;
    case 8: rows = -2; break;
    case 9: rows = ListRow::UserMacros - SubItemCount(ListRow::UserMacros); break;
    case 10: rows = 2; break;
    default: break;
    }
    return {OnScreen(int64_t{listTopLeft.x} + lists.listWidth),
            OnScreen(int64_t{listTopLeft.y} + rows * lists.rowHeight)};
}

// --- The left-button warning -------------------------------------------------------

void WarningModel::Opened(int32_t width, int32_t height) {
    lists_.warningWidth = std::max(0, width);
    lists_.warningHeight = std::max(0, height);
}

bool WarningModel::Move(int32_t x, int32_t y) {
    // Where the two areas overlap, the first one wins.
    lists_.warningHover = layout_[0].Contains(x, y)   ? WarningArea::Proceed
                          : layout_[1].Contains(x, y) ? WarningArea::Cancel
                                                      : kNoEntry;
    if (lists_.warningHover == lists_.warningShownHover)
        return false;
    lists_.warningShownHover = lists_.warningHover;
    return true;
}

// Answers with the area found by the last Move; a release outside both returns 0 and keeps the
// dialog open.
int32_t WarningModel::Release() const {
    const int32_t h = lists_.warningHover;
    return h == WarningArea::Proceed || h == WarningArea::Cancel ? h : 0;
}

int32_t WarningModel::Key(WarningKey key) {
    switch (key) {
    // The area numbers double as the dialog's results, so the focus can be returned as it is.
    case WarningKey::Enter: return keyFocus_;
    case WarningKey::Escape: return WarningArea::Cancel;
    case WarningKey::Next:
    case WarningKey::Previous:
        // Two areas: either step reaches the other one.
        keyFocus_ = keyFocus_ == WarningArea::Proceed ? WarningArea::Cancel : WarningArea::Proceed;
        return 0;
    }
    return 0;
}
