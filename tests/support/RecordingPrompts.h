#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Prompts.h"

// Answers every message at once and remembers what was shown. File dialogs
// take their answers from `fileAnswers` in turn (a path, or nothing for a
// cancel); when none is left the user cancels.
class RecordingPrompts : public Prompts {
public:
    struct Message {
        std::string title;
        std::string text;
    };
    struct FileRequest {
        bool saving;
        FileDialogOptions options;
    };

    void ShowMessage(const std::string& title, const std::string& text) override {
        messages.push_back({title, text});
    }
    std::optional<std::string> ChooseFileToOpen(const FileDialogOptions& options) override {
        return Answer(false, options);
    }
    std::optional<std::string> ChooseFileToSave(const FileDialogOptions& options) override {
        return Answer(true, options);
    }

    std::vector<Message> messages;
    std::vector<FileRequest> fileRequests;
    std::deque<std::optional<std::string>> fileAnswers;

private:
    std::optional<std::string> Answer(bool saving, const FileDialogOptions& options) {
        fileRequests.push_back({saving, options});
        if (fileAnswers.empty())
            return std::nullopt;
        std::optional<std::string> answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
};
