/*
 * Turns key presses into steps of a focus model and carries out what the model asks for in return.
 * KeyPress translates the key and hands it to the model, whose requests come back through the
 * overrides here: a click on the page goes out through a hook, list actions go to FunctionLists,
 * and ShowFocus has the marks redrawn. PaintMark and ShowFocus read the focused item from the
 * model each time.
 */
#include "ui/KeyboardFocus.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include "program/ProgramState.h"
#include "ui/FocusMark.h"
#include "ui/FunctionLists.h"

namespace {

std::optional<NavKey> NavKeyOf(const QKeyEvent& event) {
    // Shortcuts with Ctrl, Alt or Meta are not navigation.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Tab:
        return event.modifiers() & Qt::ShiftModifier ? NavKey::BackTab : NavKey::Tab;
    case Qt::Key_Backtab:
        return NavKey::BackTab;
    case Qt::Key_Left:
        return NavKey::Left;
    case Qt::Key_Right:
        return NavKey::Right;
    case Qt::Key_Up:
        return NavKey::Up;
    case Qt::Key_Down:
        return NavKey::Down;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return NavKey::Activate;
    case Qt::Key_Escape:
        return NavKey::Escape;
    default:
        return std::nullopt;
    }
}

QRect AreaOf(const SkinState& skin, FocusItem item) {
    const auto rect = [](const LayoutEntry& e) { return QRect(e.x, e.y, e.width, e.height); };
    switch (item.area) {
    case FocusArea::Main:
        return rect(EntryAt(skin.mainLayout, item.index));
    case FocusArea::Advanced:
        return rect(EntryAt(skin.advancedLayout, item.index));
    case FocusArea::Color:
        return rect(EntryAt(skin.colorLayout, item.index));
    case FocusArea::Control: {
        // The order must match the control numbers given to FocusOn, since item.index picks the
        // entry directly.
        const ControlRect* rects[] = {&skin.repeatFieldRect, &skin.nameFieldRect,
                                      &skin.macroListRect, &skin.eventListRect};
        if (item.index < 0 || item.index >= 4)
            return {};
        const ControlRect& r = *rects[item.index];
        // right and bottom lie one past the last pixel, while this QRect constructor takes the
        // last pixel itself: left 10 and right 110 give a width of 100.
        return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    }
    // List rows and sub-list items get an empty rectangle, which DrawFocusMark skips; the list
    // windows are given those marks by ShowFocus.
    default:
        return {};
    }
}

} // namespace

// model_ is declared last in the class, so the references and hooks are set before it receives
// *this.
KeyboardFocus::KeyboardFocus(QWidget& window, const ProgramState& state, FunctionLists& lists,
                             Hooks hooks)
    : window_(window), state_(state), lists_(lists), hooks_(std::move(hooks)),
      model_(state, *this) {}

std::optional<int32_t> KeyboardFocus::ControlOf(QWidget* target) const {
    for (int32_t i = FocusControl::RepeatField; i <= FocusControl::EventList; ++i) {
        QWidget* control = hooks_.control ? hooks_.control(i) : nullptr;
        // The key may arrive at a child widget inside the control, so an ancestor counts as a
        // match too.
        if (control && target && (control == target || control->isAncestorOf(target)))
            return i;
    }
    return std::nullopt;
}

bool KeyboardFocus::KeyPress(QWidget* target, const QKeyEvent& event) {
    const std::optional<NavKey> key = NavKeyOf(event);
    if (target != &window_) {
        // A window control keeps its own keys; Tab leaves it, and the menu
        // key opens the event list's menu.
        const std::optional<int32_t> control = ControlOf(target);
        if (!control)
            return false;
        if (event.key() == Qt::Key_Menu && *control == FocusControl::EventList &&
            hooks_.eventMenu) {
            hooks_.eventMenu();
            return true;
        }
        // False leaves the key to the control. A key that is not navigation is empty here, differs
        // from both values and ends the same way.
        if (key != NavKey::Tab && key != NavKey::BackTab)
            return false;
        // The model first learns where the keyboard is, so that Tab moves on from this control and
        // not from an older focus.
        model_.FocusOn({FocusArea::Control, *control});
    }
    return key && model_.Key(*key);
}

void KeyboardFocus::ControlFocused(QWidget* target) {
    if (const std::optional<int32_t> control = ControlOf(target))
        model_.FocusOn({FocusArea::Control, *control});
}

void KeyboardFocus::PaintMark(QPainter& painter) const {
    const std::optional<FocusItem> focused = model_.Focused();
    if (!focused)
        return;
    DrawFocusMark(painter, AreaOf(state_.skin, *focused));
}

void KeyboardFocus::Click(FocusItem item) {
    const EntryPoint p = ClickPoint(state_.skin, item);
    if (hooks_.click)
        hooks_.click(QPoint(p.x, p.y));
}

void KeyboardFocus::FocusWindowControl(std::optional<int32_t> control) {
    if (control) {
        if (QWidget* widget = hooks_.control ? hooks_.control(*control) : nullptr)
            widget->setFocus(Qt::TabFocusReason);
        return;
    }
    // A page control or a list row: the window itself takes the keys.
    if (window_.focusWidget() && window_.focusWidget() != &window_)
        window_.setFocus(Qt::TabFocusReason);
}

bool KeyboardFocus::ListShown() {
    return lists_.ListShown();
}
bool KeyboardFocus::SubListShown() {
    return lists_.SubListShown();
}
// FunctionLists turns the row into a point at its middle: row 2 of height 20 becomes y = 30, and
// kNoEntry becomes (-1, -1).
void KeyboardFocus::HoverListRow(int32_t row) {
    lists_.HoverRow(row);
}
void KeyboardFocus::HoverSubItem(int32_t item) {
    lists_.HoverItem(item);
}
// The release carries no position of its own, so the row must have been hovered first.
void KeyboardFocus::ChooseListRow() {
    lists_.ChooseRow();
}
void KeyboardFocus::ChooseSubItem() {
    lists_.ChooseItem();
}
void KeyboardFocus::CloseLists() {
    lists_.Close();
}

void KeyboardFocus::ShowFocus() {
    const std::optional<FocusItem> focused = model_.Focused();
    // Gives kNoEntry for an area without the focus, so a list's mark is cleared once the focus
    // moves elsewhere.
    const auto in = [&](FocusArea area) {
        return focused && focused->area == area ? focused->index : kNoEntry;
    };
    lists_.ShowKeyboardFocus(in(FocusArea::ListRow), in(FocusArea::SubItem));
    window_.update();
}
