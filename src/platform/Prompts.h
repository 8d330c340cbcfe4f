#pragma once
#include <string>

// Messages and questions put to the user. The real one shows message boxes;
// tests answer with a double that records what was asked.
class Prompts {
public:
    virtual ~Prompts() = default;
    // A message box with one OK button; returns when the user has closed it.
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
};
