#pragma once
#include <QPointF>
#include <QPointer>

#include "ui/model/FunctionListModel.h"

class CMenuDlg;
class CSubMenuDlg;
class QPoint;
class QWidget;
struct ProgramState;
struct SkinFonts;

// The function list and its sub-list as windows: the main window opens and
// closes them through this object, which creates, places, shows, repaints
// and destroys them as the model asks. The lists reach each other and the
// main window through it, by reference.
class FunctionLists final : private FunctionListActions {
public:
    FunctionLists(QWidget& mainWindow, ProgramState& state, const SkinFonts& fonts);
    ~FunctionLists() override;

    // A press on button slot `slot`'s area of the main page.
    void Open(int slot);
    // A press anywhere on the main page.
    void Close();

    // While the button pressed on a slot is still held, the main window
    // keeps the pointer (the desktop's implicit grab), so the lists never
    // see it. The main window passes its moves with the button held and its
    // release on here: while the press that opened the list lasts, a point
    // (on the screen) over a shown list or sub-list goes to that list, so
    // pressing on a slot, dragging into the list and letting go on a row
    // chooses the row. True when a list took the point. A press that had
    // the left-button warning answered first is over by then: the dialog
    // took the pointer.
    bool PassHeldMove(const QPointF& global);
    // Ends the press, whether a list took the release or not.
    bool PassHeldRelease(const QPointF& global);

    // The keyboard in the lists: the row (item) it rests on, as if the
    // pointer did (kNoEntry for none), and a choice as a release there.
    bool ListShown() const;
    bool SubListShown() const;
    void HoverRow(int32_t row);
    void HoverItem(int32_t item);
    void ChooseRow();
    void ChooseItem();
    // The lists draw the focus mark on this row and item (kNoEntry: none).
    void ShowKeyboardFocus(int32_t row, int32_t item);
    // A press made by the keyboard is over at once: no held drag follows.
    void EndHeldPress() { pressOpenedList_ = false; }

    // The open windows, if any (for screenshots and tests).
    CMenuDlg* FunctionList() const;
    CSubMenuDlg* SubList() const;

private:
    bool RunLeftButtonWarning() override;
    void CreateFunctionList(ScreenPoint topLeft) override;
    void DestroyFunctionList() override;
    void HideFunctionList() override;
    void RepaintFunctionList() override;
    ScreenPoint FunctionListTopLeft() override;
    void CreateSubList(ScreenPoint topLeft) override;
    void DestroySubList() override;
    void RepaintSubList() override;
    void RepaintMainWindow() override;
    void PaintMainWindowNow() override;

    QWidget& main_;
    ProgramState& state_;
    const SkinFonts& fonts_;
    FunctionListModel model_;
    QPointer<CMenuDlg> list_;
    QPointer<CSubMenuDlg> sub_;
    bool warned_ = false;          // the warning ran during the last Open
    bool pressOpenedList_ = false; // the press that opened the list lasts
    int32_t focusRow_ = kNoEntry;  // the keyboard's row and item
    int32_t focusItem_ = kNoEntry;
};
