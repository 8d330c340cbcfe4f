#include "ui/CSubMenuDlg.h"

#include <QMouseEvent>

#include "program/ProgramState.h"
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
    ListLook look{geometry_.width, geometry_.rowHeight, geometry_.height, state_.lists.subHover,
                  state_.lists.subPressed, {}};
    for (int32_t item = 1; item <= state_.lists.subItemCount; ++item)
        look.texts.push_back(QString::fromStdString(model_.SubItemText(item)));
    return ComposeList(images_, state_.skinsDir, kSubListImages, look,
                       fonts_.ForLanguage(state_.language), devicePixelRatioF());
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
