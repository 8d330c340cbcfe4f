#include "ui/CSubMenuDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "program/ProgramState.h"
#include "settings/ProfileSettings.h"
#include "ui/FocusMark.h"
#include "ui/Fonts.h"
#include "ui/ListPainter.h"
#include "ui/ListWindow.h"
#include "ui/ScreenScale.h"
#include "ui/ShapedWindow.h"
#include "ui/model/FunctionListModel.h"

CSubMenuDlg::CSubMenuDlg(QWidget* owner, FunctionListModel& model, const ProgramState& state,
                         const SkinFonts& fonts)
    : QWidget(owner), model_(model), state_(state), fonts_(fonts) {
    MakeListWindow(*this, QStringLiteral("SubMenuDlg"));
    // The mask gives the width and the row height; the model then knows how
    // many items the category has, and the window is cut to them.
    const QSize mask = images_.Load(state.skinsDir, SkinImage::SubMenuMask).size();
    const ListGeometry rows = SubListGeometry(mask, 0);
    model_.SubListCreated(rows.width, rows.rowHeight);
    geometry_ = SubListGeometry(mask, state.lists.subItemCount);
    // An empty outline would mean no mask at all to Qt: a sub-list without
    // items is simply never shown.
    if (HasOutline())
        setMask(geometry_.Outline());
}

QImage CSubMenuDlg::Composed() {
    ListLook look{geometry_.width,       geometry_.rowHeight,     geometry_.height,
                  state_.lists.subHover, state_.lists.subPressed, {}};
    for (int32_t item = 1; item <= state_.lists.subItemCount; ++item)
        look.texts.push_back(QString::fromStdString(model_.SubItemText(item)));
    QImage list = ComposeList(images_, state_.skinsDir, kSubListImages, look,
                              fonts_.ForLanguage(state_.language), devicePixelRatioF());
    if (focusRow_ != kNoEntry)
        DrawListRowFocusMark(list, focusRow_, geometry_.rowHeight, geometry_.width);
    return list;
}

void CSubMenuDlg::SetFocusMark(int32_t row) {
    if (row == focusRow_)
        return;
    focusRow_ = row;
    update();
}

void CSubMenuDlg::paintEvent(QPaintEvent*) {
    PaintShapedWindow(*this, Composed());
}

void CSubMenuDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = PointerPixel(*this, *event);
    model_.SubMove(p.x(), p.y());
}

void CSubMenuDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        model_.SubPress();
}

void CSubMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
    // The model may destroy this list; it does so only once control is back
    // in the event loop.
    if (event->button() == Qt::LeftButton)
        model_.SubRelease();
}

// --- What screen readers see ------------------------------------------------------

QString CSubMenuDlg::RowsName() const {
    return QString::fromStdString(model_.RowText(state_.lists.listHover));
}

int CSubMenuDlg::RowCount() const {
    return state_.lists.subItemCount;
}

QString CSubMenuDlg::RowName(int row) const {
    return QString::fromStdString(model_.SubItemText(row));
}

QRect CSubMenuDlg::RowArea(int row) const {
    return {0, (row - 1) * geometry_.rowHeight, geometry_.width, geometry_.rowHeight};
}

bool CSubMenuDlg::RowSelected(int row) const {
    const int32_t slot = state_.lists.editedSlot;
    return slot >= 0 && slot < kButtonSlots &&
           CategoryItemCode(state_.lists.listHover, row) ==
               state_.profile.K[static_cast<std::size_t>(slot)];
}

bool CSubMenuDlg::RowHighlighted(int row) const {
    return state_.lists.subHover == row;
}

void CSubMenuDlg::ChooseRow(int row) {
    const QRect area = RowArea(row);
    model_.SubMove(area.center().x(), area.center().y());
    model_.SubPress();
    model_.SubRelease();
}
