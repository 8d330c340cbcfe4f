#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "TempDir.h"
#include "macro/LineList.h"
#include "ui/model/MacroPage.h"
#include "program/ProgramState.h"

// The macro page model over controls kept in memory, with hooks that record
// what the page asked for: repaints, messages, the keyboard capture.
class MacroPageFixture : public testing::Test {
protected:
    MacroPageFixture() {
        SetProgramPaths(state, dir.path().string());
        state.macroLibraryPath = dir.File("Macro_EN.dat");
        state.language = 1;
        page.Attach({&repeatField, &nameField, &macroList, &eventList});
    }

    MacroPageHooks Hooks() {
        MacroPageHooks h;
        h.repaint = [this] { ++repaints; };
        h.showMessage = [this](const std::string& text) { messages.push_back(text); };
        h.startKeyCapture = [this] {
            ++captureStarts;
            capturing = keyboardFree;
            return keyboardFree;
        };
        h.stopKeyCapture = [this] { capturing = false; };
        return h;
    }

    // Puts macros with these names and event counts into the user table and
    // shows the page as entering it does.
    void Library(std::initializer_list<std::pair<const char*, int>> macros) {
        int i = 0;
        for (auto [name, events] : macros) {
            state.macros.EditUserMacro(i++, [&](MacroRecord& r) {
                r = MacroRecord{};
                SetMacroName(r, name);
                r.SetRepeatCount(1);
                r.eventCount = static_cast<uint8_t>(events);
                for (int k = 0; k < events; ++k) {
                    r.events[k] = {static_cast<uint8_t>(4 + k), static_cast<uint8_t>(k % 2 + 1)};
                    r.SetDelayAfter(k, static_cast<uint16_t>(100 + k));
                }
            });
        }
        state.macros.SetUserMacroCount(i);
        page.RebuildMacroList();
    }

    const MacroRecord& Macro(int i) const { return state.macros.userMacros()[i]; }
    std::vector<std::string> MacroNames() const { return macroList.lines; }

    TempDir dir;
    ProgramState state;
    TextValue repeatField, nameField;
    TextLines macroList, eventList;
    int repaints = 0;
    std::vector<std::string> messages;
    bool keyboardFree = true;
    bool capturing = false;
    int captureStarts = 0;
    MacroPage page{state, Hooks()};
};
