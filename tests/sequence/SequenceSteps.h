#pragma once
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// One step of a command sequence: a user command or an outside event with
// its arguments, drawn when the sequence is made so that a sequence can be
// printed, replayed and shrunk. `answer` answers every question the step
// raises (save, drop, cancel; restore, discard, later); `proceed` answers
// the left-button warning; with `endMeanwhile` the program is ended (as
// SIGTERM does) while the step's first question or warning is open.
enum class Op : uint8_t {
    ProfileTab, // a: profile 1..5
    Apply,
    Save,
    Discard,
    Reset,
    Language,      // a: 0 Chinese, 1 English
    ImportProfile, // a: ProfileFile
    ExportProfile, // a: ExportTarget
    PageTab,       // a: 0 main, 1 advanced, 2 colour
    FunctionList,  // a: slot; b: row 1..10, 0 leaves the list open; c: item of a category row
    ProfileEdit,   // a: which control of the page shown
    HideShow,      // a: 0 hide to the tray, 1 show, 2 minimise
    MacroNew,      // a: 0 a new name, 1 an existing one; b: which
    MacroDelete,
    MacroPick,    // a: line
    Record,       // Record or Stop
    Type,         // a: key
    EventMenu,    // a: line; b: menu entry; c: delay typed if the editor opens
    EndDelayEdit, // a: 0 Enter, 1 Escape
    Repeat,
    HoldMode,
    SetMacro,
    ImportMacros, // a: MacroFile
    ExportMacros, // a: ExportTarget
    MouseButton,  // a: device button 1..6
    Unplug,
    Replug,
    Terminate,  // SIGTERM: the end with nobody to ask
    ExitDriver, // the tray's Exit Driver
    Count,
};

enum ProfileFile {
    GoodProfile,
    ProfileWithoutLeftClick,
    FileWithoutProfile,
    GarbageProfile,
    MissingProfile,
    ProfileFileKinds
};
enum MacroFile { GoodMacros, GarbageMacros, MissingMacros, OtherLanguageLibrary, MacroFileKinds };
enum ExportTarget { FreshFile, LibraryItself, UnwritableFile, ExportCancelled, ExportTargets };

inline const char* const kOpNames[] = {
    "ProfileTab",    "Apply",         "Save",      "Discard",      "Reset",        "Language",
    "ImportProfile", "ExportProfile", "PageTab",   "FunctionList", "ProfileEdit",  "HideShow",
    "MacroNew",      "MacroDelete",   "MacroPick", "Record",       "Type",         "EventMenu",
    "EndDelayEdit",  "Repeat",        "HoldMode",  "SetMacro",     "ImportMacros", "ExportMacros",
    "MouseButton",   "Unplug",        "Replug",    "Terminate",    "ExitDriver",
};
static_assert(std::size(kOpNames) == static_cast<std::size_t>(Op::Count));

struct Step {
    Op op = Op::Apply;
    int a = 0, b = 0, c = 0;
    int answer = 0;
    bool proceed = false;
    bool endMeanwhile = false;
};

// "FunctionList 0 9 2 answer=1 proceed=1": one line of a replayable script.
inline std::string FormatStep(const Step& s) {
    std::ostringstream out;
    out << kOpNames[static_cast<int>(s.op)] << ' ' << s.a << ' ' << s.b << ' ' << s.c
        << " answer=" << s.answer << " proceed=" << (s.proceed ? 1 : 0)
        << (s.endMeanwhile ? " end-meanwhile" : "");
    return out.str();
}

inline std::string FormatSteps(const std::vector<Step>& steps) {
    std::string out;
    for (const Step& s : steps)
        out += FormatStep(s) + "\n";
    return out;
}

// The steps of a script as FormatSteps writes it; lines that are empty or
// start with '#' are skipped, an unknown command ends the script.
inline std::vector<Step> ParseSteps(const std::string& text) {
    std::vector<Step> steps;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string name, answer, proceed, end;
        Step s;
        in >> name >> s.a >> s.b >> s.c >> answer >> proceed >> end;
        int op = 0;
        while (op < static_cast<int>(Op::Count) && name != kOpNames[op])
            ++op;
        if (op == static_cast<int>(Op::Count))
            break;
        s.op = static_cast<Op>(op);
        if (answer.rfind("answer=", 0) == 0)
            s.answer = std::stoi(answer.substr(7));
        s.proceed = proceed == "proceed=1";
        s.endMeanwhile = end == "end-meanwhile";
        steps.push_back(s);
    }
    return steps;
}
