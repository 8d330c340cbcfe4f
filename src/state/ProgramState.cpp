/*
 * Works out where the program's files lie: settings and macro libraries under the user's folder,
 * skins under the program's.
 */
#include "state/ProgramState.h"

#include <filesystem>

void SetProgramPaths(ProgramState& state, const std::string& programDir,
                     const std::string& userDir) {
    state.programDir = programDir;
    state.userDir = userDir;
    // Folders are expected without a trailing slash, as each name added here brings its own.
    state.configPath = userDir + "/config.ini";
    state.skinsDir = programDir + "/skins";
}

void SetProgramPaths(ProgramState& state, const std::string& programDir) {
    // One folder serves as both: "/opt/v" gives "/opt/v/config.ini" and "/opt/v/skins".
    SetProgramPaths(state, programDir, programDir);
}

std::string ApplicationName() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("vornel") : exe.stem().string();
}

std::string MacroLibraryPathFor(const std::string& userDir, int language) {
    return userDir + (language != 0 ? "/Macro_EN.dat" : "/Macro_CN.dat");
}
