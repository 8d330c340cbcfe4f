#pragma once
#include <cstdint>
#include <string>

#include "device/DeviceState.h"
#include "device/LedPreview.h"
#include "device/MacroPlayback.h"
#include "device/PlaybackState.h"
#include "macro/MacroEditorState.h"
#include "macro/MacroTables.h"
#include "settings/ProfileSettings.h"
#include "state/Relaxed.h"
#include "program/FunctionListState.h"
#include "program/MacroBindings.h"
#include "program/PageState.h"
#include "skin/SkinState.h"

// The one record of the program's state. The application owns a single
// instance and passes it by reference; tests build their own.
struct ProgramState {
    // Paths, all set once at start-up; no trailing separator.
    std::string programDir;       // the program's data: skins, constant macros
    std::string userDir;          // the files the program writes (programDir unless installed)
    std::string configPath;       // userDir + "/config.ini"
    std::string skinsDir;         // programDir + "/skins"
    std::string macroLibraryPath; // userDir + "/Macro_EN.dat" or "/Macro_CN.dat"

    Relaxed<int32_t> profileNumber{0}; // CurConfig
    Relaxed<int32_t> language{0};      // 0 Chinese, 1 English (low 8 bits of VER_SEL)

    ProfileSettings profile; // the active profile
    // Its buttons whose macro was deleted, the deletion not yet saved.
    DeletedMacroBindings deletedBindings = kNoDeletedMacroBindings;
    DeviceState device;      // handles, report buffer, request flags, derived apply state
    PlaybackState playback;  // host-side playback and the LED preview
    MacroTables macros;      // user and constant macros
    MacroEditorState editor; // recording and the event list's context menu
    SkinState skin;          // layouts, function names, outlines
    PageState page;          // the page shown, hover and press state
    FunctionListState lists; // the function lists and the left-button warning
};

// Fills the path fields from the program's data folder and the folder of
// the files it writes (the same folder unless installed system-wide).
void SetProgramPaths(ProgramState& state, const std::string& programDir,
                     const std::string& userDir);
void SetProgramPaths(ProgramState& state, const std::string& programDir);
std::string MacroLibraryPathFor(const std::string& userDir, int language);

// The parts of the record the worker threads are given.
PlaybackParts PlaybackPartsOf(ProgramState& state);
LedPreviewParts LedPreviewPartsOf(ProgramState& state);
