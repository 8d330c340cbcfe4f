#include "ui/WarningDlg.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "platform/DisplaySession.h"
#include "program/ProgramState.h"
#include "ui/FocusMark.h"
#include "ui/Fonts.h"
#include "ui/ListPainter.h"
#include "ui/ScreenScale.h"
#include "ui/ShapedWindow.h"

namespace {

// On Wayland the warning is a pop-up attached to the main window, at the
// function list's place: a dialog there is placed by the compositor. The
// compositor may leave the keyboard with the main window, so that window is
// not blocked: Qt hands its keys to the open pop-up. A click beside the
// pop-up closes it, which answers cancel.
Qt::WindowFlags WarningWindowFlags() {
    if (OnWayland())
        return Qt::Popup | Qt::FramelessWindowHint;
    return Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint;
}

} // namespace

WarningDlg::WarningDlg(QWidget* owner, ProgramState& state, const SkinFonts& fonts)
    : QDialog(owner, WarningWindowFlags()), state_(state), fonts_(fonts),
      model_(state.lists, state.skin.warningLayout) {
    PrepareShapedWindow(*this);
    setWindowTitle(QStringLiteral("WarningDlg"));
    setModal(!OnWayland());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);

    // Each showing reads the mask again: it gives the size and the outline.
    const QImage mask = images_.Load(state.skinsDir, SkinImage::WarningMask);
    model_.Opened(mask.width(), mask.height());
    const QRegion outline = BuildWindowOutline(mask);
    // A mask with nothing dark would leave a modal dialog nobody can see or
    // answer with the pointer; it is then shown as its whole rectangle.
    if (!outline.isEmpty())
        setMask(outline);
    const ScreenPoint at = state.lists.functionListPos;
    setGeometry(at.x, at.y, std::max(1, mask.width()), std::max(1, mask.height()));
}

QImage WarningDlg::Composed() {
    const FunctionListState& lists = state_.lists;
    QImage face =
        ComposeWarning(images_, state_.skinsDir, QSize(lists.warningWidth, lists.warningHeight),
                       lists.warningHover, state_.skin.warningLayout,
                       fonts_.ForLanguage(state_.language), devicePixelRatioF());
    // Inside the area: the dialog is cut close around its areas.
    const LayoutEntry& area =
        state_.skin.warningLayout[static_cast<std::size_t>(model_.KeyFocus() - 1)];
    QPainter painter(&face);
    DrawFocusMark(painter, QRect(area.x, area.y, area.width, area.height).adjusted(3, 3, -3, -3));
    return face;
}

void WarningDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Enter and Escape answer the dialog: it takes the keyboard.
    activateWindow();
}

void WarningDlg::paintEvent(QPaintEvent*) {
    PaintShapedWindow(*this, Composed());
}

void WarningDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = PointerPixel(*this, *event);
    if (model_.Move(p.x(), p.y()))
        update();
}

void WarningDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QDialog::mouseReleaseEvent(event);
    if (const int32_t result = model_.Release())
        done(result);
}

void WarningDlg::keyPressEvent(QKeyEvent* event) {
    std::optional<WarningKey> key;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        key = WarningKey::Enter;
        break;
    case Qt::Key_Escape:
        key = WarningKey::Escape;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Right:
    case Qt::Key_Down:
        key = event->modifiers() & Qt::ShiftModifier ? WarningKey::Previous : WarningKey::Next;
        break;
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Up:
        key = WarningKey::Previous;
        break;
    default:
        return QDialog::keyPressEvent(event);
    }
    if (const int32_t result = model_.Key(*key))
        done(result);
    else
        update(); // the focus mark moved
}

bool WarningDlg::focusNextPrevChild(bool) {
    return false; // Tab moves between the two areas (keyPressEvent)
}

void WarningDlg::reject() {
    done(WarningArea::Cancel);
}

int WarningDlg::Run() {
    if (isModal())
        return exec();
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
    return result();
}

bool RunLeftButtonWarning(QWidget* owner, ProgramState& state, const SkinFonts& fonts) {
    WarningDlg dialog(owner, state, fonts);
    // Only an answer goes on: a warning closed without one (its window
    // closed, the program ending under it) gives nothing away.
    return dialog.Run() == WarningArea::Proceed;
}

// --- What screen readers see ------------------------------------------------------

QString WarningDlg::RowsName() const {
    return QString::fromStdString(state_.skin.warningLayout[2].caption);
}

QString WarningDlg::RowName(int row) const {
    return QString::fromStdString(EntryAt(state_.skin.warningLayout, row - 1).caption);
}

QRect WarningDlg::RowArea(int row) const {
    const LayoutEntry& e = EntryAt(state_.skin.warningLayout, row - 1);
    return {e.x, e.y, e.width, e.height};
}

bool WarningDlg::RowHighlighted(int row) const {
    return state_.lists.warningHover == row;
}

void WarningDlg::ChooseRow(int row) {
    const QRect area = RowArea(row);
    if (area.isEmpty())
        return;
    if (model_.Move(area.center().x(), area.center().y()))
        update();
    if (const int32_t result = model_.Release())
        done(result);
}
