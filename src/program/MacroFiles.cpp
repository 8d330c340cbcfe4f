#include "program/MacroFiles.h"

#include <filesystem>

#include "macro/MacroLibrary.h"
#include "program/MacroBindings.h"
#include "platform/Prompts.h"
#include "program/ProgramState.h"
#include "state/ApplicationName.h"
#include "state/Log.h"
#include "state/Messages.h"

void LoadUserMacroLibrary(ProgramState& state, Prompts& prompts) {
    state.macroLibraryPath = MacroLibraryPathFor(state.userDir, state.language);
    LoadMacroLibrary(state.macros, state.macroLibraryPath, prompts);
    state.macros.MarkLibrarySaved();
}

void LoadStartupMacros(ProgramState& state, Prompts& prompts) {
    LoadUserMacroLibrary(state, prompts);
    LoadConstantMacros(state.macros, state.programDir + "/constMacro.dat", prompts);
}

bool SaveUserMacroLibrary(ProgramState& state) {
    if (!SaveMacroLibrary(state.macros, state.macroLibraryPath)) {
        LogWarning(LogTopic::Macros, "the macro library could not be written: " + state.macroLibraryPath);
        return false;
    }
    // The stored profiles' buttons follow their macros to their new slots.
    if (!RenumberStoredBindings(state.configPath, state.macros))
        LogWarning(LogTopic::Settings, "the buttons' macros could not be renumbered in " + state.configPath);
    state.macros.MarkLibrarySaved();
    return true;
}

void DropUnsavedMacros(ProgramState& state) {
    // The buttons in memory go back to the file's numbering with the macros.
    state.profile = InFileNumbering(state.profile, state.macros);
    state.macros.RevertToSaved();
}

std::string KeptMacrosPathFor(const std::string& libraryPath) {
    std::filesystem::path path(libraryPath);
    path.replace_extension();
    return path.string() + ".unsaved.dat";
}

bool KeepUnsavedMacros(const ProgramState& state) {
    if (!state.macros.HasUnsavedChanges())
        return true;
    const std::string kept = KeptMacrosPathFor(state.macroLibraryPath);
    // A fresh file: keys left from an older kept library must not come back.
    std::error_code ec;
    std::filesystem::remove(kept, ec);
    if (SaveMacroLibrary(state.macros, kept))
        return true;
    LogWarning(LogTopic::Macros, "unsaved macros could not be kept in " + kept);
    return false;
}

bool OfferKeptMacros(ProgramState& state, Prompts& prompts) {
    const std::string kept = KeptMacrosPathFor(state.macroLibraryPath);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(kept, ec))
        return false;
    const Question question = KeptMacrosQuestion(state.language);
    const int answer = prompts.Ask(ApplicationName(), question.text, question.answers);
    if (answer != kRestoreKeptMacros && answer != kDiscardKeptMacros)
        return false;
    if (answer == kRestoreKeptMacros)
        LoadMacroLibrary(state.macros, kept, prompts);
    std::filesystem::remove(kept, ec);
    return answer == kRestoreKeptMacros;
}
