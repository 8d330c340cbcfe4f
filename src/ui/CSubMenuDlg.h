#pragma once
#include <QImage>
#include <QWidget>

#include "program/PageState.h"
#include "ui/Accessibility.h"
#include "ui/SkinImages.h"

class FunctionListModel;
struct ProgramState;
struct SkinFonts;

// The sub-list of a category row: its functions or the user macros by name,
// drawn from the sub-list images in a borderless window owned by the
// function list and cut to its items. With no items it is never shown.
class CSubMenuDlg : public QWidget, public AccessibleRows {
    Q_OBJECT
public:
    CSubMenuDlg(QWidget* owner, FunctionListModel& model, const ProgramState& state,
                const SkinFonts& fonts);

    // Whether the sub-list has a visible outline (it has items).
    bool HasOutline() const { return !geometry_.Outline().isEmpty(); }
    // The sub-list as the next paint shows it.
    QImage Composed();
    // The keyboard's item (1-based; kNoEntry for none) gets the focus mark.
    void SetFocusMark(int32_t item);

    // AccessibleRows: the items, named as the sub-list shows them.
    QString RowsName() const override;
    int RowCount() const override;
    QString RowName(int row) const override;
    QRect RowArea(int row) const override;
    bool RowSelected(int row) const override;
    bool RowHighlighted(int row) const override;
    bool RowOpensList(int) const override { return false; }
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
