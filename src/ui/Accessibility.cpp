/*
 * Presents owner-drawn controls and pop-up rows to Qt's accessibility framework as a tree of
 * interfaces, and reports changes in them. Factory gives a window or pop-up its root interface,
 * which makes child interfaces on demand and keeps them by id. A child stores a key or row number
 * and looks the state up at each call, so one whose control has left the page reports itself
 * invalid. Actions travel back to the widget as queued clicks or row choices. MainWindowAnnouncer
 * compares the control list with its last look and sends events through the same child interfaces.
 */
#include "ui/Accessibility.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>

#include "program/ProgramState.h"
#include "state/Messages.h"
#include "ui/WarningDlg.h"
#include "ui/model/PointerModel.h"

namespace {

// The switch has no default, so a compiler can warn when a new ControlRole lacks a case; the
// return after it covers values outside the enum.
QAccessible::Role RoleOf(ControlRole role) {
    switch (role) {
    case ControlRole::PageTab: return QAccessible::PageTab;
    case ControlRole::PushButton: return QAccessible::Button;
    case ControlRole::RadioButton: return QAccessible::RadioButton;
    case ControlRole::CheckBox: return QAccessible::CheckBox;
    case ControlRole::Slider: return QAccessible::Slider;
    case ControlRole::Label: return QAccessible::StaticText;
    }
    return QAccessible::Button;
}

// Packs a key into one int for the children_ map: table 2, entry 15 gives 2015. Numbers stay
// distinct only while entries lie between 0 and 999.
int KeyNumber(ControlKey key) { return static_cast<int>(key.table) * 1000 + key.entry; }

// The result points into `controls`, so it must not outlive that vector or a change to it. Null
// means the key is not in the list.
const AccessibleControl* FindControl(const std::vector<AccessibleControl>& controls, ControlKey key) {
    const auto it = std::find_if(controls.begin(), controls.end(),
                                 [&](const AccessibleControl& c) { return c.key == key; });
    return it == controls.end() ? nullptr : &*it;
}

// Matches by role and name when keys can't be compared across pages. If several controls share
// both, the first one wins.
const AccessibleControl* FindSameControl(const std::vector<AccessibleControl>& controls,
                                         const AccessibleControl& control) {
    const auto it = std::find_if(controls.begin(), controls.end(), [&](const AccessibleControl& c) {
        return c.role == control.role && c.name == control.name;
    });
    return it == controls.end() ? nullptr : &*it;
}

// Actions run once control is back in the event loop: a click may open a
// modal dialog (the left-button warning), and the screen reader's call
// must not wait for the user's answer.
template <typename F>
void Later(QWidget* widget, F&& action) {
    // The widget is the context object: if it is destroyed before the event loop gets here, Qt
    // drops the call. Actions still capture a QPointer, because a click they make may itself
    // destroy the widget.
    QMetaObject::invokeMethod(widget, std::forward<F>(action), Qt::QueuedConnection);
}

class MainWindowAccessible;

// One owner-drawn control of the main window.
class ControlAccessible final : public QAccessibleInterface,
                                public QAccessibleActionInterface,
                                public QAccessibleValueInterface {
public:
    // Keeps the key rather than an index or a copy of the control, so the same interface serves
    // again when its page returns.
    ControlAccessible(QWidget* window, ControlKey key) : window_(window), key_(key) {}

    bool isValid() const override { return Current().has_value(); }
    // No QObject stands behind a drawn control, so Qt can't find or delete this interface through
    // one. MainWindowAccessible registers it and deletes it by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const auto c = Current();
        if (!c)
            return {};
        if (t == QAccessible::Name)
            return QString::fromStdString(c->name);
        // Only the slider has a value as text; for other roles the value request gives an empty
        // string, as do the text kinds not handled here.
        if (t == QAccessible::Value && c->role == ControlRole::Slider)
            return QString::number(c->value);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        // A state is only found through a live window, so window_ can be dereferenced below.
        const ProgramState* state = State();
        if (!state)
            return {};
        // The control's area is in window coordinates, while Qt expects screen coordinates; only
        // the corner needs mapping, the size stays.
        const LayoutEntry& area = ControlArea(*state, key_);
        return {window_->mapToGlobal(QPoint(area.x, area.y)), QSize(area.width, area.height)};
    }

    QAccessible::Role role() const override {
        const auto c = Current();
        return c ? RoleOf(c->role) : QAccessible::Button;
    }

    QAccessible::State state() const override;

