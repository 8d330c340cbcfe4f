#pragma once
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

#include "ui/model/AccessibleControls.h"

class QAccessibleEvent;
class QWidget;
struct ProgramState;

// Everything the program shows is drawn from skin images, so Qt sees a few
// blank widgets. These interfaces describe the drawn controls to assistive
// technologies (AT-SPI on Linux) through Qt's accessibility framework: the
// main window's areas, the function lists' rows and the warning's answers.

// What the main window's accessible view asks of the main window.
class AccessibleMainWindow {
public:
    virtual ~AccessibleMainWindow() = default;
    virtual const ProgramState* AccessibleState() const = 0;
    // A press and release at `local`, exactly as the pointer gives them.
    virtual void ClickAt(QPoint local) = 0;
    // The real widgets the page shows (the macro page's fields and lists).
    virtual std::vector<QWidget*> ChildControls() const = 0;
    // The control (index into MainWindowControls) that has the focus, or -1.
    virtual int FocusedControl() const = 0;
};

// The rows of a pop-up drawn from the skin: the function list's rows, a
// sub-list's items, the warning's two answers.
class AccessibleRows {
public:
    virtual ~AccessibleRows() = default;
    virtual QString RowsName() const = 0;
    virtual int RowCount() const = 0;
    virtual QString RowName(int row) const = 0; // rows 1..RowCount()
    virtual QRect RowArea(int row) const = 0;   // in the pop-up's pixels
    virtual bool RowSelected(int row) const = 0;    // holds the slot's function
    virtual bool RowHighlighted(int row) const = 0; // under the pointer
    virtual bool RowOpensList(int row) const = 0;
    // What the pointer does on the row: a click, or on a category row the
    // move onto it that opens its sub-list.
    virtual void ChooseRow(int row) = 0;
};

// Installs the factory that gives these interfaces to Qt; once per program.
void InstallAccessibility();

// Also hands every announcement of the main window to `listener` (null:
// none); the tests listen here, as platforms without an accessibility
// bridge (offscreen) drop announcements.
void ListenToAnnouncements(void (*listener)(QAccessibleEvent* event));

// Tells assistive technologies what changed on the main window since it
// last looked, and which control has the focus.
class MainWindowAnnouncer {
public:
    // Compares the controls with the last look and announces names, states
    // and values that changed and a page that changed. Call whenever the
    // window shows a new state (each paint).
    void Refresh(QWidget& window, const ProgramState& state);
    // The window's focused control moved to `index` (into
    // MainWindowControls; -1 for none).
    void AnnounceFocus(QWidget& window, const ProgramState& state, int index);
    int Focused() const { return focused_; }

private:
    std::vector<AccessibleControl> last_;
    int focused_ = -1;
};
