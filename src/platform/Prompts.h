#pragma once
#include <optional>
#include <string>
#include <vector>

// What a file dialog offers the user.
struct FileDialogOptions {
    std::string filter;        // a name with its patterns in brackets: "All Files(*.ini)"
    std::string defaultSuffix; // added to a typed name without one; empty: nothing added
    std::string startDir;      // the folder shown first
};

// Messages, questions and file choices put to the user. The real one shows
// message boxes and the desktop's file dialogs; tests answer with a double
// that records what was asked.
class Prompts {
public:
    virtual ~Prompts() = default;
    // A message box with one OK button; returns when the user has closed it.
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;

    // A question with its answers in the order given; returns the index of
    // the answer chosen. Closing the box without choosing (Escape, the close
    // button, the program ending) gives the last answer, and so do prompts
    // that cannot ask.
    virtual int Ask(const std::string& title, const std::string& text,
                    const std::vector<std::string>& answers) {
        (void)title;
        (void)text;
        return answers.empty() ? 0 : static_cast<int>(answers.size()) - 1;
    }

    // The file the user chose to read, or nothing when he cancelled. Prompts
    // that cannot show file dialogs answer as if he had cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(const FileDialogOptions&) {
        return std::nullopt;
    }
    // The file the user chose to write; when it exists he has agreed to
    // replace it. Nothing when he cancelled.
    virtual std::optional<std::string> ChooseFileToSave(const FileDialogOptions&) {
        return std::nullopt;
    }

    // Whether a message, question or file dialog is waiting for the user
    // now: the command that opened it has not finished.
    virtual bool Waiting() const { return false; }
    // The program is ending: every open message, question and file dialog
    // closes as if the user had dismissed it, and later ones do so at once.
    virtual void CloseAll() {}
};
