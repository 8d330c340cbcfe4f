#include "ui/CMenuDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "program/ProgramState.h"
#include "settings/ProfileSettings.h"
#include "state/Messages.h"
#include "ui/FocusMark.h"
#include "ui/Fonts.h"
#include "ui/ListPainter.h"
#include "ui/ListWindow.h"
#include "ui/ScreenScale.h"
#include "ui/ShapedWindow.h"
#include "ui/model/FunctionListModel.h"

CMenuDlg::CMenuDlg(QWidget* owner, FunctionListModel& model, const ProgramState& state,
                   const SkinFonts& fonts)
    : QWidget(owner), model_(model), state_(state), fonts_(fonts) {
    MakeListWindow(*this, QStringLiteral("MainMenuDlg"));
    // The mask gives the width and the row height; the window is cut to the
    // ten rows and a closing line.
    geometry_ = FunctionListGeometry(images_.Load(state.skinsDir, SkinImage::MenuMask).size());
    model_.ListCreated(geometry_.width, geometry_.rowHeight);
    // An empty outline would mean no mask at all to Qt: such a list is never shown.
    if (HasOutline())
        setMask(geometry_.Outline());
}

QImage CMenuDlg::Composed() {
    ListLook look{geometry_.width,        geometry_.rowHeight,      geometry_.height,
                  state_.lists.listHover, state_.lists.listPressed, {}};
    for (int32_t row = ListRow::FirstFunction; row <= ListRow::LastCategory; ++row)
        look.texts.push_back(QString::fromStdString(model_.RowText(row)));
    QImage list = ComposeList(images_, state_.skinsDir, kFunctionListImages, look,
                              fonts_.ForLanguage(state_.language), devicePixelRatioF());
    if (focusRow_ != kNoEntry)
        DrawListRowFocusMark(list, focusRow_, geometry_.rowHeight, geometry_.width);
    return list;
}

void CMenuDlg::SetFocusMark(int32_t row) {
    if (row == focusRow_)
        return;
    focusRow_ = row;
    update();
}

void CMenuDlg::paintEvent(QPaintEvent*) {
    PaintShapedWindow(*this, Composed());
}

void CMenuDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = PointerPixel(*this, *event);
    model_.ListMove(p.x(), p.y());
}

void CMenuDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        model_.ListPress();
}

void CMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
    // The model may destroy this list; it does so only once control is back
    // in the event loop.
    if (event->button() == Qt::LeftButton)
        model_.ListRelease();
}

// --- What screen readers see ------------------------------------------------------

QString CMenuDlg::RowsName() const {
    return QString::fromStdString(ButtonSlotName(state_.language, state_.lists.editedSlot));
}

int CMenuDlg::RowCount() const {
    return ListRow::LastCategory;
}

QString CMenuDlg::RowName(int row) const {
    return QString::fromStdString(model_.RowText(row));
}

QRect CMenuDlg::RowArea(int row) const {
    return {0, (row - 1) * geometry_.rowHeight, geometry_.width, geometry_.rowHeight};
}

bool CMenuDlg::RowSelected(int row) const {
    const int32_t slot = state_.lists.editedSlot;
    if (slot < 0 || slot >= kButtonSlots)
        return false;
    const int32_t code = state_.profile.K[static_cast<std::size_t>(slot)];
    if (row >= ListRow::FirstFunction && row <= ListRow::LastFunction)
        return code == row;
    // A category row holds the function when one of its items does.
    const int32_t items = CategoryItemCount(row, state_.macros.userMacroCount());
    for (int32_t item = 1; item <= items; ++item)
        if (CategoryItemCode(row, item) == code)
            return true;
    return false;
}

bool CMenuDlg::RowHighlighted(int row) const {
    return state_.lists.listHover == row;
}

bool CMenuDlg::RowOpensList(int row) const {
    return row >= ListRow::FirstCategory && row <= ListRow::LastCategory;
}

void CMenuDlg::ChooseRow(int row) {
    const QRect area = RowArea(row);
    model_.ListMove(area.center().x(), area.center().y());
    // On a category row the move has opened its sub-list, as the pointer's does.
    if (RowOpensList(row))
        return;
    model_.ListPress();
    model_.ListRelease();
}
