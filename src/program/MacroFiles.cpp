#include "program/MacroFiles.h"

#include "macro/MacroLibrary.h"
#include "program/ProgramState.h"

void LoadUserMacroLibrary(ProgramState& state, Prompts& prompts) {
    state.macroLibraryPath = MacroLibraryPathFor(state.userDir, state.language);
    LoadMacroLibrary(state.macros, state.macroLibraryPath, prompts);
}

void LoadStartupMacros(ProgramState& state, Prompts& prompts) {
    LoadUserMacroLibrary(state, prompts);
    LoadConstantMacros(state.macros, state.programDir + "/constMacro.dat", prompts);
}
