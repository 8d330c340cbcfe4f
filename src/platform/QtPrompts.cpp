/*
 * Shows messages, questions and file choices as modal Qt dialogs that can all be dismissed
 * together when the program ends. Each prompt builds its dialog on the stack and hands it to Run,
 * which blocks in a nested event loop and lists the dialog as open meanwhile. CloseAll, called
 * from inside such a loop, rejects the listed dialogs and sets a flag that makes later prompts
 * return their dismissed answer unshown.
 */
#include "platform/QtPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

bool QtPrompts::Run(QDialog& dialog) {
    if (closing_)
        return false;
    // The nested loop may open further dialogs. An inner exec returns before the outer one, so
    // pop_back removes this call's own entry.
    open_.push_back(&dialog);
    dialog.exec();
    open_.pop_back();
    return true;
}

void QtPrompts::CloseAll() {
    // Set before the rejections, so that code resuming after a closed dialog cannot open another.
    closing_ = true;
    for (const QPointer<QDialog>& dialog : open_)
        if (dialog)
            dialog->reject();
}

std::optional<std::string> QtPrompts::ChooseFile(const FileDialogOptions& options, bool saving) {
    const auto mode = saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    QFileDialog dialog(QApplication::activeWindow(), QString(),
                       QString::fromStdString(options.startDir),
                       QString::fromStdString(options.filter));
    dialog.setAcceptMode(mode);
    // Open: only an existing file. Save: any name; the dialog asks before
    // replacing an existing file (the default suffix is added first).
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (!options.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdString(options.defaultSuffix));
    // A dialog refused because the program is ending counts as cancelled.
    if (!Run(dialog) || dialog.result() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.first().toStdString();
}

void QtPrompts::ShowMessage(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok);
    Run(box);
}

int QtPrompts::Ask(const std::string& title, const std::string& text,
                   const std::vector<std::string>& answers) {
    // front() and back() below need at least one button.
    if (answers.empty())
        return 0;
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    std::vector<QPushButton*> buttons;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // The last answer is what closing the box means: Escape gives it.
        const bool last = i + 1 == answers.size();
        buttons.push_back(box.addButton(QString::fromStdString(answers[i]),
                                        last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    // Enter gives the first answer; with a single answer, both roles fall to the same button.
    box.setDefaultButton(buttons.front());
    box.setEscapeButton(buttons.back());
    // The result can be ignored: a box never shown has a null clickedButton(), which matches no
    // button, so three answers give index 2.
    Run(box);
    // A box closed without a click (the program ending) counts as the last answer.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    return static_cast<int>(answers.size()) - 1;
}

std::optional<std::string> QtPrompts::ChooseFileToOpen(const FileDialogOptions& options) {
    return ChooseFile(options, false);
}

std::optional<std::string> QtPrompts::ChooseFileToSave(const FileDialogOptions& options) {
    return ChooseFile(options, true);
}
