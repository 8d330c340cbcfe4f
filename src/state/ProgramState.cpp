#include "state/ProgramState.h"

void SetProgramPaths(ProgramState& state, const std::string& programDir) {
    state.programDir = programDir;
    state.configPath = programDir + "/config.ini";
    state.skinsDir = programDir + "/skins";
    state.macroLibraryPath = MacroLibraryPathFor(programDir, state.language);
}

std::string MacroLibraryPathFor(const std::string& programDir, int language) {
    return programDir + (language != 0 ? "/Macro_EN.dat" : "/Macro_CN.dat");
}
