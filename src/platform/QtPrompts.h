#pragma once
#include "platform/Prompts.h"

// Message boxes with one OK button and the desktop's file dialogs, owned by
// the window the user is working in.
class QtPrompts : public Prompts {
public:
    void ShowMessage(const std::string& title, const std::string& text) override;
    int Ask(const std::string& title, const std::string& text,
            const std::vector<std::string>& answers) override;
    std::optional<std::string> ChooseFileToOpen(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseFileToSave(const FileDialogOptions& options) override;
};
