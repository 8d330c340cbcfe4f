#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Prompts.h"

// Answers every message at once and remembers what was shown; file dialogs
// answer with the file set beforehand (none: Cancel).
class RecordingPrompts : public Prompts {
public:
    struct Message {
        std::string title;
        std::string text;
    };
    void ShowMessage(const std::string& title, const std::string& text) override {
        messages.push_back({title, text});
    }
    std::optional<std::string> AskOpenFile(const FileDialogRequest& request) override {
        fileDialogs.push_back(request);
        return openAnswer;
    }
    std::optional<std::string> AskSaveFile(const FileDialogRequest& request) override {
        fileDialogs.push_back(request);
        return saveAnswer;
    }

    std::vector<Message> messages;
    std::vector<FileDialogRequest> fileDialogs;
    std::optional<std::string> openAnswer;
    std::optional<std::string> saveAnswer;
};
