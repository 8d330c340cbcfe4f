#pragma once
#include <QDialog>
#include <QImage>

#include "ui/Accessibility.h"
#include "ui/SkinImages.h"
#include "ui/model/FunctionListModel.h"

struct ProgramState;
struct SkinFonts;

// Asks before the last button with the left-button function gets another
// one: a modal borderless dialog shaped by its mask, at the function list's
// place, with a proceed and a cancel area. A release on one of them, Enter
// (proceed) or Escape and close requests (cancel) end it. It forwards the
// pointer and keys to the model and draws what the state says.
class WarningDlg : public QDialog, public AccessibleRows {
    Q_OBJECT
public:
    WarningDlg(QWidget* owner, ProgramState& state, const SkinFonts& fonts);

    // Shows the dialog until it is answered; the answer (its result).
    int Run();

    // The dialog as the next paint shows it.
    QImage Composed();

    // AccessibleRows: the proceed and cancel areas; the dialog is named by
    // its message.
    QString RowsName() const override;
    int RowCount() const override { return 2; }
    QString RowName(int row) const override;
    QRect RowArea(int row) const override;
    bool RowSelected(int) const override { return false; }
    bool RowHighlighted(int row) const override;
    bool RowOpensList(int) const override { return false; }
    // A release on the area, as the pointer gives it.
    void ChooseRow(int row) override;

public:
    void reject() override; // a close request answers cancel

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    ProgramState& state_;
    const SkinFonts& fonts_;
    WarningModel model_;
    SkinImageCache images_;
};

// Shows the warning modally over `owner` and answers whether to go on to the
// function list: true unless the dialog was cancelled.
bool RunLeftButtonWarning(QWidget* owner, ProgramState& state, const SkinFonts& fonts);
