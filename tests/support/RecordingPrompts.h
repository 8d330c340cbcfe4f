#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Prompts.h"

// Answers every message at once and remembers what was shown. File dialogs
// take their answers from `fileAnswers` in turn (a path, or nothing for a
// cancel); when none is left the user cancels. Questions take theirs from
// `answers`; when none is left the box is closed (the last answer).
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
        WhileOpen(onShow);
    }
    int Ask(const std::string& title, const std::string& text,
            const std::vector<std::string>& choices) override {
        questions.push_back({title, text});
        WhileOpen(onAsk);
        if (answers.empty() || closed)
            return choices.empty() ? 0 : static_cast<int>(choices.size()) - 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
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
    std::vector<Message> questions;
    std::deque<int> answers;
    // Run while a question or a message is open (what else arrives meanwhile).
    std::function<void()> onAsk;
    std::function<void()> onShow;

    bool Waiting() const override { return open > 0; }
    // Closes what is open; later questions get their last answer and file
    // dialogs a cancel.
    void CloseAll() override { closed = true; }
    int open = 0;
    bool closed = false;

private:
    void WhileOpen(const std::function<void()>& meanwhile) {
        ++open;
        if (meanwhile)
            meanwhile();
        --open;
    }
    std::optional<std::string> Answer(bool saving, const FileDialogOptions& options) {
        fileRequests.push_back({saving, options});
        if (fileAnswers.empty() || closed)
            return std::nullopt;
        std::optional<std::string> answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
};
