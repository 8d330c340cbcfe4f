#pragma once
#include <QPointer>

#include "ui/model/FunctionListModel.h"

class CMenuDlg;
class CSubMenuDlg;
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
};
