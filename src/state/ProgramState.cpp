#include "state/ProgramState.h"

#include <filesystem>

void SetProgramPaths(ProgramState& state, const std::string& programDir) {
    state.programDir = programDir;
    state.configPath = programDir + "/config.ini";
    state.skinsDir = programDir + "/skins";
}

std::string ApplicationName() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("vornel") : exe.stem().string();
}

std::string MacroLibraryPathFor(const std::string& programDir, int language) {
    return programDir + (language != 0 ? "/Macro_EN.dat" : "/Macro_CN.dat");
}
