#include "ui/CMenuDlg.h"

#include <QMouseEvent>

#include "program/ProgramState.h"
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
    ListLook look{geometry_.width, geometry_.rowHeight, geometry_.height, state_.lists.listHover,
                  state_.lists.listPressed, {}};
    for (int32_t row = ListRow::FirstFunction; row <= ListRow::LastCategory; ++row)
        look.texts.push_back(QString::fromStdString(model_.RowText(row)));
    return ComposeList(images_, state_.skinsDir, kFunctionListImages, look,
                       fonts_.ForLanguage(state_.language), devicePixelRatioF());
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
