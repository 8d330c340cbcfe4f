#include "platform/QtPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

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

std::optional<std::string> QtPrompts::ChooseFileToOpen(const FileDialogOptions& options) {
    return ChooseFile(options, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtPrompts::ChooseFileToSave(const FileDialogOptions& options) {
    return ChooseFile(options, QFileDialog::AcceptSave);
}