    // The casts matter because the result is a void pointer: with several base classes, each base
    // sits at its own offset, and Qt casts the pointer straight back to the type it asked for. The
    // value interface is offered for the slider's key alone.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && key_ == kSlider)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // --- actions: clicks where the pointer would click ----------------------------
    QStringList actionNames() const override {
        // Names depend on the control's current role, so a control that is no longer on the page
        // offers none, and doAction then refuses every name.
        const auto c = Current();
        if (!c)
            return {};
        switch (c->role) {
        case ControlRole::CheckBox: return {toggleAction()};
        case ControlRole::Slider: return {increaseAction(), decreaseAction()};
        case ControlRole::Label: return {};
        default: return {pressAction()};
        }
    }
    void doAction(const QString& name) override {
        if (!actionNames().contains(name))
            return;
        // The slider itself is not clicked for these two: they click the separate step controls
        // once. Press and toggle click the control's own key.
        if (name == increaseAction())
            ClickLater(kStepUp, 1);
        else if (name == decreaseAction())
            ClickLater(kStepDown, 1);
        else
            ClickLater(key_, 1);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // --- the slider's value ---------------------------------------------------------
    QVariant currentValue() const override {
        const auto c = Current();
        return c ? QVariant(c->value) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        const int32_t target = value.toInt();
        // The position is worked out inside the queued call, not here, so it fits the state at the
        // time of the click. The lambda holds no `this`, since the interface may be gone by then.
        Later(window_.data(), [window = window_, target] {
            auto* host = dynamic_cast<AccessibleMainWindow*>(window.data());
            const ProgramState* state = host ? host->AccessibleState() : nullptr;
            if (!state)
                return;
            const auto at = PointOnControl(*state, kSlider);
            if (!at)
                return;
            // One click on the slider comes first, then single steps make up the rest. The sign of
            // `steps` picks the button and its size the number of clicks: -3 means three clicks on
            // the step-down control, and 0 means none.
            const SliderClicks clicks = ClicksForFireTime(ControlArea(*state, kSlider), *at, target);
            host->ClickAt(QPoint(clicks.onSlider.x, clicks.onSlider.y));
            Click(window, clicks.steps > 0 ? kStepUp : kStepDown, std::abs(clicks.steps));
        });
    }
    QVariant maximumValue() const override { return kFireTimeMax; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    ControlKey Key() const { return key_; }
    QWidget* Window() const { return window_.data(); }

private:
    static constexpr ControlKey kSlider{ControlTable::Advanced, AdvancedEntry::Slider};
    static constexpr ControlKey kStepUp{ControlTable::Advanced, AdvancedEntry::StepUp};
    static constexpr ControlKey kStepDown{ControlTable::Advanced, AdvancedEntry::StepDown};

    const ProgramState* State() const {
        auto* host = dynamic_cast<AccessibleMainWindow*>(window_.data());
        return host ? host->AccessibleState() : nullptr;
    }
    // Builds the control list anew on each call and returns a copy of the entry, because the list
    // is local and a pointer into it would dangle. Empty when the window is gone, has no state, or
    // doesn't show this key.
    std::optional<AccessibleControl> Current() const {
        const ProgramState* state = State();
        if (!state)
            return std::nullopt;
        const std::vector<AccessibleControl> controls = MainWindowControls(*state);
        const AccessibleControl* c = FindControl(controls, key_);
        return c ? std::optional(*c) : std::nullopt;
    }
    // `times` clicks on the control, each where the pointer reaches it now.
    static void Click(const QPointer<QWidget>& window, ControlKey key, int times) {
        // Window, state and position are looked up again for each click, since the click before
        // may have closed the window, changed the page or moved the control. The remaining clicks
        // are dropped as soon as no point can be found.
        for (int i = 0; i < times && window; ++i) {
            auto* host = dynamic_cast<AccessibleMainWindow*>(window.data());
            const ProgramState* state = host ? host->AccessibleState() : nullptr;
            const auto at = state ? PointOnControl(*state, key) : std::nullopt;
            if (!at)
                return;
            host->ClickAt(QPoint(at->x, at->y));
        }
    }
    void ClickLater(ControlKey key, int times) {
        Later(window_.data(), [window = window_, key, times] { Click(window, key, times); });
    }

    QPointer<QWidget> window_;
    ControlKey key_;
};

// The main window: its owner-drawn controls, then the real widgets of the
// page shown.
class MainWindowAccessible final : public QAccessibleWidget {
public:
    MainWindowAccessible(QWidget* window, AccessibleMainWindow& host)
        : QAccessibleWidget(window, QAccessible::Window), host_(host) {}
    // The children were registered by hand, so they must be deleted by hand, through their ids.
    // Only children_ is used here, not host_.
    ~MainWindowAccessible() override {
        for (const auto& [key, id] : children_)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Drawn controls take the first indexes and real widgets follow. child() and indexOfChild()
    // must keep the same order: with 10 controls, index 12 is the third widget.
    int childCount() const override {
        return static_cast<int>(Controls().size() + host_.ChildControls().size());
    }

    QAccessibleInterface* child(int index) const override {
        if (index < 0)
            return nullptr;
        const std::vector<AccessibleControl> controls = Controls();
        if (index < static_cast<int>(controls.size()))
            return For(controls[static_cast<std::size_t>(index)].key);
        const std::vector<QWidget*> widgets = host_.ChildControls();
        const auto w = static_cast<std::size_t>(index) - controls.size();
        return w < widgets.size() ? QAccessible::queryAccessibleInterface(widgets[w]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        const std::vector<AccessibleControl> controls = Controls();
        // Drawn controls are compared by key, as they have no object; everything else is looked up
        // by its widget. A control from another page gives -1.
        if (const auto* control = dynamic_cast<const ControlAccessible*>(child)) {
            for (std::size_t i = 0; i < controls.size(); ++i)
                if (controls[i].key == control->Key())
                    return static_cast<int>(i);
            return -1;
        }
        const std::vector<QWidget*> widgets = host_.ChildControls();
        const auto it = std::find(widgets.begin(), widgets.end(), child->object());
        return it == widgets.end() ? -1 : static_cast<int>(controls.size() + (it - widgets.begin()));
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint global(x, y);
        // Real widgets are tried first because they lie on top of the drawn window; ControlAtPoint
        // is asked only when none of the visible ones contains the point.
        for (QWidget* w : host_.ChildControls())
            if (w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global))
                return QAccessible::queryAccessibleInterface(w);
        const ProgramState* state = host_.AccessibleState();
        if (!state)
            return nullptr;
        const QPoint local = widget()->mapFromGlobal(global);
        const auto key = ControlAtPoint(*state, local.x(), local.y());
        return key ? For(*key) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        // The host's index counts drawn controls only. With -1 or an index past the list, the
        // question goes to QAccessibleWidget, which can find a real widget with the focus.
        const int focused = host_.FocusedControl();
        const std::vector<AccessibleControl> controls = Controls();
        if (focused >= 0 && focused < static_cast<int>(controls.size()))
            return For(controls[static_cast<std::size_t>(focused)].key);
        return QAccessibleWidget::focusChild();
    }

    QString text(QAccessible::Text t) const override {
        const ProgramState* state = host_.AccessibleState();
        if (t == QAccessible::Description && state)
            return QString::fromStdString(ControlName(state->language, ControlText::MainWindowPages));
        return QAccessibleWidget::text(t);
    }

    // The control's interface, made once and kept while the window lives.
    QAccessibleInterface* For(ControlKey key) const {
        // children_ stores ids, and Qt's registry turns an id back into its interface. Returning
        // the same object each time lets a client recognise a control it has met before, and
        // events reach the interface that client already holds.
        const int number = KeyNumber(key);
        const auto it = children_.find(number);
        if (it != children_.end())
            return QAccessible::accessibleInterface(it->second);
        auto* iface = new ControlAccessible(widget(), key);
        children_[number] = QAccessible::registerAccessibleInterface(iface);
        return iface;
    }

private:
    std::vector<AccessibleControl> Controls() const {
        const ProgramState* state = host_.AccessibleState();
        return state ? MainWindowControls(*state) : std::vector<AccessibleControl>{};
    }

    AccessibleMainWindow& host_;
    mutable std::map<int, QAccessible::Id> children_;
};

QAccessible::State ControlAccessible::state() const {
    QAccessible::State s;
    const auto c = Current();
    // Past this check the window is known to exist, so window_ can be dereferenced.
    if (!c) {
        s.invalid = true;
        return s;
    }
    s.focusable = c->role != ControlRole::Label;
    s.invisible = !window_->isVisible();
    s.offscreen = s.invisible;
    if (auto* host = dynamic_cast<AccessibleMainWindow*>(window_.data())) {
        const ProgramState* state = host->AccessibleState();
        const int focused = host->FocusedControl();
        // The focused index refers to the list for the current state, so it is turned into a key
        // before comparing. -1 leaves `focused` unset.
        if (state && focused >= 0) {
            const std::vector<AccessibleControl> controls = MainWindowControls(*state);
            s.focused = focused < static_cast<int>(controls.size()) &&
                        controls[static_cast<std::size_t>(focused)].key == key_;
        }
    }
    s.selectable = c->role == ControlRole::PageTab;
    s.selected = c->selected;
    s.checkable = c->role == ControlRole::RadioButton || c->role == ControlRole::CheckBox;
    s.checked = c->checked;
    s.pressed = c->pressed;
    s.disabled = c->unavailable;
    s.hasPopup = c->opensList;
    return s;
}

// One row of a pop-up.
class RowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // `row` counts from 1, as in AccessibleRows, while Qt's child indexes count from 0.
    RowAccessible(QWidget* popup, int row, QAccessible::Role role) : popup_(popup), row_(row), role_(role) {}

    // A list that has become shorter makes its surplus rows invalid without deleting them; they
    // become valid again if it grows.
    bool isValid() const override { return Rows() && row_ <= Rows()->RowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return popup_ ? popup_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return popup_ ? QAccessible::queryAccessibleInterface(popup_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && Rows() ? Rows()->RowName(row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!Rows())
            return {};
        const QRect area = Rows()->RowArea(row_);
        return {popup_->mapToGlobal(area.topLeft()), area.size()};
    }
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const AccessibleRows* rows = Rows();
        if (!rows) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        // List rows can be selected; the warning's answers have the button role and cannot.
        s.selectable = role_ == QAccessible::ListItem;
        s.selected = rows->RowSelected(row_);
        s.hotTracked = rows->RowHighlighted(row_);
        s.hasPopup = rows->RowOpensList(row_);
        s.invisible = !popup_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !popup_)
            return;
        // Popup and row are captured by value because choosing a row may close the popup, and this
        // interface can be deleted before the queued call runs.
        Later(popup_.data(), [popup = popup_, row = row_] {
            if (auto* rows = dynamic_cast<AccessibleRows*>(popup.data()))
                rows->ChooseRow(row);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int Row() const { return row_; }

private:
    AccessibleRows* Rows() const { return dynamic_cast<AccessibleRows*>(popup_.data()); }

    QPointer<QWidget> popup_;
    int row_;
    QAccessible::Role role_;
};

// A function list, a sub-list or the warning: its rows are its children.
class RowsAccessible final : public QAccessibleWidget {
public:
    RowsAccessible(QWidget* popup, AccessibleRows& rows, QAccessible::Role role, QAccessible::Role rowRole)
        : QAccessibleWidget(popup, role), rows_(rows), rowRole_(rowRole) {}
    ~RowsAccessible() override {
        for (const auto& [row, id] : children_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return rows_.RowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= rows_.RowCount())
            return nullptr;
        // Index 0 is row 1. The cache is keyed by row, and a row's interface is made on the first
        // request.
        const int row = index + 1;
        const auto it = children_.find(row);
        if (it != children_.end())
            return QAccessible::accessibleInterface(it->second);
        auto* iface = new RowAccessible(widget(), row, rowRole_);
        children_[row] = QAccessible::registerAccessibleInterface(iface);
        return iface;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const RowAccessible*>(child);
        // The parent check keeps out rows of another pop-up, whose numbers could match: row 2 of a
        // different list must not be reported as index 1 here.
        return row && child->parent() == this && row->Row() <= rows_.RowCount() ? row->Row() - 1 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // RowArea is in the pop-up's own pixels, so the screen point is mapped back before the
        // rows are searched; the first row that contains it wins.
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int row = 1; row <= rows_.RowCount(); ++row)
            if (rows_.RowArea(row).contains(local))
                return child(row - 1);
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? rows_.RowsName() : QAccessibleWidget::text(t);
    }

private:
    AccessibleRows& rows_;
    QAccessible::Role rowRole_;
    mutable std::map<int, QAccessible::Id> children_;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Asked once per class of the object's ancestry: answered for its own.
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // dynamic_cast is needed because the two Accessible classes are plain C++ interfaces that Qt's
    // meta-object system doesn't know. Any widget with neither gets null, which leaves it to Qt's
    // other factories.
    if (auto* host = dynamic_cast<AccessibleMainWindow*>(widget))
        return new MainWindowAccessible(widget, *host);
    if (auto* rows = dynamic_cast<AccessibleRows*>(widget)) {
        // The warning is told apart from the lists by its class: its rows become buttons in a
        // dialog, while the others are items in a list.
        if (qobject_cast<WarningDlg*>(widget))
            return new RowsAccessible(widget, *rows, QAccessible::Dialog, QAccessible::Button);
        return new RowsAccessible(widget, *rows, QAccessible::List, QAccessible::ListItem);
    }
    return nullptr;
}

void (*announcementListener)(QAccessibleEvent*) = nullptr;

// The events live on the caller's stack, so a listener must read what it needs during the call and
// not keep the pointer.
void Announce(QAccessibleEvent& event) {
    if (announcementListener)
        announcementListener(&event);
    QAccessible::updateAccessibility(&event);
}

// Null when the window's interface didn't come from Factory, for example when InstallAccessibility
// has not run; the announcer then skips the control.
QAccessibleInterface* ControlInterface(QWidget& window, ControlKey key) {
    auto* main = dynamic_cast<MainWindowAccessible*>(QAccessible::queryAccessibleInterface(&window));
    return main ? main->For(key) : nullptr;
}

} // namespace

void InstallAccessibility() {
    // The static's initialiser runs once, so repeated calls don't install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void ListenToAnnouncements(void (*listener)(QAccessibleEvent* event)) { announcementListener = listener; }

void MainWindowAnnouncer::Refresh(QWidget& window, const ProgramState& state) {
    // Not skipped while no screen reader listens: one may start at any
    // time, and the look costs a few microseconds.
    std::vector<AccessibleControl> now = MainWindowControls(state);
    // Two looks show the same page when they hold the same keys in the same order. Names, states
    // and values play no part, so a pressed button alone doesn't count as a page change.
    const bool samePage = last_.size() == now.size() &&
                          std::equal(last_.begin(), last_.end(), now.begin(),
                                     [](const AccessibleControl& a, const AccessibleControl& b) {
                                         return a.key == b.key;
                                     });
    // On the first look last_ is empty: no reorder is sent, and the loop below finds nothing to
    // compare with, so the window opens without a burst of events.
    if (!last_.empty() && !samePage) {
        // Another page: the window's children are others now.
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&window)) {
            QAccessibleEvent event(iface, QAccessible::ObjectReorder);
            Announce(event);
        }
    }
    for (const AccessibleControl& c : now) {
        const AccessibleControl* before = FindControl(last_, c.key);
        // The header is drawn again on each page under other keys: its
        // controls are known by role and name, so the new page's tab is
        // heard as selected and the old one's as no longer.
        if (!before && !samePage)
            before = FindSameControl(last_, c);
        // A control with no earlier counterpart is new and has nothing to report as changed.
        if (!before || *before == c)
            continue;
        QAccessibleInterface* iface = ControlInterface(window, c.key);
        if (!iface)
            continue;
        // Only a control found by its key can get here with another name, as FindSameControl
        // demands equal names.
        if (before->name != c.name) {
            QAccessibleEvent event(iface, QAccessible::NameChanged);
            Announce(event);
        }
        // Each flag says that a state differs, not what it is now: a box that was just unchecked
        // also sets `checked`. Clients read the new value from the interface's state().
        QAccessible::State changed;
        changed.selected = before->selected != c.selected;
        changed.checked = before->checked != c.checked;
        changed.pressed = before->pressed != c.pressed;
        changed.disabled = before->unavailable != c.unavailable;
        if (changed.selected || changed.checked || changed.pressed || changed.disabled) {
            QAccessibleStateChangeEvent event(iface, changed);
            Announce(event);
        }
        // The AT-SPI bridge says "selected" only for a selection event.
        if (changed.selected) {
            QAccessibleEvent event(iface, QAccessible::Selection);
            Announce(event);
        }
        if (before->value != c.value) {
            QAccessibleValueChangeEvent event(iface, c.value);
            Announce(event);
        }
    }
    // A page with fewer controls can leave the index past the end: 7 is dropped when 5 controls
    // remain.
    if (focused_ >= static_cast<int>(now.size()))
        focused_ = -1;
    // Replaced only after the loop, because `before` points into last_.
    last_ = std::move(now);
}

void MainWindowAnnouncer::AnnounceFocus(QWidget& window, const ProgramState& state, int index) {
    const std::vector<AccessibleControl> controls = MainWindowControls(state);
    // An index outside the list is treated like -1: the focus is forgotten and no event is sent,
    // since there is no control to name.
    focused_ = index >= 0 && index < static_cast<int>(controls.size()) ? index : -1;
    if (focused_ < 0)
        return;
    if (QAccessibleInterface* iface =
            ControlInterface(window, controls[static_cast<std::size_t>(focused_)].key)) {
        QAccessibleEvent event(iface, QAccessible::Focus);
        Announce(event);
    }
}
