#pragma once
#include <optional>
#include <string>

// What a file dialog starts with.
struct FileDialogRequest {
    std::string startDir;
    std::string filter;        // "Name(*.ext)"
    std::string defaultSuffix; // added to a typed name without one (save only)
};

// Messages and questions put to the user. The real one shows message boxes
// and file dialogs; tests answer with a double that records what was asked.
class Prompts {
public:
    virtual ~Prompts() = default;
    // A message box with one OK button; returns when the user has closed it.
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
    // The file the user chose to open (an existing one), or none on Cancel.
    virtual std::optional<std::string> AskOpenFile(const FileDialogRequest&) { return std::nullopt; }
    // The file the user chose to save to, or none on Cancel. The dialog asks
    // before an existing file is replaced.
    virtual std::optional<std::string> AskSaveFile(const FileDialogRequest&) { return std::nullopt; }
};
