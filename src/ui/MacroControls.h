#pragma once
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <functional>

#include "macro/LineList.h"

// The window controls of the advanced page's macro half, as the macro page
// model sees them. They draw and forward; the model decides.

// A single-line field with centred text: the name and repeat fields.
class MacroTextField : public QLineEdit, public TextField {
public:
    explicit MacroTextField(QWidget* parent);
    // At most `units` UTF-16 units, counted as the macro record stores them;
    // a character that does not fit whole is left out, never cut in half.
    void LimitToUnits(int units);
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void SetEnabled(bool enabled) override;
    bool Enabled() const override;
};

// A list of lines with one selected line: the macro list. Only the user's
// own choice of a line is passed on; the program's changes are silent.
class MacroListBox : public QListWidget, public LineList {
public:
    explicit MacroListBox(QWidget* parent);
    void OnLinePicked(std::function<void(int line)> handler) { onPicked_ = std::move(handler); }

    void Clear() override;
    void AddLine(const std::string& text) override;
    int LineCount() const override;
    std::string LineText(int line) const override;
    void SetLineText(int line, const std::string& text) override;
    void SelectLine(int line) override;
    int SelectedLine() const override;
    void TakeFocus() override;

    // The height of one line in pixels (of the font when the list is empty).
    int LineHeight() const;

private:
    std::function<void(int)> onPicked_;
};

class CEditableListBox;

// The in-place editor over a line of the event list. Enter and Escape end
// the edit on their release (the main window drops their presses); losing
// the focus keeps the text.
class CEditHelper : public QLineEdit {
public:
    CEditHelper(CEditableListBox& list, QWidget* parent);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CEditableListBox& list_;
};

// The event list: a list box that can put an edit box over its selected
// line. Typed characters never start an edit; only BeginEdit (the context
// menu's Modify Delay) does. When the edit closes, kept or not, the owner
// is told, and scrolling or resizing closes it keeping the text.
class CEditableListBox : public MacroListBox {
public:
    explicit CEditableListBox(QWidget* parent);
    ~CEditableListBox() override;

    void OnEditClosed(std::function<void()> handler) { onEditClosed_ = std::move(handler); }
    // Emptying the list ends an edit without storing it.
    void Clear() override;
    void BeginEdit();
    void EndEdit(bool keep);
    // The edit box while a line is edited, else null.
    QLineEdit* Editor() const { return edit_.data(); }
    int EditingIndex() const { return editingIndex_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void DropEdit();

    QPointer<CEditHelper> edit_;
    int editingIndex_ = -1;
    std::function<void()> onEditClosed_;
};
