/*
 * Puts Qt's line edit and list widget behind plain string and index calls. Clearing, adding and
 * selecting lines block the list's signals, so the picked-line handler does not hear of them. An
 * edit runs from BeginEdit, which lays a CEditHelper over the selected line, to EndEdit, which is
 * reached from the helper's keys and focus loss and from scrolling or resizing. The shared state
 * is edit_: closing code clears it before hiding the box, so a nested EndEdit finds nothing to do.
 */
#include "ui/MacroControls.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QValidator>

// --- MacroTextField ------------------------------------------------------------

namespace {

// The field's length limit counts UTF-16 units, so an insertion cut at the
// limit can end on the first half of a surrogate pair. Such a half is taken
// out again: the field only ever holds whole characters.
class WholeCharactersValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Repairs the text instead of rejecting it, so the result is always Acceptable. With a limit
    // of 3, "ab" plus a surrogate pair arrives as "ab" and a lone high half; the half is dropped
    // and a cursor at 3 moves to 2.
    State validate(QString& input, int& pos) const override {
        QString kept;
        kept.reserve(input.size());
        int cursor = 0;
        const auto keep = [&](qsizetype i) {
            kept += input.at(i);
            if (i < pos)
                ++cursor;
        };
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
                keep(i);
                keep(++i);
            } else if (!c.isSurrogate()) {
                keep(i);
            }
        }
        input = kept;
        pos = cursor;
        return Acceptable;
    }
};

} // namespace

MacroTextField::MacroTextField(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setFrame(false);
}

void MacroTextField::LimitToUnits(int units) {
    setMaxLength(units);
    setValidator(new WholeCharactersValidator(this));
}

std::string MacroTextField::Text() const { return text().toStdString(); }
void MacroTextField::SetText(const std::string& text) { setText(QString::fromStdString(text)); }
void MacroTextField::SetEnabled(bool enabled) { setEnabled(enabled); }
bool MacroTextField::Enabled() const { return isEnabled(); }

// --- MacroListBox ----------------------------------------------------------------

MacroListBox::MacroListBox(QWidget* parent) : QListWidget(parent) {
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when no item is current, which is not a pick.
        if (onPicked_ && row >= 0)
            onPicked_(row);
    });
}

void MacroListBox::Clear() {
    // Removing the items changes the current row, which would otherwise reach onPicked_.
    const QSignalBlocker quiet(this);
    clear();
}

void CEditableListBox::Clear() {
    // The lines the edit stands on go: whoever rebuilds the list has stored
    // the typed number first, and nothing is stored into lines that are gone.
    DropEdit();
    MacroListBox::Clear();
}

void CEditableListBox::DropEdit() {
    CEditHelper* edit = edit_.data();
    if (!edit)
        return;
    // Cleared before the box is hidden: the focus loss then calls EndEdit, which returns at once,
    // so no text is stored and onEditClosed_ is not called.
    edit_ = nullptr;
    editingIndex_ = -1;
    edit->hide();
    edit->deleteLater();
}

void MacroListBox::AddLine(const std::string& text) {
    const QSignalBlocker quiet(this);
    addItem(QString::fromStdString(text));
}

int MacroListBox::LineCount() const { return count(); }

std::string MacroListBox::LineText(int line) const {
    const QListWidgetItem* it = line >= 0 ? item(line) : nullptr;
    return it ? it->text().toStdString() : std::string();
}

void MacroListBox::SetLineText(int line, const std::string& text) {
    if (QListWidgetItem* it = line >= 0 ? item(line) : nullptr)
        it->setText(QString::fromStdString(text));
}

void MacroListBox::SelectLine(int line) {
    const QSignalBlocker quiet(this);
    if (line >= 0 && line < count()) {
        setCurrentRow(line);
    } else {
        // Qt keeps the current row and the selection apart, and SelectedLine reads the selection,
        // so both are reset.
        setCurrentRow(-1);
        clearSelection();
    }
}

int MacroListBox::SelectedLine() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.constFirst());
}

void MacroListBox::TakeFocus() { setFocus(Qt::OtherFocusReason); }

int MacroListBox::LineHeight() const {
    return count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
}

// --- CEditHelper -----------------------------------------------------------------

CEditHelper::CEditHelper(CEditableListBox& list, QWidget* parent) : QLineEdit(parent), list_(list) {
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CEditHelper::keyReleaseEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        list_.EndEdit(true);
        return;
    case Qt::Key_Escape:
        list_.EndEdit(false);
        return;
    default:
        QLineEdit::keyReleaseEvent(event);
    }
}

void CEditHelper::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    list_.EndEdit(true);
}

// --- CEditableListBox --------------------------------------------------------------

CEditableListBox::CEditableListBox(QWidget* parent) : MacroListBox(parent) {
    // The box has a fixed place in the viewport, so after a scroll it would cover a different
    // line.
    const auto endKeeping = [this] { EndEdit(true); };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, endKeeping);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, endKeeping);
}

CEditableListBox::~CEditableListBox() {
    // The edit box goes with the list, without telling anyone.
    onEditClosed_ = nullptr;
    // Deleted while the members its handlers reach through list_ still exist; left alone, it would
    // go later as a child of the viewport.
    delete edit_.data();
}

void CEditableListBox::BeginEdit() {
    EndEdit(true);
    const int line = SelectedLine();
    if (line < 0)
        return;
    // Scrolling comes first because the rectangle below depends on the scroll position. It also
    // has to precede setting edit_, or the scroll bar's signal would end the new edit.
    scrollToItem(item(line));
    // Two pixels more above and below: a line at y 40 of height 16 gets a box at y 38 of height
    // 20.
    const QRect rect = visualItemRect(item(line)).adjusted(0, -2, 0, 2);
    auto* edit = new CEditHelper(*this, viewport());
    edit->setObjectName(QStringLiteral("eventEdit"));
    edit->setFont(font());
    edit->setPalette(palette());
    edit->setGeometry(rect);
    edit->setText(item(line)->text());
    edit->selectAll();
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    edit_ = edit;
    editingIndex_ = line;
}

void CEditableListBox::EndEdit(bool keep) {
    // Taken first: hiding the box moves the focus, which ends the edit again.
    CEditHelper* edit = edit_.data();
    if (!edit)
        return;
    edit_ = nullptr;
    if (keep && editingIndex_ != -1) {
        const std::string old = LineText(editingIndex_);
        const std::string typed = edit->text().toStdString();
        if (typed != old) {
            SetLineText(editingIndex_, typed);
            // Selects the edited line again without calling onPicked_.
            SelectLine(editingIndex_);
        }
    }
    editingIndex_ = -1;
    edit->hide();
    // Deletion is deferred because this can run inside the box's own key or focus handler.
    edit->deleteLater();
    // Called last, when Editor() is null and EditingIndex() is -1, so the handler sees the edit as
    // finished.
    if (onEditClosed_)
        onEditClosed_();
}

void CEditableListBox::resizeEvent(QResizeEvent* event) {
    MacroListBox::resizeEvent(event);
    EndEdit(true);
}
