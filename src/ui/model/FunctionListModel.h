#pragma once
#include <cstdint>
#include <string>

#include "program/FunctionListState.h"
#include "skin/Layout.h"

struct ProgramState;

// Rows of the function list.
namespace ListRow {
inline constexpr int32_t FirstFunction = 1; // rows 1..6 store code = row
inline constexpr int32_t LastFunction = 6;
inline constexpr int32_t FirstCategory = 7; // rows 7..10 open a sub-list
inline constexpr int32_t UserMacros = 9;
inline constexpr int32_t LastCategory = 10;
inline constexpr int32_t Last = 12; // rows 11 and 12 lie below the list (11 is its closing line)
} // namespace ListRow

// The windows the lists open in; their outlines cut them to the list.
inline constexpr int32_t kFunctionListWindowWidth = 300;
inline constexpr int32_t kFunctionListWindowHeight = 300;
inline constexpr int32_t kSubListWindowWidth = 300;
inline constexpr int32_t kSubListWindowHeight = 400;

// What the lists ask of their windows. The Qt layer implements it; tests
// record the calls.
class FunctionListActions {
public:
    virtual ~FunctionListActions() = default;

    // The left-button warning, modal; true: go on to the list.
    virtual bool RunLeftButtonWarning() = 0;
    // Creates the function list owned by the main window and shows it at
    // `topLeft` (kFunctionListWindowWidth x kFunctionListWindowHeight).
    virtual void CreateFunctionList(ScreenPoint topLeft) = 0;
    // Destroys the function list with its sub-list; nothing when there is none.
    virtual void DestroyFunctionList() = 0;
    virtual void HideFunctionList() = 0;
    virtual void RepaintFunctionList() = 0;
    // Where the function list is on the screen.
    virtual ScreenPoint FunctionListTopLeft() = 0;
    // Creates a sub-list owned by the function list and shows it at `topLeft`
    // (kSubListWindowWidth x kSubListWindowHeight).
    virtual void CreateSubList(ScreenPoint topLeft) = 0;
    virtual void DestroySubList() = 0;
    virtual void RepaintSubList() = 0;
    // The main window: a repaint request, and a paint at once.
    virtual void RepaintMainWindow() = 0;
    virtual void PaintMainWindowNow() = 0;
};

// Choosing a button slot's function: opening the function list beside the
// slot (after the left-button warning where it applies), hover and press in
// the list and its sub-list, and storing the choice in the active profile.
// Nothing is saved or sent. Window thread only.
class FunctionListModel {
public:
    FunctionListModel(ProgramState& state, FunctionListActions& actions);

    // --- the main window ------------------------------------------------------
    // A press on slot `slot`'s area; `mainTopLeft` is the main window's
    // position on the screen.
    void Open(int32_t slot, ScreenPoint mainTopLeft);
    // A press anywhere on the main page: the open list goes.
    void Close();

    // --- the function list ------------------------------------------------------
    // The list's window was created; its mask gave these numbers.
    void ListCreated(int32_t width, int32_t rowHeight);
    void ListMove(int32_t x, int32_t y);
    void ListPress();
    void ListRelease();
    // The text of row 1..10; empty for any other row.
    const std::string& RowText(int32_t row) const;

    // --- the sub-list ----------------------------------------------------------
    // The sub-list's window was created for the category row under the
    // pointer; its mask gave these numbers. Sets subItemCount.
    void SubListCreated(int32_t width, int32_t rowHeight);
    void SubMove(int32_t x, int32_t y);
    void SubPress();
    void SubRelease();
    // The text of item 1..subItemCount of the open sub-list.
    std::string SubItemText(int32_t item) const;

    // Where the sub-list of the category row under the pointer opens beside
    // a function list at `listTopLeft`: its last item level with the row.
    ScreenPoint SubListPosition(ScreenPoint listTopLeft) const;

private:
    // Every repaint of the function list closes its sub-list and opens a
    // fresh one while the pointer's row is a category row.
    void RepaintList();
    int32_t SubItemCount(int32_t category) const;

    ProgramState& state_;
    FunctionListActions& actions_;
};

// Items of each category row and the code item i stores: category 7 holds
// codes 11..16, 8 holds 21..30, 9 the user macros 41 onward, 10 the
// constant macros 31..38.
int32_t CategoryItemCount(int32_t category, int32_t userMacroCount);
int32_t CategoryItemCode(int32_t category, int32_t item);

// The row band 1..lastRow of height rowHeight and the given width that holds
// the point; kNoEntry when none does.
int32_t RowAt(int32_t width, int32_t rowHeight, int32_t lastRow, int64_t x, int64_t y);

// --- The left-button warning ---------------------------------------------------

namespace WarningArea {
inline constexpr int32_t Proceed = 1; // warningLayout entry 0
inline constexpr int32_t Cancel = 2;  // warningLayout entry 1
} // namespace WarningArea

// Enter and Space answer with the area that holds the keyboard focus,
// Escape cancels; Next (Tab, an arrow) and Previous move the focus between
// the two areas.
enum class WarningKey { Enter, Escape, Next, Previous };

// The warning dialog's pointer and keys. A result of 0 means the dialog
// stays open; 1 and 2 end it with proceed and cancel.
class WarningModel {
public:
    WarningModel(FunctionListState& lists, const WarningLayout& layout)
        : lists_(lists), layout_(layout) {}

    // The mask gave the dialog's size.
    void Opened(int32_t width, int32_t height);
    // True when the area under the pointer changed and the dialog must be
    // repainted.
    bool Move(int32_t x, int32_t y);
    int32_t Release() const;
    // The dialog's answer to a key, 0 when it stays open.
    int32_t Key(WarningKey key);
    // The area holding the keyboard focus: proceed when the dialog opens,
    // so Enter goes on as it always did.
    int32_t KeyFocus() const { return keyFocus_; }

private:
    int32_t keyFocus_ = WarningArea::Proceed;
    FunctionListState& lists_;
    const WarningLayout& layout_;
};
