#pragma once
#include <QPointer>
#include <vector>

#include "platform/Prompts.h"

class QDialog;

// Message boxes with one OK button and the desktop's file dialogs, owned by
// the window the user is working in.
class QtPrompts : public Prompts {
public:
    void ShowMessage(const std::string& title, const std::string& text) override;
    int Ask(const std::string& title, const std::string& text,
            const std::vector<std::string>& answers) override;
    std::optional<std::string> ChooseFileToOpen(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseFileToSave(const FileDialogOptions& options) override;
    bool Waiting() const override { return !open_.empty(); }
    void CloseAll() override;

private:
    // Runs the dialog's own loop unless the program is ending; false when
    // it did not run.
    bool Run(QDialog& dialog);
    std::optional<std::string> ChooseFile(const FileDialogOptions& options, bool saving);

    std::vector<QPointer<QDialog>> open_; // innermost last
    bool closing_ = false;
};
