#pragma once

class Prompts;
struct ProgramState;

// Makes the user library of state.language the library file (the one place
// that sets macroLibraryPath) and loads it; edits not yet saved are lost.
void LoadUserMacroLibrary(ProgramState& state, Prompts& prompts);
// Start-up: the user library of the language and the constant macros.
void LoadStartupMacros(ProgramState& state, Prompts& prompts);
