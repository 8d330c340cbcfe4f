#pragma once
#include <QPoint>
#include <functional>
#include <optional>

#include "ui/model/FocusModel.h"

class FunctionLists;
class QKeyEvent;
class QPainter;
class QWidget;
struct ProgramState;

// The main window's keyboard: passes its keys to the focus model, carries
// out what the model asks through the window's own pointer path and the
// function lists, and draws the focus mark. Window thread only.
class KeyboardFocus final : private FocusActions {
public:
    struct Hooks {
        // A click at a point of the window: the pointer model's move,
        // press and release there, as a click of the left button does.
        std::function<void(QPoint)> click;
        // The advanced page's window control FocusControl::*, or null.
        std::function<QWidget*(int32_t)> control;
        // The event list's context menu at its selected line.
        std::function<void()> eventMenu;
    };
    KeyboardFocus(QWidget& window, const ProgramState& state, FunctionLists& lists, Hooks hooks);

    FocusModel& Model() { return model_; }
    // A key press for the window or one of its controls (`target`). True
    // when it was used for moving the focus or acting.
    bool KeyPress(QWidget* target, const QKeyEvent& event);
    // A window control got the keyboard (a click into it): the focus is there.
    void ControlFocused(QWidget* target);
    // The mark around the focused page control, over the composed page.
    void PaintMark(QPainter& painter) const;

private:
    std::optional<int32_t> ControlOf(QWidget* target) const;

    void Click(FocusItem item) override;
    void FocusWindowControl(std::optional<int32_t> control) override;
    bool ListShown() override;
    bool SubListShown() override;
    void HoverListRow(int32_t row) override;
    void HoverSubItem(int32_t item) override;
    void ChooseListRow() override;
    void ChooseSubItem() override;
    void CloseLists() override;
    void ShowFocus() override;

    QWidget& window_;
    const ProgramState& state_;
    FunctionLists& lists_;
    Hooks hooks_;
    FocusModel model_;
};
