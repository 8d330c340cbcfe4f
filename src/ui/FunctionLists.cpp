#include "ui/FunctionLists.h"

#include <QWidget>
#include <optional>
#include <utility>

#include "program/ProgramState.h"
#include "ui/CMenuDlg.h"
#include "ui/CSubMenuDlg.h"
#include "ui/ScreenScale.h"
#include "ui/WarningDlg.h"

namespace {

// Lists are destroyed from their own event handlers (a release on a row),
// so they go once control is back in the event loop; hidden at once.
void Discard(QWidget* window) {
    if (!window)
        return;
    window->hide();
    window->deleteLater();
}

// The point in `list`'s own coordinates when it lies on the shown part of
// the list (its window is larger than the outline it is cut to).
std::optional<QPoint> PointOnList(const QWidget* list, const QPointF& global) {
    if (!list || !list->isVisible())
        return std::nullopt;
    const QPoint local = LogicalPixelAt(list->mapFromGlobal(global), list->devicePixelRatioF());
    if (!list->rect().contains(local) || !list->mask().contains(local))
        return std::nullopt;
    return local;
}

} // namespace

FunctionLists::FunctionLists(QWidget& mainWindow, ProgramState& state, const SkinFonts& fonts)
    : main_(mainWindow), state_(state), fonts_(fonts), model_(state, *this) {}

FunctionLists::~FunctionLists() {
    // The windows forward to the model, which goes with this object.
    delete list_.data();
}

void FunctionLists::Open(int slot) {
    const QPoint origin = main_.mapToGlobal(QPoint(0, 0));
    warned_ = false;
    model_.Open(slot, {origin.x(), origin.y()});
    pressOpenedList_ = list_ && !warned_;
}

void FunctionLists::Close() {
    pressOpenedList_ = false;
    model_.Close();
}

// The sub-list first: it is the one on top where the two windows meet.
bool FunctionLists::PassHeldMove(const QPointF& global) {
    if (!pressOpenedList_)
        return false;
    if (const auto p = PointOnList(sub_.data(), global)) {
        model_.SubMove(p->x(), p->y());
        return true;
    }
    if (const auto p = PointOnList(list_.data(), global)) {
        model_.ListMove(p->x(), p->y());
        return true;
    }
    return false;
}

bool FunctionLists::PassHeldRelease(const QPointF& global) {
    if (!std::exchange(pressOpenedList_, false))
        return false;
    // The release may come without a move at its place: the row under it
    // is found first, as the list's own release would find it.
    if (const auto p = PointOnList(sub_.data(), global)) {
        model_.SubMove(p->x(), p->y());
        model_.SubRelease();
        return true;
    }
    if (const auto p = PointOnList(list_.data(), global)) {
        model_.ListMove(p->x(), p->y());
        model_.ListRelease();
        return true;
    }
    return false;
}

bool FunctionLists::ListShown() const { return list_ && list_->isVisible(); }

bool FunctionLists::SubListShown() const { return sub_ && sub_->isVisible(); }

void FunctionLists::HoverRow(int32_t row) {
    const FunctionListState& lists = state_.lists;
    if (row == kNoEntry)
        model_.ListMove(-1, -1);
    else
        model_.ListMove(lists.listWidth / 2, (row - 1) * lists.rowHeight + lists.rowHeight / 2);
}

void FunctionLists::HoverItem(int32_t item) {
    const FunctionListState& lists = state_.lists;
    if (item == kNoEntry)
        model_.SubMove(-1, -1);
    else
        model_.SubMove(lists.subWidth / 2,
                       (item - 1) * lists.subRowHeight + lists.subRowHeight / 2);
}

void FunctionLists::ChooseRow() { model_.ListRelease(); }

void FunctionLists::ChooseItem() { model_.SubRelease(); }

void FunctionLists::ShowKeyboardFocus(int32_t row, int32_t item) {
    focusRow_ = row;
    focusItem_ = item;
    if (list_)
        list_->SetFocusMark(row);
    if (sub_)
        sub_->SetFocusMark(item);
}

CMenuDlg* FunctionLists::FunctionList() const { return list_.data(); }

CSubMenuDlg* FunctionLists::SubList() const { return sub_.data(); }

bool FunctionLists::RunLeftButtonWarning() {
    warned_ = true;
    return ::RunLeftButtonWarning(&main_, state_, fonts_);
}

void FunctionLists::CreateFunctionList(ScreenPoint topLeft) {
    DestroyFunctionList();
    list_ = new CMenuDlg(&main_, model_, state_, fonts_);
    list_->SetFocusMark(focusRow_);
    list_->setGeometry(topLeft.x, topLeft.y, kFunctionListWindowWidth, kFunctionListWindowHeight);
    if (list_->HasOutline())
        list_->show();
}

void FunctionLists::DestroyFunctionList() {
    // The sub-list is the function list's child and goes with it.
    Discard(sub_.data());
    Discard(list_.data());
    sub_ = nullptr;
    list_ = nullptr;
}

void FunctionLists::HideFunctionList() {
    if (list_)
        list_->hide();
}

void FunctionLists::RepaintFunctionList() {
    if (list_)
        list_->update();
}

ScreenPoint FunctionLists::FunctionListTopLeft() {
    if (!list_)
        return state_.lists.functionListPos;
    const QPoint p = list_->geometry().topLeft();
    return {p.x(), p.y()};
}

void FunctionLists::CreateSubList(ScreenPoint topLeft) {
    DestroySubList();
    if (!list_)
        return;
    sub_ = new CSubMenuDlg(list_.data(), model_, state_, fonts_);
    sub_->SetFocusMark(focusItem_);
    sub_->setGeometry(topLeft.x, topLeft.y, kSubListWindowWidth, kSubListWindowHeight);
    if (sub_->HasOutline())
        sub_->show();
}

void FunctionLists::DestroySubList() {
    Discard(sub_.data());
    sub_ = nullptr;
}

void FunctionLists::RepaintSubList() {
    if (sub_)
        sub_->update();
}

void FunctionLists::RepaintMainWindow() { main_.update(); }

void FunctionLists::PaintMainWindowNow() { main_.repaint(); }
