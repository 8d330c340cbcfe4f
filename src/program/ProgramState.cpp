/*
 * Derives the record's paths from its two base folders and picks out the parts of it that playback
 * and the LED preview work with.
 */
#include "program/ProgramState.h"


// Leaves macroLibraryPath as it is, since that path depends on the language too.
void SetProgramPaths(ProgramState& state, const std::string& programDir,
                     const std::string& userDir) {
    state.programDir = programDir;
    state.userDir = userDir;
    state.configPath = userDir + "/config.ini";
    state.skinsDir = programDir + "/skins";
}

void SetProgramPaths(ProgramState& state, const std::string& programDir) {
    SetProgramPaths(state, programDir, programDir);
}

std::string MacroLibraryPathFor(const std::string& userDir, int language) {
    // Any nonzero language takes the English name, 2 as well as 1.
    return userDir + (language != 0 ? "/Macro_EN.dat" : "/Macro_CN.dat");
}

PlaybackParts PlaybackPartsOf(ProgramState& state) {
    return {state.device, state.profile, state.macros, state.playback, state.configPath,
            state.profileNumber};
}

LedPreviewParts LedPreviewPartsOf(ProgramState& state) {
    return {state.playback, state.device, state.profile};
}
