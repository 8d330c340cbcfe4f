#pragma once
#include <string>
#include <vector>

#include "platform/Prompts.h"

// Answers every message at once and remembers what was shown.
class RecordingPrompts : public Prompts {
public:
    struct Message {
        std::string title;
        std::string text;
    };
    void ShowMessage(const std::string& title, const std::string& text) override {
        messages.push_back({title, text});
    }
    std::vector<Message> messages;
};
