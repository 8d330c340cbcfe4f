#pragma once
#include <filesystem>
#include <string>

// Puts the shipped skin and macro libraries into a program folder of a test,
// as the build's run folder holds them: start-up reads both.
inline void CopyShippedSkinAndMacros(const std::filesystem::path& programDir) {
    const std::filesystem::path data = VORNEL_DATA_DIR;
    std::filesystem::copy(data / "skins", programDir / "skins",
                          std::filesystem::copy_options::recursive);
    for (const char* library : {"Macro_EN.dat", "Macro_CN.dat", "constMacro.dat"})
        std::filesystem::copy(data / library, programDir / library);
}

// The whole folder of a program as the build's run folder holds it: skin,
// macro libraries, menus and the shipped settings file.
inline void CopyShippedProgramFolder(const std::filesystem::path& programDir) {
    CopyShippedSkinAndMacros(programDir);
    std::filesystem::copy(VORNEL_DATA_DIR "/menus", programDir / "menus");
    std::filesystem::copy_file(VORNEL_DATA_DIR "/config.ini", programDir / "config.ini");
}
