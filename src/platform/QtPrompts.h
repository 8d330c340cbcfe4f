#pragma once
#include "platform/Prompts.h"

// Message boxes with one OK button and the desktop's file dialogs, owned by
// the active window.
class QtPrompts : public Prompts {
public:
    void ShowMessage(const std::string& title, const std::string& text) override;
    std::optional<std::string> AskOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> AskSaveFile(const FileDialogRequest& request) override;
};
