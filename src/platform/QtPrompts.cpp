#include "platform/QtPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

std::optional<std::string> ChooseFile(const FileDialogOptions& options, QFileDialog::AcceptMode mode) {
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
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.first().toStdString();
}

} // namespace

void QtPrompts::ShowMessage(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
}

int QtPrompts::Ask(const std::string& title, const std::string& text,
                   const std::vector<std::string>& answers) {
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
    box.setDefaultButton(buttons.front());
    box.setEscapeButton(buttons.back());
    box.exec();
    // A box closed without a click (the program ending) counts as the last answer.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    return static_cast<int>(answers.size()) - 1;
}

std::optional<std::string> QtPrompts::ChooseFileToOpen(const FileDialogOptions& options) {
    return ChooseFile(options, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtPrompts::ChooseFileToSave(const FileDialogOptions& options) {
    return ChooseFile(options, QFileDialog::AcceptSave);
}
