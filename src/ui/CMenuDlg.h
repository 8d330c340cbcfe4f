#pragma once
#include <QImage>
#include <QWidget>

#include "program/PageState.h"
#include "ui/Accessibility.h"
#include "ui/SkinImages.h"

class FunctionListModel;
struct ProgramState;
struct SkinFonts;

// The function list beside a button slot: ten rows drawn from the menu
// images and the layout's function names, in a borderless window titled
// "MainMenuDlg" and cut to the list's rectangle. It forwards the pointer to
// the model and draws what the state says.
class CMenuDlg : public QWidget, public AccessibleRows {
    Q_OBJECT
public:
    CMenuDlg(QWidget* owner, FunctionListModel& model, const ProgramState& state,
             const SkinFonts& fonts);

    // Whether the list has a visible outline (its mask could be read).
    bool HasOutline() const { return !geometry_.Outline().isEmpty(); }
    // The list as the next paint shows it.
    QImage Composed();
    // The keyboard's row (1-based; kNoEntry for none) gets the focus mark.
    void SetFocusMark(int32_t row);

    // AccessibleRows: the ten rows, named as the list shows them.
    QString RowsName() const override;
    int RowCount() const override;
    QString RowName(int row) const override;
    QRect RowArea(int row) const override;
    bool RowSelected(int row) const override;
    bool RowHighlighted(int row) const override;
    bool RowOpensList(int row) const override;
    void ChooseRow(int row) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    FunctionListModel& model_;
    const ProgramState& state_;
    const SkinFonts& fonts_;
    SkinImageCache images_;
    ListGeometry geometry_;
    int32_t focusRow_ = kNoEntry;
};
