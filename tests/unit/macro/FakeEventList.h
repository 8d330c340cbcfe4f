/*
 * Holds the lines and the selected index in public members, so a test can act through the
 * interface and read the state directly.
 */
#pragma once
#include <string>
#include <vector>

#include "macro/EventList.h"

// The event list as a plain vector of lines.
class FakeEventList : public EventList {
public:
    void Clear() override { lines.clear(), selected = -1; }
    void AddLine(const std::string& text) override { lines.push_back(text); }
    int LineCount() const override { return static_cast<int>(lines.size()); }
    std::string LineText(int line) const override {
        return line >= 0 && line < LineCount() ? lines[line] : std::string();
    }
    // An index outside the current lines clears the selection: with 2 lines, 2 gives -1.
    void SelectLine(int line) override { selected = line >= 0 && line < LineCount() ? line : -1; }
    int SelectedLine() const override { return selected; }

    std::vector<std::string> lines;
    int selected = -1;
};
