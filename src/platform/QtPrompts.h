#pragma once
#include "platform/Prompts.h"

// Message boxes with one OK button.
class QtPrompts : public Prompts {
public:
    void ShowMessage(const std::string& title, const std::string& text) override;
};
