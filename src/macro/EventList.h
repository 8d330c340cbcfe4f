#pragma once
#include <string>

// The list control that shows one macro as lines of text (event lines and
// delay lines between them). The macro page supplies the real one; tests use
// a plain vector of lines.
class EventList {
public:
    virtual ~EventList() = default;
    virtual void Clear() = 0;
    virtual void AddLine(const std::string& text) = 0;
    virtual int LineCount() const = 0;
    // Empty for a line outside the list.
    virtual std::string LineText(int line) const = 0;
    // A line outside the list leaves nothing selected.
    virtual void SelectLine(int line) = 0;
    // -1 when nothing is selected.
    virtual int SelectedLine() const = 0;
};
