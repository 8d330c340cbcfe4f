#pragma once
#include <string>
#include <vector>

// A list control of text lines with at most one selected line: the macro
// page's macro list and event list. The page supplies the real ones; while
// the page is not shown, and in tests, the lines live in a TextLines.
class LineList {
public:
    virtual ~LineList() = default;
    virtual void Clear() = 0;
    virtual void AddLine(const std::string& text) = 0;
    virtual int LineCount() const = 0;
    // Empty for a line outside the list.
    virtual std::string LineText(int line) const = 0;
    // Replaces the text of a line in place; nothing for a line outside the list.
    virtual void SetLineText(int line, const std::string& text) = 0;
    // Selecting from the program never counts as the user's choice. A line
    // outside the list leaves nothing selected.
    virtual void SelectLine(int line) = 0;
    // -1 when nothing is selected.
    virtual int SelectedLine() const = 0;
    virtual void TakeFocus() {}
};

// A single-line text field that can be disabled: the macro page's name and
// repeat fields.
class TextField {
public:
    virtual ~TextField() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

// Lines kept in memory.
class TextLines : public LineList {
public:
    void Clear() override { lines.clear(), selected = -1; }
    void AddLine(const std::string& text) override { lines.push_back(text); }
    int LineCount() const override { return static_cast<int>(lines.size()); }
    std::string LineText(int line) const override {
        return line >= 0 && line < LineCount() ? lines[static_cast<std::size_t>(line)] : std::string();
    }
    void SetLineText(int line, const std::string& text) override {
        if (line >= 0 && line < LineCount())
            lines[static_cast<std::size_t>(line)] = text;
    }
    void SelectLine(int line) override { selected = line >= 0 && line < LineCount() ? line : -1; }
    int SelectedLine() const override { return selected; }

    std::vector<std::string> lines;
    int selected = -1;
};

// A text field kept in memory.
class TextValue : public TextField {
public:
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    void SetEnabled(bool e) override { enabled = e; }
    bool Enabled() const override { return enabled; }

    std::string text;
    bool enabled = true;
};
