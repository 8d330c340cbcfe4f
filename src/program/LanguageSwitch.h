#pragma once
#include "skin/Layout.h"

struct ProgramState;

// The files and state of a language switch (0 Chinese, anything else is
// written as 1, English), in this order: `language` and VER_SEL, the four
// layouts with all captions and function names, then the user macro library
// of the language, whose edits not yet saved are dropped. VER_SEL is written
// before any file of the new language is read, so a missing layout file
// leaves the new language for the next start. Switching to the language in
// force reloads all the same. Returns false when a layout file was missing:
// the reporter has shown it and ended the program, and nothing more was read.
// The menus and the window are the caller's.
bool SwitchLanguage(ProgramState& state, int newLanguage, const LayoutReporter& reporter);
